#include "framework/app/app_crash_host.h"

#include "framework/app/app_base.h"

namespace Frost {

void AppCrashHost::HideForExit() { app_.HideForExit(); }

std::string AppCrashHost::GetCrashReportInfo() { return app_.GetCrashReportInfo(); }

void AppCrashHost::CopyTextToClipboard(const std::string& text) { app_.CopyTextToClipboard(text); }

std::string AppCrashHost::GetCrashReportAttachment() { return app_.GetCrashReportAttachment(); }

std::string AppCrashHost::GetProductName() { return app_.productName; }

std::string AppCrashHost::GetProductVersion() { return app_.version; }

void AppCrashHost::AddCrashReportFields(std::map<std::string, std::string>* fields) {
  app_.AddCrashReportFields(fields);
}

// Through the recorder like any other file read, so a played-back run sends the same attachment.
bool AppCrashHost::ReadFileIntoBuffer(const std::string& path, Buffer* buffer) {
  return app_.ReadFileIntoBuffer(path, buffer, false);
}

bool AppCrashHost::FinishRecording(std::string* fileName) {
  const bool recording = app_.FinishDemoRecording();
  if (recording) *fileName = app_.demoFileName;
  app_.demoRecording = false;
  app_.demoPlayback = false;
  return recording;
}

}  // namespace Frost
