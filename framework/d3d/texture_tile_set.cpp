// Building, uploading and drawing an image's texture tiles.
#include "framework/d3d/texture_tile_set.h"

#include <algorithm>
#include <cstring>

#include "framework/d3d/d3d_interface.h"

using Frost::D3DInterface;
using Frost::D3DVertex;
using Frost::MemoryImage;

// Keeps an image as a grid of textures and draws source rectangles from it. Refresh compares the
// image with the state recorded by the last finished Build, which picks a pixel format, lays out
// the grid if needed, creates the textures and uploads their texels. Both draw methods walk the
// grid through WalkPieces and GetTileForPoint, so a Build has to come first; until then the grid
// has no columns and nothing is drawn. A format_ of 0 marks a set still to be built.
TextureTileSet::~TextureTileSet() { FreeTextures(); }

void TextureTileSet::FreeTextures() {
  for (TextureTile& tile : tiles_) {
    if (tile.texture != nullptr) tile.texture->Release();
  }
  // An empty list also makes the next Build create textures instead of reusing them.
  tiles_.clear();
  palette_ = nullptr;
}

// A moved change counter alone leads to a Build that keeps the textures and uploads into them
// again.
void TextureTileSet::Refresh(MemoryImage* image, D3DInterface* renderer, dd::IDirectDraw7* directDraw) {
  if (format_ == 0 || image->GetWidth() != imageWidth_ || image->GetHeight() != imageHeight_ ||
      image->GetChangeCount() != changeCount_ || image->GetTextureHints() != hintFlags_) {
    Build(image, renderer, directDraw);
  }
}

void TextureTileSet::Build(MemoryImage* image, D3DInterface* renderer, dd::IDirectDraw7* directDraw) {
  image->DeleteCaches();
  // Has to come before the format choice, which depends on the transparency answers.
  image->UpdateTransparencyFlags();
  const int32_t hints = image->GetTextureHints();
  // Opaque images can take 5-6-5, which has no alpha bits and needs half the memory, if the device
  // offers it and hint 8 is not set.
  uint32_t format = Frost::kTextureA8R8G8B8;
  if (!image->HasTransparent() && !image->HasTranslucent() &&
      (Frost::SupportedTextureFormats & Frost::kTextureR5G6B5) != 0 &&
      (hints & MemoryImage::kTextureHint8) == 0) {
    format = Frost::kTextureR5G6B5;
  }
  // Palettes cannot be made on this system's DirectDraw, so palettized images take a colour
  // format; a device that offered PAL8 loses it for the process, as after a failed palette.
  if (image->IsPalettized() && (Frost::SupportedTextureFormats & Frost::kTexturePal8) != 0) {
    void* palette = nullptr;
    if (directDraw == nullptr ||
        dd::Failed(directDraw->CreatePalette(dd::DDPCAPS_8BIT | dd::DDPCAPS_ALLOW256 | dd::DDPCAPS_ALPHA,
                                             nullptr, &palette, nullptr))) {
      Frost::SupportedTextureFormats &= ~static_cast<uint32_t>(Frost::kTexturePal8);
    }
  }
  if (format == Frost::kTextureA8R8G8B8) {
    const bool has8888 = (Frost::SupportedTextureFormats & Frost::kTextureA8R8G8B8) != 0;
    const bool has4444 = (Frost::SupportedTextureFormats & Frost::kTextureA4R4G4B4) != 0;
    // With hint 4 the 16-bit format wins whenever it is supported; without the hint it is only the
    // fallback. A device with neither format ends at 4-4-4-4 in both cases.
    if ((hints & MemoryImage::kTextureHint4) != 0 ? (has4444 || !has8888) : !has8888) {
      format = Frost::kTextureA4R4G4B4;
    }
  }

  // Size and hints decide the grid and the format decides the surfaces, so existing textures are
  // reusable only when all of them match.
  const bool create = image->GetWidth() != imageWidth_ || image->GetHeight() != imageHeight_ ||
                      format != format_ || hints != hintFlags_ || tiles_.empty();
  if (create) {
    FreeTextures();
    format_ = format;
    // Set before LayOutTiles, which reads hintFlags_ to choose the tile sizes.
    hintFlags_ = hints;
    LayOutTiles(image->GetWidth(), image->GetHeight());
  }
  for (int32_t row = 0; row < rows_; ++row) {
    for (int32_t column = 0; column < columns_; ++column) {
      TextureTile& tile = tiles_[static_cast<size_t>(row * columns_ + column)];
      if (create) {
        tile.texture = Frost::CreateTextureSurface(renderer, directDraw, tile.textureWidth,
                                                   tile.textureHeight, format);
        if (tile.texture == nullptr) {
          // Makes the next Refresh build again; 0 then differs from the chosen format, so that
          // Build releases the tiles made so far and starts over.
          format_ = 0;
          return;
        }
      }
      // Edge tiles pass the full grid size too; UploadTile cuts it to the image and to the
      // texture.
      Frost::UploadTile(renderer, tile.texture, image, column * tileWidth_, row * tileHeight_,
                        tileWidth_, tileHeight_, format);
    }
  }
  // Recorded only once every tile has a texture, so a Build that stopped early is not taken for a
  // current one.
  imageWidth_ = image->GetWidth();
  imageHeight_ = image->GetHeight();
  changeCount_ = image->GetChangeCount();
  format_ = format;
}

