// Application and presentation services that the game flow calls and that the application object,
// the playfield drawing and the help screen provide. Until those exist, these minimal bodies keep
// plain state (so the flow runs headless) and record what was asked; the presentation replaces them.
#pragma once

#include "game/data/game_state.h"

// --- Application object -------------------------------------------------------------------------

// Loading-done flag of the application, written by the loading thread.
bool AppLoadingDone();
void SetAppLoadingDone(bool done);
// Starts the loading thread once (records the request here).
void AppLaunchLoadingThread();
int AppLoadingLaunchCount();
// Empties the update scheduler's accumulator so that a long operation is not caught up.
void AppResetUpdateClock(bool keepDrawTimer);
// The framework's quit request.
bool AppQuitRequested();
void SetAppQuitRequested(bool quit);

// Replaces the splash image with `name`; false (nothing replaced) when it does not load.
bool AppReplaceSplashImage(const char* name);
// Deletes the splash and loading-bar images.
void AppDeleteSplashAndLoadingBar();
// Replaces ImageTable entry `index` with `name` (the old image is deleted first; the entry stays
// empty when the file does not load). Rows and columns below 1 keep the loaded cel layout.
bool AppReplaceTableImage(int index, const char* name, int rows, int columns);
// Sets the draw offset y of an ImageRecord row.
void AppSetImageDrawOffsetY(int index, int y);
const char* AppTableImageName(int index);  // name of the loaded image, "" when empty
// Names that fail to load (tests).
void SetAppMissingImage(const char* name, bool missing);

// Level background: a work copy of image n, tinted plane rectangles, then committed.
void AppMakeWorkImage(unsigned n);
void AppTintWorkImageRect(int x1, int y1, int x2, int y2);
void AppCommitWorkImage();
int AppWorkImageTintCount();

// Centre of image `index` drawn at (0, 0) (its draw offset plus half a cel) and half its cel size;
// all 0 when the image is not loaded.
void AppImageCelRect(int index, int* centreX, int* centreY, int* halfWidth, int* halfHeight);

// Whether an instance of sound `id` is playing.
bool AppIsSoundPlaying(int id);
// Stops every playing sound instance.
void AppStopAllSounds();
int AppStopAllSoundsCount();

// Pointer position in the main window's client coordinates.
void AppGetPointerInClient(int* x, int* y);
void SetAppPointer(int x, int y);

// The framework's shutdown and activation hooks, installed at the end of loading.
void AppInstallHooks(void (*shutdown)(), int (*activation)(int active));
using AppShutdownHookFn = void (*)();
using AppActivationHookFn = int (*)(int);
AppShutdownHookFn InstalledShutdownHook();
AppActivationHookFn InstalledActivationHook();

// Clears the stand-ins' state (tests).
void ResetPresentationHooks();
