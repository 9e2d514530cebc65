// Avalanche movement: backward push, speed adaptation, the scroll factor (upper-speed zone,
// super-fast scroll, soft drop), the per-row fall with gaps and alignment, and the loss of a house.
#include "game/logic/movement.h"

#include <cmath>

#include "framework/util/game_clock.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/game_services.h"
#include "game/logic/bonuses.h"
#include "game/logic/decorations.h"
#include "game/logic/houses.h"
#include "game/logic/melting.h"
#include "game/logic/plane_ops.h"
#include "platform/win/keys.h"

namespace {

constexpr int kWarningSound = 13;

// On-screen position of a row, in rows.
float RowPosition(const Plane& plane, int row) {
  // Row 10 with scroll -3.5 and fall offset 2.25 is drawn at 8.75. Larger values are nearer the
  // houses.
  return static_cast<float>(row) + plane.scroll + plane.rows[row].fallOffset;
}

// Two phases: while backwardTime lasts the push gains speed, afterwards it fades out. Both reduce
// the plane's scroll, which moves all rows back together and leaves their fall offsets alone.
void BackwardPush(Plane& plane, float dt) {
  if (plane.backwardTime > 0.0f) {
    plane.backwardTime -= dt;
    plane.backwardSpeed += Game.BackwardAccel * dt;
    plane.scroll -= dt * plane.backwardSpeed;
    if (plane.backwardTime < 0.0f) plane.backwardTime = 0.0f;
  } else if (plane.backwardSpeed > 0.0f) {
    plane.backwardSpeed -= Game.BackwardAccelFall * dt;
    // The step that takes the speed below zero moves nothing; using it would push the plane
    // forward.
    if (plane.backwardSpeed >= 0.0f) {
      plane.scroll -= dt * plane.backwardSpeed;
    } else {
      plane.backwardSpeed = 0.0f;
    }
  }
}

// Moves toward the base speed from either side and stops on it, so the speed cannot swing around
// it. The limits come last and win over the base speed.
void AdaptSpeed(Plane& plane, float dt) {
  if (plane.speed < plane.baseSpeed) {
    plane.speed += dt * plane.speedGrowth;
    if (plane.speed > plane.baseSpeed) plane.speed = plane.baseSpeed;
  } else {
    plane.speed -= dt * plane.speedGrowth;
    if (plane.speed < plane.baseSpeed) plane.speed = plane.baseSpeed;
  }
  if (plane.speed < plane.minSpeed) plane.speed = plane.minSpeed;
  if (plane.speed > plane.maxSpeed) plane.speed = plane.maxSpeed;
}

// Live cells of every row (cells neither empty nor being destroyed, nor of a piece whose anchor is
// being destroyed); returns the front row (0 when none) and the first gap that still holds the rows in front of it (-1 when none).
int CountRows(Plane& plane, int* firstGap) {
  // Stays 0 for an empty plane, so callers can still use it as a row index.
  int front = 0;
  *firstGap = -1;
  for (int r = 0; r < plane.height; ++r) {
    int live = 0;
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (cell.kind == kCellEmpty || cell.destroyTimer != 0) continue;
      // A cell of a piece whose anchor is being destroyed is gone already: counting it would let
      // the same piece cost a house on every frame until it bursts.
      const PlaneCell* anchor = cell.anchor ? &cell : PieceAnchorCell(plane, cell.key);
      live += anchor == nullptr || anchor->destroyTimer == 0;
    }
    PlaneRowState& row = plane.rows[r];
    row.liveCells = live;
    if (live > 0) front = r;
    // A gap counts only once MovePlane has started it, and no longer once it has travelled more
    // than one row.
    if (*firstGap < 0 && live == 0 && row.gapStarted && row.gapProgress <= 1.0f &&
        RowPosition(plane, r) < Game.MaxScrollPos) {
      *firstGap = r;
    }
  }
  return front;
}

