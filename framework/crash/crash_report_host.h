// What the crash reporter asks of the application, through one narrow interface that the
// application installs while it exists (the reporter sits below the application layer).
#pragma once

#include <map>
#include <string>

namespace Frost {

class Buffer;

class CrashReportHost {
 public:
  virtual ~CrashReportHost() = default;
  // Music silent, main window hidden.
  virtual void HideForExit() = 0;
  // The application's own lines of the report.
  virtual std::string GetCrashReportInfo() = 0;
  virtual void CopyTextToClipboard(const std::string& text) = 0;
  // A file to send with the report; empty for none.
  virtual std::string GetCrashReportAttachment() = 0;
  virtual std::string GetProductName() = 0;
  virtual std::string GetProductVersion() = 0;
  // Name/value pairs for the upload form.
  virtual void AddCrashReportFields(std::map<std::string, std::string>* fields) = 0;
  virtual bool ReadFileIntoBuffer(const std::string& path, Buffer* buffer) = 0;
  // Ends a running input recording with its closing event and saves it; true with the saved
  // file's name when it was recording. Recording and playback are off afterwards.
  virtual bool FinishRecording(std::string* fileName) = 0;
};

// The application's host while it exists (set by its constructor, cleared by its destructor).
void SetCrashReportHost(CrashReportHost* host);
CrashReportHost* GetCrashReportHost();

}  // namespace Frost
