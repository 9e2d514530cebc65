// Burn lines, quakes and cracks, rainbow recolouring, and the per-frame effect state of a plane.
#include "game/logic/bonus_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/game_services.h"
#include "game/interface/sprites.h"
#include "game/logic/decorations.h"
#include "game/logic/melting.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"

namespace {

constexpr int kCrackSoundGapMs = 500;
constexpr int kRainbowTries = 10000;
constexpr float kBurnSpeed = 200.0f;    // pixels per s
constexpr float kChromeSpeed = 30.0f;   // per s
constexpr float kGlowSpeed = 20.0f;     // per s


// Bonus pieces are excluded, so quakes, cracks and the rainbow leave them alone. Testing the
// anchor makes a scan over cells meet each piece once.
bool IsOrdinaryAnchor(const PlaneCell& cell) { return cell.kind == kCellIce && cell.anchor != 0 && cell.bonus == 0; }

// The bounds test comes first, so callers may probe neighbours beyond the edge of the plane.
bool IsPieceCell(const Plane& plane, int column, int row, PieceKey key) {
  if (!PlaneIsInside(plane, column, row)) return false;
  const PlaneCell& cell = plane.cells[row][column];
  return cell.kind != kCellEmpty && cell.key == key;
}

// Visits the cells of piece `key` in the 5 by 5 around its anchor.
template <typename F>
void ForPieceCells(Plane& plane, int column, int row, PieceKey key, F&& visit) {
  for (int r = row - 2; r <= row + 2; ++r) {
    for (int c = column - 2; c <= column + 2; ++c) {
      if (IsPieceCell(plane, c, r, key)) visit(plane.cells[r][c], c, r);
    }
  }
}

// The cell becomes a single-cell piece of its own with a new colour.
void MakeSingle(Plane& plane, PlaneCell& cell, int column, int row) {
  cell.anchor = 1;
  cell.bonus = 0;
  cell.colour = static_cast<uint16_t>(PickPlaneColour(plane));
  cell.shape = kShapeSingle;
  cell.key = MakePieceKey(plane.index, column, row);
  cell.cracked = 1;
}

// Colours below 5 index the table directly; a higher one, which has no entry there, gets a random
// one of the five.
void SpawnCrackBurst(const Plane& plane, int column, int row, unsigned colour) {
  const Rgb& rgb = kPieceColours[colour < 5 ? colour : static_cast<unsigned>(RandomInt(5))];
  int image = 81 + RandomInt(2);
  SpriteAnimation anim = OneShotAnimation(0.5f, 0.5f);
  SpawnSprite(&anim, image, PlaneCellX(plane, column), PlaneCellY(plane, column, row), 0.0f, 0.0f, rgb.red,
              rgb.green, rgb.blue, 1, 0.0f);
}

bool RowHoldsAnyCell(const Plane& plane, int row) {
  for (int c = 0; c < plane.width; ++c) {
    if (plane.cells[row][c].kind != kCellEmpty) return true;
  }
  return false;
}

}  // namespace

int CountPieceCellsAround(const Plane& plane, int column, int row, PieceKey key) {
  int n = 0;
  for (int r = row - 2; r <= row + 2; ++r) {
    for (int c = column - 2; c <= column + 2; ++c) {
      if (IsPieceCell(plane, c, r, key)) ++n;
    }
  }
  return n;
}

// Screen y falls as the burn moves back from the front, so the target lies above the start. With a
// front at y 400, rows 30 pixels high and 3 lines, the target is 310; a second burn of 3 lines
// while the first runs moves it to 220 and leaves the moving front where it is.
void BurnLines(Plane& plane, int lines) {
  PlaneEffectState& fx = plane.effects;
  const float reach = static_cast<float>(lines) * Game.PieceSizeY;
  if (!fx.BurnActive) {
    fx.BurnActive = 1;
    fx.BurnFrontY = PlaneCellY(plane, 0, PlaneFrontRowOrZero(plane));
    fx.BurnTargetY = fx.BurnFrontY - reach;
  } else {
    fx.BurnTargetY -= reach;
  }
}