// Picks the factor to aim for from how far down the plane has come: super-fast far up, raised
// inside the upper zone, otherwise 1.
float TargetFactor(Plane& plane, int front, int firstGap, bool* superFast) {
  const float frontPos = RowPosition(plane, front);
  *superFast = false;
  if (frontPos < Game.SuperFastScrollPos && Game.SuperFastScrollFactor > 1.0f) {
    // Super-fast scrolling starts at once, without smoothing; leaving it goes through SmoothFactor
    // and slows down gradually.
    if (plane.scrollFactor < Game.SuperFastScrollFactor) plane.scrollFactor = Game.SuperFastScrollFactor;
    *superFast = true;
    return Game.SuperFastScrollFactor;
  }
  float y = frontPos;
  // With an open gap the rows in front of it stand still, so the speed may be taken from the gap's
  // position instead of the front row's.
  if (!Game.UpperSpeedByLowest && firstGap > 0 && firstGap < front) y = RowPosition(plane, firstGap);
  float target = 1.0f;
  const float zone = static_cast<float>(Game.UpperSpeedPos);
  // With a zone of 10 and a factor of 3, position 4 gives 1.8. Position 8 gives 0.6, which is
  // raised to 1 below, so the zone never slows the plane.
  if (zone > 0.0f && y < zone) target = (zone - y) / zone * Game.UpperSpeedFactor;
  if (target > Game.UpperSpeedFactor) target = Game.UpperSpeedFactor;
  if (target < 1.0f) target = 1.0f;
  return target;
}

void SmoothFactor(Plane& plane, float target, float dt) {
  float& factor = plane.scrollFactor;
  if (std::fabs(target - factor) <= 0.001f) {
    factor = target;
    return;
  }
  // The step depends on the current factor, not the target, so a high factor changes at the fast
  // rate until it drops to the threshold.
  const float step = dt * (factor > Game.ScrollFactorScrollAccelFast ? Game.ScrollAccelFast : Game.ScrollAccel);
  if (factor < target) {
    factor = factor + step > target ? target : factor + step;
  } else {
    factor = factor - step < target ? target : factor - step;
  }
}

// Rows behind each closed gap settle one row further than the rows in front of it.
void AlignRows(Plane& plane, float dt) {
  int front = -1;
  for (int r = plane.height - 1; r >= 0; --r) {
    if (plane.rows[r].liveCells > 0) {
      front = r;
      break;
    }
  }
  if (front < 0) return;
  // With the front row at offset 3, rows behind one closed gap aim for 4 and rows behind two aim
  // for 5.
  float reference = plane.rows[front].fallOffset;
  for (int r = front; r >= 0; --r) {
    PlaneRowState& row = plane.rows[r];
    if (row.liveCells == 0) {
      // Rows behind a gap that is still open are left alone; they are closing it by their own
      // fall.
      if (!row.gapClosed) break;
      reference += 1.0f;
      continue;
    }
    // Moves at one row per second and snaps when closer than one step, so a row does not jitter
    // around its target.
    if (std::fabs(reference - row.fallOffset) <= dt) {
      row.fallOffset = reference;
    } else {
      row.fallOffset += reference > row.fallOffset ? dt : -dt;
    }
  }
}

void SetAllHousesNext(int state) {
  for (House& h : Game.Houses) h.nextState = state;
}

}  // namespace

// The order matters: the push works even during a scroll delay, the row counts must be fresh
// before the factor and the fall use them, and alignment comes last because it needs this frame's
// closed gaps.
void MovePlane(Plane& plane) {
  if (Game.LevelEndTime > 0 || Game.FreezeTime > 0.0f) return;
  if (!PlaneDimensionsValid(plane)) return;
  const float dt = Game.FrameSeconds;

  BackwardPush(plane, dt);
  if (plane.scrollDelay > 0.0f) return;

  // Taken before AdaptSpeed, so a change of speed moves the rows only from the next frame on.
  const float d = Game.SpeedFactor * plane.speed * dt;
  AdaptSpeed(plane, dt);

  int firstGap;
  const int front = CountRows(plane, &firstGap);
  bool superFast;
  float target = TargetFactor(plane, front, firstGap, &superFast);

  // Holding Space cancels both latched soft drops, so the drop ends when the key is released.
  const bool spaceHeld = GameKeyHeld(win::VK_SPACE);
  if (spaceHeld) {
    Game.SoftDropHeld = 0;
    plane.softDrop = 0;
  }
  const bool softDrop = spaceHeld || Game.SoftDropHeld || plane.softDrop;
  if (softDrop && RowPosition(plane, front) < static_cast<float>(Game.SoftDropLowPos) && !superFast) {
    target *= Game.SoftDropSpeedFactor;
  }

  SmoothFactor(plane, target, dt);
  // Caps the product of factor and speed: at speed 2 a cap of 30 allows a factor of 15. The second
  // speed test guards the division.
  if (plane.scrollFactor * plane.speed > Game.SuperFastScrollSpeed && Game.SuperFastScrollSpeed > 0.001f &&
      plane.speed > 0.001f) {
    plane.scrollFactor = Game.SuperFastScrollSpeed / plane.speed;
  }
  const float v = d * plane.scrollFactor;

  // Goes from the back to the front, so an open gap stops the loop after the rows behind it have
  // moved and before those in front do.
  for (int r = 0; r < plane.height; ++r) {
    PlaneRowState& row = plane.rows[r];
    if (row.liveCells > 0) {
      row.fallOffset += v;
      const float pos = RowPosition(plane, r);
      // Arms the warning while the front row is at least two rows short of the limit, so it sounds
      // once per approach and not on every frame.
      if (pos <= Game.MaxScrollPos - 2.0f) {
        if (r == front) plane.warningArmed = 1;
      } else if (plane.warningArmed) {
        plane.warningArmed = 0;
        PlayGameSound(kWarningSound, 0);
        SetAllHousesNext(kHousePointer);
      }
      if (pos > Game.MaxScrollPos) {
        LoseHouse(plane, r);
        // Leaves at once: the live counts are outdated after the loss, and a second row past the
        // limit must not cost another house in this frame.
        return;
      }
    } else if (!row.gapStarted) {
      row.gapStarted = 1;
    } else {
      row.gapProgress += v;
      // AlignRows is skipped too while a gap is open.
      if (row.gapProgress <= 1.0f) return;  // the rows in front wait for this gap
      row.gapClosed = 1;
    }
  }
  AlignRows(plane, dt);
}

