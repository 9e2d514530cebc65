// Clicks, matching, combos, the flight of points to the score and the cleared-plane test.
#include "game/logic/bonus_effects.h"
#include "game/logic/scoring.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "scoring_fixture.h"

namespace rules_test {
namespace {

// Drives the rules with clicks on small hand-built planes and reads the outcome back from global
// state. A match marks its pieces as dying and launches flying texts that carry the points; the
// score changes when LandAllTexts lets them arrive, or at once if the text pool is full. Since
// Game, Profile and the pools are shared globals, tests that run several cases call SetUp again
// between them. The last tests skip the clicks and call CheckPlaneCleared on a prepared plane.
class ScoringTest : public RulesTest {
 protected:
  static void Click(int plane, int column, int row) { ClickPlaneCell(Game.Planes[plane], plane, column, row); }
  // Looks at the cell the key names and takes a running destroyTimer as proof of a match. A key
  // that does not decode counts as not dying.
  static bool Dying(int plane, PieceKey key) {
    DecodedKey k;
    return DecodePieceKey(key, &k) && Game.Planes[plane].cells[k.row][k.column].destroyTimer != 0;
  }
};

TEST_F(ScoringTest, ClickSequences) {
  Plane& p = Game.Planes[0];
  const PieceKey a = Place(0, kI2, 1, 2, 10);
  const PieceKey b = Place(0, kI2v, 1, 6, 10);
  const PieceKey o4 = Place(0, kO4, 1, 2, 15);
  const PieceKey bonus = Place(0, kI2, 1, 6, 15, 1, 1);

  Click(0, 3, 10);  // any cell of the piece selects it
  EXPECT_EQ(Game.SelectedKey, a);
  EXPECT_EQ(p.effects.GlowActive, 1);
  EXPECT_FLOAT_EQ(p.effects.GlowStart, 6.0f);
  EXPECT_FLOAT_EQ(p.effects.GlowEnd, 30.0f);
  Click(0, 2, 10);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);  // deselected

  Click(0, 2, 10);
  Click(0, 2, 15);  // another base shape
  EXPECT_EQ(Game.SelectedKey, o4);
  EXPECT_EQ(Game.SecondKey, kNoPiece);
  Click(0, 6, 15);  // a bonus piece while an ordinary one is selected
  EXPECT_EQ(Game.SelectedKey, bonus);
  // Both pieces are kI2 in colour 1, so their bonus status alone keeps this click from being a
  // match.
  Click(0, 2, 10);  // and the reverse
  EXPECT_EQ(Game.SelectedKey, a);

  Click(0, 0, 0);  // an empty cell asks for a soft drop and keeps the selection
  EXPECT_EQ(p.softDrop, 1);
  EXPECT_EQ(Game.SelectedKey, a);

  // Non-zero values set before the match, so that the checks below can tell a cleared scrollDelay
  // and a copied BackwardTime from the zeroes left by SetUp.
  p.scrollDelay = 4.0f;
  Game.BackwardTime = 0.3f;
  Click(0, 6, 11);  // same base shape in another orientation: a match
  EXPECT_TRUE(Dying(0, a));
  EXPECT_TRUE(Dying(0, b));
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
  EXPECT_EQ(Game.SecondKey, kNoPiece);
  EXPECT_FLOAT_EQ(p.scrollDelay, 0.0f);
  EXPECT_FLOAT_EQ(p.backwardTime, 0.3f);
  EXPECT_EQ(CountPlayedSound(9), 1);
  // The pair earns ScorePerOneColorPiece once, 20 in all and not 20 per piece, because both
  // colours are 1.
  EXPECT_EQ(TextPointsInFlight(), 20);

