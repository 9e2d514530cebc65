// The game flow's application services, forwarded to the installed host.
#include "game/interface/presentation_hooks.h"

namespace {
// Passes each application call to one host object through this pointer, which starts null. Without
// a host, queries answer false or zero and commands do nothing. The pointer does not own the host,
// so the host must be removed here before it is destroyed.
AppHooks* hooksHost = nullptr;
}  // namespace

// The previous host is neither told nor deleted.
void SetAppHooks(AppHooks* host) { hooksHost = host; }
AppHooks* GetAppHooks() { return hooksHost; }

// A loop that waits for true does not end while no host is installed.
bool AppLoadingDone() { return hooksHost != nullptr && hooksHost->LoadingDone(); }

void AppLaunchLoadingThread() {
  if (hooksHost != nullptr) hooksHost->LaunchLoadingThread();
}

void AppResetUpdateClock(bool keepDrawTimer) {
  if (hooksHost != nullptr) hooksHost->ResetUpdateClock(keepDrawTimer);
}

bool AppQuitRequested() { return hooksHost != nullptr && hooksHost->QuitRequested(); }

bool AppReplaceSplashImage(const char* name) {
  // False can mean a missing host as well as an image that did not load.
  return hooksHost != nullptr && hooksHost->ReplaceSplashImage(name);
}

void AppDeleteSplashAndLoadingBar() {
  if (hooksHost != nullptr) hooksHost->DeleteSplashAndLoadingBar();
}

bool AppReplaceTableImage(int index, const char* name, int rows, int columns) {
  return hooksHost != nullptr && hooksHost->ReplaceTableImage(index, name, rows, columns);
}

void AppSetImageDrawOffsetY(int index, int y) {
  if (hooksHost != nullptr) hooksHost->SetImageDrawOffsetY(index, y);
}

void AppMakeWorkImage(unsigned n) {
  if (hooksHost != nullptr) hooksHost->MakeWorkImage(n);
}

void AppTintWorkImageRect(int x1, int y1, int x2, int y2) {
  if (hooksHost != nullptr) hooksHost->TintWorkImageRect(x1, y1, x2, y2);
}

void AppCommitWorkImage() {
  if (hooksHost != nullptr) hooksHost->CommitWorkImage();
}

void AppImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight) {
  *centreX = *centreY = *halfWidth = *halfHeight = 0;
  // The outputs are zeroed beforehand, so they are defined without a host. All four pointers must
  // be valid, as they are written unconditionally.
  if (hooksHost != nullptr) hooksHost->ImageCelRect(index, centreX, centreY, halfWidth, halfHeight);
}

bool AppIsSoundPlaying(int id) { return hooksHost != nullptr && hooksHost->IsSoundPlaying(id); }

void AppStopAllSounds() {
  if (hooksHost != nullptr) hooksHost->StopAllSounds();
}

void AppGetPointerInClient(int* x, int* y) {
  *x = *y = 0;
  if (hooksHost != nullptr) hooksHost->GetPointerInClient(x, y);
}

void AppInstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) {
  // Without a host the two functions are dropped, not kept for a host installed later.
  if (hooksHost != nullptr) hooksHost->InstallHooks(shutdown, activation);
}
