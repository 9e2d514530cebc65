// Image fonts: active layers, measuring, and drawing through the process-wide glyph pool.
#include "framework/fonts/image_font.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "framework/util/critical_section.h"
#include "framework/util/string_utils.h"

// Draws and measures text with the layers of a shared FontData that fit the font's point size,
// scale and tags. BuildActiveLayers picks those layers and rescales their glyphs where needed;
// setters only mark the result stale, and EnsureActiveLayers rebuilds it at the next use. Drawing
// has two steps: LayOut places the glyphs in the shared pool, sorted by draw order, and Replay
// draws the resulting list. Layouts are kept per text, colour and extra spacing, relative to the
// text point, so the same string can be drawn anywhere without a new layout.
int32_t TextExtraSpacing = 0;

namespace Frost {
namespace {

// r x value truncated toward zero, kept within int32.
int32_t Scaled(double ratio, double value) {
  // A ratio of 1.5 makes 7 into 10 and -7 into -10. The first test is written as a negation so
  // that a NaN product, which fails every comparison, also ends at the minimum and never reaches
  // the cast.
  const double product = std::trunc(ratio * value);
  if (!(product > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (product >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(product);
}

// Most pixels the rescaled glyph images of one font may have together (64 MB in 32-bit form): room
// for every glyph of a large font drawn several times its size. The ratio comes from point sizes
// in the descriptor, so without a bound a short file could ask for the largest image in each of
// its layers.
constexpr int64_t kMaxRescaledPixels = int64_t{1} << 24;

// The glyph pool shared by every image font, and its lock: one string is laid out and drawn at a
// time.
struct GlyphPool {
  CriticalSection lock;
  GlyphDrawCommand entries[kGlyphPoolSize];
  // Each entry's glyph as placed relative to the text point.
  TextLayout::Glyph placed[kGlyphPoolSize];
  int32_t used = 0;
  // Each bucket is a linked list through the entries' next index; heads and tails hold its first
  // and last entry, or -1 when it is empty.
  int32_t heads[kGlyphOrderBuckets];
  int32_t tails[kGlyphOrderBuckets];
  // The layout of a string drawn without being kept (its rectangles asked for).
  TextLayout scratch;
};

// Laid-out strings a font keeps at most: more than a screen draws in one font.
constexpr size_t kMaxKeptLayouts = 512;

int32_t Clamped32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The pool is built on the first call, whichever font makes it. Callers take its lock before using
// the contents.
GlyphPool& SharedGlyphPool() {
  static GlyphPool pool;
  return pool;
}

}  // namespace

// A layer that shares the font data's image keeps sharing it, but a rescaled image belongs to one
// active layer and is copied, so that either font can drop its own. The cache of drawn rectangles
// is not taken over.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : baseLayer(other.baseLayer), ratio(other.ratio), glyphImage(other.glyphImage) {
  std::copy(std::begin(other.sourceRects), std::end(other.sourceRects), std::begin(sourceRects));
  if (other.ownedImage != nullptr) {
    FontHost* application = baseLayer->fontData->GetApplication();
    ownedImage.reset(application != nullptr ? application->CopyWholeImage(other.ownedImage.get())
                                            : CopyMemoryImage(other.ownedImage.get(), nullptr));
    glyphImage = ownedImage.get();
  }
}

// The serial tells one image from another and the change count tells edits of the same image. When
// either differs, all cached rectangles are forgotten, and the caller must drop the layouts built
// from them.
bool ActiveFontLayer::CheckDrawnRects() {
  const uint64_t serial = glyphImage != nullptr ? glyphImage->GetSerial() : 0;
  const uint32_t changes = glyphImage != nullptr ? glyphImage->GetChanges() : 0;
  if (serial == drawnSerial_ && changes == drawnChanges_) return false;
  std::fill(std::begin(drawnKnown_), std::end(drawnKnown_), false);
  drawnSerial_ = serial;
  drawnChanges_ = changes;
  return true;
}

// Finds the smallest rectangle around the glyph's nonzero pixels, once per character. The whole
// rectangle is stored first, so the early returns below are remembered too and later calls give
// the same answer. The cache holds only as long as CheckDrawnRects runs before drawing.
const Rect& ActiveFontLayer::DrawnRect(unsigned char c) {
  if (drawnKnown_[c]) return drawnRects_[c];
  drawnKnown_[c] = true;
  const Rect& whole = sourceRects[c];
  drawnRects_[c] = whole;
  const auto* memory = dynamic_cast<const MemoryImage*>(glyphImage);
  // Without pixels in memory (a surface image may hold them on its surface only), or with a
  // rectangle that the drawing context refuses or the blitter cuts, the whole rectangle is drawn.
  if (memory == nullptr || (!memory->IsPalettized() && memory->PeekBits() == nullptr)) return whole;
  const int64_t width = memory->GetWidth();
  if (whole.x < 0 || whole.y < 0 || whole.width <= 0 || whole.height <= 0 ||
      int64_t{whole.x} + whole.width > width || int64_t{whole.y} + whole.height > memory->GetHeight()) {
    return whole;
  }
  // The bounds start inverted, so right stays -1 if no pixel is found. For a rectangle at (10, 0)
  // sized 8 x 8 with pixels in columns 2 to 5 and rows 1 to 6, the result is (12, 1) sized 4 x 6.
  // Rows are visited downwards, so bottom needs no comparison.
  int32_t left = whole.width, right = -1, top = whole.height, bottom = -1;
  for (int32_t j = 0; j < whole.height; ++j) {
    const size_t row = static_cast<size_t>(whole.y + j) * static_cast<size_t>(width) + static_cast<size_t>(whole.x);
    for (int32_t i = 0; i < whole.width; ++i) {
      if (memory->PixelAt(row + static_cast<size_t>(i)) == 0) continue;
      left = std::min(left, i);
      right = std::max(right, i);
      top = std::min(top, j);
      bottom = j;
    }
  }
  drawnRects_[c] = right < 0 ? Rect(whole.x, whole.y, 0, 0)
                             : Rect(whole.x + left, whole.y + top, right - left + 1, bottom - top + 1);
  return drawnRects_[c];
}

// A failed load is not reported to the creator: the font exists without active layers, draws
// nothing and measures 0.
ImageFont::ImageFont(FontHost* application, const std::string& descriptorPath) : fontData_(new FontData) {
  fontData_->AddRef();
  fontData_->LoadDescriptor(application, descriptorPath);
  StartAtDefaultSize();
}

ImageFont::ImageFont(Image* stripImage, const std::string& widthFilePath) : fontData_(new FontData) {
  fontData_->AddRef();
  fontData_->LoadWidthFile(stripImage, widthFilePath);
  StartAtDefaultSize();
}

void ImageFont::StartAtDefaultSize() {
  pointSize_ = fontData_->GetDefaultPointSize();
  BuildActiveLayers();
  activeLayersValid_ = true;
}

// The copy shares the font data but gets its own active layers. The kept layouts are left behind,
// because they point to glyph images that the other font may own. If the other font's layers are
// stale, none are copied and the first use builds them.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      fontData_(other.fontData_),
      pointSize_(other.pointSize_),
      tags_(other.tags_),
      activeLayersValid_(other.activeLayersValid_),
      scale_(other.scale_),
      whiteGlyphs_(other.whiteGlyphs_) {
  fontData_->AddRef();
  if (activeLayersValid_) {
    for (const auto& layer : other.activeLayers_) activeLayers_.push_back(std::make_unique<ActiveFontLayer>(*layer));
  }
}

// Active layers point into the font data, and Release may delete it, so they go first.
ImageFont::~ImageFont() {
  activeLayers_.clear();
  fontData_->Release();
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

// A layer drawn for size 12 in a font of size 24 at scale 1 gives 2. A layer without a point size
// follows the scale alone, which also avoids a division by zero.
double ImageFont::RatioOf(const FontLayer& layer) const {
  return layer.pointSize != 0 ? pointSize_ * scale_ / layer.pointSize : scale_;
}

// Both size limits are inclusive: a layer for 10 to 14 serves 10 and 14. Tags are compared
// exactly, which works because both sides are stored in upper case.
bool ImageFont::UsesLayer(const FontLayer& layer) const {
  if (layer.minPointSize > pointSize_) return false;
  if (layer.maxPointSize != -1 && pointSize_ > layer.maxPointSize) return false;
  for (const std::string& tag : layer.requiredTags) {
    if (std::find(tags_.begin(), tags_.end(), tag) == tags_.end()) return false;
  }
  for (const std::string& tag : tags_) {
    if (std::find(layer.excludedTags.begin(), layer.excludedTags.end(), tag) != layer.excludedTags.end()) {
      return false;
    }
  }
  return true;
}

// Lays all 256 scaled glyphs side by side in one new image. At ratio 1.5, glyphs 10 and 7 wide
// become 15 and 10, the second starting at x 15. The budget is shared by all layers of one build,
// so earlier layers take their part first.
void ImageFont::RescaleGlyphs(ActiveFontLayer& active, int64_t* budget) const {
  const FontLayer& layer = *active.baseLayer;
  const double r = active.ratio;
  int64_t totalWidth = 0;
  int32_t height = 0;
  for (int c = 0; c < 256; ++c) {
    const Rect& source = layer.chars[c].imageRect;
    const int32_t w = Scaled(r, source.width);
    const int32_t h = Scaled(r, source.height);
    // The running width is 64-bit because 256 scaled widths can pass the int32 range; the stored
    // position is capped instead of wrapping.
    active.sourceRects[c] = Rect(static_cast<int32_t>(std::min<int64_t>(totalWidth, INT32_MAX)), 0, w, h);
    totalWidth += std::max(w, 0);
    height = std::max(height, h);
  }
  auto image = std::make_unique<MemoryImage>(layer.fontData->GetApplication() != nullptr
                                                 ? layer.fontData->GetApplication()->GetImageRegistry()
                                                 : nullptr);
  // A size no image may have leaves the glyphs undrawn (DrawImage refuses rectangles outside), and
  // so does one past what is left of the font's budget.
  if (MemoryImage::IsAllowedSize(static_cast<int32_t>(std::min<int64_t>(totalWidth, INT32_MAX)), height) &&
      totalWidth * height <= *budget) {
    *budget -= totalWidth * height;
    image->Create(static_cast<int32_t>(totalWidth), height);
    image->GetBits();
    Graphics g(image.get());
    for (int c = 0; c < 256; ++c) {
      const Rect& dest = active.sourceRects[c];
      if (dest.width > 0 && dest.height > 0) g.DrawImageStretched(layer.image, dest, layer.chars[c].imageRect);
    }
    // The OR fills the three low bytes of each pixel and leaves the top byte as it is. It needs
    // the 32-bit pixels, so it comes before the conversion to palette form, and OnBitsChanged
    // tells the image about the direct writes.
    if (whiteGlyphs_) {
      if (uint32_t* bits = image->GetBits()) {
        for (int64_t i = 0; i < totalWidth * height; ++i) bits[i] |= 0x00FFFFFFu;
        image->OnBitsChanged();
      }
    }
    image->ConvertToPalette();
  }
  // The plain pointer is taken before the move, which leaves image empty.
  active.glyphImage = image.get();
  active.ownedImage = std::move(image);
}

// The layouts are cleared along with the active layers, since they hold pointers to glyph images
// that are destroyed here. If the data did not load, the font is left with no layers and zero
// metrics.
void ImageFont::BuildActiveLayers() {
  layouts_.clear();
  activeLayers_.clear();
  ascent_ = 0;
  ascentPadding_ = 0;
  height_ = 0;
  lineSpacingOffset_ = 0;
  if (!fontData_->IsLoaded()) return;
  int64_t rescaleBudget = kMaxRescaledPixels;
  bool first = true;
  for (const auto& layerPointer : fontData_->GetLayers()) {
    FontLayer& layer = *layerPointer;
    if (!UsesLayer(layer)) continue;
    const double r = RatioOf(layer);
    auto active = std::make_unique<ActiveFontLayer>(&layer, r);
    // The layer's own image can be used only when nothing scales; then the rectangles are taken
    // unchanged and no image is made.
    if (scale_ == 1.0 && (layer.pointSize == 0 || layer.pointSize == pointSize_)) {
      active->glyphImage = layer.image;
      for (int c = 0; c < 256; ++c) active->sourceRects[c] = layer.chars[c].imageRect;
    } else {
      RescaleGlyphs(*active, &rescaleBudget);
    }
    ascent_ = std::max(ascent_, Scaled(r, layer.ascent));
    height_ = std::max(height_, Scaled(r, layer.height != 0 ? layer.height : layer.defaultHeight));
    const int32_t padding = Scaled(r, layer.ascentPadding);
    const int32_t lineSpacing = Scaled(r, layer.lineSpacingOffset);
    // The first layer sets both values instead of being compared with the initial 0: paddings 4
    // and 2 must give 2, and line spacings -3 and -1 must give -1, where a start at 0 would win
    // both times.
    ascentPadding_ = first ? padding : std::min(ascentPadding_, padding);
    lineSpacingOffset_ = first ? lineSpacing : std::max(lineSpacingOffset_, lineSpacing);
    first = false;
    activeLayers_.push_back(std::move(active));
  }
}

// Several changes in a row, such as a size and two tags, cost a single rebuild.
void ImageFont::EnsureActiveLayers() {
  if (activeLayersValid_) return;
  BuildActiveLayers();
  activeLayersValid_ = true;
}

// Gives the widest advance among the active layers, including the spacing and kerning towards the
// previous character, if there is one. With width 10, spacing 1, kerning -2 and ratio 1.5 a layer
// gives 15 - 1 = 14, since the two parts are truncated separately, plus TextExtraSpacing.
int32_t ImageFont::CharWidthKerned(char c, char previous) {
  EnsureActiveLayers();
  const unsigned char mapped = fontData_->MapChar(static_cast<unsigned char>(c));
  const unsigned char before = previous == 0 ? 0 : fontData_->MapChar(static_cast<unsigned char>(previous));
  bool any = false;
  int32_t widest = 0;
  for (const auto& active : activeLayers_) {
    const FontLayer& layer = *active->baseLayer;
    const double r = active->ratio;
    int64_t advance = Scaled(r, layer.chars[mapped].width);
    if (before != 0) advance += Scaled(r, static_cast<double>(layer.spacing) + layer.chars[before].kerning[mapped]);
    advance += TextExtraSpacing;
    const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(advance, INT32_MIN, INT32_MAX));
    // The first layer's value is taken as it is, so a negative advance is not raised to 0.
    widest = any ? std::max(widest, value) : value;
    any = true;
  }
  return widest;
}

int32_t ImageFont::CharWidth(char c) { return CharWidthKerned(c, 0); }

// The previous character is passed on unmapped, as CharWidthKerned does the mapping itself. The
// sum is 64-bit and clamped only at the end.
int32_t ImageFont::StringWidth(const std::string& text) {
  int64_t width = 0;
  char previous = 0;
  for (char c : text) {
    width += CharWidthKerned(c, previous);
    previous = c;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                           const Rect& clip) {
  DrawStringWithRects(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringWithRects(Graphics* g, int32_t x, int32_t y, const std::string& text,
                                    const Color& color, const Rect&, std::vector<Rect>* rects,
                                    int32_t* width) {
  GlyphPool& pool = SharedGlyphPool();
  // Held until the end of the method: LayOut and Replay do not lock, and both the pool and its
  // scratch layout are in use until the last glyph is drawn.
  CriticalSectionGuard guard(pool.lock);
  if (rects != nullptr) rects->clear();
  if (!fontData_->IsLoaded()) {
    if (width != nullptr) *width = 0;
    return;
  }
  EnsureActiveLayers();
  int64_t advance = 0;
  if (g == nullptr) {
    // Measured only: nothing to keep.
    advance = LayOut(x, y, text, color, rects, nullptr);
  } else {
    bool glyphsChanged = false;
    // The check stands left of the ||, so it runs for every layer even after one has reported a
    // change; otherwise the later layers would keep old rectangles.
    for (const auto& active : activeLayers_) glyphsChanged = active->CheckDrawnRects() || glyphsChanged;
    if (glyphsChanged) layouts_.clear();
    if (rects != nullptr) {
      // The rectangles come from laying out: done again, into the pool's own layout.
      advance = LayOut(x, y, text, color, rects, &pool.scratch);
      Replay(g, x, y, pool.scratch);
    } else {
      // TextExtraSpacing is part of the key because it is baked into the positions and the width.
      // At 512 layouts the whole store is emptied before the new one goes in.
      auto found = layouts_.find(LayoutKeyView{text, color, TextExtraSpacing});
      if (found == layouts_.end()) {
        if (layouts_.size() >= kMaxKeptLayouts) layouts_.clear();
        found = layouts_.emplace(LayoutKey{text, color, TextExtraSpacing}, TextLayout{}).first;
        LayOut(x, y, text, color, nullptr, &found->second);
      }
      advance = found->second.width;
      Replay(g, x, y, found->second);
    }
  }
  if (width != nullptr) *width = static_cast<int32_t>(std::clamp<int64_t>(advance, INT32_MIN, INT32_MAX));
}

// Needs the pool's lock and current active layers. The pen starts at 0, and x and y enter only the
// pool entries and the rectangles; the layout stays relative. Without a layout it only measures,
// and glyph pixels are not looked at.
int64_t ImageFont::LayOut(int32_t x, int32_t y, const std::string& text, const Color& color, std::vector<Rect>* rects,
                          TextLayout* layout) {
  GlyphPool& pool = SharedGlyphPool();
  std::fill(std::begin(pool.heads), std::end(pool.heads), -1);
  std::fill(std::begin(pool.tails), std::end(pool.tails), -1);
  pool.used = 0;
  // The pen and every place relative to the text point; the pool's entries hold them placed.
  int64_t penX = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = fontData_->MapChar(static_cast<unsigned char>(text[i]));
    const unsigned char n = i + 1 < text.size() ? fontData_->MapChar(static_cast<unsigned char>(text[i + 1])) : 0;
    int64_t best = penX;
    for (const auto& active : activeLayers_) {
      // Once the pool is full, nothing more is queued and the pen stays where it is, so the
      // returned width covers only the queued glyphs.
      if (pool.used >= kGlyphPoolSize) break;
      const FontLayer& layer = *active->baseLayer;
      const FontLayerChar& glyph = layer.chars[c];
      const double r = active->ratio;
      // The offsets are summed before scaling, so they are truncated once. Vertically, an ascent
      // of 12 and offsets adding up to 3 put the glyph's top at -9, above the text point. The
      // result is widened before the negation, because the int32 minimum has no positive
      // counterpart.
      const int64_t glyphX = penX + Scaled(r, static_cast<double>(layer.offsetX) + glyph.offsetX);
      const int64_t glyphY =
          -int64_t{Scaled(r, static_cast<double>(layer.ascent) - (static_cast<double>(glyph.offsetY) + layer.offsetY))};
      const int64_t advance = Scaled(r, glyph.width);
      const int64_t kern = n != 0 ? Scaled(r, static_cast<double>(layer.spacing) + glyph.kerning[n]) : 0;
      // A multiplier of 128, a value of 200 and an addend of 20 give 100 + 20 = 120; larger sums
      // stop at 255.
      auto channel = [](int32_t multiply, int32_t value, int32_t add) {
        return std::min<int64_t>(255, int64_t{multiply} * value / 255 + add);
      };
      const Color glyphColor(static_cast<int32_t>(channel(layer.colorMult.red, color.red, layer.colorAdd.red)),
                             static_cast<int32_t>(channel(layer.colorMult.green, color.green, layer.colorAdd.green)),
                             static_cast<int32_t>(channel(layer.colorMult.blue, color.blue, layer.colorAdd.blue)),
                             static_cast<int32_t>(channel(layer.colorMult.alpha, color.alpha, layer.colorAdd.alpha)));
      const int64_t order = int64_t{glyph.order} + layer.baseOrder;
      // Orders below -128 all share the first bucket, and those beyond the other end share the
      // last. Within a bucket the glyphs keep the order in which they were queued.
      const int bucket = static_cast<int>(std::clamp<int64_t>(order + 128, 0, kGlyphOrderBuckets - 1));
      const Rect& source = active->sourceRects[c];
      const int32_t clampedX = Clamped32(x + glyphX);
      const int32_t clampedY = Clamped32(y + glyphY);
      // Only the glyph's drawn part is queued, moved by as much as it lies inside the rectangle:
      // the pixels around it are transparent black, which no draw mode changes anything with.
      const Rect& drawn = layout != nullptr ? active->DrawnRect(c) : source;
      const int32_t index = pool.used++;
      pool.entries[index] = GlyphDrawCommand{active->glyphImage,
                                             Clamped32(int64_t{clampedX} + drawn.x - source.x),
                                             Clamped32(int64_t{clampedY} + drawn.y - source.y),
                                             drawn, layer.drawMode, glyphColor, -1};
      // The trim is stored apart from the position, so that Replay can clamp the untrimmed
      // position first and add the trim after, as done for the entry above.
      pool.placed[index] = TextLayout::Glyph{active->glyphImage, glyphX, glyphY, drawn.x - source.x,
                                             drawn.y - source.y, drawn, layer.drawMode, glyphColor};
      if (pool.tails[bucket] < 0) {
        pool.heads[bucket] = index;
      } else {
        pool.entries[pool.tails[bucket]].next = index;
      }
      pool.tails[bucket] = index;
      // Callers get the glyph's full rectangle, not the trimmed one, by character and then by
      // layer, whatever the draw order.
      if (rects != nullptr) rects->push_back(Rect(clampedX, clampedY, source.width, source.height));
      // All layers of a character start at the same pen position, and the one reaching farthest
      // moves the pen. As best starts at penX, the pen never goes left, even with strong negative
      // kerning.
      best = std::max(best, penX + advance + kern + TextExtraSpacing);
    }
    penX = best;
  }
  if (layout != nullptr) {
    // The glyphs in drawing order: the buckets from the lowest order up, each in the order queued.
    layout->width = penX;
    layout->glyphs.clear();
    for (int bucket = 0; bucket < kGlyphOrderBuckets; ++bucket) {
      for (int32_t index = pool.heads[bucket]; index >= 0; index = pool.entries[index].next) {
        const TextLayout::Glyph& placed = pool.placed[index];
        // A glyph without visible pixels, such as a blank, has been trimmed to size 0; it has
        // already moved the pen and needs no draw call.
        if (placed.sourceRect.width > 0 && placed.sourceRect.height > 0) layout->glyphs.push_back(placed);
      }
    }
  }
  return penX;
}

// Borrows the context's colour, draw mode and colorize flag and puts all three back. The mode is
// restored after each glyph, so a layer with mode -1 gets the caller's mode and not that of the
// glyph before it.
void ImageFont::Replay(Graphics* g, int32_t x, int32_t y, const TextLayout& layout) {
  const bool colorize = g->GetColorizeImages();
  g->SetColorizeImages(true);
  const Color saved = g->GetColor();
  for (const TextLayout::Glyph& glyph : layout.glyphs) {
    const int32_t mode = g->GetDrawMode();
    if (glyph.drawMode != -1) g->SetDrawMode(glyph.drawMode);
    g->SetColor(glyph.color);
    g->DrawImage(glyph.image, Clamped32(int64_t{Clamped32(x + glyph.x)} + glyph.trimX),
                 Clamped32(int64_t{Clamped32(y + glyph.y)} + glyph.trimY), glyph.sourceRect);
    g->SetDrawMode(mode);
  }
  g->SetColor(saved);
  g->SetColorizeImages(colorize);
}

size_t ImageFont::LayoutKeyHash::operator()(const LayoutKeyView& key) const {
  // Spacing and colour are packed into one number, the spacing in the upper half. The
  // multiplication spreads them over all bits, because std::hash of an integer may simply return
  // it.
  const uint64_t extra = uint64_t{static_cast<uint32_t>(key.extraSpacing)} << 32 |
                         uint32_t(key.color.red) << 24 | uint32_t(key.color.green) << 16 |
                         uint32_t(key.color.blue) << 8 | uint32_t(key.color.alpha);
  return std::hash<std::string_view>{}(key.text) ^ std::hash<uint64_t>{}(extra * 0x9E3779B97F4A7C15ull);
}

// Only marks the layers stale; the metrics and kept layouts are renewed by the next call that
// needs the layers.
void ImageFont::SetPointSize(int32_t pointSize) {
  pointSize_ = pointSize;
  activeLayersValid_ = false;
}

int32_t ImageFont::GetPointSize() { return pointSize_; }

void ImageFont::SetScale(double scale) {
  scale_ = scale;
  activeLayersValid_ = false;
}

int32_t ImageFont::GetDefaultPointSize() { return fontData_->GetDefaultPointSize(); }

// Tags are stored in upper case and once each, so a repeated tag in any case returns false and
// causes no rebuild.
bool ImageFont::AddTag(const std::string& tag) {
  if (HasTag(tag)) return false;
  tags_.push_back(ToUpperCopy(tag));
  activeLayersValid_ = false;
  return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
  const auto found = std::find(tags_.begin(), tags_.end(), ToUpperCopy(tag));
  if (found == tags_.end()) return false;
  tags_.erase(found);
  activeLayersValid_ = false;
  return true;
}

bool ImageFont::HasTag(const std::string& tag) {
  return std::find(tags_.begin(), tags_.end(), ToUpperCopy(tag)) != tags_.end();
}

std::string ImageFont::GetDefine(const std::string& name) {
  const DataElement* define = fontData_->FindDefine(name);
  // An unknown name and a define with empty text give the same result.
  return define != nullptr ? DataElementText(*define) : std::string();
}

}  // namespace Frost
