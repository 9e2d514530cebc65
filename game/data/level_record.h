// Byte layout of the per-level settings read from level lists and plane files.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlaneDescription {
  char fileName[64];            // plane file base name, zero-terminated
  int32_t width;                // 0 = plane not used
  int32_t height;
  int32_t specialRow;           // row of the special object
  int32_t specialKind;          // 0..9 digits, 10..33 figures, -1 none
  int32_t colourCount;
  float fastScrollPos;
  float fastScrollUpperPos;
  float fastScrollUpperPosLow;
  float scrollSpeed;
  float minSpeedFactor;
  float maxSpeedFactor;
  float relScrollPos;
  float scrollDelay;            // s at start
  float scrollDelayDeath;       // s after a house is lost
  float colourWeights[16];
  uint8_t zero184[4];
  float shapeWeights[22];       // 21 base shapes; entry 21 = DefBonusesProb
  uint8_t zero276[96];
  float bonusWeight;
  float bonusWeights[16];
  int32_t generateHeight;
  int32_t rowsNoBonus;
};
static_assert(sizeof(PlaneDescription) == 448);
static_assert(offsetof(PlaneDescription, width) == 64 && offsetof(PlaneDescription, height) == 68);
static_assert(offsetof(PlaneDescription, specialRow) == 72 && offsetof(PlaneDescription, specialKind) == 76);
static_assert(offsetof(PlaneDescription, colourCount) == 80 && offsetof(PlaneDescription, fastScrollPos) == 84);
static_assert(offsetof(PlaneDescription, fastScrollUpperPos) == 88);
static_assert(offsetof(PlaneDescription, fastScrollUpperPosLow) == 92);
static_assert(offsetof(PlaneDescription, scrollSpeed) == 96 && offsetof(PlaneDescription, minSpeedFactor) == 100);
static_assert(offsetof(PlaneDescription, maxSpeedFactor) == 104 && offsetof(PlaneDescription, relScrollPos) == 108);
static_assert(offsetof(PlaneDescription, scrollDelay) == 112 && offsetof(PlaneDescription, scrollDelayDeath) == 116);
static_assert(offsetof(PlaneDescription, colourWeights) == 120 && offsetof(PlaneDescription, zero184) == 184);
static_assert(offsetof(PlaneDescription, shapeWeights) == 188 && offsetof(PlaneDescription, zero276) == 276);
static_assert(offsetof(PlaneDescription, bonusWeight) == 372 && offsetof(PlaneDescription, bonusWeights) == 376);
static_assert(offsetof(PlaneDescription, generateHeight) == 440 && offsetof(PlaneDescription, rowsNoBonus) == 444);

struct LevelRecord {
  char name[64];                // NAME keyword, zero-terminated
  int32_t planeCount;           // active planes, written at level start
  PlaneDescription planes[4];
};
static_assert(sizeof(LevelRecord) == 1860);
static_assert(offsetof(LevelRecord, planeCount) == 64 && offsetof(LevelRecord, planes) == 68);
