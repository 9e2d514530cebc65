// The game's static resource tables: 256 image rows, 16 font names and 256 sound rows, loaded by the
// application on the loading thread. Game code names images, fonts and sounds by these indexes.
#pragma once

#include <cstddef>
#include <cstdint>

// One image row. An empty name is skipped.
struct ImageRecord {
  char fileName[64];    // resource path without extension
  int32_t rows;         // cel rows of the strip (below 1 becomes 1 at load)
  int32_t columns;      // cel columns (below 1 becomes 1 at load)
  int32_t palettize;    // nonzero: converted to palette form after loading
  int32_t drawOffsetX;  // added to the position by every cel draw of this image
  int32_t drawOffsetY;
  int32_t frameCount;   // rows x columns, written at load
};
static_assert(sizeof(ImageRecord) == 88);
static_assert(offsetof(ImageRecord, rows) == 64 && offsetof(ImageRecord, frameCount) == 84);

// One sound row. An empty name is skipped.
struct SoundRecord {
  int32_t id;
  char fileName[64];  // without extension
};
static_assert(sizeof(SoundRecord) == 68);

constexpr unsigned kImageTableSize = 256;
constexpr unsigned kFontTableSize = 16;
constexpr unsigned kSoundTableSize = 256;
constexpr int kFontNameLength = 64;

// Rows are written at load (rows and columns raised to 1, frame count) and by the level themes (draw
// offset y of the character strip).
extern ImageRecord ImageRecords[kImageTableSize];
// Puts every image row back as the table gives it (done before main; tests call it again).
void ResetImageRecords();
extern const char FontNames[kFontTableSize][kFontNameLength];
extern const SoundRecord SoundRecords[kSoundTableSize];

// Image indexes.
enum ImageIndex : unsigned {
  kImageFigures1 = 0,        // 1-cell pieces
  kImageFigures2 = 1,        // 2-cell pieces
  kImageFigures3 = 2,        // 3-cell pieces
  kImageFigures4 = 3,        // 4-cell pieces (cut into single frames, then emptied)
  kImageFigures5 = 4,        // 5-cell pieces (cut into single frames, then emptied)
  kImageLevels = 5,          // special objects "EndLevel Dig"
  kImageMonsters = 6,        // special objects "EndLevel Fig"
  kImageBonuses = 7,         // cel 0 ice block, cel kind + 1 the icon
  kImageDigits = 8,          // cels 0..9 digits, 10 the separator
  kImageBackground = 10,     // level theme background
  kImageBackgroundS = 15,    // under the wipes and the help screen
  kImageBackgroundT = 20,    // theme overlay
  kImageMenu = 25,           // main-menu background
  kImageMapQuest = 26,       // intro, map and win background
  kImageCharacters = 30,     // house characters
  kImageHouses0 = 40,        // houses
  kImageHouses1 = 41,        // houses while the wipe uncovers their line
  kImageStockIcons = 50,     // stock panel icons
  kImageIceAxe = 51,         // ice-axe pointer
  kImageStockGlow = 52,      // stock hover glow
  kImageHelpPointer = 55,    // auto-help pointer
  kImageMapPoint = 56,       // level-map points
  kImageTrees = 60,          // decorations
  kImageExplosionFirst = 70, // 70..79 coloured explosions
  kImageFlash = 80,
  kImageSmoke1 = 81,
  kImageSmoke2 = 82,
  kImageQuake = 85,
  kImageMapGlitter = 98,
  kImageMapSparkle = 99,
  kImageStarFirst = 100,     // 100..104
  kImageStars = 105,
  kImageFallingStar = 106,
  kImageFlame = 107,
  kImageMapFlash = 108,
  kImageGlint = 110,
  kImageMist1 = 111,
  kImageMist2 = 112,
  kImageEffectSmoke = 113,
  kImageLine = 115,          // the only strip with 3 columns
  kImageSnowFirst = 116,     // 116..118
  kImageLevelComplete = 120,
  kImageGameOver = 121,
  kImageLight = 130,
  kImageLightWhite = 131,
  kImagePointLight = 132,
  kImageVolcano = 150,
  kImageVolcanoEruption = 151,
  kImageDialogFirst = 200,   // 200..208 dialog frame tiles
  kImageButtonLeft = 210,
  kImageButtonMiddle = 211,
  kImageButtonRight = 212,
  kImageCheckBoxOff = 213,
  kImageCheckBoxOn = 214,
  kImageSliderTrack = 215,
  kImageSliderKnob1 = 216,
  kImageSliderKnob0 = 217,
  kImageRuleFirst = 220,     // 220..226 dialog rules
  kImageSmallButtonLeft = 230,
  kImageSmallButtonMiddle = 231,
  kImageSmallButtonRight = 232,
  kImageProgressFrame = 235,
  kImageProgressFill = 236,
  kImageProgressMark = 237,
  kImageLocationFirst = 240, // 240..248 the nine location pictures, placed by their draw offsets
  kImageLocationLast = 248,
};

// Font indexes (11..15 are empty and fall back to font 0).
enum FontIndex : unsigned {
  kFontBabyC28 = 0,   // score, level caption; the fallback font
  kFontBabyM16 = 1,   // stock counts
  kFontBabyM28 = 2,   // multiplier
  kFontBaby36MR = 3,  // menu layer 0; "CLICK TO CONTINUE"
  kFontBaby36MP = 4,  // menu layer 1
  kFontBaby48MO = 5,  // menu layer 2; "YOU WIN !"
  kFontBaby36ya = 6,
  kFontBaby19b = 7,
  kFontBaby19y = 8,   // dialog titles
  kFontVag14 = 9,     // labels, map texts, tips
  kFontBabyC17 = 10,  // dialog buttons
};

// Sound ids.
enum SoundId : int {
  kSoundBonus = 0,
  kSoundBonus1 = 1,
  kSoundBonus2 = 2,
  kSoundError = 3,
  kSoundEventUp = 4,
  kSoundMenuItem = 5,
  kSoundMenuLo = 6,
  kSoundMenuSmoothOpen = 7,
  kSoundMessageBad = 8,
  kSoundMetalGlassHit = 9,
  kSoundPieceClick = 10,
  kSoundPieceClick1 = 11,
  kSoundPieceClick2 = 12,
  kSoundWarning = 13,
  kSoundWoo = 14,
  kSoundAmbience1 = 15,
  kSoundAmbience2 = 16,
  kSoundFire = 17,
  kSoundExplosion = 18,
  kSoundWind = 19,
  kSoundMusicLoop = 250,
};
