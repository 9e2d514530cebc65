// Level-block files ("ALEVEL"): a few rows of pieces each. A plane is built at level start by
// stacking randomly chosen blocks of its plane file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/level_record.h"
#include "game/data/plane.h"

constexpr int32_t kLevelBlockVersion = 256;
constexpr int kLevelBlockNumbers = 99;  // block numbers 00..98

struct LevelBlockHeader {
  char magic[16];          // "ALEVEL", zero-padded
  int32_t version;
  int32_t width;           // below 16
  int32_t height;          // below 512
  int32_t specialRow;      // the writing plane's, for reference
  int32_t specialKind;
  float shapeWeights[22];
  float bonusWeight;
  float bonusWeights[16];
  int32_t recordCount;
  uint8_t zero[1036];
};
static_assert(sizeof(LevelBlockHeader) == 1232);
static_assert(offsetof(LevelBlockHeader, version) == 16 && offsetof(LevelBlockHeader, width) == 20);
static_assert(offsetof(LevelBlockHeader, height) == 24 && offsetof(LevelBlockHeader, specialRow) == 28);
static_assert(offsetof(LevelBlockHeader, specialKind) == 32 && offsetof(LevelBlockHeader, shapeWeights) == 36);
static_assert(offsetof(LevelBlockHeader, bonusWeight) == 124 && offsetof(LevelBlockHeader, bonusWeights) == 128);
static_assert(offsetof(LevelBlockHeader, recordCount) == 192 && offsetof(LevelBlockHeader, zero) == 196);

struct LevelBlockRecord {
  int16_t kind;     // 1 ice piece, 2 special object
  int16_t row;      // anchor row within the block
  int16_t column;   // anchor column
  int16_t shape;
  int16_t bonus;
  int16_t colour;
  int32_t zero;
};
static_assert(sizeof(LevelBlockRecord) == 16);
static_assert(offsetof(LevelBlockRecord, row) == 2 && offsetof(LevelBlockRecord, column) == 4);
static_assert(offsetof(LevelBlockRecord, shape) == 6 && offsetof(LevelBlockRecord, bonus) == 8);
static_assert(offsetof(LevelBlockRecord, colour) == 10 && offsetof(LevelBlockRecord, zero) == 12);

void InitPlane(Plane& plane, const PlaneDescription& description);
int BuildPlaneFromBlocks(const PlaneDescription& description, Plane& plane, bool newColours);
void SetInitialScroll(Plane& plane, const PlaneDescription& description);
int ReadLevelBlock(const char* fileName, Plane& plane, bool newColours);
int LoadRandomLevelBlock(const PlaneDescription& description, Plane& plane, bool newColours, bool special);
bool WriteLevelBlock(const char* fileName, const Plane& plane);
int SaveLevelBlock(const char* baseName, const Plane& plane, bool special);
int CountPlanePieces(const Plane& plane);

// "A" + base name without its extension + ".P%.02d" (or ".E%.02d" when special).
void LevelBlockName(const char* baseName, int number, bool special, char* out, size_t outSize);