// Gives inner tiles one texture size and fits the right column, bottom row and corner to what is
// left there. With limits that allow these sizes and no hints, 300 by 200 gives 256 by 256 tiles
// in 2 columns and 1 row; the 44 texels left over on the right get a texture 64 wide.
void TextureTileSet::LayOutTiles(int32_t width, int32_t height) {
  int32_t tw = width;
  int32_t th = height;
  Frost::ChooseTextureTileSize(&tw, &th, false, hintFlags_);
  int32_t rightW = tw, rightH = th;
  if (width % tw > 0) {
    rightW = width % tw;
    Frost::ChooseTextureTileSize(&rightW, &rightH, true, hintFlags_);
  }
  int32_t bottomW = tw, bottomH = th;
  if (height % th > 0) {
    bottomH = height % th;
    Frost::ChooseTextureTileSize(&bottomW, &bottomH, true, hintFlags_);
  }
  // The two leftovers together may break the aspect ratio although each passed alone, so the pair
  // is checked again.
  int32_t cornerW = rightW, cornerH = bottomH;
  Frost::ChooseTextureTileSize(&cornerW, &cornerH, true, hintFlags_);
  tileWidth_ = tw;
  tileHeight_ = th;
  columns_ = (width + tw - 1) / tw;
  rows_ = (height + th - 1) / th;
  tiles_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), TextureTile{nullptr, tw, th});
  // A zero width or height gives no tiles, and the indexing and back() below need at least one.
  if (tiles_.empty()) return;
  for (int32_t row = 0; row < rows_; ++row) {
    TextureTile& tile = tiles_[static_cast<size_t>(row * columns_ + columns_ - 1)];
    tile.textureWidth = rightW;
    tile.textureHeight = rightH;
  }
  for (int32_t column = 0; column < columns_; ++column) {
    TextureTile& tile = tiles_[static_cast<size_t>((rows_ - 1) * columns_ + column)];
    tile.textureWidth = bottomW;
    tile.textureHeight = bottomH;
  }
  // Comes last because the corner belongs to both the right column and the bottom row, whose loops
  // have each written their own size to it.
  tiles_.back().textureWidth = cornerW;
  tiles_.back().textureHeight = cornerH;
}

// Cuts the requested size at the tile's texture edge and turns the piece into texture coordinates.
// In a 256-texel tile, x = 250 with width 40 comes back as width 6, with u from 250/256 to 1; the
// caller asks again at 256 for the other 34.
TilePiece TextureTileSet::GetTileForPoint(int32_t x, int32_t y, int32_t* width, int32_t* height) const {
  TilePiece piece;
  const int32_t column = x / tileWidth_;
  const int32_t row = y / tileHeight_;
  // The signs need their own test, since integer division rounds toward zero and -1 would land in
  // column 0.
  if (x < 0 || y < 0 || column >= columns_ || row >= rows_) {
    *width = 0;
    *height = 0;
    return piece;
  }
  const TextureTile& tile = tiles_[static_cast<size_t>(row * columns_ + column)];
  const int32_t lx = x % tileWidth_;
  const int32_t ly = y % tileHeight_;
  const int32_t right = std::min(lx + *width, tile.textureWidth);
  const int32_t bottom = std::min(ly + *height, tile.textureHeight);
  *width = right - lx;
  *height = bottom - ly;
  const float tw = static_cast<float>(tile.textureWidth);
  const float th = static_cast<float>(tile.textureHeight);
  piece.texture = tile.texture;
  piece.uLeft = static_cast<float>(lx) / tw;
  piece.vTop = static_cast<float>(ly) / th;
  piece.uRight = static_cast<float>(right) / tw;
  piece.vBottom = static_cast<float>(bottom) / th;
  return piece;
}

