// The game flow: splash and title, intro, main menu, starting Quest and Arcade games, building each
// level, level completion and results, the win screen and game over, and the two application hooks.
#pragma once

#include <cstdint>

// Data-set value chosen on the command line ("/p0".."/p3" give 0..3); -1 when none was given.
extern int32_t DataSetValue;

// Start-up: reset, data-set names, tuning registry, tuning file, level list. 1.
int InitGameData();
// The same without the reset and the registration. 1.
int ReloadGameData();
// A fresh game: houses, stocks, combo, score, level counters and flow timers. 1.
int ResetGameState();

// With data-set value 3, the default data set's file names for the current mode.
void ApplyDataSetNames();
// Settles the profile's data-set number and the file names of the data set. Draws a random
// number, so it runs on the main thread (see FinishLoadingOnMainThread).
void ChooseDataSet();
// End of the loading thread (after the application cut its frame strips): score file, and the two
// application hooks.
void InitAfterLoading();
// On the main thread once loading is handed over: the data-set choice. Runs once; the title screen
// calls it too before it is left, so a missing hand-over cannot skip it.
void FinishLoadingOnMainThread();

// Level start, completion and results.
void StartLevel();
void CheckLevelComplete();
void UnlockNextLevel();
void ShowLevelResults();

// Screens and game starts.
void ShowMainMenu();
void StartNewGame();
void StartQuestGame();
void StartArcadeGame();
// Continues the saved game that ReadSavedGameIntoSpare left in the spare block.
void ContinueSavedGame();
void AdvanceSplash();
void LeaveTitle();
void LeaveIntro();
void EndGameFromWinScreen();

// The win screen: WinScreenTime 1, sound 4, flying texts paid out, no menu page.
void StartWinScreen();
// End of a game (win screen left, or game over): the profile's best score and games count, and the
// high-score entry with its dialog when the score enters the current mode's table; then the score
// file is saved.
void RecordGameEnd();

// Application hooks: activation change (1) and shutdown.
int HandleAppActivation(int active);
void HandleAppShutdown();
