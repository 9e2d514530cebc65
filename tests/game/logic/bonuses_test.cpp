// Bonus kinds: the draw, the flight to each target, every kind's effect, the ICE-AXE and the timers.
#include "game/logic/bonus_effects.h"
#include "game/logic/bonuses.h"

#include <functional>
#include <memory>

#include "bonuses_fixture.h"
#include "game/logic/game_flow.h"
#include "game/logic/houses.h"
#include "game/logic/movement.h"

namespace {

// Follows a bonus through its whole life: ChooseBonusKind draws its kind by weight, ActivateBonus
// starts its flight, UpdateActiveBonuses moves it to the target of that kind, and ApplyBonus
// carries out the effect, whose remaining time UpdateBonusTimers then runs down. Most tests enter
// this chain at the step they check, many by calling ApplyBonus directly. The steps share their
// state through Game and Profile, which SetUp clears, so counters start at zero in each test.
// HousesLeft is the index of the highest standing house: 2 means that three stand.
class BonusesTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    Game.NumLives0 = 2;
    Game.HousesLeft = 2;
    // The position of the multiplier display, which score bonuses fly to when a combo is running.
    NewScoreMultX000 = 600.0f;
    NewScoreMultY000 = 40.0f;
  }
  // Runs the flights for `seconds` in steps of 10 ms.
  void Fly(float seconds) {
    // Adding 0.5 rounds the step count, so that 0.55 s gives 55 steps even if the float product
    // falls slightly short.
    for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) UpdateActiveBonuses(0.01f);
  }
  int FlyingEntries() {
    int n = 0;
    // A stage of 0 marks a free entry, both before its first use and after a flight has ended.
    for (const ActiveBonus& b : Game.ActiveBonuses) n += b.stage != 0;
    return n;
  }
  static int ActiveTexts() {
    int n = 0;
    for (const FlyingText& t : FlyingTextPool) n += t.active;
    return n;
  }
};

// ---------------------------------------------------------------------------------------------
// ChooseBonusKind

TEST_F(BonusesTest, HouseRepairIsNeverDrawnWhileAllHousesStand) {
  plane().bonusWeights[kBonusHouseRepair] = 1000.0f;
  plane().bonusWeights[kBonusSlowDown] = 1.0f;
  // The repair holds 1000 of 1001 parts of the weight, so a repair that was merely unlikely would
  // show up within a few draws.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ChooseBonusKind(plane()), kBonusSlowDown);
}

TEST_F(BonusesTest, HouseRepairOnAPlaneKeepsFurtherRepairsFromBeingDrawn) {
  // One house is lost, which makes repairs possible again.
  Game.HousesLeft = 1;
  plane().bonusWeights[kBonusHouseRepair] = 9.0f;
  plane().bonusWeights[kBonusFreeze] = 1.0f;
  int repairs = 0;
  // About 270 of the 300 draws should be repairs; the bound of 200 leaves ample room for chance.
  for (int i = 0; i < 300; ++i) repairs += ChooseBonusKind(plane()) == kBonusHouseRepair;
  EXPECT_GT(repairs, 200);  // weight 9 of 10

  Put(kShapeO4, 1, 4, 20, 1, kBonusHouseRepair);
  Put(kShapeO4, 1, 7, 20, 1, kNoBonusKind);  // a bonus piece whose kind is still unset
  ASSERT_EQ(CountBonusKindOnPlanes(kBonusHouseRepair), 1);
  EXPECT_EQ(CountBonusKindOnPlanes(kNoBonusKind), 0);  // "no kind" is never counted as a kind
  int none = 0;
  for (int i = 0; i < 300; ++i) {
    short k = ChooseBonusKind(plane());
    EXPECT_NE(k, kBonusHouseRepair);
    // A draw that lands on the barred repair yields no kind at all and does not pass to Freeze, so
    // again about 270 of 300 are expected.
    none += k == kNoBonusKind;
  }
  EXPECT_GT(none, 200);  // the repair's weight still counts in the sum
}

