// Texture tiles on the recording device: the size table, layouts, uploads, format choice,
// failures and refreshes, and the quads of every blit.
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "framework/d3d/d3d_fixture.h"
#include "framework/graphics/graphics.h"
#include "support/planned_failures.h"

namespace Frost {
namespace {

// These tests give images to the renderer on a device that records its calls, then check either
// the recorded vertices or the texels in the texture surfaces. PrepareImageTextures splits an
// image into tiles, creates their textures and uploads the pixels; a blit does the same when
// needed and then draws one piece per tile it touches. Expected positions lie half a pixel left of
// and above the screen position. In an unclipped quad vertex 0 is the source's top-left corner,
// vertex 2 lies on its right edge and vertex 3 is its bottom-right corner.
uint32_t TexelAt(dd::Surface* texture, int x, int y) {
  // Starts at zero because a 16-bit texel fills only two of the four bytes.
  uint32_t v = 0;
  const int bytes = static_cast<int>(texture->Format().dwRGBBitCount / 8);
  std::memcpy(&v, texture->Bits() + y * texture->Pitch() + x * bytes, static_cast<size_t>(bytes));
  return v;
}

TEST(GoodTextureSizesTest, TableEntries) {
  // The table does not simply round up. For 600 it gives 64: nine tiles cover 576 and a small tile
  // takes the last 24, where a single texture would need 1024. For 480 one texture of 512 wastes
  // little.
  const std::pair<int, int> entries[] = {{0, 1},     {3, 4},     {64, 64},   {65, 128},  {100, 128},
                                         {129, 128}, {193, 256}, {300, 256}, {480, 512}, {600, 64},
                                         {640, 512}, {700, 128}, {800, 256}, {1000, 1024}};
  for (const auto& [size, tile] : entries) EXPECT_EQ(GoodTextureSizes()[size], tile) << size;
}

TEST_F(RendererTest, LargeImageLayoutHasInteriorEdgeAndCornerTiles) {
  d3d::DeviceConfig config;
  config.maxTextureWidth = config.maxTextureHeight = 1024;
  // The bottom row's 256 by 32 textures have a ratio of exactly 8, so they just meet this limit.
  config.maxTextureAspectRatio = 8;
  Start(config);
  TextureTileSet set;
  set.LayOutTiles(800, 600);
  EXPECT_EQ(set.TileWidth(), 256);
  EXPECT_EQ(set.TileHeight(), 64);
  // Three tiles of 256 cover 768 and leave 32 for a fourth column; nine of 64 cover 576 and leave
  // 24, rounded up to 32, for a tenth row.
  ASSERT_EQ(set.Columns(), 4);
  ASSERT_EQ(set.Rows(), 10);
  // Tiles are stored row by row, so with four columns the bottom row starts at 9 * 4 = 36.
  const auto& tiles = set.Tiles();
  EXPECT_EQ(tiles[0].textureWidth, 256);
  EXPECT_EQ(tiles[0].textureHeight, 64);
  EXPECT_EQ(tiles[3].textureWidth, 32);   // right column
  EXPECT_EQ(tiles[3].textureHeight, 64);
  EXPECT_EQ(tiles[36].textureWidth, 256);  // bottom row
  EXPECT_EQ(tiles[36].textureHeight, 32);
  EXPECT_EQ(tiles[39].textureWidth, 32);   // corner
  EXPECT_EQ(tiles[39].textureHeight, 32);
}

TEST_F(RendererTest, SmallImageFillsTheCornerOfOneZeroedTexture) {
  Start();
  auto image = Image(100, 100, 0xFF102030);
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  const auto& tiles = image->GetTextureSet()->Tiles();
  ASSERT_EQ(tiles.size(), 1u);
  dd::Surface* texture = tiles[0].texture;
  ASSERT_EQ(texture->Width(), 128);
  ASSERT_EQ(texture->Height(), 128);
  // Red 0x10 >> 3 = 2, green 0x20 >> 2 = 8 and blue 0x30 >> 3 = 6, packed as 0x1000 + 0x0100 +
  // 0x0006.
  EXPECT_EQ(TexelAt(texture, 99, 99), 0x1106u);  // R5G6B5 of 0x102030
  // The first column right of the image, and below it the texture's last row: both lie outside the
  // image and must not hold leftover memory.
  EXPECT_EQ(TexelAt(texture, 100, 5), 0u);
  EXPECT_EQ(TexelAt(texture, 5, 127), 0u);
}

TEST_F(RendererTest, WideDrawMakesOneQuadPerTilePiece) {
  Start();
  auto image = Image(300, 10);
  // Clearing the log leaves only the calls of the blit under test to be counted.
  Recorded().ClearLog();
  renderer_->Blt(image.get(), 5.0f, 7.0f, Rect(0, 0, 300, 10), Color::White, 0, false);
  const std::vector<d3d::DeviceCall> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].x - draws[0].vertices[0].x, 256.0f);
  EXPECT_FLOAT_EQ(draws[1].vertices[2].x - draws[1].vertices[0].x, 44.0f);
  // The second piece starts where the first ends, at 260.5. Its 44 columns sit in a texture 64
  // wide, so u stops at 44 / 64 instead of 1.
  EXPECT_FLOAT_EQ(draws[1].vertices[0].x, 5.0f + 256.0f - 0.5f);
  EXPECT_FLOAT_EQ(draws[1].vertices[0].u, 0.0f);
  EXPECT_FLOAT_EQ(draws[1].vertices[2].u, 44.0f / 64.0f);
  EXPECT_NE(draws[0].texture, draws[1].texture);
}

