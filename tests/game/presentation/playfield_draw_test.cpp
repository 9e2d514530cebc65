// The playfield drawing into an 800 by 600 memory image: the piece picture table, the cut frame
// tables, the finishing and melting fades, the rainbow cycle, the wobble and oscillators, the level
// digits, the glints, the houses and the bonuses in flight.
#include <gtest/gtest.h>

#include <cmath>

#include "draw_test_support.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/bonuses.h"
#include "game/logic/plane_ops.h"
#include "game/presentation/board.h"
#include "game/presentation/playfield.h"
#include "game/presentation/playfield_draw.h"

namespace {

constexpr int kShapeT5 = 0;    // picture 60
constexpr int kShapeO4 = 144;  // four cells
constexpr int kShapeDigit3 = 171;
constexpr int kShapeFigure1 = 178;

class PlayfieldDrawTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    Strip(kImageFigures1, 16, 16, 5);
    Strip(kImageBonuses, 16, 16, 16);
  }
  Plane& plane() { return Game.Planes[0]; }
  PieceKey Put(int shape, int colour, int column, int row, int bonus = 0, int kind = kNoBonusKind) {
    EXPECT_TRUE(PlacePiece(plane(), kCellIce, shape, colour, column, row, false, bonus, kind));
    return MakePieceKey(0, column, row);
  }
  void Draw() {
    Clear();
    DrawPlane(&g, &plane(), 0);
  }
};

TEST_F(PlayfieldDrawTest, PiecePictureTable) {
  auto anchor = [](int kind, int shape, int colour, int bonus = 0, int bonusKind = kNoBonusKind) {
    PlaneCell cell{};
    cell.kind = kind;
    cell.shape = static_cast<uint16_t>(shape);
    cell.colour = static_cast<uint16_t>(colour);
    cell.bonus = static_cast<int16_t>(bonus);
    cell.bonusKind = static_cast<int16_t>(bonusKind);
    return PiecePictureOf(cell, 0);
  };
  struct Case {
    PiecePicture picture;
    int source;
    unsigned image;
    int cel;
    int icon;
  } cases[] = {
      {anchor(kCellIce, kShapeSingle, 3), kPieceImageCel, kImageFigures1, 3, -1},
      {anchor(kCellIce, 104, 1), kPieceImageCel, kImageFigures2, ShapeTable[104].picture * 5 + 1, -1},
      {anchor(kCellIce, 120, 4), kPieceImageCel, kImageFigures3, ShapeTable[120].picture * 5 + 4, -1},
      {anchor(kCellIce, kShapeO4, 2), kPieceTetromino, 0, ShapeTable[kShapeO4].picture * 5 + 2, -1},
      {anchor(kCellIce, kShapeT5, 0), kPiecePentomino, 0, 300, -1},
      {anchor(kCellSpecial, kShapeDigit3, 0), kPieceImageCel, kImageLevels, ShapeTable[kShapeDigit3].picture, -1},
      {anchor(kCellSpecial, kShapeFigure1, 0), kPieceImageCel, kImageMonsters, ShapeTable[kShapeFigure1].picture, -1},
      {anchor(kCellIce, kShapeT5, 2, 1, kBonusIceAxe), kPieceImageCel, kImageBonuses, 0, 2},
      {anchor(kCellIce, kShapeT5, 2, 1, kBonusBomb), kPieceImageCel, kImageBonuses, 0, 15},
      {anchor(kCellIce, kShapeT5, 2, 1, 15), kPieceImageCel, kImageBonuses, 0, 16},
      {anchor(kCellIce, kShapeT5, 2, 1, kNoBonusKind), kPieceImageCel, kImageBonuses, 0, -1},
      {anchor(kCellIce, kShapeCount, 0), kPieceNoPicture, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " cel " << c.cel);
    EXPECT_EQ(c.picture.source, c.source);
    if (c.source == kPieceImageCel) {
      EXPECT_EQ(c.picture.image, c.image);
    }
    EXPECT_EQ(c.picture.cel, c.cel);
    EXPECT_EQ(c.picture.iconCel, c.icon);
  }
}

TEST_F(PlayfieldDrawTest, FinishedPlaneFadesOutAndIsThenNotDrawn) {
  Put(kShapeSingle, 1, 3, 5);  // at (160, 150)
  const uint32_t colour = CelColour(kImageFigures1, 1);
  Draw();
  EXPECT_TRUE(Shows(160, 150, colour));
  plane().finishedTimer = 500;
  Draw();
  EXPECT_TRUE(PixelNear(160, 150, colour, 128)) << std::hex << Pixel(160, 150);
  EXPECT_FALSE(g.GetColorizeImages());  // colourising is off again after the fade
  plane().finishedTimer = 1001;
  Draw();
  EXPECT_EQ(Pixel(160, 150), kGround);
}

