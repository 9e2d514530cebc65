// The renderer on the recording device: caps and formats, the frame bracket, untextured
// primitives, the polygon clipper, result checks and the matrix.
#include <cmath>
#include <numbers>

#include "framework/d3d/d3d_fixture.h"
#include "support/planned_failures.h"

namespace Frost {
namespace {

// Limits and format bits are read back after each start. With nothing reported, width and height
// limits all become 64 and the aspect 1. A reported minimum of 0 becomes 1, a maximum of 2048 is
// cut to 1024, and an aspect of 0 beside real limits becomes 65536.
TEST_F(RendererTest, CapsAreNormalisedAndPal8NeedsAlphaPalettes) {
  struct Case {
    // minW and maxW each serve for width and height alike.
    dd::DWORD minW, maxW, aspect, textureCaps;
    TextureLimitValues expected;
    bool pal8;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {64, 64, 64, 64, 1}, false},                                 // no limits reported
      {0, 2048, 0, 0, {1, 1, 1024, 1024, 65536}, false},                        // clamped, aspect 0
      {8, 512, 8, d3d::D3DPTEXTURECAPS_ALPHAPALETTE, {8, 8, 512, 512, 8}, true},
  };
  for (const Case& c : cases) {
    d3d::DeviceConfig config;
    config.minTextureWidth = config.minTextureHeight = c.minW;
    config.maxTextureWidth = config.maxTextureHeight = c.maxW;
    config.maxTextureAspectRatio = c.aspect;
    config.textureCaps = c.textureCaps;
    // The palette format is offered in every case, so only the alpha palette cap decides whether
    // its bit is set.
    config.textureFormats.push_back(d3d::Pal8Format());
    // The previous case's renderer goes before the next one starts on the new config.
    renderer_.reset();
    Start(config);
    EXPECT_EQ(TextureLimits.minWidth, c.expected.minWidth);
    EXPECT_EQ(TextureLimits.minHeight, c.expected.minHeight);
    EXPECT_EQ(TextureLimits.maxWidth, c.expected.maxWidth);
    EXPECT_EQ(TextureLimits.maxAspectRatio, c.expected.maxAspectRatio);
    EXPECT_EQ((SupportedTextureFormats & kTexturePal8) != 0, c.pal8);
    EXPECT_EQ(SupportedTextureFormats & 7u, 7u);
  }
}

TEST_F(RendererTest, FormatTableRoundTripsAndRefusesNearMisses) {
  for (uint32_t bit : {1u, 2u, 4u, 8u}) EXPECT_EQ(ClassifyTexturePixelFormat(FillTexturePixelFormat(bit)), bit);
  dd::DDPIXELFORMAT noAlpha = FillTexturePixelFormat(kTextureA8R8G8B8);
  // The masks still match A8R8G8B8. Dropping the alpha flag alone is enough for a refusal.
  noAlpha.dwFlags = dd::DDPF_RGB;
  EXPECT_EQ(ClassifyTexturePixelFormat(noAlpha), 0u);
  dd::DDPIXELFORMAT wrongMask = FillTexturePixelFormat(kTextureR5G6B5);
  // 0x03E0 is a five-bit green where R5G6B5 has six (0x07E0), so one wrong mask gives 0, no
  // format.
  wrongMask.dwGBitMask = 0x03E0;
  EXPECT_EQ(ClassifyTexturePixelFormat(wrongMask), 0u);
}

TEST_F(RendererTest, FirstDrawOpensTheSceneWithItsFixedStates) {
  Start();
  // Clearing after Start leaves only the calls of the two draws to be counted.
  Recorded().ClearLog();
  renderer_->FillRect(Rect(10, 20, 30, 5), Color(1, 2, 3, 4), 0);
  // The second draw is additive, and the blend state checked below is the one it leaves behind.
  // Being in the same frame, it must not begin another scene.
  renderer_->FillRect(Rect(0, 0, 1, 1), Color::White, 1);
  EXPECT_TRUE(Device()->InScene());
  int scenes = 0;
  for (const d3d::DeviceCall& call : Recorded().Log()) scenes += call.operation == "BeginScene";
  EXPECT_EQ(scenes, 1);
  EXPECT_EQ(Device()->RenderState(d3d::D3DRENDERSTATE_CULLMODE), d3d::D3DCULL_NONE);
  EXPECT_EQ(Device()->TextureStageState(d3d::D3DTSS_ADDRESSU), d3d::D3DTADDRESS_CLAMP);
  EXPECT_EQ(Device()->RenderState(d3d::D3DRENDERSTATE_DESTBLEND), d3d::D3DBLEND_ONE);  // additive
  const std::vector<d3d::DeviceCall> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Corners lie half a pixel before the pixel edges, in strip order: left 10 - 0.5 = 9.5, right 10
  // + 30 - 0.5 = 39.5, bottom 20 + 5 - 0.5 = 24.5.
  const float expected[4][2] = {{9.5f, 19.5f}, {9.5f, 24.5f}, {39.5f, 19.5f}, {39.5f, 24.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(draws[0].vertices[i].x, expected[i][0]);
    EXPECT_FLOAT_EQ(draws[0].vertices[i].y, expected[i][1]);
  }
  // Color takes alpha last, while the vertex colour holds it in the top byte.
  EXPECT_EQ(draws[0].vertices[0].diffuse, 0x04010203u);
  renderer_->EndFrame();
  EXPECT_FALSE(Device()->InScene());
}

TEST_F(RendererTest, LineEndsHalfAPixelOnToCoverItsLastPixel) {
  Start();
  Recorded().ClearLog();
  renderer_->DrawLine(0, 0, 10, 0, Color::White, 0);
  const std::vector<d3d::DeviceCall> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].first, static_cast<dd::DWORD>(d3d::D3DPT_LINESTRIP));
  // A strip of three vertices, the third half a pixel beyond the end (10, 0) on both axes.
  ASSERT_EQ(draws[0].vertices.size(), 3u);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].x, 10.5f);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].y, 0.5f);
}

