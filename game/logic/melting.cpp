// Isolation test, melting with its payout, the burst of destroyed pieces, the partner searches and
// the auto-help hint.
#include "game/logic/melting.h"

#include <cstdint>
#include <limits>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/effects.h"
#include "game/interface/sprites.h"
#include "game/logic/bonuses.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"
#include "game/logic/shape_table.h"

namespace {

// Indexed by the same colour number as kPieceColours: a burst tints its sparkle from that table
// and its flakes from this one.
constexpr Rgb kFlake[5] = {{120, 180, 255}, {120, 255, 120}, {255, 150, 150}, {255, 255, 120}, {255, 150, 255}};

constexpr int kMeltImage = 113;
constexpr int kMeltRecord = 8;
constexpr int kFlakeImage = 80;
constexpr int kSparkleImage = 81;

// Cells of any other kind never count as contact in the isolation test and never start to melt.
bool IsPieceKind(int kind) { return kind == kCellIce || kind == kCellSpecial; }

// The small margin keeps a speed that has settled at the base speed from earning the fast factor.
bool Fast(const Plane& plane) { return plane.speed > plane.baseSpeed + 0.00001f; }

// The frame's milliseconds added to a 16-bit timer, held at its maximum.
uint16_t Advance(uint16_t timer, int ms) {
  // A wrapped timer would look like a fresh one and pay again: 65530 + 16 is held at 65535 instead
  // of becoming 10.
  int64_t t = static_cast<int64_t>(timer) + (ms > 0 ? ms : 0);
  return static_cast<uint16_t>(t > 0xFFFF ? 0xFFFF : t);
}

// Melt sprites over every cell of the piece around its anchor.
void SpawnMeltSprites(const Plane& plane, int column, int row, PieceKey key) {
  // A shape mask is 5x5 with the anchor in its middle, so two cells each way reach the whole
  // piece; the key comparison drops neighbours inside that square.
  for (int r = row - 2; r <= row + 2; ++r) {
    for (int c = column - 2; c <= column + 2; ++c) {
      if (!PlaneIsInside(plane, c, r) || plane.cells[r][c].key != key || plane.cells[r][c].kind == kCellEmpty) {
        continue;
      }
      float x = PlaneCellX(plane, c) + 3.0f + RandomSigned(10.0f);
      float y = PlaneCellY(plane, c, r) - 2.0f;
      float delay = RandomFloat(0.5f);
      SpawnSprite(&BurstAnimationTable[kMeltRecord], kMeltImage, x, y, 0.0f, -50.0f, 255, 255, 255, 0, delay);
    }
  }
}

// Points of a melting piece when its timer crosses the pay mark; false when the piece's bonus kind
// is unset or unknown, which ends its handling for this frame.
bool PayMelt(Plane& plane, const PlaneCell& cell, float x, float y) {
  // Kept in 64 bits while the factors multiply; SaturatePoints narrows the product only at the
  // end. The special object is tested first, so its bonus flag is not looked at here.
  int64_t p = 0;
  const bool fast = Fast(plane);
  if (cell.kind == kCellSpecial) {
    p = Game.ScorePerEndLevel;
    if (fast) p *= Game.ScoreFastFactor;
  } else if (cell.bonus) {
    p = Game.DefScorePerBonus;
    // The timer is already past the mark when this returns, so the next frame does not try to pay
    // again and the piece goes on to its removal without points.
    if (!IsValidBonusKind(cell.bonusKind)) return false;
    const int kind = cell.bonusKind;
    // A kind without a score of its own keeps the default, which the fast factor does not raise.
    // For kBonusScore the entry is a range: 5 gives 100, 200, 300, 400 or 500 points.
    if (Game.ScorePerBonus[kind] > 0) {
      p = kind == kBonusScore ? static_cast<int64_t>(RandomInt(Game.ScorePerBonus[kBonusScore])) * 100 + 100
                              : Game.ScorePerBonus[kind];
      if (fast) p *= Game.ScoreFastFactor;
    }
    ActivateBonus(plane.index, kind, x, y);
  } else if (Game.ScorePerIsolated > 0) {
    p = Game.ScorePerIsolated;
    if (fast) p *= Game.ScoreFastFactor;
  }
  if (p > 0) SpawnScoreText(x, y, SaturatePoints(p * LevelFactor()), 1, 0);
  return true;
}

// Walks the plane's rows from the front toward the back, up to the first row drawn above the top of
// the playfield, with the columns in a random direction. Stops when `visit` returns true.
template <typename F>
bool SearchPlane(const Plane& plane, F&& visit) {
  // The visitor is handed empty and non-anchor cells too, so it has to filter them itself.
  if (!PlaneDimensionsValid(plane)) return false;
  const bool rightToLeft = RandomInt(2) != 0;
  for (int r = plane.height - 1; r >= 0; --r) {
    // Emptied rows keep stale fall offsets: only a row that holds something ends the walk.
    bool holdsCell = false;
    for (int c = 0; c < plane.width && !holdsCell; ++c) holdsCell = plane.cells[r][c].kind != kCellEmpty;
    if (!holdsCell) continue;
    // Stops instead of skipping, because the remaining rows lie further back. Column 0 stands for
    // the whole row.
    if (PlaneCellY(plane, 0, r) < kSearchScreenTop) break;
    for (int i = 0; i < plane.width; ++i) {
      int c = rightToLeft ? plane.width - 1 - i : i;
      if (visit(plane.cells[r][c])) return true;
    }
  }
  return false;
}

}  // namespace