TEST_F(RendererTest, TransformedBlitsPlaceTheSourceCorners) {
  Start();
  auto image = Image(40, 10);
  // With no draw recorded this returns an empty list, so the size check after each call stops the
  // test before a vertex is indexed.
  auto corners = [&]() {
    const std::vector<d3d::DeviceCall> draws = Draws();
    EXPECT_EQ(draws.size(), 1u);
    return draws.empty() ? std::vector<d3d::D3DTLVERTEX>{} : draws[0].vertices;
  };
  Recorded().ClearLog();
  renderer_->BltMirrored(image.get(), 100.0f, 50.0f, Rect(0, 0, 40, 10), Color::White, 0, false);
  std::vector<d3d::D3DTLVERTEX> quad = corners();
  ASSERT_EQ(quad.size(), 4u);
  // The image covers x 100 to 140. Mirroring swaps the ends, so the left edge lands at 140 - 0.5
  // and the right edge at 100 - 0.5.
  EXPECT_FLOAT_EQ(quad[0].x, 139.5f);  // the source's left edge
  EXPECT_FLOAT_EQ(quad[2].x, 99.5f);   // its right edge

  auto square = Image(10, 10);
  const Rect screen(0, 0, 800, 600);
  Recorded().ClearLog();
  renderer_->StretchBlt(square.get(), Rect(10, 20, 20, 30), Rect(0, 0, 10, 10), screen, Color::White, 0,
                        false, false);
  quad = corners();
  ASSERT_EQ(quad.size(), 4u);
  // The last two numbers of a Rect are its width and height: 10 + 20 - 0.5 = 29.5 and 20 + 30 -
  // 0.5 = 49.5.
  EXPECT_FLOAT_EQ(quad[3].x, 29.5f);
  EXPECT_FLOAT_EQ(quad[3].y, 49.5f);

  // Rotated a quarter turn about (10, 5) and doubled: the corner (0, 0) lands at (100, 125).
  ImageDrawScale = 2.0f;
  auto wide = Image(20, 10);
  Recorded().ClearLog();
  // The centre stays at (110, 105). Corner (0, 0) is (-10, -5) from it, doubled to (-20, -10), and
  // the quarter turn makes that (-10, 20), which gives (100, 125).
  renderer_->BltRotated(wide.get(), 100.0f, 100.0f, screen, Color::White, 0, std::numbers::pi / 2, 10, 5,
                        Rect(0, 0, 20, 10));
  // The scale is a global, so it must be put back or every later draw in the process would be
  // doubled too.
  ImageDrawScale = 1.0f;
  quad = corners();
  ASSERT_EQ(quad.size(), 4u);
  EXPECT_NEAR(quad[0].x, 99.5f, 1e-3f);
  EXPECT_NEAR(quad[0].y, 124.5f, 1e-3f);
  EXPECT_NEAR(quad[3].x, 119.5f, 1e-3f);  // (20, 10) -> (120, 85)
  EXPECT_NEAR(quad[3].y, 84.5f, 1e-3f);
}

