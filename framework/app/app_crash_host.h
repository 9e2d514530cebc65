// The application as the crash reporter's host: every question is answered by the application.
#pragma once

#include <map>
#include <string>

#include "framework/crash/crash_report_host.h"

namespace Frost {

class AppBase;

class AppCrashHost : public CrashReportHost {
 public:
  explicit AppCrashHost(AppBase& app) : app_(app) {}

  void HideForExit() override;
  std::string GetCrashReportInfo() override;
  void CopyTextToClipboard(const std::string& text) override;
  std::string GetCrashReportAttachment() override;
  std::string GetProductName() override;
  std::string GetProductVersion() override;
  void AddCrashReportFields(std::map<std::string, std::string>* fields) override;
  bool ReadFileIntoBuffer(const std::string& path, Buffer* buffer) override;
  bool FinishRecording(std::string* fileName) override;

 private:
  AppBase& app_;
};

}  // namespace Frost
