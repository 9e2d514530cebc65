// What the crash reporter asks of the application, through one narrow interface that the
// application installs while it exists (the reporter sits below the application layer).
//
// Every method runs in the signal handler of a crash, at any point of the interrupted code: each
// must be async-signal-safe (no allocation, no lock, no stdio, no SDL). Texts are returned as
// pointers to the application's own stable storage.
#pragma once

namespace Frost {

class CrashPipe;
class CrashText;
struct CrashReportFields;

class CrashReportHost {
 public:
  virtual ~CrashReportHost() = default;
  // Music and sound silent. The main window goes when the crashed process ends.
  virtual void SilenceForCrash() = 0;
  // The application's own lines of the report.
  virtual void GetCrashReportInfo(CrashText* lines) = 0;
  // Whether the report may go to the clipboard (not while a recording plays back).
  virtual bool MayCopyReportToClipboard() = 0;
  // A file to send with the report; empty for none.
  virtual const char* GetCrashReportAttachment() = 0;
  virtual const char* GetProductName() = 0;
  virtual const char* GetProductVersion() = 0;
  // Name/value pairs for the upload form.
  virtual void AddCrashReportFields(CrashReportFields* fields) = 0;
  // The running input recording's file name; null when not recording.
  virtual const char* GetRecordingFileName() = 0;
  // Writes the running recording as chunks (CrashPipe::WriteChunk): the bytes of its file as it
  // is once its closing event is written. False when it could not be written whole.
  virtual bool WriteRecording(CrashPipe* pipe) = 0;
};

// The application's host while it exists (set by its constructor, cleared by its destructor).
void SetCrashReportHost(CrashReportHost* host);
CrashReportHost* GetCrashReportHost();

}  // namespace Frost