TEST_F(RendererTest, ClippedTransformedPieceGoesThroughTheClipper) {
  Start();
  auto image = Image(20, 20);
  Recorded().ClearLog();
  renderer_->BltAtFloat(image.get(), -5.0f, 0.0f, Rect(0, 0, 20, 20), Rect(0, 0, 800, 600), Color::White, 0);
  const std::vector<d3d::DeviceCall> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // A quad cut by an edge can have more than four corners, which a fan can hold. Unclipped, its
  // left side would lie at -5.5.
  EXPECT_EQ(draws[0].first, static_cast<dd::DWORD>(d3d::D3DPT_TRIANGLEFAN));
  for (const d3d::D3DTLVERTEX& v : draws[0].vertices) EXPECT_GE(v.x, 0.0f);
}

TEST_F(RendererTest, OpaqueImagesTakeSixteenBitTexturesAndTransparentOnesAlpha) {
  Start();
  auto opaque = Image(8, 8, 0xFF00FF00);
  auto keyed = Image(8, 8, 0xFF00FF00);
  // Index 3 is pixel (3, 0). One transparent pixel is enough to move the whole image to a format
  // with alpha.
  keyed->GetBits()[3] = 0x00000000;
  keyed->OnBitsChanged();
  ASSERT_TRUE(renderer_->PrepareImageTextures(opaque.get()));
  ASSERT_TRUE(renderer_->PrepareImageTextures(keyed.get()));
  EXPECT_EQ(opaque->GetTextureSet()->Format(), static_cast<uint32_t>(kTextureR5G6B5));
  EXPECT_EQ(TexelAt(opaque->GetTextureSet()->Tiles()[0].texture, 0, 0), 0x07E0u);
  EXPECT_EQ(keyed->GetTextureSet()->Format(), static_cast<uint32_t>(kTextureA8R8G8B8));
  EXPECT_EQ(TexelAt(keyed->GetTextureSet()->Tiles()[0].texture, 3, 0), 0u);
  EXPECT_EQ(TexelAt(keyed->GetTextureSet()->Tiles()[0].texture, 4, 0), 0xFF00FF00u);

  d3d::DeviceConfig only4444;
  only4444.textureFormats = {d3d::Argb4444Format()};
  renderer_.reset();
  Start(only4444);
  auto translucent = Image(8, 8, 0x80FF8040);
  ASSERT_TRUE(renderer_->PrepareImageTextures(translucent.get()));
  EXPECT_EQ(translucent->GetTextureSet()->Format(), static_cast<uint32_t>(kTextureA4R4G4B4));
  // Each channel keeps its upper four bits: 80, FF, 80, 40 become 8, F, 8, 4.
  EXPECT_EQ(TexelAt(translucent->GetTextureSet()->Tiles()[0].texture, 0, 0), 0x8F84u);
}

