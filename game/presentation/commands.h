// The main window's command road: dialog controls, menu items and a few keys send a command id,
// and the command handler acts on it before the send returns.
#pragma once

#include <cstdint>
#include <functional>

// The command handler (the window procedure hands it every WM_COMMAND's wParam and lParam). Only the
// low 16 bits of `id` count and lParam is not used. Every command, even one it ignores, first ends
// a soft drop. Always 0.
int OnCommand(unsigned id, long lParam);

// Sends `id` to the main window as WM_COMMAND (id in wParam, lParam 0). Synchronous: the handler
// runs, and may open or close dialogs or change the menu page, before this returns.
void SendCommandToMainWindow(int id);

// Observes every command sent, before the handler runs (tests; empty removes it).
void SetCommandListener(std::function<void(int id)> listener);

// The high-score table that RESET clears: 0 Quest, 1 Arcade, -1 none chosen.
extern int ResetTargetTable;
// The volumes in force when OPTIONS opened, which CANCEL puts back.
struct SavedVolumeState {
  double music;
  double sfx;
};
extern SavedVolumeState SavedVolumes;

// Settings behind the web links (read through the command host), with their defaults: neutral
// placeholder addresses and no key constant.
constexpr const char* kHomePageSetting = "HomePageAddress";
constexpr const char* kHomePageDefault = "https://kivra.example/index.php?refering_game=kv";
constexpr const char* kScorePageSetting = "HighScorePageAddress";
constexpr const char* kScorePageDefault = "https://kivra.example/hisco.php?sc=";
constexpr const char* kScoreKeySetting = "ScoreLinkKey";
constexpr const char* kHelpFileName = "kivra.chm";
// The credits' version line (the program's string 110).
const char* VersionText();

// Opens the high-score page with `score` and `name` coded into its address.
void OpenScoreLink(int score, const char* name);

// ResetTargetTable and SavedVolumes back to their start (tests).
void ResetCommandState();