TEST_F(RendererTest, PolygonsAreClippedToTheirRectangle) {
  Start();
  const Rect clip(0, 0, 100, 100);
  // Gives the vertices of the first draw, or none if the polygon was dropped. The log is cleared
  // each time so that an earlier polygon's draw is not returned.
  auto drawn = [&](std::vector<Point> points) {
    Recorded().ClearLog();
    renderer_->FillPolygon(points.data(), static_cast<int32_t>(points.size()), &clip, Color::White, 0, 0, 0);
    const std::vector<d3d::DeviceCall> draws = Draws();
    return draws.empty() ? std::vector<d3d::D3DTLVERTEX>{} : draws[0].vertices;
  };
  // Two points enclose no area, so nothing reaches the device.
  EXPECT_TRUE(drawn({{1, 1}, {5, 5}}).empty());
  const std::vector<d3d::D3DTLVERTEX> inside = drawn({{10, 10}, {50, 10}, {10, 50}});
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_FLOAT_EQ(inside[1].x, 50.0f);
  // Wholly left of the rectangle, so no vertex survives the clip.
  EXPECT_TRUE(drawn({{-30, 10}, {-10, 10}, {-20, 40}}).empty());
  // Right edge: x 100 is outside, so the triangle is cut there.
  const std::vector<d3d::D3DTLVERTEX> cut = drawn({{90, 10}, {110, 10}, {90, 30}});
  // The corner at x 110 gives way to two cut points near (100, 10) and (100, 20), which turns
  // three vertices into four.
  ASSERT_EQ(cut.size(), 4u);
  for (const d3d::D3DTLVERTEX& v : cut) EXPECT_LE(v.x, 100.0f);

  D3DVertexList edge;
  edge.PushBack(MakeVertex(99.9f, 0, 0));
  edge.PushBack(MakeVertex(0, 0, 0));
  D3DVertexList kept;
  // Both vertices lie under the limit of 100, 99.9 only just, so neither may be dropped.
  ClipPolygonAbove(edge, &kept, 0, 100.0f);
  EXPECT_EQ(kept.Count(), 2);
  const D3DVertex mid = InterpolateVertex(MakeVertex(0, 0, 0xFFFFFFFF), MakeVertex(10, 0, 0x00000000), 0.5f);
  // Half of 255 is 127.5, cut down to 127 (0x7F) in each channel, alpha included. Rounding up
  // would give 0x80.
  EXPECT_EQ(mid.diffuse, 0x7F7F7F7Fu);
  EXPECT_FLOAT_EQ(mid.x, 5.0f);
}