// Tests contact by screen position, not by grid index: rows carry their own fall offsets, so grid
// neighbours can be drawn apart. A result of 0 also covers a cell that is no anchor or whose timer
// already runs.
int IsPieceIsolated(const Plane& plane, int column, int row) {
  if (!PlaneDimensionsValid(plane) || !PlaneIsInside(plane, column, row)) return 0;
  const PlaneCell& anchor = plane.cells[row][column];
  if (anchor.kind == kCellEmpty || !anchor.anchor || anchor.meltTimer != 0 || anchor.destroyTimer != 0) return 0;
  if (anchor.shape >= kShapeCount) return 0;
  const ShapeRecord& shape = ShapeTable[anchor.shape];
  const float sx = Game.PieceSizeX, sy = Game.PieceSizeY;
  // The diagonals are included, so pieces that meet only at a corner still hold each other.
  const float probe[8][2] = {{-sx, 0}, {sx, 0}, {0, -sy}, {0, sy}, {-sx, -sy}, {-sx, sy}, {sx, -sy}, {sx, sy}};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (!shape.mask[i][j]) continue;
      // Mask entry [2][2] is the anchor itself; entry [1][3] lies one row behind it and one column
      // to the right.
      int c = column + j - 2, r = row + i - 2;
      if (!PlaneIsInside(plane, c, r)) continue;
      const float x = PlaneCellX(plane, c), y = PlaneCellY(plane, c, r);
      for (const auto& d : probe) {
        int pc, pr;
        if (!PlaneCellAtPoint(plane, x + d[0], y + d[1], &pc, &pr)) continue;
        const PlaneCell& n = plane.cells[pr][pc];
        // A neighbour that is being destroyed no longer holds the piece, but one that is melting
        // still does until it is removed.
        if (IsPieceKind(n.kind) && n.destroyTimer == 0 && n.key != anchor.key) return 0;
      }
    }
  }
  return 1;
}

// Starting a melt during the scan does not change the answer for later pieces, since melting
// neighbours still count as contact. The scan order therefore does not matter.
void MeltIsolatedPieces(Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (!cell.anchor || cell.meltTimer != 0 || cell.destroyTimer != 0 || !IsPieceKind(cell.kind)) continue;
      if (!IsPieceIsolated(plane, c, r)) continue;
      // Zero means not melting, so the timer starts at 1.
      cell.meltTimer = 1;
      SpawnMeltSprites(plane, c, r, cell.key);
    }
  }
}

