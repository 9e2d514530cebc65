// Level lists and plane files: the keyword files that fill the process-wide table of level
// records, and the defaults each record starts from.
#pragma once

#include <cstdint>

#include "game/data/level_record.h"
#include "game/data/tokenizer.h"

constexpr int kLevelTableSize = 256;
constexpr int kLevelListMaxStored = 255;  // records a list stores, the defaults record 0 included

// The values that a level list's global keywords set. They are copied into every plane read
// after them, live for the whole process and are not reset between lists.
struct LevelListSettings {
  int32_t height;
  int32_t generateHeight;
  int32_t rowsNoBonus;
  float scrollSpeed;
  float minSpeedFactor;
  float maxSpeedFactor;
  float colourWeights[5];
  float bonusWeights[16];
};

extern LevelListSettings ListSettings;
// Record 0 holds the defaults before the first level; real levels start at record 1.
extern LevelRecord LevelTable[kLevelTableSize];
// Records stored by the last list read, record 0 included.
extern int32_t LevelCount;

// Fills one record with its defaults from the tuning variables (and limits DefPlaneH to 511).
void LevelRecordDefaults(LevelRecord* record);
// Copies the list settings into plane `plane` of the record, then reads its plane file (the base
// name with its last character replaced by "C"). 0 for an index outside 0..3 or a file that
// cannot be opened (the copied settings stay), 1 when read.
int ReadPlaneFile(LevelRecord* record, int plane);
// Reads a level list from an open tokenizer into the table and sets LevelCount. True when at
// least one record was stored.
bool ReadLevelList(LineTokenizer* tokenizer);
// Resets the table to the defaults and reads the current mode's level list. 1 when the list
// could be opened, 0 otherwise.
int LoadLevelList();
void ClearLevelCount();
