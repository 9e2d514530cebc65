// The application object behind the game flow's services and the logic's sounds and measures.
#include "game/presentation/game_app_hosts.h"

#include "framework/audio/sound_manager.h"
#include "framework/graphics/memory_image.h"
#include "game/presentation/game_app.h"
#include "platform/win/window.h"

namespace Frost {

bool GameAppHooks::LoadingDone() {
  // The loading thread runs in real time; a recorded or played-back run counts loading as done from
  // the hand-over, which the recording holds.
  if ((app_.demoRecording || app_.demoPlayback) && !app_.loadingHandedOver) return false;
  return app_.loadingDoneFlag.load() != 0;
}
void GameAppHooks::LaunchLoadingThread() { app_.LaunchLoadingThread(); }
void GameAppHooks::ResetUpdateClock(bool keepDrawTimer) { app_.ResetUpdateClock(keepDrawTimer); }
bool GameAppHooks::QuitRequested() { return app_.exitRequest || app_.shutDown.load(); }
bool GameAppHooks::ReplaceSplashImage(const char* name) { return app_.ReplaceSplashImage(name); }
void GameAppHooks::DeleteSplashAndLoadingBar() { app_.DeleteSplashAndLoadingBar(); }

bool GameAppHooks::ReplaceTableImage(int index, const char* name, int rows, int columns) {
  return app_.ReplaceTableImage(index, name, rows, columns);
}

void GameAppHooks::SetImageDrawOffsetY(int index, int y) {
  if (index >= 0 && index < static_cast<int>(kImageTableSize)) ImageRecords[index].drawOffsetY = y;
}

void GameAppHooks::MakeWorkImage(unsigned n) { app_.MakeWorkImage(n); }
void GameAppHooks::TintWorkImageRect(int x1, int y1, int x2, int y2) { app_.TintWorkImageRect(x1, y1, x2, y2); }
void GameAppHooks::CommitWorkImage() { app_.CommitWorkImage(); }

void GameAppHooks::ImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight) {
  *centreX = *centreY = *halfWidth = *halfHeight = 0;
  if (index < 0 || app_.TableImage(static_cast<unsigned>(index)) == nullptr) return;
  const ImageTableEntry& entry = app_.imageTable[index];
  if (entry.record == nullptr) return;
  *halfWidth = app_.GetCelWidth(static_cast<unsigned>(index)) / 2;
  *halfHeight = app_.GetCelHeight(static_cast<unsigned>(index)) / 2;
  *centreX = entry.centreX + entry.record->drawOffsetX + *halfWidth;
  *centreY = entry.centreY + entry.record->drawOffsetY + *halfHeight;
}

bool GameAppHooks::IsSoundPlaying(int id) { return app_.IsSoundPlaying(id); }

void GameAppHooks::StopAllSounds() {
  if (app_.soundManager != nullptr) app_.soundManager->StopAllInstances();
}

void GameAppHooks::GetPointerInClient(int* x, int* y) {
  // A recorded or played-back run sees the pointer where the last mouse input of the recording put
  // it: the system's pointer is not part of the recording.
  if (app_.demoRecording || app_.demoPlayback) {
    *x = app_.demo.mouseX.load();
    *y = app_.demo.mouseY.load();
    return;
  }
  win::POINT point{};
  win::GetCursorPos(&point);
  if (app_.mainWindow != nullptr) win::ScreenToClient(app_.mainWindow, &point);
  *x = point.x;
  *y = point.y;
}

void GameAppHooks::InstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) {
  AppShutdownHook = shutdown;
  AppActivationHook = activation;
}

void GameAppServices::PlayGameSound(int id, int loop, int releaseWhenDone) {
  app_.PlayGameSound(id, loop != 0, releaseWhenDone != 0);
}

int GameAppServices::StringWidth(int font, const char* text) {
  return app_.StringWidth(static_cast<unsigned>(font), text);
}

int GameAppServices::GetFrameCount(int image) { return app_.GetFrameCount(static_cast<unsigned>(image)); }

}  // namespace Frost