TEST_F(RendererTest, FailedTextureCreationDrawsNothingAndIsTriedAgain) {
  Start();
  auto image = Image(16, 16);
  // Planned after Start, so the failure hits the image's texture and not a surface made during
  // setup. Only one call fails, which lets the second blit succeed.
  dd::Plan(*driver_).Fail("CreateSurface", 1, dd::DDERR_OUTOFVIDEOMEMORY);
  Recorded().ClearLog();
  renderer_->Blt(image.get(), 0, 0, Rect(0, 0, 16, 16), Color::White, 0, false);
  EXPECT_TRUE(Draws().empty());
  // Format 0 marks a set without textures, so the failed attempt is not taken for a finished one.
  EXPECT_EQ(image->GetTextureSet()->Format(), 0u);
  EXPECT_TRUE(renderer_->GetErrorText().empty());  // 3D mode stays on
  renderer_->Blt(image.get(), 0, 0, Rect(0, 0, 16, 16), Color::White, 0, false);
  EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(RendererTest, ChangedPixelsAreUploadedIntoTheSameTexturesAndANewSizeRebuilds) {
  Start();
  auto image = Image(16, 16, 0xFF0000FF);
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  dd::Surface* before = image->GetTextureSet()->Tiles()[0].texture;
  image->GetBits()[0] = 0xFFFF0000;
  // Writing through GetBits has to be followed by this call, which tells the image that its
  // textures are out of date.
  image->OnBitsChanged();
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  EXPECT_EQ(image->GetTextureSet()->Tiles()[0].texture, before);
  EXPECT_EQ(TexelAt(before, 0, 0), 0xF800u);
  const int creates = dd::Plan(*driver_).Calls("CreateSurface");
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  EXPECT_EQ(dd::Plan(*driver_).Calls("CreateSurface"), creates);  // unchanged: nothing done
  image->Create(40, 16);
  image->OnBitsChanged();
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  // The new width of 40 still fits one tile, 64 wide, so the rebuild costs exactly one surface.
  EXPECT_EQ(dd::Plan(*driver_).Calls("CreateSurface"), creates + 1);
  EXPECT_EQ(image->GetTextureSet()->Tiles()[0].texture->Width(), 64);
}

TEST_F(RendererTest, SourceRectanglesReachingPastTheImageAreClamped) {
  Start();
  auto image = Image(100, 100);
  Recorded().ClearLog();
  renderer_->Blt(image.get(), 50.0f, 50.0f, Rect(-10, -20, 500, 500), Color::White, 0, false);
  std::vector<d3d::DeviceCall> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // Cutting 10 columns and 20 rows off the source moves the target by as much: 50 + 10 - 0.5 =
  // 59.5 on the left, and 50 + 20 + 100 - 0.5 = 169.5 at the bottom.
  EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 59.5f);
  EXPECT_FLOAT_EQ(draws[0].vertices[3].y, 169.5f);
  Recorded().ClearLog();
  renderer_->StretchBlt(image.get(), Rect(0, 0, 200, 200), Rect(90, 90, 300, 300), Rect(0, 0, 800, 600),
                        Color::White, 0, false, false);
  draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // Only 10 of the 300 source columns exist. They keep the scale of the full request and cover
  // about 6.7 pixels, and are not stretched over all 200.
  EXPECT_NEAR(draws[0].vertices[3].x, 200.0f * 10 / 300 - 0.5f, 1e-3f);
  Recorded().ClearLog();
  renderer_->Blt(image.get(), 0, 0, Rect(200, 0, 10, 10), Color::White, 0, false);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(RendererTest, TexturesDroppedOnAnotherThreadAreFreedOnTheMainThread) {
  Start();
  auto image = Image(16, 16);
  ASSERT_TRUE(renderer_->PrepareImageTextures(image.get()));
  dd::Surface* texture = image->GetTextureSet()->Tiles()[0].texture;
  // The test's own reference keeps the surface alive, so its count can still be read after the
  // renderer has let go.
  texture->AddRef();
  std::thread loader([&] { renderer_->RemoveImageTextures(image.get()); });
  loader.join();
  EXPECT_EQ(image->GetTextureSet(), nullptr);
  EXPECT_EQ(renderer_->ImagesWithTextures(), 0u);
  EXPECT_EQ(texture->RefCount(), 2u);  // still held until the frame boundary
  // Ending the frame on this thread releases the renderer's reference and leaves only the one
  // taken above.
  renderer_->EndFrame();
  EXPECT_EQ(texture->RefCount(), 1u);
  texture->Release();
}

TEST_F(RendererTest, CleanupFreesEveryImagesTextures) {
  Start();
  auto a = Image(8, 8);
  auto b = Image(8, 8);
  renderer_->PrepareImageTextures(a.get());
  renderer_->PrepareImageTextures(b.get());
  EXPECT_EQ(renderer_->ImagesWithTextures(), 2u);
  renderer_->Cleanup();
  EXPECT_EQ(renderer_->ImagesWithTextures(), 0u);
  // The images outlive the cleanup, so their pointers must be cleared or a later draw would use a
  // freed set.
  EXPECT_EQ(a->GetTextureSet(), nullptr);
  EXPECT_EQ(b->GetTextureSet(), nullptr);
}

}  // namespace
}  // namespace Frost
