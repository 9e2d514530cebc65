// The application as the HTTP transfer's recording host: transfer results go through its input
// recording like any other service result.
#pragma once

#include <string>

#include "framework/http/http_transfer.h"

namespace Frost {

class AppBase;

class AppHttpHost : public HTTPRecordingHost {
 public:
  explicit AppHttpHost(AppBase& app) : app_(app) {}

  bool IsRecording() override;
  bool IsPlayingBack() override;
  bool TakeRecordedResult(int transferId, int* result, std::string* content) override;
  void RecordResult(int transferId, int result, const std::string& content) override;

 private:
  AppBase& app_;
};

}  // namespace Frost