namespace {

// Walks the tile pieces under the source rectangle; `draw` gets each piece with its offset from
// the rectangle's corner. Stops at a piece without width or height (a rectangle reaching past the
// grid).
template <typename DrawPiece>
void WalkPieces(const TextureTileSet& set, const Rect& s, DrawPiece draw) {
  // A rectangle with height but no width would skip the inner loop, leave ph at 0 and never
  // advance sy.
  if (s.IsEmpty()) return;
  for (int32_t sy = s.y; sy < s.y + s.height;) {
    int32_t ph = 0;
    for (int32_t sx = s.x; sx < s.x + s.width;) {
      int32_t pw = s.x + s.width - sx;
      // Reset for every piece, because GetTileForPoint overwrites it with the height it found.
      ph = s.y + s.height - sy;
      const TilePiece piece = set.GetTileForPoint(sx, sy, &pw, &ph);
      // Without this return a piece of no width would leave sx in place and the loop would not
      // end.
      if (pw <= 0 || ph <= 0) return;
      draw(piece, static_cast<float>(sx - s.x), static_cast<float>(sy - s.y),
           static_cast<float>(pw), static_cast<float>(ph));
      sx += pw;
    }
    sy += ph;
  }
}

}  // namespace

void TextureTileSet::Draw(D3DInterface* renderer, float x, float y, const Rect& source,
                          const Color& color) {
  const uint32_t diffuse = Frost::PackDiffuse(color);
  d3d::IDirect3DDevice7* device = renderer->GetDevice();
  WalkPieces(*this, source, [&](const TilePiece& piece, float ox, float oy, float pw, float ph) {
    // Direct3D 7 has pixel centres on whole coordinates. Half a pixel back puts texel centres on
    // them: at x = 10 the quad starts at 9.5 and its first texel is centred on 10.
    const float dx = x + ox - 0.5f;
    const float dy = y + oy - 0.5f;
    D3DVertex quad[4] = {
        Frost::MakeVertex(dx, dy, diffuse, piece.uLeft, piece.vTop),
        Frost::MakeVertex(dx, dy + ph, diffuse, piece.uLeft, piece.vBottom),
        Frost::MakeVertex(dx + pw, dy, diffuse, piece.uRight, piece.vTop),
        Frost::MakeVertex(dx + pw, dy + ph, diffuse, piece.uRight, piece.vBottom),
    };
    // Bound per piece, as neighbouring tiles are separate textures. A failure goes to CheckResult
    // but does not stop the walk.
    renderer->CheckResult(device->SetTexture(0, piece.texture), "SetTexture gTexture");
    renderer->CheckResult(
        device->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, d3d::kTLVertexFormat, quad, 4, 0),
        "DrawPrimitive (Tri) 1");
  });
}

// Transforms each piece's corners, measured from the source rectangle's corner, so the matrix
// alone decides the position. Pieces wholly inside the clip are drawn directly; the others go
// through the polygon clipper.
void TextureTileSet::DrawTransformed(D3DInterface* renderer, const Frost::Matrix3x3& matrix,
                                     const Rect& source, const Color& color, const Rect* clip) {
  const uint32_t diffuse = Frost::PackDiffuse(color);
  d3d::IDirect3DDevice7* device = renderer->GetDevice();
  WalkPieces(*this, source, [&](const TilePiece& piece, float ox, float oy, float pw, float ph) {
    const float xs[4] = {ox, ox, ox + pw, ox + pw};
    const float ys[4] = {oy, oy + ph, oy, oy + ph};
    const float us[4] = {piece.uLeft, piece.uLeft, piece.uRight, piece.uRight};
    const float vs[4] = {piece.vTop, piece.vBottom, piece.vTop, piece.vBottom};
    D3DVertex quad[4];
    bool clipped = false;
    for (int i = 0; i < 4; ++i) {
      // The third coordinate of 1 lets the matrix's translation take effect.
      const Frost::Vector3 p = matrix.Transform(xs[i], ys[i], 1.0f);
      quad[i] = Frost::MakeVertex(p.x - 0.5f, p.y - 0.5f, diffuse, us[i], vs[i]);
      // One corner outside is enough to need clipping; with all four inside, the whole quad is.
      // The right and bottom bounds are exclusive: for a clip from 0 to 100, a corner at 100
      // counts as outside.
      if (clip != nullptr &&
          (quad[i].x < static_cast<float>(clip->x) ||
           quad[i].x >= static_cast<float>(clip->x + clip->width) ||
           quad[i].y < static_cast<float>(clip->y) ||
           quad[i].y >= static_cast<float>(clip->y + clip->height))) {
        clipped = true;
      }
    }
    renderer->CheckResult(device->SetTexture(0, piece.texture), "SetTexture gTexture");
    if (!clipped) {
      renderer->CheckResult(
          device->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, d3d::kTLVertexFormat, quad, 4, 0),
          "DrawPrimitive (Tri) 3");
      return;
    }
    Frost::D3DVertexList polygon;
    polygon.PushBack(quad[0]);
    // Strip order zigzags between the sides, so the last two corners are swapped to go around the
    // outline; otherwise the polygon would cross itself.
    polygon.PushBack(quad[1]);
    polygon.PushBack(quad[3]);
    polygon.PushBack(quad[2]);
    Frost::DrawClippedPolygon(renderer, *clip, polygon);
  });
}

