// Avalanche movement driven frame by frame on small planes.
#include "game/logic/bonus_effects.h"
#include "game/logic/movement.h"

#include "game/logic/bonuses.h"
#include "game/logic/houses.h"
#include "game/logic/melting.h"
#include "scoring_fixture.h"

namespace rules_test {
namespace {

class MovementTest : public RulesTest {
 protected:
  // A plane that does not fall on its own: speed 0, so only the scroll factor and pushes change.
  static void StandStill(Plane& p) { p.speed = p.minSpeed = p.baseSpeed = p.maxSpeed = 0.0f; }
  static void SteadySpeed(Plane& p, float speed) { p.speed = p.minSpeed = p.baseSpeed = p.maxSpeed = speed; }
  static float Position(const Plane& p, int row) { return row + p.scroll + p.rows[row].fallOffset; }
};

TEST_F(MovementTest, TargetFactorFollowsTheFrontPosition) {
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 0);
  StandStill(p);
  Game.UpperSpeedPos = 10;
  Game.UpperSpeedFactor = 4.0f;
  Game.SuperFastScrollPos = 20.0f;  // super-fast would apply everywhere, but its factor is 1
  struct Case {
    float front, factor;
  } cases[] = {{0.0f, 4.0f}, {5.0f, 2.0f}, {9.0f, 1.0f}, {12.0f, 1.0f}, {-5.0f, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front);
    p.scroll = c.front;
    MovePlane(p);
    EXPECT_NEAR(p.scrollFactor, c.factor, 1e-5f);
  }

  // With a factor above 1, super-fast takes over and jumps there at once.
  Game.SuperFastScrollFactor = 6.0f;
  Game.ScrollAccel = Game.ScrollAccelFast = 1.0f;
  p.scroll = 5.0f;
  p.scrollFactor = 1.0f;
  MovePlane(p);
  EXPECT_FLOAT_EQ(p.scrollFactor, 6.0f);
}

TEST_F(MovementTest, SoftDropAppliesOnlyAboveItsLowPositionButAlwaysClearsTheRequest) {
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 0);
  StandStill(p);
  Game.SoftDropSpeedFactor = 3.0f;
  Game.SoftDropLowPos = 10;
  win::SetAsyncKeyDown(win::VK_SPACE, true);

  p.scroll = 4.0f;
  p.softDrop = 1;
  MovePlane(p);
  EXPECT_FLOAT_EQ(p.scrollFactor, 3.0f);
  EXPECT_EQ(p.softDrop, 0);

  p.scroll = 15.0f;  // the front is already past the soft-drop zone
  p.softDrop = 1;
  MovePlane(p);
  EXPECT_FLOAT_EQ(p.scrollFactor, 1.0f);
  EXPECT_EQ(p.softDrop, 0);

  // Without Space, the plane's request flag alone drives the soft drop.
  win::SetAsyncKeyDown(win::VK_SPACE, false);
  p.scroll = 4.0f;
  p.softDrop = 1;
  MovePlane(p);
  EXPECT_FLOAT_EQ(p.scrollFactor, 3.0f);
  EXPECT_EQ(p.softDrop, 1);
}

TEST_F(MovementTest, ScrollDelayHoldsTheFallButNotThePushAndFreezeHoldsBoth) {
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 0);
  SteadySpeed(p, 1.0f);
  Game.BackwardAccel = 5.0f;
  p.scrollDelay = 5.0f;
  p.backwardTime = 0.5f;
  for (int i = 0; i < 20; ++i) MovePlane(p);
  EXPECT_LT(p.scroll, 0.0f);
  EXPECT_FLOAT_EQ(p.rows[0].fallOffset, 0.0f);
  EXPECT_FLOAT_EQ(p.scrollDelay, 5.0f);  // nothing counts it down

  p.scrollDelay = 0.0f;
  Game.FreezeTime = 1.0f;
  const float scroll = p.scroll;
  const float push = p.backwardTime;
  for (int i = 0; i < 20; ++i) MovePlane(p);
  EXPECT_FLOAT_EQ(p.scroll, scroll);
  EXPECT_FLOAT_EQ(p.backwardTime, push);
  EXPECT_FLOAT_EQ(p.rows[0].fallOffset, 0.0f);

  Game.FreezeTime = 0.0f;
  MovePlane(p);
  EXPECT_GT(p.rows[0].fallOffset, 0.0f);
}

