// Application services that the game flow calls: the loading thread and its done flag, the quit
// request, the splash and table images, the level background, sounds, the pointer and the framework's
// hooks. They forward to the installed host (the game's application object during a run; a fake in
// tests) and answer as an application with nothing loaded while none is installed.
#pragma once

#include "game/data/game_state.h"

using AppShutdownHookFn = void (*)();
using AppActivationHookFn = int (*)(int);

// What the application object provides to the game flow.
class AppHooks {
 public:
  virtual ~AppHooks() = default;
  virtual bool LoadingDone() = 0;
  virtual void LaunchLoadingThread() = 0;
  virtual void ResetUpdateClock(bool keepDrawTimer) = 0;
  virtual bool QuitRequested() = 0;
  virtual bool ReplaceSplashImage(const char* name) = 0;
  virtual void DeleteSplashAndLoadingBar() = 0;
  virtual bool ReplaceTableImage(int index, const char* name, int rows, int columns) = 0;
  virtual void SetImageDrawOffsetY(int index, int y) = 0;
  virtual void MakeWorkImage(unsigned n) = 0;
  virtual void TintWorkImageRect(int x1, int y1, int x2, int y2) = 0;
  virtual void CommitWorkImage() = 0;
  virtual void ImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight) = 0;
  virtual bool IsSoundPlaying(int id) = 0;
  virtual void StopAllSounds() = 0;
  virtual void GetPointerInClient(int* x, int* y) = 0;
  virtual void InstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) = 0;
};

// Installs the host (null removes it).
void SetAppHooks(AppHooks* host);
AppHooks* GetAppHooks();

// Loading-done flag of the application, written by the loading thread.
bool AppLoadingDone();
// Starts the loading thread once.
void AppLaunchLoadingThread();
// Empties the update scheduler's accumulator so that a long operation is not caught up.
void AppResetUpdateClock(bool keepDrawTimer);
// The framework's quit request.
bool AppQuitRequested();

// Replaces the splash image with `name`; false (nothing replaced) when it does not load.
bool AppReplaceSplashImage(const char* name);
// Deletes the splash and loading-bar images.
void AppDeleteSplashAndLoadingBar();
// Replaces ImageTable entry `index` with `name` (the old image is deleted first; the entry stays
// empty when the file does not load). Rows and columns below 1 keep the loaded cel layout.
bool AppReplaceTableImage(int index, const char* name, int rows, int columns);
// Sets the draw offset y of an ImageRecord row.
void AppSetImageDrawOffsetY(int index, int y);

// Level background: a work copy of image n, tinted plane rectangles, then committed.
void AppMakeWorkImage(unsigned n);
void AppTintWorkImageRect(int x1, int y1, int x2, int y2);
void AppCommitWorkImage();

// Centre of image `index` drawn at (0, 0) (its draw offset plus half a cel) and half its cel size;
// all 0 when the image is not loaded.
void AppImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight);

// Whether an instance of sound `id` is playing.
bool AppIsSoundPlaying(int id);
// Stops every playing sound instance.
void AppStopAllSounds();

// Pointer position in the main window's client coordinates.
void AppGetPointerInClient(int* x, int* y);

// The framework's shutdown and activation hooks, installed at the end of loading.
void AppInstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation);