namespace Frost {

dd::IDirectDrawSurface7* CreateTextureSurface(D3DInterface* renderer, dd::IDirectDraw7* directDraw,
                                              int32_t width, int32_t height, uint32_t format) {
  // CheckResult answers true on failure, so no surface is created if the texture stage cannot be
  // cleared.
  if (renderer->CheckResult(renderer->GetDevice()->SetTexture(0, nullptr), "SetTexture NULL")) {
    return nullptr;
  }
  if (directDraw == nullptr) return nullptr;
  dd::DDSURFACEDESC2 desc{};
  // DirectDraw checks this size and rejects a description without it.
  desc.dwSize = sizeof(desc);
  desc.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH | dd::DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<dd::DWORD>(width);
  desc.dwHeight = static_cast<dd::DWORD>(height);
  desc.ddpfPixelFormat = FillTexturePixelFormat(format);
  desc.ddsCaps.dwCaps = dd::DDSCAPS_TEXTURE;
  // Lets Direct3D move the texture in and out of video memory by itself.
  desc.ddsCaps.dwCaps2 = dd::DDSCAPS2_D3DTEXTUREMANAGE;
  dd::IDirectDrawSurface7* texture = nullptr;
  if (dd::Failed(directDraw->CreateSurface(&desc, &texture, nullptr))) return nullptr;
  // The caller owns this reference; FreeTextures releases it for the tiles.
  return texture;
}

void UploadTile(D3DInterface* renderer, dd::IDirectDrawSurface7* texture, MemoryImage* image,
                int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format) {
  if (texture == nullptr) return;
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  if (renderer->CheckResult(texture->Lock(nullptr, &desc, dd::DDLOCK_WAIT | dd::DDLOCK_WRITEONLY, nullptr),
                            "Lock Texture")) {
    return;
  }
  auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
  // Tiles in the last column or row can reach past the image, so only the part it covers is
  // counted.
  const int32_t cw = std::min(w, image->GetWidth() - x);
  const int32_t ch = std::min(h, image->GetHeight() - y);
  // Clears the texels the image will not cover, which would otherwise keep undefined contents.
  // With 44 image columns in a 64-wide texture, columns 44 to 63 stay 0.
  if (cw < w || ch < h) std::memset(bytes, 0, static_cast<size_t>(desc.lPitch) * desc.dwHeight);
  // The surface may be smaller than the grid tile, so its own size bounds the writes as well.
  const int32_t copyWidth = std::min<int32_t>(cw, static_cast<int32_t>(desc.dwWidth));
  const int32_t copyHeight = std::min<int32_t>(ch, static_cast<int32_t>(desc.dwHeight));
  // Null here sends the loop below through the palette and indices.
  const uint32_t* pixels = image->IsPalettized() ? nullptr : image->GetBits();
  const uint32_t* palette = image->GetPalette();
  const uint8_t* indices = image->GetIndices();
  if (copyWidth > 0 && copyHeight > 0 && (pixels != nullptr || image->IsPalettized())) {
    const int32_t imageWidth = image->GetWidth();
    for (int32_t row = 0; row < copyHeight; ++row) {
      // Rows are stepped by the pitch, since the driver may pad them beyond their texels.
      uint8_t* out = bytes + static_cast<size_t>(row) * static_cast<size_t>(desc.lPitch);
      const size_t start = static_cast<size_t>(y + row) * static_cast<size_t>(imageWidth) + static_cast<size_t>(x);
      for (int32_t column = 0; column < copyWidth; ++column) {
        const uint32_t v = pixels != nullptr ? pixels[start + column] : palette[indices[start + column]];
        if (format == kTextureA8R8G8B8) {
          std::memcpy(out + column * 4, &v, 4);
        } else {
          // Keeps the top bits of each channel without rounding: 0xFF8040C0 becomes 0xF84C in
          // 4-4-4-4 and 0x8218 in 5-6-5.
          const uint16_t packed =
              format == kTextureA4R4G4B4
                  ? static_cast<uint16_t>(((v >> 16) & 0xF000) | ((v >> 12) & 0x0F00) |
                                          ((v >> 8) & 0x00F0) | ((v >> 4) & 0x000F))
                  : static_cast<uint16_t>(((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) |
                                          ((v >> 3) & 0x001F));
          std::memcpy(out + column * 2, &packed, 2);
        }
      }
    }
  }
  // Reached after every successful Lock, even when nothing was copied, as a locked texture cannot
  // be drawn from.
  renderer->CheckResult(texture->Unlock(nullptr), "Texture Unlock");
}

}  // namespace Frost
