// Selection and matching of pieces, the points of a match with fast and level factors, the combo,
// the flying score texts and their crediting, and the test that declares a plane cleared.
#include "game/logic/scoring.h"

#include <cstdio>
#include <limits>

#include "framework/util/game_random.h"
#include "framework/util/number_text.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/effects.h"
#include "game/interface/game_services.h"
#include "game/interface/sprites.h"
#include "game/logic/decorations.h"
#include "game/logic/flying_texts.h"
#include "game/logic/melting.h"
#include "game/logic/plane_ops.h"

// Turns clicks on plane cells into selections and matches, and matches into points. A matched
// pair's points get the fast and level factors at once and leave on a flying text; the combo and
// the timed multiplier are applied later, in CreditFlyingScore, with the values they have when the
// text lands. That step sends the product on in a second text without bonuses, whose landing pays
// the score. Selection keys, combo, last match and multiplier time are shared through Game, so a
// new match also changes what texts already in flight will be worth.
float MultiplierArrivalAngle = 1.57079633f;

namespace {

constexpr int kScoreFont = 2;
constexpr int kComboFont = 7;
constexpr float kScoreTextLife = 0.5f;
constexpr unsigned kComboLabelFirstSlot = 28;
constexpr float kEndMeltScreenTop = 50.0f;

constexpr EffectColour kScoreTextColours[6] = {{255, 255, 255}, {0, 255, 255}, {0, 255, 0},
                                               {255, 0, 0},     {255, 255, 0}, {255, 0, 255}};

bool MultiplierRuns() { return Game.ScoreMultiplierTime > 0.0f; }

// ScoreFastFactor while the plane runs faster than its base speed, else 1.
int64_t FastFactor(const Plane& plane) {
  return plane.baseSpeed + 0.00001f < plane.speed ? Game.ScoreFastFactor : 1;
}

// Called while points are being credited, not when the combo grows, so a combo enters the three
// records once a score with bonuses uses it.
void RaiseBestCombos() {
  if (Profile.bestCombo < Game.Combo) Profile.bestCombo = Game.Combo;
  if (Game.BestComboInGame < Game.Combo) Game.BestComboInGame = Game.Combo;
  if (Game.LevelBestCombo < Game.Combo) Game.LevelBestCombo = Game.Combo;
}

// The sums are made in 64 bits and then clamped, so a total near 2147483647 stays at that limit
// instead of wrapping to a negative score.
void PayIntoScore(int64_t points) {
  Game.Score = SaturatePoints(static_cast<int64_t>(Game.Score) + points);
  Game.LevelPoints = SaturatePoints(static_cast<int64_t>(Game.LevelPoints) + points);
}

void StartSelectionGlow(Plane& plane, int row) {
  PlaneEffectState& e = plane.effects;
  e.GlowActive = 1;
  e.GlowStart = static_cast<float>(row - 4);
  e.GlowPosition = e.GlowStart;
  e.GlowEnd = static_cast<float>(row + plane.width + 10);
}

void SelectPiece(Plane& plane, PieceKey key, int row) {
  Game.SelectedKey = key;
  PlayGameSound(10 + RandomInt(3));
  StartSelectionGlow(plane, row);
}

// The anchor cell of a decoded key in its own plane, or null when it lies outside that plane.
PlaneCell* OwnAnchor(const DecodedKey& k) {
  // k.plane indexes the array unchecked, so the key must be one that DecodePieceKey accepted. The
  // cell is returned even if it holds no piece.
  Plane& p = Game.Planes[k.plane];
  if (!PlaneDimensionsValid(p) || !PlaneIsInside(p, k.column, k.row)) return nullptr;
  return &p.cells[k.row][k.column];
}

// Combo growth of a same-colour pair of ordinary pieces; reports which labels apply.
int ComboGrowth(int selectedShape, int selectedColour, int* sameShape, int* sameColour) {
  *sameShape = 0;
  *sameColour = 0;
  // If either growth setting is zero or negative, repeats earn nothing extra: the combo grows by 1
  // and both flags stay 0.
  if (Game.ComboGrowSameColor <= 0 || Game.ComboGrowSameType <= 0) return 1;
  // LastMatchShape -1 means no previous match; it must not pass for base shape 0.
  bool shape = Game.LastMatchShape >= 0 && Game.LastMatchShape / 8 == selectedShape / 8;
  bool colour = Game.LastMatchColour == selectedColour;
  *sameShape = shape;
  *sameColour = colour;
  // With a colour growth of 2 and a type growth of 3, repeating both gives 5.
  if (shape && colour) return Game.ComboGrowSameColor + Game.ComboGrowSameType;
  if (colour) return Game.ComboGrowSameColor;
  if (shape) return Game.ComboGrowSameType;
  return 1;
}

// After a match on the plane: melting, the backward push and the cleared test.
void AfterMatch(Plane& plane) {
  // Melting runs before the cleared test, which therefore judges the plane as melting leaves it.
  if (Game.DeleteIsolated) MeltIsolatedPieces(plane);
  plane.backwardTime += Game.BackwardTime;
  CheckPlaneCleared(plane, 0);
}

}  // namespace

