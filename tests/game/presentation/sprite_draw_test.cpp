// Sprites and flying texts drawn: frames, colour and alpha, additive mode, start delays and the
// texts centred on their position.
#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/presentation/sprite_draw.h"

namespace {

class SpriteDrawTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    Strip(kImageStarFirst, 8, 8, 4);
  }
  SpriteSlot& Sprite(float x, float y, int frame) {
    SpriteSlot& s = SpritePool[7];
    s = SpriteSlot{};
    s.active = 1;
    s.image = kImageStarFirst;
    s.x = x;
    s.y = y;
    s.frame = frame;
    s.red = s.green = s.blue = 255;
    s.alpha = 1.0f;
    s.scale = 1.0f;
    return s;
  }
};

TEST_F(SpriteDrawTest, SpritesShowTheirFrameColourAndAlpha) {
  SpriteSlot& s = Sprite(200.7f, 100.2f, 2);
  DrawSprites(&g);
  EXPECT_TRUE(Shows(200, 100, CelColour(kImageStarFirst, 2)));
  EXPECT_TRUE(Shows(196, 96, CelColour(kImageStarFirst, 2)));  // truncated to (200, 100), centred
  EXPECT_EQ(Pixel(195, 96), kGround);

  // Half transparent and tinted red: only the red channel of the cel remains, at half strength.
  s.alpha = 0.5f;
  s.green = s.blue = 0;
  Clear();
  DrawSprites(&g);
  EXPECT_TRUE(PixelNear(200, 100, CelColour(kImageStarFirst, 2) & 0xFFFF0000u, 128));
  EXPECT_FALSE(g.GetColorizeImages());

  // Additive over a grey ground.
  s = Sprite(200.0f, 100.0f, 0);
  s.additive = 1;
  g.SetColor(Color(40, 40, 40));
  g.FillRect(0, 0, kWidth, kHeight);
  DrawSprites(&g);
  const uint32_t c = CelColour(kImageStarFirst, 0);
  const uint32_t sum = 0xFF000000u | std::min(255u, ((c >> 16) & 0xFF) + 40) << 16 |
                       std::min(255u, ((c >> 8) & 0xFF) + 40) << 8 | std::min(255u, (c & 0xFF) + 40);
  EXPECT_TRUE(PixelNear(200, 100, sum)) << std::hex << Pixel(200, 100);
  EXPECT_EQ(g.GetDrawMode(), kDrawNormal);

  // A sprite whose start delay runs is not drawn.
  s = Sprite(300.0f, 100.0f, 1);
  s.startDelay = 0.1f;
  Clear();
  DrawSprites(&g);
  EXPECT_EQ(PaintedRows(300), 0);
}

TEST_F(SpriteDrawTest, FlyingTextsAreCentredAndFade) {
  InstallFonts();
  ASSERT_EQ(SpawnFlyingText(3, "+250", 1.0f, 300.6f, 200.9f, 0, 0, 255, 255, 0, 0.5f, 0, 0, 0, 0, 0, 0.0f), 1);
  ASSERT_EQ(SpawnFlyingText(4, "later", 1.0f, 300, 200, 0, 0, 255, 255, 255, 1.0f, 0, 0, 0, 0, 0, 0.5f), 1);
  ASSERT_EQ(SpawnFlyingText(4, "", 1.0f, 300, 200, 0, 0, 255, 255, 255, 1.0f, 0, 0, 0, 0, 0, 0.0f), 1);
  ASSERT_EQ(SpawnFlyingText(4, "gone", 1.0f, 300, 200, 0, 0, 255, 255, 255, -0.1f, 0, 0, 0, 0, 0, 0.0f), 1);
  DrawFlyingTexts(&g);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "+250");
  EXPECT_EQ(texts[0].x, 280);  // 300.6 - 40 / 2, truncated
  EXPECT_EQ(texts[0].y, 200);
  EXPECT_EQ(texts[0].color, Color(255, 255, 0, 128));
  ClearFlyingTexts();
}

}  // namespace
