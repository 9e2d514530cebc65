// Byte layout of one avalanche playfield (Plane) and its cells, as stored in a saved game.
#pragma once

#include <cstddef>
#include <cstdint>

// Identifier shared by every cell of one piece: plane << 24 | anchor column << 16 | anchor row.
using PieceKey = int32_t;
constexpr PieceKey kNoPiece = -1;

constexpr int kMaxPlanes = 4;
constexpr int kPlaneRows = 512;     // a plane's height must stay below this
constexpr int kPlaneColumns = 16;   // a plane's width must stay below this
constexpr int kBaseShapeCount = 21; // ordinary base shapes (pentominoes and small shapes)

enum PlaneCellKind : int32_t { kCellEmpty = 0, kCellIce = 1, kCellSpecial = 2 };

constexpr int kRainbowColour = 100;  // matches any colour

struct PlaneCell {
  int32_t kind;                 // PlaneCellKind
  uint16_t shape;               // index into the shape table, 0..201
  uint16_t colour;              // 0..4, or kRainbowColour
  int16_t bonus;                // the piece carries a bonus
  int16_t bonusKind;            // BonusKind, -1 when none was given
  int16_t anchor;               // 1 on the cell under the mask's centre
  uint16_t quakeCountdown;      // ms until the piece cracks
  uint16_t oscillator;          // 1..63 shakes the piece on screen, 0 none
  int16_t cracked;              // cracked mark
  uint16_t meltTimer;           // ms, 0 while not melting (anchor cell)
  uint16_t destroyTimer;        // ms, 0 while not being destroyed
  PieceKey key;
  int32_t region;               // generator scratch: region label
};
static_assert(sizeof(PlaneCell) == 32);
static_assert(offsetof(PlaneCell, shape) == 4 && offsetof(PlaneCell, colour) == 6);
static_assert(offsetof(PlaneCell, bonus) == 8 && offsetof(PlaneCell, bonusKind) == 10);
static_assert(offsetof(PlaneCell, anchor) == 12 && offsetof(PlaneCell, quakeCountdown) == 14);
static_assert(offsetof(PlaneCell, oscillator) == 16 && offsetof(PlaneCell, cracked) == 18);
static_assert(offsetof(PlaneCell, meltTimer) == 20 && offsetof(PlaneCell, destroyTimer) == 22);
static_assert(offsetof(PlaneCell, key) == 24 && offsetof(PlaneCell, region) == 28);

struct PlaneRowState {
  int32_t liveCells;      // cells neither empty nor being destroyed
  float fallOffset;       // rows, added to the row's screen position
  int32_t gapStarted;
  float gapProgress;      // rows
  int32_t gapClosed;
};
static_assert(sizeof(PlaneRowState) == 20);

struct ShapeCensus {
  int32_t total;                       // ordinary pieces counted
  int32_t count[kBaseShapeCount];      // per base shape
  float share[kBaseShapeCount];        // count / total, 0 when total is 0
};
static_assert(sizeof(ShapeCensus) == 172);

// Visual effect state of a plane: chrome sweep, selection glow, burn line, corner blink.
struct PlaneEffectState {
  int32_t ChromeActive;
  float ChromePosition;
  int32_t GlowActive;
  float GlowStart;
  float GlowPosition;
  float GlowEnd;
  int32_t BurnActive;
  float BurnFrontY;        // screen y of the burn line
  float BurnTargetY;       // screen y where the burn stops
  int32_t CornerBlinkTime; // ms since the last corner blink
  int32_t ChromeCountdown; // ms until the next chrome sweep
};
static_assert(sizeof(PlaneEffectState) == 44);

// Scratch of the generator's shape choice.
struct ShapeChoiceScratch {
  float weightSum;
  float adjusted[22];
  float rawTotal;
};
static_assert(sizeof(ShapeChoiceScratch) == 96);

struct Plane {
  int32_t active;
  int32_t finishedTimer;        // ms, runs once the plane is cleared
  int32_t left, top, right, bottom;  // screen rectangle
  int32_t index;                // 0..3, top byte of every key of the plane
  int32_t width;                // columns, below 16
  int32_t height;               // rows, below 512
  int32_t startHeight;
  float originX;                // screen x of column 0
  float originY;                // screen y of row 0
  int32_t colourCount;          // used when the colour weights sum to 0
  int32_t cleared52, cleared56;
  int32_t warningArmed;
  float colourWeights[16];
  float colourWeightSum;
  int32_t lastBonusRow;         // generator: row of the last bonus piece
  float startScroll;
  float scroll;                 // rows, added to every row's index on screen
  float scrollFactor;
  float backwardTime;           // s
  float backwardSpeed;
  int32_t softDrop;             // soft-drop request
  int32_t specialRow;
  int32_t specialKind;          // -1 none
  float speed;
  float minSpeed;
  float baseSpeed;
  float maxSpeed;
  float speedGrowth;            // per second
  float scrollDelay;            // s; the plane stands still while above 0
  float scrollDelayDeath;       // s, applied after a house is lost
  float shapeWeights[22];       // 21 base shapes; entry 21 takes the bonus weight while choosing
  ShapeChoiceScratch choice;
  float bonusWeight;
  float bonusWeights[16];       // by BonusKind
  PlaneEffectState effects;
  PlaneCell cells[kPlaneRows][kPlaneColumns];
  PlaneRowState rows[kPlaneRows];
  ShapeCensus census;
};
static_assert(sizeof(Plane) == 273048);
static_assert(offsetof(Plane, finishedTimer) == 4 && offsetof(Plane, left) == 8);
static_assert(offsetof(Plane, top) == 12 && offsetof(Plane, right) == 16 && offsetof(Plane, bottom) == 20);
static_assert(offsetof(Plane, index) == 24 && offsetof(Plane, width) == 28 && offsetof(Plane, height) == 32);
static_assert(offsetof(Plane, startHeight) == 36 && offsetof(Plane, originX) == 40);
static_assert(offsetof(Plane, originY) == 44 && offsetof(Plane, colourCount) == 48);
static_assert(offsetof(Plane, cleared52) == 52 && offsetof(Plane, cleared56) == 56);
static_assert(offsetof(Plane, warningArmed) == 60 && offsetof(Plane, colourWeights) == 64);
static_assert(offsetof(Plane, colourWeightSum) == 128 && offsetof(Plane, lastBonusRow) == 132);
static_assert(offsetof(Plane, startScroll) == 136 && offsetof(Plane, scroll) == 140);
static_assert(offsetof(Plane, scrollFactor) == 144 && offsetof(Plane, backwardTime) == 148);
static_assert(offsetof(Plane, backwardSpeed) == 152 && offsetof(Plane, softDrop) == 156);
static_assert(offsetof(Plane, specialRow) == 160 && offsetof(Plane, specialKind) == 164);
static_assert(offsetof(Plane, speed) == 168 && offsetof(Plane, minSpeed) == 172);
static_assert(offsetof(Plane, baseSpeed) == 176 && offsetof(Plane, maxSpeed) == 180);
static_assert(offsetof(Plane, speedGrowth) == 184 && offsetof(Plane, scrollDelay) == 188);
static_assert(offsetof(Plane, scrollDelayDeath) == 192 && offsetof(Plane, shapeWeights) == 196);
static_assert(offsetof(Plane, choice) == 284 && offsetof(Plane, bonusWeight) == 380);
static_assert(offsetof(Plane, bonusWeights) == 384 && offsetof(Plane, effects) == 448);
static_assert(offsetof(Plane, cells) == 492 && offsetof(Plane, rows) == 262636);
static_assert(offsetof(Plane, census) == 272876);
