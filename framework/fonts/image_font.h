// The bitmap font: a Font drawn from the layers of a shared FontData. For its point size, scale and
// tags it selects the active layers (rescaling their glyph images when needed) and takes its
// metrics from them; a string is laid out by queuing one glyph per character and layer into the
// process-wide glyph pool, sorted by draw order, and drawn through the context; the layout is kept,
// so that the same string drawn again is not laid out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/fonts/font_data.h"
#include "framework/fonts/font_host.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

// Added to every character advance of a bitmap font (0 at start); the game sets it around some
// drawing. Main thread only.
extern int32_t TextExtraSpacing;

namespace Frost {

// A layer of the font data as the font uses it at its current size.
class ActiveFontLayer {
 public:
  ActiveFontLayer(FontLayer* base, double ratio) : baseLayer(base), ratio(ratio) {}
  // Copies an owned (rescaled) image through the application.
  ActiveFontLayer(const ActiveFontLayer& other);
  ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
  virtual ~ActiveFontLayer() = default;

  FontLayer* baseLayer;
  double ratio;                // of the font's size to the layer's
  Image* glyphImage = nullptr;  // the layer's image, or ownedImage
  std::unique_ptr<MemoryImage> ownedImage;  // a rescaled copy
  Rect sourceRects[256];       // by character, in glyphImage

  // The part of character c's rectangle that holds a pixel other than transparent black: the only
  // pixels that drawing the glyph can change, in every mode. The whole rectangle when the glyph
  // image is not a memory image with pixels, or the rectangle does not lie inside it. Call
  // CheckDrawnRects first, once per string.
  const Rect& DrawnRect(unsigned char c);
  // Forgets the drawn rectangles when the glyph image or its pixels changed since they were made;
  // true when it did.
  bool CheckDrawnRects();

 private:

  Rect drawnRects_[256];
  bool drawnKnown_[256] = {};
  // The image (by its serial, never reused) and change count the rectangles were made from.
  uint64_t drawnSerial_ = 0;
  uint32_t drawnChanges_ = 0;
};

// One queued glyph draw of the process-wide pool.
struct GlyphDrawCommand {
  Image* image;
  int32_t x;
  int32_t y;
  Rect sourceRect;
  int32_t drawMode;  // -1: the context's
  Color color;
  int32_t next;  // the next entry of the same order bucket, -1 at its end
};

inline constexpr int kGlyphPoolSize = 4096;
inline constexpr int kGlyphOrderBuckets = 256;  // orders -128..127

// A string as the font laid it out for drawing: its glyph draws in drawing order, placed relative
// to the text point, and the pen's advance. Drawing the same string again in the same colour and
// extra spacing replays it instead of laying it out again.
struct TextLayout {
  struct Glyph {
    Image* image;
    // The glyph's place relative to the text point, and how far its drawn part lies inside it.
    int64_t x;
    int64_t y;
    int32_t trimX;
    int32_t trimY;
    Rect sourceRect;  // the drawn part
    int32_t drawMode;  // -1: the context's
    Color color;
  };
  int64_t width = 0;
  std::vector<Glyph> glyphs;  // blank ones left out
};

class ImageFont : public Font {
 public:
  // A font from a descriptor file (read through the pack file layer). A failed load leaves a font
  // that measures 0 and draws nothing; the caller checks GetFontData()->IsLoaded().
  ImageFont(FontHost* application, const std::string& descriptorPath);
  // A font from a strip image (not owned) and its width file.
  ImageFont(Image* stripImage, const std::string& widthFilePath);
  ImageFont(const ImageFont& other);
  ~ImageFont() override;

  int32_t StringWidth(const std::string& text) override;
  int32_t CharWidth(char c) override;
  int32_t CharWidthKerned(char c, char previous) override;
  bool DrawsThroughContext() const override { return true; }
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect& clip) override;
  Font* Duplicate() override;

  virtual void BuildActiveLayers();
  // Draws the string with its baseline at y; when given, `rects` receives each glyph's rectangle
  // and `width` the pen's advance. The clip is not used: the context's clip applies.
  virtual void DrawStringWithRects(Graphics* g, int32_t x, int32_t y, const std::string& text,
                                   const Color& color, const Rect& clip, std::vector<Rect>* rects,
                                   int32_t* width);
  virtual void SetPointSize(int32_t pointSize);
  virtual int32_t GetPointSize();
  virtual void SetScale(double scale);
  virtual int32_t GetDefaultPointSize();
  // Tags are kept in upper case and compared exactly after upper-casing.
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  // The text of the descriptor's define: a single value as written, a list as "(a, b)"; empty
  // when undefined.
  virtual std::string GetDefine(const std::string& name);
  virtual void EnsureActiveLayers();

  FontData* GetFontData() const { return fontData_; }
  const std::vector<std::unique_ptr<ActiveFontLayer>>& GetActiveLayers() const { return activeLayers_; }

 private:
  // After loading: the data's default point size and its active layers.
  void StartAtDefaultSize();
  // The font's size over the layer's, times the scale.
  double RatioOf(const FontLayer& layer) const;
  bool UsesLayer(const FontLayer& layer) const;
  // A copy of the layer's glyphs at the ratio, laid side by side, in palette form.
  // `budget`: the pixels the font's rescaled glyph images may still have; a layer whose image would
  // need more keeps its glyphs undrawn.
  void RescaleGlyphs(ActiveFontLayer& active, int64_t* budget) const;
  // Lays the string out at (x, y) through the glyph pool (whose lock the caller holds) and returns
  // the pen's advance; `rects`, when given, receives each glyph's rectangle, and `layout` the glyphs
  // to draw.
  int64_t LayOut(int32_t x, int32_t y, const std::string& text, const Color& color, std::vector<Rect>* rects,
                 TextLayout* layout);
  // Draws a kept layout at the text point.
  static void Replay(Graphics* g, int32_t x, int32_t y, const TextLayout& layout);

  // What a laid-out string is kept under: the layout depends on the string, the colour and the
  // extra spacing besides the active layers and their glyph images, on whose change every kept
  // layout is forgotten (the font data itself is fixed once loaded).
  struct LayoutKey {
    std::string text;
    Color color;
    int32_t extraSpacing;
  };
  struct LayoutKeyView {
    std::string_view text;
    Color color;
    int32_t extraSpacing;
  };
  struct LayoutKeyHash {
    using is_transparent = void;
    size_t operator()(const LayoutKeyView& key) const;
    size_t operator()(const LayoutKey& key) const {
      return (*this)(LayoutKeyView{key.text, key.color, key.extraSpacing});
    }
  };
  struct LayoutKeyEqual {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return a.color == b.color && a.extraSpacing == b.extraSpacing && std::string_view(a.text) == std::string_view(b.text);
    }
  };

  FontData* fontData_;
  int32_t pointSize_ = 0;
  std::vector<std::string> tags_;
  bool activeLayersValid_ = false;
  std::vector<std::unique_ptr<ActiveFontLayer>> activeLayers_;
  double scale_ = 1.0;
  bool whiteGlyphs_ = false;  // rescaled glyphs made white, alpha kept
  // Strings drawn before, laid out; emptied when the active layers are rebuilt or a glyph image
  // changes, and when it grows past its bound.
  std::unordered_map<LayoutKey, TextLayout, LayoutKeyHash, LayoutKeyEqual> layouts_;
};

}  // namespace Frost
