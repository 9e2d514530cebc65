#include "framework/app/app_crash_host.h"

#include "framework/app/app_base.h"
#include "platform/dsound/mixer.h"

namespace Frost {

// Every sound goes through the mixer: one lock-free flag silences the music and the rest.
void AppCrashHost::SilenceForCrash() { dsound::SilenceAllOutput(); }

void AppCrashHost::GetCrashReportInfo(CrashText* lines) { app_.GetCrashReportInfo(lines); }

// The clipboard is not the application's while a recording plays back.
bool AppCrashHost::MayCopyReportToClipboard() { return !app_.demoPlayback; }

const char* AppCrashHost::GetCrashReportAttachment() { return app_.GetCrashReportAttachment(); }

const char* AppCrashHost::GetProductName() { return app_.productName.c_str(); }

const char* AppCrashHost::GetProductVersion() { return app_.version.c_str(); }

void AppCrashHost::AddCrashReportFields(CrashReportFields* fields) { app_.AddCrashReportFields(fields); }

const char* AppCrashHost::GetRecordingFileName() {
  return app_.demoRecording ? app_.demoFileName.c_str() : nullptr;
}

bool AppCrashHost::WriteRecording(CrashPipe* pipe) { return app_.WriteDemoFileAtCrash(pipe); }

}  // namespace Frost
