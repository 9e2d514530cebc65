// Reading level lists and plane files into the level table.
#include "game/data/level_list.h"

#include <cstdio>
#include <cstring>

#include "game/data/data_set_names.h"
#include "game/data/game_state.h"

// Level lists are turned into records in LevelTable through one pending record that is filled line
// by line and stored when the next level begins. Global keywords change ListSettings, and
// ReadPlaneFile copies those into a plane before the plane file's own keywords are applied. The
// order of lines therefore matters: a global keyword affects only planes named after it.
// LoadLevelList ties this together by resetting the table, choosing the list by game mode and
// reading it. Defaults come from the Game variables, which must hold their values before a load.
LevelListSettings ListSettings{};
LevelRecord LevelTable[kLevelTableSize]{};
int32_t LevelCount = 0;

namespace {

constexpr int kListNameSize = 64;

// Plane-file keywords of the 21 base-shape weights, in base-shape order.
constexpr const char* kShapeKeywords[kBaseShapeCount] = {
    "PROB5T", "PROB5V", "PROB5F", "PROB5X", "PROB5W", "PROB5P", "PROB5Y",
    "PROB5C", "PROB5L", "PROB5N", "PROB5I", "PROB5Z", "PROB1",  "PROB2",
    "PROB3I", "PROB3L", "PROB4I", "PROB4L", "PROB4O", "PROB4Z", "PROB4T",
};

bool Is(const char* keyword, const char* name) { return std::strcmp(keyword, name) == 0; }

// The index n when the keyword is the prefix followed by n (0 <= n < count, no leading zeros);
// -1 otherwise.
int IndexedKeyword(const char* keyword, const char* prefix, int count) {
  const size_t prefixLength = std::strlen(prefix);
  if (std::strncmp(keyword, prefix, prefixLength) != 0) return -1;
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "%d", i);
    // Comparing against the printed number demands an exact match: "PROBCOLOR3" gives 3, while
    // "PROBCOLOR03" and "PROBCOLOR5" give -1 with a count of 5.
    if (std::strcmp(keyword + prefixLength, name) == 0) return i;
  }
  return -1;
}

// Copies at most 63 characters and always terminates.
void CopyListName(char (&target)[kListNameSize], const char* source) {
  const size_t length = strnlen(source, kListNameSize - 1);
  std::memcpy(target, source, length);
  target[length] = '\0';
}

// COMMENTBEGIN / COMMENTEND nesting. True when the line is to be skipped.
bool SkipForComment(const char* keyword, int* depth) {
  if (Is(keyword, "COMMENTBEGIN")) {
    ++*depth;
    return true;
  }
  if (Is(keyword, "COMMENTEND")) {
    // A stray COMMENTEND must not push the depth below 0, or the next COMMENTBEGIN would only
    // bring it back to 0 and its block would be read.
    if (*depth > 0) --*depth;
    return true;
  }
  return *depth > 0;
}

// Keywords match by exact case, and one that matches nothing is ignored without an error.
void ApplyPlaneKeyword(PlaneDescription& plane, const char* keyword, const char* value) {
  if (Is(keyword, "WIDTH")) {
    // The upper bound 15 follows from the rule that a plane's width stays below kPlaneColumns
    // (16).
    ParseIntClamped(value, &plane.width, 5, 15);
  } else if (Is(keyword, "ENDLEVELH")) {
    ParseIntClamped(value, &plane.specialRow, 2, 511);
  } else if (Is(keyword, "ENDLEVELDIGIT")) {
    ParseIntClamped(value, &plane.specialKind, -1, 100);
  } else if (Is(keyword, "RELSCROLLPOS")) {
    ParseFloatClamped(value, &plane.relScrollPos, -20, 20);
  } else if (Is(keyword, "SCROLLDELAY")) {
    ParseFloatClamped(value, &plane.scrollDelay, 0, 60);
  } else if (Is(keyword, "SCROLLDELAYDEATH")) {
    ParseFloatClamped(value, &plane.scrollDelayDeath, 0, 120);
  } else if (Is(keyword, "FASTSCROLLPOS")) {
    ParseFloatClamped(value, &plane.fastScrollPos, 0, 15);
  } else if (Is(keyword, "FASTSCROLLUPPERPOS")) {
    ParseFloatClamped(value, &plane.fastScrollUpperPos, 0, 15);
  } else if (Is(keyword, "FASTSCROLLUPPERPOSLOW")) {
    ParseFloatClamped(value, &plane.fastScrollUpperPosLow, 0, 15);
  } else if (Is(keyword, "BONUSESPROB")) {
    ParseFloatClamped(value, &plane.bonusWeight, 0, 1000);
  } else {
    // Only the 21 base shapes have keywords here. Entry 21 of the weights keeps its default, and
    // BONUSESPROB changes bonusWeight alone.
    for (int k = 0; k < kBaseShapeCount; ++k) {
      if (Is(keyword, kShapeKeywords[k])) {
        ParseFloatClamped(value, &plane.shapeWeights[k], 0, 1000);
        return;
      }
    }
  }
}