  // Pieces that are dying can no longer be clicked.
  Click(0, 2, 10);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
}

TEST_F(ScoringTest, ClicksAcrossPlanes) {
  for (int diffPlanes : {0, 1}) {
    SCOPED_TRACE(diffPlanes);
    // Clears the pieces and selection of the previous pass. It leaves plane 0 as the one active
    // plane, so plane 1 has to be set up again after it.
    SetUp();
    Game.CanUseDiffPlanes = diffPlanes;
    Game.DeleteIsolated = 1;
    Game.BackwardTime = 0.25f;
    SetupPlane(1, true);
    const PieceKey a = Place(0, kI2, 1, 2, 10);
    Place(0, kShapeSingle, 0, 2, 11);  // touches a only: melts once a is gone
    const PieceKey f = Place(1, kI2, 1, 3, 10);
    Click(0, 2, 10);
    Click(1, 3, 10);
    if (!diffPlanes) {
      EXPECT_EQ(Game.SelectedKey, f);  // the selection only moves there
      EXPECT_FALSE(Dying(0, a));
      EXPECT_FALSE(Dying(1, f));
      continue;
    }
    EXPECT_TRUE(Dying(0, a));
    EXPECT_TRUE(Dying(1, f));
    EXPECT_EQ(Game.SelectedKey, kNoPiece);
    // The after-match steps ran on both planes.
    EXPECT_FLOAT_EQ(Game.Planes[0].backwardTime, 0.25f);
    EXPECT_FLOAT_EQ(Game.Planes[1].backwardTime, 0.25f);
    // The single cell lies right below a's anchor at row 10. With DeleteIsolated on, losing that
    // neighbour starts its melt within the same click.
    EXPECT_EQ(Game.Planes[0].cells[11][2].meltTimer, 1);
  }
}

TEST_F(ScoringTest, AxeModeAndUnselectableBonusPieces) {
  const PieceKey a = Place(0, kI2, 1, 2, 10);
  Place(0, kI2, 1, 6, 15, 1, 1);
  Game.AxeMode = 1;
  Click(0, 2, 10);
  EXPECT_EQ(Game.SelectedKey, a);
  // A non-zero time marks the strike as begun; the next click is ignored because of it.
  EXPECT_FLOAT_EQ(Game.AxeClickTime, 0.001f);
  EXPECT_TRUE(GameServiceCalls().sounds.empty());
  Click(0, 6, 15);  // a strike is under way
  EXPECT_EQ(Game.SelectedKey, a);

  // AxeClickTime is still 0.001 here, but with AxeMode off it no longer blocks clicks. The bonus
  // piece is refused as a selection, and the click also drops a.
  Game.AxeMode = 0;
  Game.CanSelectBonus = 0;
  Click(0, 6, 15);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
}

TEST_F(ScoringTest, ComboGrowth) {
  struct Pair {
    int shape, colourA, colourB;
  };
  // combos holds the expected combo after each pair, counted from the 1 that SetUp leaves. A pair
  // of one colour adds 1, or the growth values that apply in its place: same colour and shape as
  // the last match gives 2, then 2 + 2 + 3 = 7, then 12. A pair of two colours resets the combo to
  // 1, unless one of them is the rainbow. In the last case growColour is 0, and the second pair
  // gains just 1 although its shape repeats and growType is 3.
  struct Case {
    const char* name;
    int growColour, growType;
    Pair pairs[3];
    int combos[3];
  } cases[] = {
      {"same colour and shape", 2, 3, {{kI2, 1, 1}, {kI2, 1, 1}, {kI2, 1, 1}}, {2, 7, 12}},
      {"first pair of base shape 0", 2, 3, {{kT5, 1, 1}, {kT5, 2, 2}, {kI2, 2, 2}}, {2, 5, 7}},
      {"same colour, other shape", 2, 3, {{kI2, 1, 1}, {kO4, 1, 1}, {kX5, 1, 1}}, {2, 4, 6}},
      {"rainbow pairs with any colour", 2, 3, {{kI2, 1, kRainbowColour}, {kI2, kRainbowColour, 4}, {kI2, 3, 1}},
       {2, 5, 1}},
      {"growth values off", 0, 3, {{kI2, 1, 1}, {kI2, 1, 1}, {kI2, 2, 4}}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Wider than the default 10 columns, because the five-cell shapes placed at column 9 also
    // reach column 10.
    SetupPlane(0, true, 15, 20);
    Game.ComboGrowSameColor = c.growColour;
    Game.ComboGrowSameType = c.growType;
    for (int i = 0; i < 3; ++i) {
      const Pair& pair = c.pairs[i];
      Place(0, pair.shape, pair.colourA, 2, 3 + 6 * i);
      Place(0, pair.shape, pair.colourB, 9, 3 + 6 * i);
      Click(0, 2, 3 + 6 * i);
      Click(0, 9, 3 + 6 * i);
      EXPECT_EQ(Game.Combo, c.combos[i]) << "pair " << i;
    }
  }
}

TEST_F(ScoringTest, ComboLabelsNameTheGrowth) {
  Game.ComboGrowSameColor = 2;
  Game.ComboGrowSameType = 3;
  for (int i = 0; i < 2; ++i) {
    Place(0, kI2, 1, 2, 3 + 6 * i);
    Place(0, kI2, 1, 6, 3 + 6 * i);
    Click(0, 2, 3 + 6 * i);
    Click(0, 6, 3 + 6 * i);
  }
  // The second pair lifts the combo from 2 to 7. The first label shows the growth, 2 + 3 = 5,
  // while the text measured for the position shows the new combo.
  const char* expected[] = {"X5", "SHAPE", "COLOR", "COMBO"};
  for (int k = 0; k < 4; ++k) {
    // The labels use the four reserved slots, 28 to 31, and carry no points, so they add nothing
    // to the score on landing.
    const FlyingText& t = FlyingTextPool[28 + k];
    EXPECT_STREQ(t.text, expected[k]);
    EXPECT_EQ(t.reserved, 1);
    EXPECT_EQ(t.points, 0);
    EXPECT_FLOAT_EQ(t.x, 110.0f);  // 100 + half the width of "x7"
    EXPECT_FLOAT_EQ(t.y, 95.0f + 25.0f * k);
  }
  ASSERT_FALSE(GameServiceCalls().widthTexts.empty());
  EXPECT_EQ(GameServiceCalls().widthTexts.back(), "x7");
}

TEST_F(ScoringTest, MultiplierAndComboApplyOnArrival) {
  struct Case {
    const char* name;
    int comboAtMatch, multiplierAtMatch, comboAtArrival, multiplierAtArrival;
    int score;
  } cases[] = {
      {"nothing runs: straight to the score", 1, 0, 5, 0, 20},
      {"combo in force on arrival", 3, 0, 5, 0, 100},
      {"combo gone before arrival", 3, 0, 1, 0, 20},
      {"multiplier", 1, 1, 1, 1, 40},
      {"multiplier and combo", 3, 1, 3, 1, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Bonus pieces pair without touching the combo.
    Place(0, kI2, 1, 2, 10, 1, 1);
    Place(0, kI2, 3, 6, 10, 1, 1);
    // Set after placing and before the clicks: the match decides from these values whether the
    // text heads for the multiplier display.
    Game.Combo = c.comboAtMatch;
    Game.ScoreMultiplierTime = c.multiplierAtMatch ? 10.0f : 0.0f;
    Click(0, 2, 10);
    Click(0, 6, 10);
    ASSERT_EQ(TextPointsInFlight(), 20);
    // Changed while the text is in flight, since the factors are read on arrival. A match at combo
    // 3 that lands at combo 5 gives 20 x 5 = 100.
    Game.Combo = c.comboAtArrival;
    Game.ScoreMultiplierTime = c.multiplierAtArrival ? 10.0f : 0.0f;
    LandAllTexts();
    EXPECT_EQ(Game.Score, c.score);
    EXPECT_EQ(Game.LevelPoints, c.score);
    // The detour needs a combo or multiplier both at the match and on arrival. In the first case
    // the combo is 5 on arrival but was 1 at the match, so the 20 points stay as they are.
    const bool viaDisplay = (c.comboAtMatch > 1 || c.multiplierAtMatch) &&
                            (c.comboAtArrival > 1 || c.multiplierAtArrival);
    EXPECT_EQ(Game.MultiplierPulseTime, viaDisplay ? 0.5f : 0.0f);
    EXPECT_EQ(Game.BestComboInGame, c.comboAtArrival > 1 && viaDisplay ? c.comboAtArrival : 0);
    EXPECT_EQ(Profile.bestCombo, Game.BestComboInGame);
  }
}

TEST_F(ScoringTest, FastAndLevelFactorsWithSaturation) {
  Plane& p = Game.Planes[0];
  // The plane runs above its base speed, which brings in ScoreFastFactor. Two different colours
  // earn ScorePerPiece, and arcade mode multiplies by the stage: 10 x 4 x 3 = 120.
  p.baseSpeed = 0.5f;
  p.speed = 1.0f;
  Game.ScoreFastFactor = 4;
  Game.GameMode = kModeArcade;
  Game.StageNumber = 3;
  Place(0, kI2, 1, 2, 10);
  Place(0, kI2, 2, 6, 10);
  Click(0, 2, 10);
  Click(0, 6, 10);
  EXPECT_EQ(TextPointsInFlight(), 10 * 4 * 3);

  // Points beyond the int32 range stop at its maximum, and so does the score.
  SetUp();
  // 10000 x 1000 x 255 is 2,550,000,000, above the int32 maximum of 2,147,483,647.
  Game.ScorePerOneColorPiece = 10000;
  Game.ScoreFastFactor = 1000;
  Game.GameMode = kModeArcade;
  Game.StageNumber = 255;
  Game.Planes[0].speed = 1.0f;
  Place(0, kI2, 1, 2, 10);
  Place(0, kI2, 1, 6, 10);
  Click(0, 2, 10);
  Click(0, 6, 10);
  EXPECT_EQ(TextPointsInFlight(), INT_MAX);
  LandAllTexts();  // arrives with combo 2
  EXPECT_EQ(Game.Score, INT_MAX);
  AddScore(5, 0);
  EXPECT_EQ(Game.Score, INT_MAX);
}

TEST_F(ScoringTest, AFullPoolCreditsThePointsAtOnce) {
  // Fills the 28 ordinary slots with texts that last long enough to stay busy throughout the test.
  for (int i = 0; i < 28; ++i) SpawnFlyingText(0, "busy", 10.0f, 0, 0, 0, 0, 255, 255, 255, 1, 0, 0, 0, 0, 0, 0);
  for (unsigned s = 28; s < 32; ++s) {
    SpawnFlyingTextAt(s, 0, "", 1.0f, 0, 0, 0, 0, 255, 255, 255, 1, 0, 0, 0, 0, 0, 0);
    FlyingTextPool[s].active = 0;  // reserved slots stay closed to SpawnFlyingText
  }
  SpawnScoreText(100, 100, 50, 1, 0);
  EXPECT_EQ(Game.Score, 50);
  Game.Combo = 3;
  SpawnScoreText(100, 100, 50, 1, 0);  // with the combo: multiplied, and the product lands too
  EXPECT_EQ(Game.Score, 50 + 150);
  EXPECT_EQ(Game.LevelBestCombo, 3);
}

TEST_F(ScoringTest, APlaneWithOneOfEachShapeIsCleared) {
  Plane& p = SetupPlane(0, true, 15, 45);
  Game.ScorePerPieceMeltEndLevel = 5;
  Game.LocationNumber = 2;
  // Three columns and seven rows of pieces, five cells apart like the 5 x 5 masks, so that no two
  // overlap.
  for (int b = 0; b < kBaseShapeCount; ++b) Place(0, BaseShapeIndex(b), b % 5, 2 + 5 * (b % 3), 2 + 5 * (b / 3));
  const PieceKey bonus1 = Place(0, kShapeSingle, 0, 2, 37, 1, 3);
  Place(0, kShapeSingle, 0, 7, 37, 1, 4);
  p.effects.BurnActive = 1;
  EXPECT_EQ(CountBonusPieces(p), 2);
  // Each ordinary shape occurs once, but two bonus pieces could still be paired and hold the clear
  // back. One left over does not.
  EXPECT_EQ(CheckPlaneCleared(p, 0), 0);
  EXPECT_EQ(p.finishedTimer, 0);

  RemovePiece(p, bonus1);
  EXPECT_EQ(CheckPlaneCleared(p, 0), 1);
  EXPECT_EQ(p.finishedTimer, 1);
  EXPECT_EQ(p.effects.BurnActive, 0);
  // 21 shapes and one bonus piece make 22 anchors, each worth 5 x 2 = 10.
  EXPECT_EQ(TextPointsInFlight(), 22 * 10);  // every remaining anchor, times location 2
  EXPECT_GT(CountSprites(113), 0);
  EXPECT_EQ(CheckPlaneCleared(p, 1), 0);  // already finished

  // A second piece of one base shape keeps the plane going; forcing clears it anyway.
  SetUp();
  Plane& q = SetupPlane(0, true, 15, 45);
  Place(0, kI2, 0, 2, 2);
  Place(0, kI2v, 0, 7, 2);
  EXPECT_EQ(CheckPlaneCleared(q, 0), 0);
  EXPECT_EQ(CheckPlaneCleared(q, 1), 1);
}

TEST_F(ScoringTest, PiecesAboveTheScreenTopGiveNoEndMelt) {
  Plane& p = SetupPlane(0, true, 15, 45);
  Game.ScorePerPieceMeltEndLevel = 5;
  Place(0, kShapeSingle, 0, 2, 2);   // drawn at y 50 + (2 - 10) x 20 = -110
  Place(0, kShapeSingle, 0, 2, 9);   // y 30
  Place(0, kShapeSingle, 0, 2, 10);  // y 50: counts
  Place(0, kO4, 0, 8, 20);
  p.scroll = -10.0f;
  // Forced, because the three equal singles would otherwise keep the plane going.
  EXPECT_EQ(CheckPlaneCleared(p, 1), 1);
  EXPECT_EQ(TextPointsInFlight(), 2 * 5);
  // Points go by piece, but sprites go by cell: one for the single at row 10 and four for kO4.
  EXPECT_EQ(CountSprites(113), 1 + 4);
}

}  // namespace
}  // namespace rules_test