// Pieces are only given a countdown and an oscillator here; UpdateQuakeCountdowns cracks them
// later. The scan runs from the highest row index upwards on the screen, and small pieces met on
// the way shake without using up the count.
void StartQuake(Plane& plane, int count) {
  if (!PlaneDimensionsValid(plane)) return;
  for (int r = plane.height - 1; r >= 1; --r) {
    for (int c = 0; c < plane.width; ++c) {
      // Marks left by an earlier quake must go, because UpdateQuakeCountdowns does not crack a
      // piece whose anchor is still marked.
      if (plane.cells[r][c].kind == kCellIce) plane.cells[r][c].cracked = 0;
    }
  }
  int startRow = -1;
  int oscillator = kQuakeFirstOscillator;
  for (int r = plane.height - 1; r >= 1; --r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (!IsOrdinaryAnchor(cell) || cell.destroyTimer != 0 || cell.meltTimer != 0 || cell.quakeCountdown != 0) {
        continue;
      }
      if (startRow < 0) startRow = r;
      // Only an unlimited quake stops at the screen limit here; a limited one ends by its count,
      // and CrackPiece itself refuses anchors above the limit.
      if (count < 0 && PlaneCellY(plane, c, r) < kCrackScreenTop) return;
      const PieceKey key = cell.key;
      if (CountPieceCellsAround(plane, c, r, key) > 3 && count >= 0) {
        // With a count of 2, the first two big pieces bring it to 1 and 0 and still shake; the
        // third brings it to -1 and ends the scan.
        if (--count < 0) return;
      }
      // The delay grows by 50 ms per row, so cracks travel back from the front: with startRow 20,
      // row 20 waits 50 ms and row 17 waits 200 ms. The cap keeps the value within the 16-bit
      // field.
      const int countdown = std::min(50 * (startRow - r + 1), 65535);
      ForPieceCells(plane, c, r, key, [&](PlaneCell& piece, int, int) {
        piece.quakeCountdown = static_cast<uint16_t>(countdown);
        piece.oscillator = static_cast<uint16_t>(std::min(oscillator, 65535));
      });
      StartOscillator(static_cast<unsigned>(oscillator), -7.0f, static_cast<float>(countdown) / 1000.0f, 10.0f);
      ++oscillator;
    }
  }
}

// Splits a piece in place, and its size decides how: one cell is destroyed, two or three become
// singles, and more keep a three-cell fragment where the cells allow one. Melting is left to the
// caller, so several cracks can share one pass.
int CrackPiece(Plane& plane, PieceKey key) {
  DecodedKey k;
  PlaneCell* anchor = PieceAnchorCell(plane, key);
  if (!anchor || !DecodePieceKey(key, &k)) return 0;
  const int ac = k.column, ar = k.row;
  if (PlaneCellY(plane, ac, ar) < kCrackScreenTop) return 0;
  const int n = CountPieceCellsAround(plane, ac, ar, key);
  if (n < 2) {
    StartPieceDestroy(plane, key);
    return 1;
  }
  // The burst must come before the split, since MakeSingle gives the anchor a new colour.
  SpawnCrackBurst(plane, ac, ar, anchor->colour);
  if (n <= 3) {
    ForPieceCells(plane, ac, ar, key, [&](PlaneCell& cell, int c, int r) {
      if (!cell.cracked) MakeSingle(plane, cell, c, r);
    });
    return 1;
  }
  const bool left = IsPieceCell(plane, ac - 1, ar, key);
  const bool right = IsPieceCell(plane, ac + 1, ar, key);
  const bool above = IsPieceCell(plane, ac, ar - 1, key);
  const bool below = IsPieceCell(plane, ac, ar + 1, key);
  struct Pair {
    bool found;
    int dc1, dr1, dc2, dr2;
    int shape;
  };
  const Pair pairs[] = {
      {left && right, -1, 0, 1, 0, kShapeRow3},         {above && below, 0, -1, 0, 1, kShapeColumn3},
      {left && below, -1, 0, 0, 1, kShapeLeftBelow},    {left && above, -1, 0, 0, -1, kShapeLeftAbove},
      {right && below, 1, 0, 0, 1, kShapeRightBelow},   {right && above, 1, 0, 0, -1, kShapeRightAbove},
  };
  const Pair* kept = nullptr;
  // The first match wins, so the table order is the priority. A piece with cells left, right and
  // below its anchor matches the row first: those two and the anchor become shape 112, and the
  // cell below becomes a single. If no pair matches, every uncracked cell becomes a single.
  for (const Pair& p : pairs) {
    if (p.found) {
      kept = &p;
      break;
    }
  }
  ForPieceCells(plane, ac, ar, key, [&](PlaneCell& cell, int c, int r) {
    const int dc = c - ac, dr = r - ar;
    const bool inFragment =
        kept && ((dc == 0 && dr == 0) || (dc == kept->dc1 && dr == kept->dr1) || (dc == kept->dc2 && dr == kept->dr2));
    if (inFragment) {
      // Fragment cells keep their key and colour, so they remain one piece under the old anchor.
      cell.shape = static_cast<uint16_t>(kept->shape);
      cell.cracked = 1;
    } else if (!cell.cracked) {
      MakeSingle(plane, cell, c, r);
    }
  });
  return 1;
}

