// The application services of the game flow as a fake for headless tests: plain state that a test
// sets and reads (the loading flag, images that fail to load, stop-all counts, the pointer,
// the installed hooks). ResetPresentationHooks installs it and clears it.
#pragma once

#include "game/interface/presentation_hooks.h"

// Installs the fake as the flow's application and clears its state.
void ResetPresentationHooks();

void SetAppLoadingDone(bool done);
int AppLoadingLaunchCount();
const char* AppTableImageName(int index);  // name of the loaded image, "" when empty
// Names that fail to load.
void SetAppMissingImage(const char* name, bool missing);
int AppStopAllSoundsCount();
void SetAppPointer(int x, int y);
AppShutdownHookFn InstalledShutdownHook();
AppActivationHookFn InstalledActivationHook();