// Only anchors carry the timer that counts. Payment and removal are separate marks, but one long
// frame can pass both: 1000 + 300 gives 1300, which pays and then removes in the same pass.
int UpdateMelting(Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  bool removed = false, special = false;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (cell.kind == kCellEmpty || !cell.anchor || cell.meltTimer == 0) continue;
      const uint16_t t0 = cell.meltTimer;
      // The selected piece melts at about half speed, 9 ms for a 16 ms frame. The added 1 keeps it
      // moving when the frame is only 1 ms long.
      const int ms = cell.key == Game.SelectedKey ? (Game.FrameMs >> 1) + 1 : Game.FrameMs;
      cell.meltTimer = Advance(t0, ms);
      const float x = PlaneCellX(plane, c), y = PlaneCellY(plane, c, r);
      // Pays in the one frame that reaches the mark; a timer that lands on it exactly must not
      // pay again in the next frame.
      if (t0 < kMeltPayTime && cell.meltTimer >= kMeltPayTime) {
        if (!PayMelt(plane, cell, x, y)) continue;
      }
      if (cell.meltTimer > kMeltRemoveTime) {
        // Read before the removal, because the cell is a reference into the plane that
        // RemovePieceAt changes.
        const bool isSpecial = cell.kind == kCellSpecial;
        if (isSpecial) ActivateBonus(plane.index, kBonusSpecialObject, x, y);
        if (RemovePieceAt(plane, c, r)) {
          removed = true;
          special = special || isSpecial;
        }
      }
    }
  }
  // Checked once after the whole scan, so several pieces removed in one frame give a single
  // result.
  return removed ? CheckPlaneCleared(plane, special ? 1 : 0) : 0;
}

// Timers start at 1 and burst above 10: a 16 ms frame bursts at once (17), while 5 ms frames need
// two (6, then 11).
int UpdateDestroying(Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  bool removed = false, special = false;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (cell.kind == kCellEmpty || !cell.anchor || cell.destroyTimer == 0) continue;
      cell.destroyTimer = Advance(cell.destroyTimer, Game.FrameMs);
      if (cell.destroyTimer <= kDestroyBurstTime) continue;
      const float x = PlaneCellX(plane, c), y = PlaneCellY(plane, c, r);
      // A colour of 5 or more gets a random one, which keeps it from indexing past the two
      // five-entry tables.
      const int colour = cell.colour < 5 ? cell.colour : RandomInt(5);
      const int sparkleImage = kSparkleImage + RandomInt(2);
      const Rgb& s = kPieceColours[colour];
      const Rgb& f = kFlake[colour];
      SpawnSprite(&BurstAnimationTable[1], sparkleImage, x, y, 0.0f, 0.0f, s.red, s.green, s.blue, 1, 0.0f);
      SpawnSprite(&BurstAnimationTable[0], kFlakeImage, x, y, 0.0f, 0.0f, f.red, f.green, f.blue, 0, 0.0f);
      // An invalid bonus kind only skips the bonus here; the piece is still removed in this frame.
      if (cell.bonus && Game.CanUseDeletedBonus && IsValidBonusKind(cell.bonusKind)) {
        ApplyBonus(plane, cell.bonusKind);
      }
      const bool isSpecial = cell.kind == kCellSpecial;
      if (RemovePieceAt(plane, c, r)) {
        removed = true;
        special = special || isSpecial;
      }
    }
  }
  return removed ? CheckPlaneCleared(plane, special ? 1 : 0) : 0;
}

// Looks through the piece's own plane first and then the other active planes in index order, so a
// partner on the same plane wins.
PieceKey FindPartnerKey(PieceKey key) {
  DecodedKey k;
  if (!DecodePieceKey(key, &k)) return kNoPiece;
  const Plane& own = Game.Planes[k.plane];
  if (!PlaneDimensionsValid(own) || !PlaneIsInside(own, k.column, k.row)) return kNoPiece;
  const int shape = FindPieceShape(own, key);
  if (shape < 0) return kNoPiece;
  // Eight consecutive shape numbers share one base and match each other: 9 and 14 both give 1,
  // while 16 gives 2.
  const int base = shape / 8;
  PieceKey found = kNoPiece;
  auto match = [&](const PlaneCell& cell) {
    if (cell.kind != kCellIce || !cell.anchor || cell.bonus || cell.key == key || cell.shape / 8 != base) return false;
    found = cell.key;
    return true;
  };
  if (SearchPlane(own, match)) return found;
  for (int p = 0; p < kMaxPlanes; ++p) {
    if (p == k.plane || !Game.Planes[p].active) continue;
    if (SearchPlane(Game.Planes[p], match)) return found;
  }
  return kNoPiece;
}