// The values go into ListSettings rather than a record, so planes already read keep their earlier
// copies.
void ApplyGlobalKeyword(const char* keyword, const char* value) {
  LevelListSettings& s = ListSettings;
  int index = -1;
  if (Is(keyword, "HEIGHT")) {
    ParseIntClamped(value, &s.height, 5, 511);
  } else if (Is(keyword, "GENERATELEVELSH")) {
    ParseIntClamped(value, &s.generateHeight, 1, 511);
  } else if (Is(keyword, "NUMLINESNOBONUS")) {
    ParseIntClamped(value, &s.rowsNoBonus, -1, 50);
  } else if (Is(keyword, "SCROLLSPEED")) {
    ParseFloatClamped(value, &s.scrollSpeed, 0.01f, 10);
  } else if (Is(keyword, "MINSCROLLSPEEDFACTOR")) {
    ParseFloatClamped(value, &s.minSpeedFactor, 0.01f, 1);
  } else if (Is(keyword, "MAXSCROLLSPEEDFACTOR")) {
    ParseFloatClamped(value, &s.maxSpeedFactor, 1, 10);
  } else if ((index = IndexedKeyword(keyword, "PROBCOLOR", 5)) >= 0) {
    // The index is already below 5, the size of colourWeights, because IndexedKeyword was given
    // that count.
    ParseFloatClamped(value, &s.colourWeights[index], 0, 1000);
  } else if ((index = IndexedKeyword(keyword, "BONUSPROB", 16)) >= 0) {
    ParseFloatClamped(value, &s.bonusWeights[index], 0, 1000);
  }
}

}  // namespace

void LevelRecordDefaults(LevelRecord* record) {
  if (record == nullptr) return;
  // Zeroing leaves each plane with width 0, meaning not used, and an empty file name.
  std::memset(record, 0, sizeof *record);
  PlaneDescription& first = record->planes[0];
  first.specialRow = Game.EndLevelH;
  first.scrollSpeed = Game.DefScrollSpeed;
  first.minSpeedFactor = Game.MinScrollSpeedFactor;
  first.maxSpeedFactor = Game.MaxScrollSpeedFactor;
  for (PlaneDescription& plane : record->planes) {
    // Zero would mean the digit 0, so "none" has to be written explicitly.
    plane.specialKind = -1;
    plane.scrollDelayDeath = Game.ScrollDelayDeath;
    plane.scrollSpeed = Game.DefScrollSpeed;
    plane.minSpeedFactor = first.minSpeedFactor;
    plane.maxSpeedFactor = first.maxSpeedFactor;
    for (int k = 0; k < kBaseShapeCount; ++k) plane.shapeWeights[k] = Game.DefProb[k];
    plane.shapeWeights[kBaseShapeCount] = Game.DefBonusesProb;
    plane.bonusWeight = Game.DefBonusesProb;
    for (int b = 0; b < 16; ++b) plane.bonusWeights[b] = Game.DefBonusProb[b];
  }
  // This limits the tuning variable itself, not a field of the record.
  if (Game.DefPlaneH > 511) Game.DefPlaneH = 511;
}