TEST_F(PlayfieldDrawTest, RainbowPieceCyclesThroughTheFiveColourCelsEvery100Ms) {
  Put(kShapeSingle, kRainbowColour, 3, 5);
  const int32_t clocks[] = {0, 99, 100, 250, 399, 400, 500, 1234};
  const int cels[] = {0, 0, 1, 2, 3, 4, 0, 2};
  for (size_t i = 0; i < std::size(clocks); ++i) {
    Game.ClockNowMsRounded = clocks[i];
    Draw();
    EXPECT_TRUE(Shows(160, 150, CelColour(kImageFigures1, cels[i]))) << "clock " << clocks[i];
  }
}

TEST_F(PlayfieldDrawTest, BonusPieceShowsItsIconAndAMeltingOneFadesOnlyItsIce) {
  // The icon cels are opaque and as big as the ice block: the icon shows on top.
  Put(kShapeSingle, 0, 3, 5, 1, kBonusFreeze);
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageBonuses, kBonusFreeze + 1)));
  // Melting half-way: the icon is drawn unfaded over the ice, and the ice alone fades.
  plane().cells[5][3].meltTimer = 500;
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageBonuses, kBonusFreeze + 1)));
  plane().cells[5][3].bonusKind = kNoBonusKind;  // no icon: the faded ice shows
  Draw();
  EXPECT_TRUE(PixelNear(160, 150, CelColour(kImageBonuses, 0), 128)) << std::hex << Pixel(160, 150);
  // Kind 15 would show cel 16 of the 16-cel strip: outside its frames it draws nothing, and the
  // ice shows alone. A cell whose shape lies outside the table has no picture at all.
  plane().cells[5][3].meltTimer = 0;
  plane().cells[5][3].bonusKind = 15;
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageBonuses, 0)));
  plane().cells[5][3].bonus = 0;
  plane().cells[5][3].shape = kShapeCount + 7;
  Draw();
  EXPECT_EQ(PaintedRows(160), 0);
  plane().cells[5][3].bonus = 1;
  plane().cells[5][3].shape = kShapeSingle;
  // A bonus piece above y -20 is not drawn yet.
  plane().cells[5][3].meltTimer = 0;
  plane().scroll = -8.5f;  // row 5 at y -20 - 10
  Draw();
  EXPECT_EQ(PaintedRows(160), 0);
}

TEST_F(PlayfieldDrawTest, SelectedPiecesWobbleAndOscillatingPiecesShake) {
  const PieceKey key = Put(kShapeSingle, 2, 3, 5);
  Game.SelectedKey = key;
  Game.ClockNowMsRounded = 157;  // sin(1.57) is almost 1: dx -2, dy +3
  float dx = 0.0f, dy = 0.0f;
  SelectionWobble(157, &dx, &dy);
  EXPECT_NEAR(dx, -2.0f, 0.001f);
  EXPECT_NEAR(dy, 3.0f, 0.001f);
  Draw();
  // The 16-pixel cel spans x 150..165 and y 145..160 (from 152..167 and 142..157 without wobble).
  EXPECT_TRUE(Shows(150, 145, CelColour(kImageFigures1, 2)));
  EXPECT_EQ(Pixel(150, 144), kGround);
  EXPECT_EQ(Pixel(166, 150), kGround);
  EXPECT_FLOAT_EQ(Game.SelectedOffsetX, dx);
  EXPECT_FLOAT_EQ(Game.SelectedOffsetY, dy);

  Game.SelectedKey = kNoPiece;
  ASSERT_TRUE(StartOscillator(12, 6.0f, 0.0f, 0.0f));
  UpdateOscillators(0.0f);
  plane().cells[5][3].oscillator = 12;
  const float shake = OscillatorValue(12);
  Draw();
  const int top = static_cast<int>(150.0f + shake + 0.5f) - 8;
  EXPECT_TRUE(Shows(160, top, CelColour(kImageFigures1, 2)));
  EXPECT_EQ(Pixel(160, top - 1), kGround);
}

TEST_F(PlayfieldDrawTest, FiveAndFourCellPiecesDrawFromTheirCutFrames) {
  Strip(kImageFigures5, 12, 12, kPentominoFrames);
  Strip(kImageFigures4, 12, 12, kTetrominoFrames);
  CutPentominoFrames();
  CutTetrominoFrames();
  EXPECT_EQ(app.imageTable[kImageFigures5].image, nullptr);
  EXPECT_EQ(app.imageTable[kImageFigures4].image, nullptr);
  EXPECT_EQ(PentominoFrameTable.offsetX, -6);
  Put(kShapeT5, 3, 3, 5);
  Put(kShapeO4, 1, 7, 10);
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageFigures5, 303)));
  EXPECT_TRUE(Shows(240, 250, CelColour(kImageFigures4, ShapeTable[kShapeO4].picture * 5 + 1)));
  EXPECT_EQ(DrawPentominoFrame(&g, kPentominoFrames, 0, 0), 0);

  // A strip of another layout is not cut, and five-cell pieces then draw nothing.
  Strip(kImageFigures5, 12, 12, kPentominoFrames - 1);
  CutPentominoFrames();
  EXPECT_NE(app.imageTable[kImageFigures5].image, nullptr);
  EXPECT_EQ(DrawPentominoFrame(&g, 0, 0, 0), 0);
  Draw();
  EXPECT_EQ(Pixel(160, 150), kGround);
}