// Tries each plain ice piece as the first half and runs a full partner search for it, so a plane
// without pairs costs one nested search per candidate.
int FindAnyPair(PieceKey* keyA, PieceKey* keyB) {
  *keyA = kNoPiece;
  *keyB = kNoPiece;
  const bool downward = RandomInt(2) != 0;
  for (int i = 0; i < kMaxPlanes; ++i) {
    const Plane& plane = Game.Planes[downward ? kMaxPlanes - 1 - i : i];
    if (!plane.active) continue;
    PieceKey a = kNoPiece, b = kNoPiece;
    bool found = SearchPlane(plane, [&](const PlaneCell& cell) {
      if (cell.kind != kCellIce || !cell.anchor || cell.bonus) return false;
      PieceKey partner = FindPartnerKey(cell.key);
      if (partner == kNoPiece) return false;
      a = cell.key;
      b = partner;
      return true;
    });
    if (found) {
      *keyA = a;
      *keyB = b;
      return 1;
    }
  }
  return 0;
}

// State 0 waits for the idle limit and state 1 shows the hint. A change of selection returns to
// state 0, clears both hint keys and restarts the wait.
void UpdateAutoHelp() {
  if (Game.SelectedKey != Game.AutoHelpSeenKey) {
    Game.AutoHelpIdleTime = 0;
    Game.AutoHelpState = 0;
    Game.AutoHelpHintKeys[0] = kNoPiece;
    Game.AutoHelpHintKeys[1] = kNoPiece;
    Game.AutoHelpSeenKey = Game.SelectedKey;
    return;
  }
  // A negative frame time counts as 0, which also keeps the subtraction in the overflow test below
  // within range.
  const int ms = Game.FrameMs > 0 ? Game.FrameMs : 0;
  Game.AutoHelpIdleTime =
      Game.AutoHelpIdleTime > std::numeric_limits<int32_t>::max() - ms ? std::numeric_limits<int32_t>::max()
                                                                          : Game.AutoHelpIdleTime + ms;
  if (Game.AutoHelpState == 0) {
    // A negative limit switches its own condition off. The second limit applies only while
    // InfoTime is running.
    const bool due = (AutoHelpTime >= 0 && Game.AutoHelpIdleTime > AutoHelpTime) ||
                     (AutoHelpTimeInfo >= 0 && Game.InfoTime > 0.0f && Game.AutoHelpIdleTime > AutoHelpTimeInfo);
    if (!due) return;
    Game.AutoHelpState = 1;
    Game.AutoHelpPulse = -3.0f;
    if (Game.SelectedKey == kNoPiece) {
      if (!FindAnyPair(&Game.AutoHelpHintKeys[0], &Game.AutoHelpHintKeys[1])) {
        Game.AutoHelpState = 0;
        // Without a pair the wait resumes at three quarters, so the costly search is not repeated
        // every frame: a limit of 8000 restarts at 6000.
        Game.AutoHelpIdleTime = AutoHelpTime - AutoHelpTime / 4;
      }
    } else {
      // If no partner exists the state stays 1 with an empty hint, so the search is not repeated
      // while this selection lasts.
      Game.AutoHelpHintKeys[0] = FindPartnerKey(Game.SelectedKey);
    }
  } else if (Game.AutoHelpState == 1) {
    // Runs from -3 to 50 at 20 units a second, so one pulse takes about 2.65 seconds.
    Game.AutoHelpPulse += Game.FrameSeconds * 20.0f;
    if (Game.AutoHelpPulse > 50.0f) Game.AutoHelpPulse = -3.0f;
  }
}