TEST_F(BonusesTest, RepairFactorAppliesOnlyAboveOne) {
  plane().bonusWeights[kBonusHouseRepair] = 1.0f;
  plane().bonusWeights[kBonusInfo] = 1.0f;
  auto repairShare = [&](int housesLeft, float k0, float k1) {
    Game.HousesLeft = housesLeft;
    Game.BonusProb0K0 = k0;
    Game.BonusProb0K1 = k1;
    int n = 0;
    for (int i = 0; i < 1000; ++i) n += ChooseBonusKind(plane()) == kBonusHouseRepair;
    return n;
  };
  // With a factor of 20 the weights are 20 to 1, about 952 repairs in 1000 draws.
  EXPECT_GT(repairShare(0, 20.0f, 1.0f), 900);          // K0 when no house is left above 0
  // Equal weights give 500. Applying 0.5 would give about 333 and taking K0 by mistake about 952,
  // both outside the margin of 80.
  EXPECT_NEAR(repairShare(1, 20.0f, 0.5f), 500, 80);    // K1 below 1: no factor
  EXPECT_GT(repairShare(1, 0.5f, 20.0f), 900);
}

TEST_F(BonusesTest, ZeroWeightKindsAreNeverDrawn) {
  plane().bonusWeights[kBonusBomb] = 1.0f;
  // A seed whose next draw is exactly 0, where a plain walk would stop at kind 0.
  uint32_t seed = 0;
  for (;; ++seed) {
    SetRandomSeed(seed);
    if (NextRandom() == 0) break;
  }
  // Finding the seed used up its first draw, so the generator is seeded again to make
  // ChooseBonusKind receive the 0.
  SetRandomSeed(seed);
  EXPECT_EQ(ChooseBonusKind(plane()), kBonusBomb);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(ChooseBonusKind(plane()), kBonusBomb);

  // All weights are 0 now, so there is nothing to choose from and the result is no kind.
  plane().bonusWeights[kBonusBomb] = 0.0f;
  EXPECT_EQ(ChooseBonusKind(plane()), kNoBonusKind);
}

// ---------------------------------------------------------------------------------------------
// Activation and flight

