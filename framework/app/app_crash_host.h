// The application as the crash reporter's host: every question is answered by the application,
// from a crash's signal handler (async-signal-safe).
#pragma once

#include "framework/crash/crash_report_host.h"

namespace Frost {

class AppBase;

class AppCrashHost : public CrashReportHost {
 public:
  explicit AppCrashHost(AppBase& app) : app_(app) {}

  void SilenceForCrash() override;
  void GetCrashReportInfo(CrashText* lines) override;
  bool MayCopyReportToClipboard() override;
  const char* GetCrashReportAttachment() override;
  const char* GetProductName() override;
  const char* GetProductVersion() override;
  void AddCrashReportFields(CrashReportFields* fields) override;
  const char* GetRecordingFileName() override;
  bool WriteRecording(CrashPipe* pipe) override;

 private:
  AppBase& app_;
};

}  // namespace Frost