TEST_F(RendererTest, VertexListGrowsOffItsInlineRoom) {
  D3DVertexList list;
  // 250 vertices outgrow the inline room, and the last one must still read back after the moves.
  for (int i = 0; i < 250; ++i) list.PushBack(MakeVertex(static_cast<float>(i), 0, 0));
  EXPECT_TRUE(list.OnHeap());
  EXPECT_EQ(list.Capacity(), 400);
  EXPECT_FLOAT_EQ(list[249].x, 249.0f);
  list.Reserve(1000);
  // Reserve gives exactly the room asked for, and the vertices already in the list survive the
  // move.
  EXPECT_EQ(list.Capacity(), 1000);
  EXPECT_FLOAT_EQ(list[100].x, 100.0f);
}

TEST_F(RendererTest, MinimisedWindowOpensNoSceneAndEndFrameWithoutSceneKeepsTheText) {
  Start();
  host_.minimized = true;
  Recorded().ClearLog();
  renderer_->FillRect(Rect(0, 0, 5, 5), Color::White, 0);
  // Not even a BeginScene is logged while the window is minimised.
  EXPECT_TRUE(Recorded().Log().empty());
  // Stands for an error recorded earlier. EndFrame has no open scene here, so it must leave the
  // text alone.
  Direct3DErrorText = "earlier: X";
  renderer_->EndFrame();
  EXPECT_EQ(Direct3DErrorText, "earlier: X");
  // The text lives outside the renderer, so it is emptied here to keep it from later checks.
  Direct3DErrorText.clear();
}

TEST_F(RendererTest, FailedStepsRecordTheTextOnceAndTheFrameGoesOn) {
  Start();
  dd::Plan(*driver_).Fail("DrawPrimitive", 1, dd::DDERR_SURFACELOST, true);
  for (int i = 0; i < 3; ++i) renderer_->FillRect(Rect(0, 0, 5, 5), Color::White, 0);
  EXPECT_EQ(renderer_->GetErrorText(), "DrawPrimitive (Rect): DDERR_SURFACELOST");
  // Three failing draws, but the text is written out only once.
  ASSERT_EQ(host_.written.size(), 1u);
  EXPECT_EQ(host_.written[0], "Test3D\\RuntimeError=DrawPrimitive (Rect): DDERR_SURFACELOST");
  renderer_->EndFrame();
  // Here a scene was open, so EndFrame does empty the text, unlike in the test above.
  EXPECT_TRUE(renderer_->GetErrorText().empty());
}

TEST_F(RendererTest, RenderTargetFailureRefusesTheFrameUntilItWorksAgain) {
  Start();
  // Only the first SetRenderTarget is planned to fail.
  dd::Plan(*driver_).Fail("SetRenderTarget", 1, dd::DDERR_SURFACELOST);
  renderer_->FillRect(Rect(0, 0, 5, 5), Color::White, 0);
  EXPECT_TRUE(RenderTargetFailed);
  EXPECT_FALSE(Device()->InScene());
  // The next draw tries the target again by itself, with no EndFrame between. Success clears the
  // flag and opens the scene.
  renderer_->FillRect(Rect(0, 0, 5, 5), Color::White, 0);
  EXPECT_FALSE(RenderTargetFailed);
  EXPECT_TRUE(Device()->InScene());
}

// Order shows in the result: turning before moving would take (1, 0) to (0, 1) and then (1, 1),
// not (0, 2).
TEST(Matrix3x3Test, NewestOperationActsLast) {
  Matrix3x3 m;
  m.Translate(1.0f, 0.0f);
  m.Rotate(std::numbers::pi_v<float> / 2);
  // The third component of 1 is what lets the translation act on the point.
  const Vector3 p = m.Transform(1.0f, 0.0f, 1.0f);  // (1, 0) -> (2, 0) -> (0, 2)
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  Matrix3x3 s;
  s.Scale(2.0f, 3.0f);
  // The argument of Multiply acts first: m gives (0, 2), then s scales y by 3 to 6. The other way
  // round y would be 3.
  const Vector3 q = s.Multiply(m).Transform(1.0f, 0.0f, 1.0f);
  EXPECT_NEAR(q.y, 6.0f, 1e-5f);
}

}  // namespace
}  // namespace Frost