TEST_F(BonusesTest, FlightTargetsByKind) {
  Put(kShapeSingle, 0, 3, 10);  // front row 10, screen y 250
  // Bonuses for the plane aim 30 units below its front row.
  const float front = 250.0f + 30.0f;
  // Cases that expect x 150 are kinds that keep the x passed in; the others replace it with a
  // fixed target or, for the bomb from the stock, with (90 + 290) / 2 = 190.
  struct Case {
    int kind;
    int housesLeft;
    float x, y;
  } cases[] = {
      {kBonusHouseRepair, 1, 275.0f, 525.0f},  // house HousesLeft + 1
      {kBonusHouseRepair, 0, 400.0f, 525.0f},
      {kBonusHouseRepair, 2, 275.0f, 525.0f},  // none lost: house 2
      {kBonusIceAxe, 2, 745.0f, 575.0f},
      {kBonusFireLine, 2, 745.0f, 495.0f},
      {kBonusBomb, 2, 745.0f, 415.0f},
      {kBonusFreeze, 2, 150.0f, front},
      {kBonusQuake, 2, 150.0f, front},
      {14, 2, 150.0f, front},  // the unnamed kinds fly to the plane's front too
      {15, 2, 150.0f, front},
      {kBonusScore, 2, 245.0f, 30.0f},  // no combo, no multiplier: the score counter
      {kBonusScoreMultiplier, 2, 600.0f, 40.0f},
      {kBonusSpecialObject, 2, 745.0f, 31.0f},
      {kBonusStockBomb, 2, 190.0f, front},  // the middle of the plane's rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Game.HousesLeft = c.housesLeft;
    float x = 0, y = 0;
    BonusFlightTarget(0, c.kind, 150.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
  }
  Game.Combo = 3;
  float x = 0, y = 0;
  BonusFlightTarget(0, kBonusScore, 150.0f, &x, &y);
  EXPECT_FLOAT_EQ(x, 600.0f);  // with a combo: the multiplier display
}

TEST_F(BonusesTest, FlightArcsToItsTargetAndAppliesOnce) {
  // Starting from one axe makes both a missing and a repeated application visible: the count must
  // go from 1 to 2 and stay there.
  Game.StockAxes = 1;
  ASSERT_EQ(ActivateBonus(0, kBonusIceAxe, 150.0f, 300.0f), 1);
  // One of the three sounds 0, 1 and 2 is played, whichever it is.
  EXPECT_EQ(CountPlayedSound(0) + CountPlayedSound(1) + CountPlayedSound(2), 1);
  EXPECT_EQ(ActiveTexts(), 1);
  EXPECT_EQ(Profile.bonusesFreed, 1);
  // A reference to the live entry, so the checks below see each later change of the flight.
  const ActiveBonus& b = Game.ActiveBonuses[0];
  EXPECT_EQ(b.stage, 1);

  Fly(0.6f);  // halfway: above the straight line, enlarged
  const float f = b.flightTime / kBonusFlightTime;
  EXPECT_NEAR(f, 0.5f, 0.02f);
  // Halfway, the straight line from 300 to 575 is at about 437, so the bonus must be above y 417.
  EXPECT_LT(b.y, 300.0f + (575.0f - 300.0f) * f - 20.0f);
  EXPECT_GT(b.scale, 1.9f);
  EXPECT_EQ(Game.StockAxes, 1);

  Fly(0.55f);  // 1.15 s: still flying
  EXPECT_EQ(b.stage, 3);
  EXPECT_LT(b.alpha, 1.0f);
  EXPECT_EQ(Game.StockAxes, 1);

  Fly(0.15f);
  EXPECT_EQ(b.stage, 0);
  EXPECT_EQ(Game.StockAxes, 2);
  // The entry keeps its last position after its stage has returned to 0, so the landing point can
  // still be read.
  EXPECT_NEAR(b.x, 745.0f, 20.0f);
  Fly(1.0f);
  EXPECT_EQ(Game.StockAxes, 2);
  EXPECT_EQ(Game.LevelBonuses, 1);
}

TEST_F(BonusesTest, StockUsesFlyTwiceAsFast) {
  Game.BonusBurnLinesNumLines = 1;
  // The burn needs a piece on the plane to have a front row to start from.
  Put(kShapeSingle, 0, 3, 10);
  ASSERT_EQ(ActivateBonus(0, kBonusStockFireLine, 150.0f, 300.0f), 1);
  EXPECT_EQ(Profile.stockUses, 1);
  // After 0.55 s the bonus still flies and by 0.65 s it has landed, about half the time an
  // ordinary bonus takes.
  Fly(0.55f);
  EXPECT_FALSE(plane().effects.BurnActive);
  Fly(0.1f);
  EXPECT_TRUE(plane().effects.BurnActive);
  EXPECT_EQ(CountPlayedSound(17), 1);
}

TEST_F(BonusesTest, ActivationRefusals) {
  // Fills all the entries; the flights are not stepped, so none becomes free again.
  for (int i = 0; i < kActiveBonusCount; ++i) ASSERT_EQ(ActivateBonus(0, kBonusFreeze, 100.0f, 100.0f), 1);
  ClearGameServiceRecord();
  const int texts = ActiveTexts();
  // A seventeenth bonus shows its name and sound but gets no entry.
  EXPECT_EQ(ActivateBonus(0, kBonusFreeze, 100.0f, 100.0f), 0);
  EXPECT_EQ(GameServiceCalls().sounds.size(), 1u);
  EXPECT_EQ(ActiveTexts(), texts + 1);

  ClearActiveBonuses();
  EXPECT_EQ(FlyingEntries(), 0);
  ClearGameServiceRecord();
  // After the level has ended, on a plane index outside 0..3, or with no kind: nothing at all.
  Game.LevelEndTime = 1;
  EXPECT_EQ(ActivateBonus(0, kBonusFreeze, 100.0f, 100.0f), 0);
  // The level must be running again, or the refusals below would come from LevelEndTime and say
  // nothing about plane or kind.
  Game.LevelEndTime = 0;
  EXPECT_EQ(ActivateBonus(4, kBonusFreeze, 100.0f, 100.0f), 0);
  EXPECT_EQ(ActivateBonus(-1, kBonusFreeze, 100.0f, 100.0f), 0);
  EXPECT_EQ(ActivateBonus(0, -1, 100.0f, 100.0f), 0);
  EXPECT_EQ(ActivateBonus(0, 16, 100.0f, 100.0f), 0);
  EXPECT_TRUE(GameServiceCalls().sounds.empty());
  EXPECT_EQ(FlyingEntries(), 0);
}

// ---------------------------------------------------------------------------------------------
// Effects

TEST_F(BonusesTest, EachKindsEffect) {
  Game.BonusFreezeTime = 4.0f;
  Game.BonusInfoTime = 6.0f;
  Game.BonusScoreMultTime = 10.0f;
  // Both changes are fractions of the speed: 10 slowed by a quarter is 7.5, and 10 raised by half
  // is 15. Results are held between minSpeed 5 and maxSpeed 20, so 6 slows only to 5 and 18 rises
  // only to 20.
  Game.BonusSpeedDownDSpeed = 0.25f;
  Game.BonusSpeedUpDSpeed = 0.5f;
  struct Case {
    int kind;
    std::function<void()> setup;
    std::function<void()> check;
  } cases[] = {
      {kBonusHouseRepair, [] { Game.HousesLeft = 1; }, [] { EXPECT_EQ(Game.HousesLeft, 2); }},
      {kBonusHouseRepair, [] { Game.HousesLeft = 2; }, [] { EXPECT_EQ(Game.HousesLeft, 2); }},  // capped
      {kBonusIceAxe, [] {}, [] { EXPECT_EQ(Game.StockAxes, 1); }},
      {kBonusFireLine, [] {}, [] { EXPECT_EQ(Game.StockFireLines, 1); }},
      {kBonusBomb, [] {}, [] { EXPECT_EQ(Game.StockBombs, 1); }},
      {kBonusSlowDown, [] {}, [this] { EXPECT_FLOAT_EQ(plane().speed, 7.5f); }},
      {kBonusSlowDown, [this] { plane().speed = 6.0f; }, [this] { EXPECT_FLOAT_EQ(plane().speed, 5.0f); }},
      {kBonusSlowDown, [this] { plane().speed = 5.0f; }, [this] { EXPECT_FLOAT_EQ(plane().speed, 5.0f); }},
      {kBonusSpeedUp, [] {}, [this] { EXPECT_FLOAT_EQ(plane().speed, 15.0f); }},
      {kBonusSpeedUp, [this] { plane().speed = 18.0f; }, [this] { EXPECT_FLOAT_EQ(plane().speed, 20.0f); }},
      {kBonusFreeze, [] {}, [] { EXPECT_FLOAT_EQ(Game.FreezeTime, 4.0f); }},
      {kBonusScoreMultiplier, [] { Game.ScoreMultiplierTime = 3.0f; },
       [] { EXPECT_FLOAT_EQ(Game.ScoreMultiplierTime, 13.0f); }},  // times add
      {kBonusInfo, [] {}, [] { EXPECT_FLOAT_EQ(Game.InfoTime, 6.0f); }},
      {kBonusWildcard, [] {}, [] { EXPECT_EQ(Game.LevelBonuses, 1); }},
      {kBonusSpecialObject, [] {}, [] { EXPECT_EQ(Game.LevelBonuses, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Stocks and times add up across applications, so everything is reset before each case. The
    // case's own setup runs after this and may override single values.
    Game.HousesLeft = 2;
    Game.StockAxes = Game.StockFireLines = Game.StockBombs = 0;
    Game.FreezeTime = Game.InfoTime = Game.ScoreMultiplierTime = 0.0f;
    Game.LevelBonuses = 0;
    plane().speed = plane().baseSpeed = 10.0f;
    plane().minSpeed = 5.0f;
    plane().maxSpeed = 20.0f;
    c.setup();
    ApplyBonus(plane(), c.kind);
    c.check();
    // Every kind in the table counts as one bonus of the level, even a repair that finds all the
    // houses standing.
    EXPECT_EQ(Game.LevelBonuses, 1);
  }
}

TEST_F(BonusesTest, HouseRepairRebuildsUpToTheStartingHouses) {
  Game.HousesLeft = 1;  // one house lost
  ApplyBonus(plane(), kBonusHouseRepair);
  EXPECT_EQ(Game.HousesLeft, 2);
  // The house rebuilt is the one at the new HousesLeft, index 2.
  EXPECT_EQ(Game.Houses[2].state, kHouseRebuilt);
  EXPECT_EQ(Game.Houses[2].frame, 60);
  EXPECT_EQ(Profile.housesRepaired, 1);
  EXPECT_EQ(SpritesOf(100), 100);
  // A second repair that was in flight gives no house beyond the three.
  ApplyBonus(plane(), kBonusHouseRepair);
  EXPECT_EQ(Game.HousesLeft, 2);
  EXPECT_EQ(Profile.housesRepaired, 1);
}

TEST_F(BonusesTest, KindsOneToThirteenMakeTheStandingHousesCheer) {
  // Only house 0 stands, so house 1 must not be told to cheer.
  Game.HousesLeft = 0;
  ApplyBonus(plane(), kBonusScore);
  EXPECT_EQ(Game.Houses[0].nextState, kHouseCheer);
  EXPECT_EQ(Game.Houses[1].nextState, 0);
  // Cleared by hand, as the cheer left from the first bonus would hide whether the second one asks
  // for it.
  Game.Houses[0].nextState = 0;
  ApplyBonus(plane(), kBonusSpecialObject);
  EXPECT_EQ(Game.Houses[0].nextState, 0);
}

TEST_F(BonusesTest, BonusResetsTheCombo) {
  Game.StartOneColoredNumber = 1;
  Game.BonusResetCombo = 1;
  // This value is subtracted from the combo: 5 - 3 = 2, and next 2 - 3 = -1, which is raised to
  // StartOneColoredNumber.
  Game.BonusResetComboValue = 3;
  Game.Combo = 5;
  ApplyBonus(plane(), kBonusWildcard);
  EXPECT_EQ(Game.Combo, 2);
  ApplyBonus(plane(), kBonusWildcard);
  EXPECT_EQ(Game.Combo, 1);  // not below the start value
  Game.Combo = 5;
  ApplyBonus(plane(), kBonusStockBomb);  // the internal kinds leave it
  EXPECT_EQ(Game.Combo, 5);
  // A value of 0 does not mean subtracting nothing: the combo goes straight back to its start
  // value.
  Game.BonusResetComboValue = 0;
  ApplyBonus(plane(), kBonusWildcard);
  EXPECT_EQ(Game.Combo, 1);
}

TEST_F(BonusesTest, UnknownKindsChangeNothing) {
  auto before = std::make_unique<GameStateBlock>(Game);
  for (int kind : {-1, 16, 31, 35, 1000}) ApplyBonus(plane(), kind);
  // The comparison covers the whole block, so an unknown kind must not even raise LevelBonuses.
  EXPECT_EQ(std::memcmp(before.get(), &Game, sizeof(Game)), 0);
}

// ---------------------------------------------------------------------------------------------
// Timers and the ICE-AXE

TEST_F(BonusesTest, FreezeHoldsMovementForItsTime) {
  Game.BonusFreezeTime = 0.5f;
  plane().speed = plane().baseSpeed = 1.0f;
  ApplyBonus(plane(), kBonusFreeze);
  // 0.125 and 0.5 are exact in binary, so three frames leave 0.125 and the fourth ends at 0
  // without a rounding remainder.
  StepFrame(0.125f);
  // Taken after ApplyBonus, so that only changes made by MovePlane can show up in the comparison.
  auto before = std::make_unique<Plane>(plane());
  for (int i = 0; i < 3; ++i) {
    // The plane moves before the timer is lowered, so each of these frames sees a freeze time
    // above 0.
    MovePlane(plane());
    UpdateBonusTimers();
  }
  EXPECT_EQ(std::memcmp(before.get(), &plane(), sizeof(Plane)), 0);
  EXPECT_GT(Game.FreezeTime, 0.0f);
  UpdateBonusTimers();
  EXPECT_FLOAT_EQ(Game.FreezeTime, 0.0f);
  UpdateBonusTimers();
  EXPECT_FLOAT_EQ(Game.FreezeTime, 0.0f);  // stops at 0
}

TEST_F(BonusesTest, TimersRunDownToZero) {
  Game.ScoreMultiplierTime = 1.0f;
  Game.MultiplierPulseTime = 0.25f;
  Game.InfoTime = 0.5f;
  StepFrame(0.2f);
  UpdateBonusTimers();
  EXPECT_NEAR(Game.ScoreMultiplierTime, 0.8f, 1e-5);
  EXPECT_NEAR(Game.MultiplierPulseTime, 0.05f, 1e-5);
  // The multiplier time would reach -0.2 on the last of these steps; all three timers have to stop
  // at 0.
  for (int i = 0; i < 5; ++i) UpdateBonusTimers();
  EXPECT_FLOAT_EQ(Game.ScoreMultiplierTime, 0.0f);
  EXPECT_FLOAT_EQ(Game.MultiplierPulseTime, 0.0f);
  EXPECT_FLOAT_EQ(Game.InfoTime, 0.0f);
}

TEST_F(BonusesTest, AxeStrikeAnimatesThenDestroysTheStruckPiece) {
  const PieceKey key = Put(kShapeO4, 2, 4, 20);
  Game.StockAxes = 2;
  Game.AxeMode = 1;
  // A click time above 0 is what marks a strike as running; the timers only advance it from there.
  Game.AxeClickTime = 0.001f;
  Game.SelectedKey = key;
  StepFrame(0.025f);
  // Each picture lasts 25 ms. The clock reads 0.026, 0.051, 0.076 and 0.101, which are steps 1 to
  // 4, shown as frames 1, 2, 1 and 0; at 0.126 step 5 is reached.
  const int frames[] = {1, 2, 1, 0};
  for (int expected : frames) {
    UpdateBonusTimers();
    EXPECT_EQ(Game.AxeFrame, expected);
    EXPECT_EQ(Game.AxeMode, 1);
  }
  EXPECT_EQ(CountDestroying(), 0);
  UpdateBonusTimers();  // frame 5: the strike lands
  EXPECT_EQ(Game.AxeMode, 0);
  EXPECT_FLOAT_EQ(Game.AxeClickTime, 0.0f);
  EXPECT_EQ(Game.AxeFrame, 0);
  // The axe is taken from the stock when the strike lands, not when it starts.
  EXPECT_EQ(Game.StockAxes, 1);
  EXPECT_EQ(CountDestroying(), 4);
  EXPECT_EQ(CountPlayedSound(9), 1);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
}

TEST_F(BonusesTest, AxeStrikeWithoutAPieceOnlyDisarms) {
  Put(kShapeO4, 2, 4, 20);
  // No key at all, a key for an empty cell, and a key for plane 3, which is not active.
  for (PieceKey key : {kNoPiece, MakePieceKey(0, 7, 7), MakePieceKey(3, 1, 1)}) {
    SCOPED_TRACE(key);
    Game.StockAxes = 2;
    Game.AxeMode = 1;
    Game.AxeClickTime = 0.2f;  // past the last frame
    Game.SelectedKey = key;
    StepFrame(0.01f);
    UpdateBonusTimers();
    EXPECT_EQ(Game.AxeMode, 0);
    EXPECT_FLOAT_EQ(Game.AxeClickTime, 0.0f);
    // An axe that hits nothing is not used up.
    EXPECT_EQ(Game.StockAxes, 2);
    EXPECT_EQ(CountDestroying(), 0);
    EXPECT_EQ(CountPlayedSound(9), 0);
  }
}

TEST_F(BonusesTest, DisarmClearsTheWholeAxe) {
  Game.AxeMode = 1;
  Game.AxeClickTime = 0.05f;
  Game.AxeFrame = 2;
  // Without this check, a strike that had never counted as running would satisfy the one after
  // DisarmAxe as well.
  ASSERT_TRUE(IsAxeStrikeRunning());
  DisarmAxe();
  EXPECT_EQ(Game.AxeMode, 0);
  EXPECT_FLOAT_EQ(Game.AxeClickTime, 0.0f);
  EXPECT_EQ(Game.AxeFrame, 0);
  EXPECT_FALSE(IsAxeStrikeRunning());
  // A new game starts with the axe disarmed.
  Game.AxeMode = 1;
  Game.AxeClickTime = 0.05f;
  ResetGameState();
  EXPECT_EQ(Game.AxeMode, 0);
  EXPECT_FALSE(IsAxeStrikeRunning());
}

// No fixture is needed, as the names do not depend on the state of the game. Kinds without a name
// give an empty string and not a null pointer, which EXPECT_STREQ would tell apart.
TEST(BonusNames, NamesByKind) {
  EXPECT_STREQ(BonusKindName(kBonusHouseRepair), "HOUSE REPAIR");
  EXPECT_STREQ(BonusKindName(kBonusScoreMultiplier), "SCORE MULTIPLIER");
  EXPECT_STREQ(BonusKindName(kBonusBomb), "BOMB");
  EXPECT_STREQ(BonusKindName(14), "");
  // The stock kinds have strings of their own with trailing spaces, and the comparison includes
  // these.
  EXPECT_STREQ(BonusKindName(kBonusStockFireLine), "FIRE LINE              ");
  EXPECT_STREQ(BonusKindName(kBonusStockBomb), "BOMB           ");
  EXPECT_STREQ(BonusKindName(-1), "");
  EXPECT_STREQ(BonusKindName(kBonusSpecialObject), "");
}

}  // namespace