TEST_F(MovementTest, SpeedApproachesTheBaseSpeedWithinItsLimits) {
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 0);
  p.minSpeed = 0.2f;
  p.baseSpeed = 1.0f;
  p.maxSpeed = 2.0f;
  p.speed = 0.0f;  // below the minimum: limited at once
  p.speedGrowth = 10.0f;
  MovePlane(p);
  EXPECT_FLOAT_EQ(p.speed, 0.2f);
  for (int i = 0; i < 20; ++i) MovePlane(p);
  EXPECT_FLOAT_EQ(p.speed, 1.0f);  // reached, never passed
  p.speed = 1.9f;
  for (int i = 0; i < 20; ++i) MovePlane(p);
  EXPECT_FLOAT_EQ(p.speed, 1.0f);

  Game.HousesLeft = 1;
  Game.ScrollSpeedGrowFactorK1 = 0.5f;
  UpdateAllPlaneSpeedGrowth();
  EXPECT_FLOAT_EQ(p.speedGrowth, 0.25f);
  Game.HousesLeft = 0;
  Game.ScrollSpeedGrowFactorK0 = 0.2f;
  UpdatePlaneSpeedGrowth(p);
  EXPECT_FLOAT_EQ(p.speedGrowth, 0.1f);
  EXPECT_FLOAT_EQ(Game.Planes[1].speedGrowth, 0.0f);  // inactive planes are left alone
}

TEST_F(MovementTest, AGapHoldsTheFrontUntilTheRowsBehindHaveClosedIt) {
  Plane& p = Game.Planes[0];
  for (int r = 0; r < 5; ++r) Place(0, kShapeSingle, 0, 2, r);
  SteadySpeed(p, 1.0f);  // 0.01 rows per 10 ms frame
  RemovePieceAt(p, 2, 2);

  float lastFront = Position(p, 4);
  int heldFrames = 0;
  for (int frame = 0; frame < 400; ++frame) {
    const float front = p.rows[4].fallOffset;
    MovePlane(p);
    heldFrames += p.rows[4].fallOffset == front;
    EXPECT_GE(Position(p, 4), lastFront) << "frame " << frame;
    lastFront = Position(p, 4);
  }
  // The front waited about one row's worth of frames, then moved with the rest.
  EXPECT_GE(heldFrames, 95);
  EXPECT_LE(heldFrames, 105);
  EXPECT_EQ(p.rows[2].gapClosed, 1);
  EXPECT_GT(p.rows[4].fallOffset, 2.0f);
  // The rows behind the closed gap settled exactly one row further than the rows in front of it.
  EXPECT_FLOAT_EQ(p.rows[3].fallOffset, p.rows[4].fallOffset);
  EXPECT_NEAR(p.rows[1].fallOffset, p.rows[4].fallOffset + 1.0f, 1e-4f);
  EXPECT_NEAR(p.rows[0].fallOffset, p.rows[4].fallOffset + 1.0f, 1e-4f);
}

TEST_F(MovementTest, TheWarningPlaysOncePerApproach) {
  Plane& p = Game.Planes[0];
  Game.MaxScrollPos = 20.0f;  // the warning mark lies at 18
  Place(0, kShapeSingle, 0, 2, 0);
  SteadySpeed(p, 1.0f);
  p.scroll = 17.5f;
  auto approach = [&] {
    for (int i = 0; i < 100; ++i) MovePlane(p);  // one row nearer
  };
  approach();  // 17.5 to 18.5
  EXPECT_EQ(CountPlayedSound(13), 1);
  for (const House& h : Game.Houses) EXPECT_EQ(h.nextState, kHousePointer);
  approach();  // staying near the line does not repeat it
  EXPECT_EQ(CountPlayedSound(13), 1);

  p.scroll -= 1.0f;  // back to 18.5: still within 2 rows of the line, not re-armed
  approach();
  EXPECT_EQ(CountPlayedSound(13), 1);
  p.scroll -= 2.0f;  // back to 17.5: re-armed, and the next approach warns again
  approach();
  EXPECT_EQ(CountPlayedSound(13), 2);
  EXPECT_EQ(Game.HousesLeft, 2);
}

