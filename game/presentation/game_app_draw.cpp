// Drawing and measuring by table index, and the work image from which the level background is built.
#include <algorithm>
#include <cmath>

#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/presentation/game_app.h"

namespace Frost {

namespace {

// The cel draws' position: the centre offset and the record's draw offset are added.
struct CelOrigin {
  int x;
  int y;
};

// Reads the record without a check, so every caller first returns when the entry's record is null.
CelOrigin OriginOf(const ImageTableEntry& entry) {
  return {entry.centreX + entry.record->drawOffsetX, entry.centreY + entry.record->drawOffsetY};
}

}  // namespace

// The index is unsigned, so a negative int converted to it becomes huge and fails the range test.
// A non-null result also proves n is in range, which is why the methods below then subscript
// imageTable[n] without testing n again.
MemoryImage* GameApp::TableImage(unsigned n) const { return n < kImageTableSize ? imageTable[n].image : nullptr; }

// An index past the table and an empty slot take the same fallback, so callers need only a null
// check, for the case that slot 0 is empty too.
Font* GameApp::TableFont(unsigned n) const {
  if (n < kFontTableSize && fontTable[n] != nullptr) return fontTable[n];
  return fontTable[0];
}

void GameApp::SetFont(Graphics* g, unsigned n) {
  if (g == nullptr) return;
  Font* font = TableFont(n);
  if (font != nullptr) g->SetFont(font);
}

int GameApp::StringWidth(unsigned n, const char* text) {
  Font* font = TableFont(n);
  if (font == nullptr || text == nullptr) return 0;
  return font->StringWidth(text);
}

int GameApp::DrawImage(Graphics* g, unsigned n, int x, int y) {
  MemoryImage* image = TableImage(n);
  if (g == nullptr || image == nullptr) return 0;
  g->DrawImage(image, x, y);
  return 1;
}

int GameApp::DrawImageCel(Graphics* g, unsigned n, int x, int y, int cel) {
  MemoryImage* image = TableImage(n);
  // The record is tested apart from the image because ReplaceTableImage can fill an entry's image
  // without setting its record.
  if (g == nullptr || image == nullptr || imageTable[n].record == nullptr) return 0;
  const CelOrigin o = OriginOf(imageTable[n]);
  g->DrawImageCel(image, x + o.x, y + o.y, cel);
  return 1;
}

int GameApp::DrawImageCelTiled(Graphics* g, unsigned n, int x, int y, int cel, int across, int down, int stepX,
                               int stepY) {
  MemoryImage* image = TableImage(n);
  if (g == nullptr || image == nullptr || imageTable[n].record == nullptr) return 0;
  // The origin is added once, to the first cel; the steps to the others are left to the graphics
  // call.
  const CelOrigin o = OriginOf(imageTable[n]);
  g->DrawImageCelTiled(image, x + o.x, y + o.y, cel, across, down, stepX, stepY);
  return 1;
}

int GameApp::DrawImageCelMaxHeight(Graphics* g, unsigned n, int x, int y, int cel, int maxHeight) {
  MemoryImage* image = TableImage(n);
  if (g == nullptr || image == nullptr || imageTable[n].record == nullptr) return 0;
  const CelOrigin o = OriginOf(imageTable[n]);
  g->DrawImageCelMaxHeight(image, x + o.x, y + o.y, cel, maxHeight);
  return 1;
}

int GameApp::DrawImageCelAtFloat(Graphics* g, unsigned n, float x, float y, int cel) {
  MemoryImage* image = TableImage(n);
  if (g == nullptr || image == nullptr || imageTable[n].record == nullptr) return 0;
  const CelOrigin o = OriginOf(imageTable[n]);
  g->DrawImageCelAtFloat(image, x + static_cast<float>(o.x), y + static_cast<float>(o.y), cel);
  return 1;
}

int GameApp::DrawImageRotated(Graphics* g, unsigned n, float x, float y, float angle, int cel) {
  MemoryImage* image = TableImage(n);
  if (g == nullptr || image == nullptr || imageTable[n].record == nullptr) return 0;
  const ImageTableEntry& entry = imageTable[n];
  // The cel is checked before its rectangle is asked for. The max with 1 lets cel 0 through even
  // when the layout multiplies to zero.
  if (cel < 0 || cel >= std::max(1, image->GetCelRows() * image->GetCelColumns())) return 0;
  const Rect source = image->GetCelRect(cel);
  const float ox = static_cast<float>(entry.record->drawOffsetX);
  const float oy = static_cast<float>(entry.record->drawOffsetY);
  float dx = ox, dy = oy;
  // Under a thousandth of a radian the offset is used unturned, which spares the sine and cosine.
  if (std::fabs(angle) >= 0.001f) {
    // With y growing downward, a positive angle turns the offset counterclockwise on screen: (10,
    // 0) at a quarter turn becomes (0, -10).
    dx = ox * std::cos(angle) + oy * std::sin(angle);
    dy = -ox * std::sin(angle) + oy * std::cos(angle);
  }
  dx *= ImageDrawScale;
  dy *= ImageDrawScale;
  // Only the draw offset was turned and scaled; the centre offset goes in as stored.
  g->DrawImageRotated(image, x + static_cast<float>(entry.centreX) + dx, y + static_cast<float>(entry.centreY) + dy,
                      angle, &source);
  return 1;
}

int GameApp::GetFrameCount(unsigned n) const {
  if (TableImage(n) == nullptr || imageTable[n].record == nullptr) return 0;
  return imageTable[n].record->frameCount;
}

int GameApp::GetCelWidth(unsigned n) const {
  const MemoryImage* image = TableImage(n);
  const ImageRecord* record = image != nullptr ? imageTable[n].record : nullptr;
  // Guards the division below, which drops any remainder: a width of 100 over 3 columns gives 33.
  if (record == nullptr || record->columns < 1) return 0;
  return image->GetWidth() / record->columns;
}

int GameApp::GetCelHeight(unsigned n) const {
  const MemoryImage* image = TableImage(n);
  const ImageRecord* record = image != nullptr ? imageTable[n].record : nullptr;
  if (record == nullptr || record->rows < 1) return 0;
  return image->GetHeight() / record->rows;
}

void GameApp::MakeWorkImage(unsigned n) {
  // After a commit the work image and the background are one image: it is deleted once. A work
  // image never committed is deleted too, so that none is leaked or left dangling.
  if (workImage != committedBackground) delete workImage;
  delete committedBackground;
  committedBackground = nullptr;
  workImage = nullptr;
  MemoryImage* source = TableImage(n);
  // The work image is a copy so that tinting it leaves the table's image unchanged. If entry n has
  // no image, both background pointers stay null.
  if (source != nullptr) workImage = CopyWholeImage(source);
}

void GameApp::CommitWorkImage() {
  // After a commit both pointers name one image, so committing again must not delete it.
  // Committing with no work image clears the background.
  if (committedBackground != workImage) delete committedBackground;
  committedBackground = workImage;
  // The tint writes pixels directly through GetBits, so the image has to be told afterwards.
  if (workImage != nullptr) workImage->OnBitsChanged();
}

void GameApp::TintWorkImageRect(int x1, int y1, int x2, int y2) {
  if (workImage == nullptr) return;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right < 0 || bottom < 0) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  const int w = workImage->GetWidth(), h = workImage->GetHeight();
  if (w < left || h < top) return;
  // Clipping comes before the border test, so a rectangle reaching past the image gets its band
  // along the image's edge.
  right = std::min(right, w);
  bottom = std::min(bottom, h);
  uint32_t* bits = workImage->GetBits();
  if (bits == nullptr) return;
  auto mix = [](uint32_t channel, int tint) {
    // Averages channel and tint, rounding halves up: 0 with 55 gives 28, and 0 with 255 gives 128.
    const int v = static_cast<int>(static_cast<float>(channel) * 0.5f + static_cast<float>(tint) * 0.5f + 0.5f);
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
  };
  for (int i = top; i < bottom; ++i) {
    for (int j = left; j < right; ++j) {
      // The right and bottom edges are exclusive and the band is two pixels wide: for left 10 and
      // right 20 it covers columns 10, 11, 18 and 19.
      const bool border = j < left + 2 || j > right - 3 || i < top + 2 || i > bottom - 3;
      const int tr = border ? 255 : 55, tg = border ? 255 : 140, tb = 255;
      uint32_t& p = bits[static_cast<size_t>(i) * static_cast<size_t>(w) + static_cast<size_t>(j)];
      // Alpha is forced to opaque whatever it was. A black pixel becomes 0xFF1C4680 inside the
      // rectangle and 0xFF808080 in the band.
      p = 0xFF000000u | mix((p >> 16) & 0xFF, tr) << 16 | mix((p >> 8) & 0xFF, tg) << 8 | mix(p & 0xFF, tb);
    }
  }
}

}  // namespace Frost