TEST_F(PlayfieldDrawTest, FramesCutAheadFromTheSameStripAreTakenAsTheCut) {
  Strip(kImageFigures5, 12, 12, kPentominoFrames);
  Frost::MemoryImage* strip = app.imageTable[kImageFigures5].image;
  std::vector<Frost::MemoryImage*> ahead = CutPieceFramesAhead(&app, kImageFigures5, strip);
  ASSERT_EQ(ahead.size(), static_cast<size_t>(kPentominoFrames));
  EXPECT_TRUE(CutPieceFramesAhead(&app, kImageFigures1, strip).empty());  // a row that is not cut
  const std::vector<Frost::MemoryImage*> kept = ahead;
  app.KeepFramesCutAhead(kImageFigures5, strip, std::move(ahead));
  CutPentominoFrames();
  for (int i = 0; i < kPentominoFrames; ++i) ASSERT_EQ(PentominoFrameTable.frames[i], kept[i]) << i;
  Put(kShapeT5, 3, 3, 5);
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageFigures5, 303)));

  // Frames kept for another image of the row are dropped, and the strip in the entry is cut.
  Strip(kImageFigures5, 12, 12, kPentominoFrames);
  Frost::MemoryImage other(nullptr);
  app.KeepFramesCutAhead(kImageFigures5, &other, CutPieceFramesAhead(&app, kImageFigures5, app.imageTable[kImageFigures5].image));
  CutPentominoFrames();
  EXPECT_TRUE(app.TakeFramesCutAhead(kImageFigures5, &other).empty());
  Draw();
  EXPECT_TRUE(Shows(160, 150, CelColour(kImageFigures5, 303)));
}

TEST_F(PlayfieldDrawTest, LevelDigitsOfQuestAndArcade) {
  Strip(kImageDigits, 4, 4, 13);  // centre offset (-2, -2)
  auto digitAt = [&](int x, int y) {
    for (int cel = 0; cel < 13; ++cel) {
      if (Shows(x, y, CelColour(kImageDigits, cel))) return cel;
    }
    return -1;
  };
  Game.GameMode = kModeQuest;
  Game.LocationNumber = 2;
  Game.StageNumber = 5;
  Clear();
  DrawLevelDigits(&g, 400, 300);
  EXPECT_EQ(digitAt(378, 300), 2);
  EXPECT_EQ(digitAt(400, 300), 10);
  EXPECT_EQ(digitAt(424, 300), 5);
  EXPECT_EQ(digitAt(350, 300), -1);  // no tens of the location

  Game.LocationNumber = 12;
  Game.StageNumber = 14;
  Clear();
  DrawLevelDigits(&g, 400, 300);
  EXPECT_EQ(digitAt(350, 300), 1);
  EXPECT_EQ(digitAt(378, 300), 2);
  EXPECT_EQ(digitAt(424, 300), 1);
  EXPECT_EQ(digitAt(453, 300), 4);

  Game.GameMode = kModeArcade;
  Game.LevelIndex = 12;
  Clear();
  DrawLevelDigits(&g, 400, 300);
  EXPECT_EQ(digitAt(388, 300), 1);
  EXPECT_EQ(digitAt(416, 300), 2);
  Game.LevelIndex = 7;
  ImageDrawScale = 2.0f;  // offsets grow with the drawing's scale
  Clear();
  DrawLevelDigits(&g, 400, 300);
  ImageDrawScale = 1.0f;
  EXPECT_EQ(digitAt(404, 300), 7);

  // A special object on the plane carries the digits at its position.
  Game.GameMode = kModeQuest;
  Game.LocationNumber = 3;
  Game.StageNumber = 1;
  Strip(kImageLevels, 16, 16, 10);
  ASSERT_TRUE(PlacePiece(plane(), kCellSpecial, kShapeDigit3, 0, 3, 5, false, 0, kNoBonusKind));
  Draw();
  EXPECT_EQ(digitAt(160, 150), 10);
  EXPECT_EQ(digitAt(138, 150), 3);
  EXPECT_TRUE(Shows(153, 144, CelColour(kImageLevels, ShapeTable[kShapeDigit3].picture)));  // under the digits
  EXPECT_EQ(digitAt(184, 150), 1);
}