// The list settings are copied before the file is opened, so they stay in the plane even when 0 is
// returned for an empty name or a file that cannot be opened.
int ReadPlaneFile(LevelRecord* record, int planeIndex) {
  if (record == nullptr || planeIndex < 0 || planeIndex > 3) return 0;
  PlaneDescription& plane = record->planes[planeIndex];
  const LevelListSettings& s = ListSettings;
  plane.height = s.height;
  plane.generateHeight = s.generateHeight;
  plane.rowsNoBonus = s.rowsNoBonus;
  plane.scrollSpeed = s.scrollSpeed;
  plane.minSpeedFactor = s.minSpeedFactor;
  plane.maxSpeedFactor = s.maxSpeedFactor;
  // The list sets five colour weights; the other eleven are cleared.
  for (int c = 0; c < 16; ++c) plane.colourWeights[c] = c < 5 ? s.colourWeights[c] : 0.0f;
  for (int b = 0; b < 16; ++b) plane.bonusWeights[b] = s.bonusWeights[b];

  // The plane file is the base name with its last character replaced by "C".
  char fileName[kListNameSize];
  const size_t length = strnlen(plane.fileName, kListNameSize - 1);
  // An empty name would make length - 1 wrap around below.
  if (length == 0) return 0;
  std::memcpy(fileName, plane.fileName, length);
  // A base name "ABC1" opens "ABC" followed by "C", that is "ABCC".
  fileName[length - 1] = 'C';
  fileName[length] = '\0';

  LineTokenizer tokenizer;
  if (!TokenizerOpen(&tokenizer, fileName)) return 0;
  // The depth is local to this file, so an unclosed comment block ends with it and does not reach
  // the level list.
  int commentDepth = 0;
  while (TokenizerReadLine(&tokenizer, true)) {
    TokenizerSplit(&tokenizer);
    if (tokenizer.tokenCount == 0) continue;
    const char* keyword = TokenizerToken(&tokenizer, 0);
    if (SkipForComment(keyword, &commentDepth)) continue;
    ApplyPlaneKeyword(plane, keyword, TokenizerToken(&tokenizer, 1));
  }
  TokenizerClose(&tokenizer);
  return 1;
}

// Each LEVEL line closes the record before it. With LEVEL a, LEVEL1 b, LEVEL c, the first line
// stores the defaults as record 0, the third stores a and b as record 1, and the end of the list
// stores c as record 2, so LevelCount is 3.
bool ReadLevelList(LineTokenizer* tokenizer) {
  if (tokenizer == nullptr) return false;
  LevelRecord pending;
  LevelRecordDefaults(&pending);
  int count = 0;
  int commentDepth = 0;
  while (TokenizerReadLine(tokenizer, true)) {
    TokenizerSplit(tokenizer);
    if (tokenizer->tokenCount == 0) continue;
    const char* keyword = TokenizerToken(tokenizer, 0);
    const char* value = TokenizerToken(tokenizer, 1);
    if (SkipForComment(keyword, &commentDepth)) continue;

    int planeIndex = -1;
    if (Is(keyword, "LEVEL")) {
      planeIndex = 0;
    } else if (Is(keyword, "LEVEL1")) {
      planeIndex = 1;
    } else if (Is(keyword, "LEVEL2")) {
      planeIndex = 2;
    } else if (Is(keyword, "NAME")) {
      // The name goes to the pending record, so a NAME line belongs after its LEVEL line; before
      // the first one it names record 0.
      CopyListName(pending.name, value);
      continue;
    } else {
      ApplyGlobalKeyword(keyword, value);
      continue;
    }
    // A plane line without a file name names no plane.
    if (value[0] == '\0') continue;
    if (planeIndex == 0) {
      // With 255 records stored, reading stops and the pending level is dropped, since the store
      // after the loop tests the same limit.
      if (count >= kLevelListMaxStored) break;
      LevelTable[count++] = pending;
      LevelRecordDefaults(&pending);
    }
    CopyListName(pending.planes[planeIndex].fileName, value);
    // The result is not checked: a level whose plane file cannot be opened is still stored, with
    // that plane's width unchanged.
    ReadPlaneFile(&pending, planeIndex);
  }
  // The last level has no LEVEL line after it, so it is stored here. A list without levels still
  // stores its defaults record.
  if (count < kLevelListMaxStored) LevelTable[count++] = pending;
  LevelCount = count;
  return count > 0;
}

int LoadLevelList() {
  // Resetting the whole table keeps a shorter list from leaving levels of a longer one behind it.
  for (LevelRecord& record : LevelTable) LevelRecordDefaults(&record);
  // Only the two modes have a level list; anything else (a damaged saved game) reads Quest's.
  if (Game.GameMode != kModeQuest && Game.GameMode != kModeArcade) Game.GameMode = kModeQuest;
  const char* name = Game.GameMode == kModeArcade ? ArcadeListName() : QuestListName();
  LineTokenizer tokenizer;
  // No list read means no level: a list that cannot be opened leaves none of an earlier one.
  LevelCount = 0;
  if (!TokenizerOpen(&tokenizer, name)) return 0;
  ReadLevelList(&tokenizer);
  TokenizerClose(&tokenizer);
  return 1;
}

void ClearLevelCount() { LevelCount = 0; }
