// The command handler: what the main window does with each command that dialog controls, menu
// items and a few keys send down the command road (command_road.h).
#pragma once

#include <cstdint>

#include "game/interface/command_road.h"

// The command handler (the window procedure hands it every WM_COMMAND's wParam and lParam). Only the
// low 16 bits of `id` count and lParam is not used. Every command, even one it ignores, first ends
// a soft drop. Always 0.
int OnCommand(unsigned id, long lParam);

// The high-score table that RESET clears: 0 Quest, 1 Arcade, -1 none chosen.
extern int ResetTargetTable;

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

// ResetTargetTable and the volumes kept for CANCEL back to their start (tests).
void ResetCommandState();