TEST_F(PlayfieldDrawTest, GlintBandCels) {
  struct Case {
    float d;
    int cel;
  } cases[] = {{-2.0f, -1}, {-1.0f, -1}, {-0.5f, 3}, {0.0f, 2}, {0.99f, 2}, {1.0f, 1}, {1.99f, 1}, {2.0f, -1}};
  for (const Case& c : cases) EXPECT_EQ(GlintCel(c.d), c.cel) << c.d;
  EXPECT_EQ(MeltAlpha(0), 255);
  EXPECT_EQ(MeltAlpha(500), 128);
  EXPECT_EQ(MeltAlpha(1200), 0);
}

TEST_F(PlayfieldDrawTest, AutoHelpGlintStaysInsideThePlaneAndSkipsFinishedPlanes) {
  Strip(kImageGlint, 8, 8, 4);
  Strip(kImageHelpPointer, 6, 6, 1);
  // A one-cell piece in column 0; a stray cell with its key at the end of the row above stands
  // where an unclamped window (column -1 of the anchor's row) would reach.
  const PieceKey key = Put(kShapeSingle, 0, 0, 1);
  plane().cells[0][kPlaneColumns - 1] = plane().cells[1][0];
  Game.AutoHelpPulse = 0.5f;  // d = -0.5 at the anchor: cel 3
  DrawAutoHelpGlint(&g, key);
  EXPECT_NE(Pixel(100, 70), kGround);
  EXPECT_EQ(PaintedRows(100 + 20 * (kPlaneColumns - 1)), 0);
  Clear();
  plane().finishedTimer = 1;
  DrawAutoHelpGlint(&g, key);
  EXPECT_EQ(Pixel(100, 70), kGround);
  // Keys of no plane draw nothing.
  DrawAutoHelpGlint(&g, MakePieceKey(0, 0, 1) | 4 << 24);
  DrawAutoHelpPointer(&g, kNoPiece);
  plane().finishedTimer = 0;
  DrawAutoHelpPointer(&g, key);
  EXPECT_TRUE(Shows(100, 70, CelColour(kImageHelpPointer, 0)));
}

TEST_F(PlayfieldDrawTest, HousesAndTheirCharacters) {
  Strip(kImageHouses0, 10, 10, 6);
  Strip(kImageHouses1, 10, 10, 6);
  Strip(kImageCharacters, 4, 4, 98);
  Frost::Board board(&app);
  Game.HousesLeft = 1;  // house 2 is destroyed
  Game.Houses[0].frame = 7;
  board.DrawHouses(&g);
  board.DrawHouseCharacters(&g);
  EXPECT_TRUE(Shows(525, 525, CelColour(kImageHouses0, 4)));
  EXPECT_TRUE(Shows(400, 525, CelColour(kImageHouses0, 0)));
  EXPECT_TRUE(Shows(275, 525, CelColour(kImageHouses0, 3)));
  EXPECT_TRUE(Shows(525, 565, CelColour(kImageCharacters, 7)));
  EXPECT_TRUE(Shows(400, 565, CelColour(kImageCharacters, 0)));
  EXPECT_TRUE(Shows(275, 565, CelColour(kImageCharacters, 50)));
  // While the level end's wipe leaves the houses' line uncovered, the other house strip shows.
  Game.LevelEndTime = 1000;
  app.revealHeight = 400;
  board.DrawHouses(&g);
  EXPECT_TRUE(Shows(400, 525, CelColour(kImageHouses1, 0)));
}

TEST_F(PlayfieldDrawTest, FlyingBonusIconsByKind) {
  struct Case {
    int kind;
    int cel;
  } cases[] = {{kBonusIceAxe, 2}, {kBonusBomb, 15}, {kBonusStockFireLine, 3}, {kBonusStockBomb, 15}};
  for (const Case& c : cases) {
    std::memset(Game.ActiveBonuses, 0, sizeof Game.ActiveBonuses);
    ActiveBonus& entry = Game.ActiveBonuses[3];
    entry.stage = 2;
    entry.kind = c.kind;
    entry.x = 300.4f;
    entry.y = 200.6f;
    entry.alpha = 1.0f;
    entry.scale = 1.0f;
    Clear();
    DrawFlyingBonusIcons(&g);
    EXPECT_TRUE(Shows(300, 201, CelColour(kImageBonuses, c.cel))) << "kind " << c.kind;
    EXPECT_EQ(ImageDrawScale, 1.0f);
  }
  Game.ActiveBonuses[3].stage = 0;  // a free entry is not drawn
  Clear();
  DrawFlyingBonusIcons(&g);
  EXPECT_EQ(Pixel(300, 201), kGround);
}

}  // namespace
