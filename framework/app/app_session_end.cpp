// The application's end with its session: SIGTERM, SIGINT and a closed terminal quit, and a display
// that went away leaves the settings and the game's files as an orderly shutdown does.
#include "framework/app/app_base.h"
#include "platform/win/session_end.h"

namespace Frost {

void AppBase::WatchSessionEnd() {
  win::TreatQuitSignalsAsQuit();
  win::EndProcessOnDisplayLoss(productName.c_str(), &AppBase::SaveAfterDisplayLoss);
}

void AppBase::SaveAfterDisplayLoss() {
  // The destructor clears the instance just before it calls the shutdown hook itself.
  AppBase* app = AppInstance;
  if (app == nullptr) return;
  AppInstance = nullptr;
  if (app->settingsLoaded) app->SaveSettings();
  if (app->demoRecording) app->SaveDemoFile();
  if (AppShutdownHook != nullptr) AppShutdownHook();
}

}  // namespace Frost
