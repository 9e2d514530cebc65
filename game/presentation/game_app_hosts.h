// The game's application object as the host of the game flow's application services and of the
// logic's sounds and text measures (the seams that tests fill with fakes).
#pragma once

#include "game/interface/game_services.h"
#include "game/interface/presentation_hooks.h"

namespace Frost {

class GameApp;

class GameAppHooks : public AppHooks {
 public:
  explicit GameAppHooks(GameApp& app) : app_(app) {}
  bool LoadingDone() override;
  void LaunchLoadingThread() override;
  void ResetUpdateClock(bool keepDrawTimer) override;
  bool QuitRequested() override;
  bool ReplaceSplashImage(const char* name) override;
  void DeleteSplashAndLoadingBar() override;
  bool ReplaceTableImage(int index, const char* name, int rows, int columns) override;
  void SetImageDrawOffsetY(int index, int y) override;
  void MakeWorkImage(unsigned n) override;
  void TintWorkImageRect(int x1, int y1, int x2, int y2) override;
  void CommitWorkImage() override;
  void ImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight) override;
  bool IsSoundPlaying(int id) override;
  void StopAllSounds() override;
  void GetPointerInClient(int* x, int* y) override;
  void InstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) override;

 private:
  GameApp& app_;
};

class GameAppServices : public GameServiceHost {
 public:
  explicit GameAppServices(GameApp& app) : app_(app) {}
  void PlayGameSound(int id, int loop, int releaseWhenDone) override;
  int StringWidth(int font, const char* text) override;
  int GetFrameCount(int image) override;
  // The debugger trace goes nowhere.
  void TraceLog(const char*) override {}

 private:
  GameApp& app_;
};

}  // namespace Frost
