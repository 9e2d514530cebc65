// An image's pixels cut into a grid of Direct3D textures, each a power of two within the
// device's limits; built on the image's first 3D draw, re-uploaded when its change counter moved,
// rebuilt when its size, format or hint flags changed. Drawing walks the tiles under a source
// rectangle and draws one quad per tile piece.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/d3d/matrix3x3.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rect.h"
#include "framework/graphics/texture_tile_set.h"
#include "platform/d3d/device.h"

namespace Frost {
class D3DInterface;
}

struct TextureTile {
  dd::IDirectDrawSurface7* texture = nullptr;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
};

// The piece of one tile under a point: its texture and texture coordinates.
struct TilePiece {
  dd::IDirectDrawSurface7* texture = nullptr;
  float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
};

class TextureTileSet {
 public:
  TextureTileSet() = default;
  ~TextureTileSet();
  TextureTileSet(const TextureTileSet&) = delete;
  TextureTileSet& operator=(const TextureTileSet&) = delete;

  void Refresh(Frost::MemoryImage* image, Frost::D3DInterface* renderer, dd::IDirectDraw7* directDraw);
  void Build(Frost::MemoryImage* image, Frost::D3DInterface* renderer, dd::IDirectDraw7* directDraw);
  void LayOutTiles(int32_t width, int32_t height);
  void FreeTextures();
  // The tile under (x, y); width and height shrink to the piece that tile holds.
  TilePiece GetTileForPoint(int32_t x, int32_t y, int32_t* width, int32_t* height) const;
  void Draw(Frost::D3DInterface* renderer, float x, float y, const Rect& source, const Color& color);
  void DrawTransformed(Frost::D3DInterface* renderer, const Frost::Matrix3x3& matrix,
                       const Rect& source, const Color& color, const Rect* clip);

  const std::vector<TextureTile>& Tiles() const { return tiles_; }
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int32_t TileWidth() const { return tileWidth_; }
  int32_t TileHeight() const { return tileHeight_; }
  uint32_t Format() const { return format_; }

 private:
  std::vector<TextureTile> tiles_;
  void* palette_ = nullptr;  // palettes are not supported by the stand-in
  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t tileWidth_ = 64;
  int32_t tileHeight_ = 64;
  int32_t changeCount_ = 0;
  uint32_t format_ = 0;
  int32_t hintFlags_ = 0;
};

namespace Frost {

// Entry i is the tile size for an image dimension i (0..1023), built on first use.
const std::array<int32_t, 1024>& GoodTextureSizes();
int32_t NextPowerOfTwo(int32_t value);
bool IsPowerOfTwo(int32_t value);
void ChooseTextureTileSize(int32_t* width, int32_t* height, bool edge, int32_t hintFlags);
// A Direct3D-managed texture of the format, or null.
dd::IDirectDrawSurface7* CreateTextureSurface(D3DInterface* renderer, dd::IDirectDraw7* directDraw,
                                              int32_t width, int32_t height, uint32_t format);
void UploadTile(D3DInterface* renderer, dd::IDirectDrawSurface7* texture, MemoryImage* image,
                int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format);

}  // namespace Frost