void UpdatePlaneSpeedGrowth(Plane& plane) {
  float growth = Game.ScrollSpeedGrowFactor * plane.baseSpeed;
  if (Game.HousesLeft <= 0) {
    growth *= Game.ScrollSpeedGrowFactorK0;
  } else if (Game.HousesLeft == 1) {
    growth *= Game.ScrollSpeedGrowFactorK1;
  }
  plane.speedGrowth = growth;
}

void UpdateAllPlaneSpeedGrowth() {
  for (Plane& p : Game.Planes) {
    if (p.active) UpdatePlaneSpeedGrowth(p);
  }
}

// Also runs with no house left: HousesLeft 0 still destroys house 0, and the count of -1 then
// starts the game over.
void LoseHouse(Plane& plane, int row) {
  if (Game.LevelEndTime > 0) return;
  const int house = Game.HousesLeft;
  if (house >= 0 && house < kHouseCount) {
    HouseDestroyEffect(house);
    Game.Houses[house].nextState = kHouseDestroyed;
  }
  --Game.HousesLeft;
  ++Profile.housesLost;
  if (Game.HouseResetCombo) {
    SpawnMultiplierBurst();
    Game.Combo = Game.StartOneColoredNumber;
  }
  // Must follow the decrement, because the growth factor is chosen by the houses that remain.
  UpdateAllPlaneSpeedGrowth();
  PlayGameSound(8, 0);
  PlayGameSound(18, 0);
  plane.speed = plane.minSpeed;
  plane.scrollDelay = plane.scrollDelayDeath;
  if (Game.HousesLeft < 0) {
    Game.HousesLeft = -1;
    // The timer doubles as a flag, so the game-over steps run only once.
    if (Game.GameOverTime == 0) {
      Game.GameOverTime = 1;
      ClearActiveBonuses();
      AllHousesLostEffect(1);
    }
  }
  DestroyRowsAfterHouseLoss(plane, row);
  // Comes after the destruction, since the isolation test ignores dying pieces: those that lost
  // their last neighbour start melting now.
  MeltIsolatedPieces(plane);
  for (Plane& other : Game.Planes) {
    if (&other == &plane || !other.active) continue;
    DestroyRowsAfterHouseLoss(other, -1);
    MeltIsolatedPieces(other);
  }
}

void DestroyRowsAfterHouseLoss(Plane& plane, int row) {
  if (!PlaneDimensionsValid(plane)) return;
  if (row == -1) {
    const int front = PlaneFrontRow(plane);
    if (front < 0) return;
    // With a limit of 15 and 3 lines to clear, a plane whose front row is at 10.5 is spared and
    // one at 11 is cleared.
    if (Game.MaxScrollPos - static_cast<float>(Game.NumLinesToClearAfterKill + 1) > RowPosition(plane, front)) return;
    row = front;
  }
  // Losing at row 20 with 3 lines to clear destroys from row 17 up to the front row.
  int first = row - Game.NumLinesToClearAfterKill;
  if (first < 0) first = 0;
  for (int r = first; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      // The timer is set on anchors only and takes the whole piece with it, even cells behind the
      // first row. A timer already running is not restarted.
      if (cell.kind == kCellEmpty || !cell.anchor || cell.destroyTimer != 0) continue;
      cell.destroyTimer = 1;
    }
  }
}