int32_t SaturatePoints(int64_t points) {
  if (points > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (points < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(points);
}

int LevelFactor() {
  int32_t n = Game.GameMode == kModeQuest ? Game.LocationNumber : Game.StageNumber;
  return n > 1 ? n : 1;
}

// planeIndex must be the index of `plane` in Game.Planes, because it is compared with the selected
// piece's plane at the end to decide whether a second plane needs its after-match steps.
int ClickPlaneCell(Plane& plane, int planeIndex, int column, int row) {
  if (planeIndex < 0 || planeIndex > 3) return 0;
  if (!PlaneDimensionsValid(plane) || !PlaneIsInside(plane, column, row)) return 0;
  PlaneCell& cell = plane.cells[row][column];
  // A cell without resting ice, including one whose piece is already melting or being destroyed,
  // starts a soft drop instead; the current selection is kept.
  if (cell.kind != kCellIce || cell.meltTimer != 0 || cell.destroyTimer != 0) {
    plane.softDrop = 1;
    Game.SoftDropHeld = 0;
    return 0;
  }
  const PieceKey clickedKey = cell.key;
  if (Game.AxeMode) {
    // In axe mode a click just marks the piece. The 0.001 makes the timer positive at once, so
    // further clicks are ignored until it is back at zero.
    if (Game.AxeClickTime > 0.0f) return 0;
    Game.AxeClickTime = 0.001f;
    Game.SelectedKey = clickedKey;
    StartSelectionGlow(plane, row);
    return 0;
  }
  if (!Game.CanSelectBonus && cell.bonus) {
    Game.SelectedKey = kNoPiece;
    return 0;
  }
  if (Game.SelectedKey == kNoPiece) {
    SelectPiece(plane, clickedKey, row);
    return 0;
  }

  const PieceKey selectedKey = Game.SelectedKey;
  DecodedKey sel{};
  const bool selValid = DecodePieceKey(selectedKey, &sel);
  int selectedShape;
  const int clickedShape = FindPieceShape(plane, clickedKey);
  if (Game.CanUseDiffPlanes) {
    selectedShape = selValid ? FindPieceShape(Game.Planes[sel.plane], selectedKey) : -1;
  } else {
    selectedShape = FindPieceShape(plane, selectedKey);
  }

  // Must come before the shape test, where a piece clicked twice would match itself.
  if (selectedKey == clickedKey) {
    Game.SelectedKey = kNoPiece;
    return 0;
  }
  // A selected key that no longer decodes, or whose anchor lies outside its plane, is dropped, and
  // this click selects nothing.
  PlaneCell* selAnchor = selValid ? OwnAnchor(sel) : nullptr;
  if (selAnchor == nullptr) {
    Game.SelectedKey = kNoPiece;
    return 0;
  }
  // Kept from here on: the keys are cleared before the selected piece's plane is used again.
  const int selPlaneIndex = sel.plane;
  Plane& selPlane = Game.Planes[selPlaneIndex];

  plane.scrollDelay = 0.0f;
  selPlane.scrollDelay = 0.0f;

  // A bonus piece pairs with another bonus piece only; a mixed click moves the selection to the
  // clicked piece.
  if ((cell.bonus != 0) != (selAnchor->bonus != 0)) {
    SelectPiece(plane, clickedKey, row);
    return 0;
  }
  // Eight consecutive shape indices share a base shape, so 17 and 22 (both base 2) match while 22
  // and 24 do not. Negative results are rejected first because -1 / 8 is 0 and would pass for base
  // shape 0.
  if (selectedShape < 0 || clickedShape < 0 || selectedShape / 8 != clickedShape / 8) {
    SelectPiece(plane, clickedKey, row);
    Game.SecondKey = kNoPiece;
    return 0;
  }

  // Match.
  Game.SecondKey = clickedKey;
  for (int i = 0; i < 10; ++i) SpawnPieceOutlineSparkles(Game.SecondKey, 0.0f, 0.0f, 0.2f);
  if (OwnAnchor(sel) == nullptr) {
    TraceLog("Error : Wrong coords : i=%d / j=%d", sel.row, sel.column);
    Game.SelectedKey = kNoPiece;
    Game.SecondKey = kNoPiece;
    return 0;
  }

  // Colours and midpoint are read before StartPieceDestroy is called on either piece.
  const int cSel = FindPieceColour(selPlane, selectedKey);
  const int cClk = FindPieceColour(plane, clickedKey);
  const float x = (PlaneCellX(plane, column) + PlaneCellX(selPlane, sel.column)) / 2.0f;
  const float y = (PlaneCellY(plane, column, row) + PlaneCellY(selPlane, sel.column, sel.row)) / 2.0f;
  const bool bonusPair = cell.bonus != 0;
  const int64_t factors = FastFactor(plane) * LevelFactor();

  if (cSel == cClk || bonusPair || cSel >= kRainbowColour || cClk >= kRainbowColour) {
    // A rainbow piece takes its partner's colour for the effect: rainbow with 3 gives 3. With no
    // colour from 0 to 4 on either side, one is drawn at random.
    int themeColour = (cSel >= 0 && cSel < 5) ? cSel : (cClk >= 0 && cClk < 5) ? cClk : RandomInt(5);
    SpawnMatchThemeEffect(0, static_cast<unsigned>(themeColour));
    PlayGameSound(15 + RandomInt(2));
    // The combo is lifted to the start value before growth is added: start 1 and growth 1 make the
    // first such match 2. A bonus pair gets the lift but no growth.
    if (Game.Combo < Game.StartOneColoredNumber) Game.Combo = Game.StartOneColoredNumber;
    if (!bonusPair) {
      int sameShape, sameColour;
      int growth = ComboGrowth(selectedShape, cSel, &sameShape, &sameColour);
      Game.Combo = SaturatePoints(static_cast<int64_t>(Game.Combo) + growth);
      SpawnComboLabels(growth, sameShape, sameColour);
      SpawnMultiplierBurst();
    }
    // Stored after ComboGrowth, which still needs the values of the previous match.
    Game.LastMatchShape = selectedShape;
    Game.LastMatchColour = cSel;
    int points = SaturatePoints(Game.ScorePerOneColorPiece * factors);
    // Entry 0 of the text colours is white, so piece colours 0 to 4 use entries 1 to 5; a higher
    // colour lands past the table and SpawnScoreText turns it into white.
    SpawnScoreText(x, y, points, 1, bonusPair ? 0 : cSel + 1);
  } else {
    SpawnMultiplierBurst();
    // A pair of different colours ends the streak: the combo returns to its start value and the -1
    // values give the next pair nothing to repeat.
    Game.Combo = Game.StartOneColoredNumber;
    Game.LastMatchShape = -1;
    Game.LastMatchColour = -1;
    int points = SaturatePoints(Game.ScorePerPiece * factors);
    SpawnScoreText(x, y, points, 1, 0);
  }

  StartPieceDestroy(Game.CanUseDiffPlanes ? selPlane : plane, selectedKey);
  PlayGameSound(10 + RandomInt(3));
  PlayGameSound(9);
  StartPieceDestroy(plane, clickedKey);
  Game.SelectedKey = kNoPiece;
  Game.SecondKey = kNoPiece;

  AfterMatch(plane);
  // Skipped when both pieces lay on one plane, which would otherwise receive BackwardTime twice
  // for a single match.
  if (selPlaneIndex != planeIndex) AfterMatch(selPlane);
  return 0;
}

void SpawnScoreText(float x, float y, int points, int withBonuses, int colourIndex) {
  if (colourIndex < 0 || colourIndex > 5) colourIndex = 0;
  // With neither a combo above 1 nor a running multiplier there is nothing to apply, so the text
  // goes straight to the score counter.
  if (Game.Combo <= 1 && !MultiplierRuns()) withBonuses = 0;
  const char* text = FormatIntGrouped("", points);
  float tx = withBonuses ? NewScoreMultX000 : kScoreCounterX;
  float ty = withBonuses ? NewScoreMultY000 : kScoreCounterY;
  // The speed covers three quarters of the way within the text's life: a distance of 200 gives 300
  // per second, or 150 in 0.5 seconds.
  float vx = (tx - x) / kScoreTextLife * 0.75f;
  float vy = (ty - y) / kScoreTextLife * 0.75f;
  const EffectColour& c = kScoreTextColours[colourIndex];
  SpawnFlyingText(kScoreFont, text, kScoreTextLife, x, y, vx, vy, c.red, c.green, c.blue, 1.0f, 0.0f, points,
                  withBonuses, 1, 0, 0.0f);
}

void SpawnComboLabels(int growth, int sameShape, int sameColour) {
  for (unsigned s = kComboLabelFirstSlot; s < kComboLabelFirstSlot + 4; ++s) ActivateFlyingText(s);
  // This string is built only to be measured; half its width shifts the labels to the right.
  char anchor[64] = "";
  const bool runs = MultiplierRuns();
  if (runs && Game.Combo >= 2) {
    std::snprintf(anchor, sizeof anchor, "x%dx%d", Game.Combo, Game.ScoreMultFactor);
  } else if (runs) {
    std::snprintf(anchor, sizeof anchor, "x%d", Game.ScoreMultFactor);
  } else if (Game.Combo >= 2) {
    std::snprintf(anchor, sizeof anchor, "x%d", Game.Combo);
  }
  int w = anchor[0] != '\0' ? StringWidth(kScoreFont, anchor) / 2 : 0;
  const float x = static_cast<float>(kComboLabelX + w);

  // At most four lines: with both flags and growth 5 they read X5, SHAPE, COLOR and COMBO at y 95,
  // 120, 145 and 170. Without flags COMBO stands alone at 95.
  char lines[4][64];
  int count = 0;
  if (sameShape || sameColour) std::snprintf(lines[count++], sizeof lines[0], "X%d", growth);
  if (sameShape) std::snprintf(lines[count++], sizeof lines[0], "SHAPE");
  if (sameColour) std::snprintf(lines[count++], sizeof lines[0], "COLOR");
  std::snprintf(lines[count++], sizeof lines[0], "COMBO");
  for (int k = 0; k < count; ++k) {
    float y = static_cast<float>(kComboLabelY + 25 + 25 * k);
    SpawnFlyingTextAt(kComboLabelFirstSlot + k, kComboFont, lines[k], 1.5f, x, y, 0.0f, 0.0f, 255, 255, 255, 2.0f,
                      -1.5f, 0, 0, 0, 0, 0.0f);
  }
}

void CreditFlyingScore(int points, float angle, int withBonuses) {
  // Tested again on landing: if combo and multiplier have both ended during the flight, the points
  // are paid unmultiplied. With multiplier 2 and combo 3, 100 points go on as 600.
  if (withBonuses && (Game.Combo > 1 || MultiplierRuns())) {
    int64_t p = points;
    if (MultiplierRuns()) {
      MultiplierArrivalAngle = angle;
      Game.MultiplierPulseTime = 0.5f;
      p *= Game.ScoreMultFactor;
    }
    if (Game.Combo > 1) {
      MultiplierArrivalAngle = angle;
      Game.MultiplierPulseTime = 0.5f;
      // Clamping first keeps this product of two 32-bit values within 64 bits.
      p = SaturatePoints(p) * static_cast<int64_t>(Game.Combo);
      RaiseBestCombos();
    }
    SpawnMultiplierBurst();
    // Sent without bonuses, so its own landing pays the score rather than multiplying again.
    SpawnScoreText(NewScoreMultX000 + 30.0f, NewScoreMultY000, SaturatePoints(p), 0, 0);
    return;
  }
  const SpriteAnimation sparkle = OneShotAnimation(0.4f);
  for (int i = 0; i < 20; ++i) {
    float x = kScoreCounterX + RandomSigned(50.0f);
    float y = kScoreCounterY + RandomSigned(25.0f);
    float delay = RandomFloat(0.5f);
    SpawnSprite(&sparkle, 100, x, y, 0.0f, 0.0f, 255, 255, 0, 0, delay);
  }
  PayIntoScore(points);
}

void AddScore(int points, int withBonuses) {
  int64_t p = points;
  if (withBonuses) {
    if (MultiplierRuns()) p *= Game.ScoreMultFactor;
    if (Game.Combo > 1) {
      RaiseBestCombos();
      p = SaturatePoints(p) * static_cast<int64_t>(Game.Combo);
    }
  }
  PayIntoScore(SaturatePoints(p));
}

int CheckPlaneCleared(Plane& plane, int force) {
  if (!PlaneDimensionsValid(plane)) return 0;
  if (!force) {
    UpdateShapeCensus(plane);
    // Two pieces of one base shape could still be matched, so a single leftover of each shape
    // counts as cleared.
    for (int b = 0; b < kBaseShapeCount; ++b) {
      if (plane.census.count[b] > 1) return 0;
    }
    if (CountBonusPieces(plane) > 1) return 0;
  }
  // A plane already finished is left alone, so the end points are handed out once, even when
  // forced.
  if (plane.finishedTimer != 0) return 0;
  plane.finishedTimer = 1;
  plane.effects.BurnActive = 0;

  const SpriteAnimation melt = OneShotAnimation(0.4f, 0.8f);
  const int endPoints = SaturatePoints(static_cast<int64_t>(Game.ScorePerPieceMeltEndLevel) * LevelFactor());
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (cell.kind != kCellIce) continue;
      float x = PlaneCellX(plane, c);
      float y = PlaneCellY(plane, c, r);
      if (y < kEndMeltScreenTop) continue;
      float sx = x + 3.0f + RandomSigned(10.0f);
      float delay = RandomFloat(0.5f);
      SpawnSprite(&melt, 113, sx, y - 2.0f, 0.0f, -50.0f, 255, 255, 255, 0, delay);
      // The sprite above appears for each ice cell, but points go to the anchor alone, once per
      // piece: 10 at level factor 5 gives 50.
      if (cell.anchor && Game.ScorePerPieceMeltEndLevel > 0) SpawnScoreText(x, y, endPoints, 1, 0);
    }
  }
  return 1;
}

int CountBonusPieces(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  int n = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      n += cell.kind == kCellIce && cell.anchor && cell.bonus && cell.meltTimer == 0 && cell.destroyTimer == 0;
    }
  }
  return n;
}