TEST_F(MovementTest, HouseLossesEndInOneGameOver) {
  Game.MaxScrollPos = 10.0f;
  Game.HouseResetCombo = 1;
  Game.NumLinesToClearAfterKill = 2;
  Plane& p = Game.Planes[0];
  Plane& near = SetupPlane(1, true);
  Plane& far = SetupPlane(2, true);
  p.minSpeed = 0.1f;
  p.scrollDelayDeath = 3.0f;
  Game.ActiveBonuses[3].stage = 2;

  const int expectedHouses[] = {1, 0, -1, -1};
  for (int loss = 0; loss < 4; ++loss) {
    SCOPED_TRACE(loss);
    // Plane 0: rows 0..5 of which row 5 passes the line this frame.
    for (int r = 0; r < 6; ++r) RemovePieceAt(p, 4, r), Place(0, kShapeSingle, 0, 4, r);
    Place(0, kShapeSingle, 0, 8, 1);
    p.scroll = 5.5f;
    p.scrollDelay = 0.0f;
    SteadySpeed(p, 0.0f);
    p.minSpeed = 0.1f;
    RemovePieceAt(near, 2, 4), Place(1, kShapeSingle, 0, 2, 4);
    near.scroll = 4.5f;  // front at 8.5: within NumLinesToClearAfterKill + 1 of the line
    RemovePieceAt(far, 2, 4), Place(2, kShapeSingle, 0, 2, 4);
    Game.Combo = 6;
    if (loss == 3) Game.GameOverTime = 700;  // the game over already runs

    MovePlane(p);
    EXPECT_EQ(Game.HousesLeft, expectedHouses[loss]);
    EXPECT_EQ(Profile.housesLost, loss + 1);
    EXPECT_EQ(Game.Combo, 1);
    EXPECT_FLOAT_EQ(p.speed, 0.1f);
    EXPECT_FLOAT_EQ(p.scrollDelay, 3.0f);
    // Rows 3..5 of the losing plane are destroyed, rows 0..2 are not.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(p.cells[r][4].destroyTimer != 0, r >= 3) << "row " << r;
    EXPECT_NE(near.cells[4][2].destroyTimer, 0);
    EXPECT_EQ(far.cells[4][2].destroyTimer, 0);
    // The isolation pass ran: the lone piece on row 1 melts.
    EXPECT_NE(p.cells[1][8].meltTimer, 0);

    SetFrame(20);
    UpdateDestroying(p);
    UpdateDestroying(near);
    RemovePieceAt(p, 8, 1);
  }
  EXPECT_EQ(CountPlayedSound(8), 4);
  EXPECT_EQ(CountPlayedSound(18), 4);
  EXPECT_EQ(Game.GameOverTime, 700);  // started at the third loss, never restarted
  EXPECT_EQ(Game.ActiveBonuses[3].stage, 0);
  EXPECT_EQ(CountSprites(121), 1);    // one game-over picture
  EXPECT_EQ(Game.Houses[0].nextState, kHouseDestroyed);
}

TEST_F(MovementTest, OneCrossingCostsOneHouseEvenWithoutADeathDelay) {
  Game.MaxScrollPos = 10.0f;
  Plane& p = Game.Planes[0];
  // Two columns of staggered two-row pieces: every row from 1 to 10 holds a cell that is not an
  // anchor; row 10 (the lower cell of the piece anchored at row 9) lies past the line.
  for (int r = 0; r <= 8; r += 2) Place(0, kI2v, 0, 2, r);
  for (int r = 1; r <= 9; r += 2) Place(0, kI2v, 1, 4, r);
  SteadySpeed(p, 0.0f);
  p.scroll = 0.5f;
  MovePlane(p);
  EXPECT_EQ(Game.HousesLeft, 1);
  MovePlane(p);  // no death delay, and the pieces have not burst yet
  MovePlane(p);
  EXPECT_EQ(Game.HousesLeft, 1);
}

// Only anchors get their destroy timer: the other cells of a doomed piece stay as they are until
// it bursts, so a piece outside the rows that touches one of them is not isolated and neither
// melts nor pays.
TEST_F(MovementTest, HouseLossStartsTheDestroyTimerOfAnchorsOnly) {
  Game.NumLinesToClearAfterKill = 0;
  Game.ScorePerIsolated = 50;
  Plane& p = Game.Planes[0];
  Place(0, kI2, 0, 2, 5);   // anchor (2,5), its other cell (3,5)
  Place(0, kI2v, 1, 4, 4);  // anchor (4,4) above the rows, its other cell (4,5) beside (3,5)
  DestroyRowsAfterHouseLoss(p, 5);
  MeltIsolatedPieces(p);
  EXPECT_NE(p.cells[5][2].destroyTimer, 0);
  EXPECT_EQ(p.cells[5][3].destroyTimer, 0);
  EXPECT_EQ(p.cells[5][4].destroyTimer, 0);
  EXPECT_EQ(p.cells[4][4].destroyTimer, 0);
  EXPECT_EQ(p.cells[4][4].meltTimer, 0) << "the piece beside the doomed one melted";
  // The row census no longer counts the doomed piece's other cell, only the untouched piece's.
  Game.MaxScrollPos = 100.0f;
  StandStill(p);
  p.scrollDelay = 0.0f;
  MovePlane(p);
  EXPECT_EQ(p.rows[5].liveCells, 1);
  EXPECT_EQ(p.rows[4].liveCells, 1);
}

TEST_F(MovementTest, DestroyRowsOnOtherPlanesOnlyNearTheLine) {
  Game.MaxScrollPos = 10.0f;
  Game.NumLinesToClearAfterKill = 3;
  Plane& p = Game.Planes[0];
  DestroyRowsAfterHouseLoss(p, -1);  // an empty plane is left alone
  for (int r = 0; r < 8; ++r) Place(0, kShapeSingle, 0, 2, r);
  p.scroll = -0.5f;  // front at 6.5: the limit is 10 - 4 = 6
  DestroyRowsAfterHouseLoss(p, -1);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(p.cells[r][2].destroyTimer != 0, r >= 4) << r;

  Plane& q = SetupPlane(1, true);
  for (int r = 0; r < 8; ++r) Place(1, kShapeSingle, 0, 2, r);
  q.scroll = -1.5f;  // front at 5.5
  DestroyRowsAfterHouseLoss(q, -1);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(q.cells[r][2].destroyTimer, 0);
}

}  // namespace
}  // namespace rules_test