// Only anchors count down. A cell split off by a crack becomes an anchor and still carries its own
// copy of the countdown, which then runs out too; its cracked mark keeps it from being cracked a
// second time.
void UpdateQuakeCountdowns(Plane& plane, int ms) {
  if (!PlaneDimensionsValid(plane)) return;
  bool cracked = false;
  for (int r = plane.height - 1; r >= 1; --r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (!IsOrdinaryAnchor(cell) || cell.destroyTimer != 0 || cell.quakeCountdown == 0) continue;
      if (cell.quakeCountdown > ms) {
        cell.quakeCountdown = static_cast<uint16_t>(cell.quakeCountdown - ms);
        continue;
      }
      cell.quakeCountdown = 0;
      if (!cell.cracked && CrackPiece(plane, cell.key)) cracked = true;
    }
  }
  // Melting waits until the scan is over, so it runs once per call and does not change cells while
  // they are being walked.
  if (cracked) MeltIsolatedPieces(plane);
}

void RainbowColourPieces(Plane& plane) {
  const int front = PlaneFrontRow(plane);
  if (front < 0 || plane.width <= 0) return;  // an empty plane has nothing to recolour
  const int lines = Game.BonusColorLines;
  int count = 0;
  // Random draws can keep hitting empty cells, non-anchors or pieces already recoloured, so the
  // number of tries is bounded to guarantee an end.
  for (int t = 0; t < kRainbowTries; ++t) {
    const int row = front - lines + RandomInt(lines);
    const int column = RandomInt(plane.width);
    // Rows are drawn back from the front and may fall before row 0 on a short plane.
    if (row < 0 || row >= plane.height) continue;
    const PlaneCell& cell = plane.cells[row][column];
    if (!IsOrdinaryAnchor(cell) || cell.colour >= kRainbowColour) continue;
    ForPieceCells(plane, column, row, cell.key,
                  [](PlaneCell& piece, int, int) { piece.colour = static_cast<uint16_t>(kRainbowColour); });
    if (++count > Game.BonusColorPieces) return;
  }
}

void StartChromeSweep(Plane& plane) {
  plane.effects.ChromeActive = 1;
  plane.effects.ChromePosition = -2.0f;
}

int FrontRowAtScreenY(const Plane& plane, float y) {
  if (!PlaneDimensionsValid(plane)) return -1;
  // Half a row height accepts a y anywhere within a row; the small extra keeps a y on the border
  // between two rows from missing both through rounding.
  const float reach = Game.PieceSizeY / 2.0f + 0.001f;
  for (int r = plane.height - 1; r >= 0; --r) {
    if (!RowHoldsAnyCell(plane, r)) continue;
    if (std::fabs(PlaneCellY(plane, 0, r) - y) <= reach) return r;
  }
  return -1;
}

// The static state is shared by all planes, so their cracks together obey one gap. After a sound
// at 1000 ms, a call at 1400 is silent and one at 1501 plays. A negative gap means the clock went
// back, and then the sound plays at once instead of staying silent until the old time is reached.
void PlayCrackSound() {
  static bool played = false;
  static int32_t lastMs = 0;
  const int32_t now = Game.ClockNowMsRounded;
  const int64_t gap = static_cast<int64_t>(now) - lastMs;
  if (!played || gap > kCrackSoundGapMs || gap < 0) {
    PlayGameSound(kSoundGlass);
    played = true;
    lastMs = now;
  }
}

