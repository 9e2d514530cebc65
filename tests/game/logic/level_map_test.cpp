// The level map's points and the lookup of the point under the pointer.
#include "game/logic/level_map.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelMapTest, SixtyThreePointsInsideTheMap) {
  ASSERT_EQ(CountLevelMapPoints(), 63);
  for (int i = 0; i < 63; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(LevelMapPoints[i].x, 0);
    EXPECT_LT(LevelMapPoints[i].x, 800);
    EXPECT_GE(LevelMapPoints[i].y, 20);
    EXPECT_LT(LevelMapPoints[i].y, 580);
    // Each point is its own nearest point, so every level can be picked.
    EXPECT_EQ(FindLevelMapPoint(LevelMapPoints[i].x, LevelMapPoints[i].y), i);
  }
}

TEST(LevelMapTest, PicksWithinTwentyPixels) {
  const LevelMapPoint first = LevelMapPoints[0];
  EXPECT_EQ(FindLevelMapPoint(first.x - 20, first.y), 0);  // 20 px straight away still picks
  EXPECT_EQ(FindLevelMapPoint(first.x - 21, first.y), -1);
  EXPECT_EQ(FindLevelMapPoint(first.x, first.y + 20), 0);
  EXPECT_EQ(FindLevelMapPoint(first.x - 12, first.y + 16), 0);  // 12-16-20
  EXPECT_EQ(FindLevelMapPoint(0, 0), -1);
  EXPECT_EQ(FindLevelMapPoint(-2147483647, 2147483647), -1);
}

TEST(LevelMapTest, EqualDistancesGoToTheFirstPoint) {
  // (116, 493) lies at squared distance 360 from both point 3 (110, 511) and point 4 (134, 499).
  EXPECT_EQ(FindLevelMapPoint(116, 493), 3);
  EXPECT_EQ(FindLevelMapPoint(117, 493), 4);
}

}  // namespace
