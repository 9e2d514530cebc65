// The high-score tables: entry check values, finding a row, inserting a score.
#pragma once

#include <cstdint>

#include "game/data/profile.h"

// Format constants written into every entry (part of check value B).
constexpr uint32_t kHighScoreFormatA = 0x4B560117u;
constexpr uint32_t kHighScoreFormatB = 0x00020003u;

// Tamper evidence over the entry's text: "%s %d" (name, score) for A, "%s %d %x %x" (name, score,
// format constants) for B. Not a protection, only a check that the entry was written by us.
int32_t HighScoreCheckA(const HighScoreEntry& entry);
int32_t HighScoreCheckB(const HighScoreEntry& entry);

// 1 valid, 0 not: a negative score is invalid, a score of 0 (an empty row) is valid, any other
// entry needs a terminated name and both check values as computed now.
int CheckHighScoreEntry(const HighScoreEntry& entry);

// Whether scores may enter the tables at all; always 1.
int CanEnterHighScore();

// 1 when `score` enters table 0..3 (row 0..9 in *row), else 0 (row 10). Equal scores go below the
// ones already stored, so 0 never enters.
int FindHighScorePosition(int table, int32_t score, int* row);

// Enters `score` under PlayerNameBuffer's name: 2 on row 0, 4 on another row, 0 when it does not
// enter. The rows below move down one and the last drops out.
int InsertHighScore(int table, int32_t score);

// Rewrites the entry's name from PlayerNameBuffer with fresh constants and check values. 1, or 0
// for a table or row out of range.
int StampHighScoreEntry(int table, int row);