void UpdatePlaneEffects(Plane& plane) {
  PlaneEffectState& fx = plane.effects;
  // A finished plane only counts its timer on in ms. Its effects are switched off and the rest of
  // the step, quake countdowns included, is skipped.
  if (plane.finishedTimer >= 1) {
    fx.BurnActive = 0;
    fx.ChromeActive = 0;
    fx.GlowActive = 0;
    plane.finishedTimer += Game.FrameMs;
    return;
  }
  const float dt = Game.FrameSeconds;
  if (fx.ChromeActive) {
    fx.ChromePosition += kChromeSpeed * dt;
    // The sweep runs from -2 to past height + width + 25: on a plane of 20 by 10 that is 55, about
    // 1.9 s at 30 per s.
    if (fx.ChromePosition > static_cast<float>(plane.height + plane.width + 25)) fx.ChromeActive = 0;
  }
  if (fx.GlowActive) {
    fx.GlowPosition += kGlowSpeed * dt;
    if (fx.GlowPosition > fx.GlowEnd) fx.GlowPosition = fx.GlowStart;
  }
  if (fx.BurnActive) {
    fx.BurnFrontY -= kBurnSpeed * dt;
    // The burn ends at its target or at the top of the screen, whichever comes first. Only then
    // are isolated pieces melted and the plane tested for being cleared.
    if (fx.BurnFrontY < 0.0f || fx.BurnFrontY < fx.BurnTargetY) {
      fx.BurnActive = 0;
      if (Game.DeleteIsolated) MeltIsolatedPieces(plane);
      CheckPlaneCleared(plane, 0);
    }
  }
  // The line burns every piece from the plane's front back to the row under it.
  if (fx.BurnActive && PlaneDimensionsValid(plane)) {
    const int r = FrontRowAtScreenY(plane, fx.BurnFrontY);
    // Without this test, a front that lies over no filled row would let the loop below run down to
    // row -1.
    if (r != -1) {
      for (int row = plane.height - 1; row >= r; --row) {
        for (int c = 0; c < plane.width; ++c) {
          const PlaneCell& cell = plane.cells[row][c];
          if (cell.kind == kCellEmpty) continue;
          StartPieceDestroy(plane, cell.key);
          PlayCrackSound();
        }
      }
    }
  }
  UpdateQuakeCountdowns(plane, Game.FrameMs);
  if (MaxCornerBlinkTime > 0) {
    fx.CornerBlinkTime += Game.FrameMs;
    if (fx.CornerBlinkTime > MaxCornerBlinkTime) {
      fx.CornerBlinkTime = 0;
      SpawnCornerBlink(plane);
    }
  }
  // The countdown rests while a sweep runs. Each new wait is MaxChromeTime plus a random part of
  // up to the same length, and a value of 0 turns the automatic sweeps off.
  if (MaxChromeTime > 0 && !fx.ChromeActive) {
    fx.ChromeCountdown -= Game.FrameMs;
    if (fx.ChromeCountdown < 0) {
      fx.ChromeCountdown = MaxChromeTime + RandomInt(MaxChromeTime);
      StartChromeSweep(plane);
    }
  }
  if (plane.scrollDelay > 0.0f) plane.scrollDelay = std::max(plane.scrollDelay - dt, 0.0f);
}

int CountBigPieces(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  int count = 0;
  for (int r = plane.height - 1; r >= 0; --r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (!IsOrdinaryAnchor(cell)) continue;
      // The scan moves up the screen, so the first ordinary anchor above the limit ends the count.
      if (PlaneCellY(plane, c, r) < kCrackScreenTop) return count;
      if (CountPieceCellsAround(plane, c, r, cell.key) > 3) ++count;
    }
  }
  return count;
}

void CrackPiecesAtOnce(Plane& plane, int count) {
  if (!PlaneDimensionsValid(plane)) return;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) plane.cells[r][c].cracked = 0;
  }
  int cracks = 0;
  for (int r = plane.height - 1; r >= 0; --r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      // Pieces split off during this scan are already marked cracked, so they are not cracked
      // again when the loop reaches them.
      if (!IsOrdinaryAnchor(cell) || cell.cracked) continue;
      if (count < 0 && PlaneCellY(plane, c, r) < kCrackScreenTop) return;
      CrackPiece(plane, cell.key);
      if (count >= 0 && ++cracks >= count + 1) return;
    }
  }
}
