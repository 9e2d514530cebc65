// The drawing context: a destination image with a translation, a clip rectangle, the current
// colour, font and draw mode. It turns every request into a translated, clipped call of the
// destination's drawing operations, and lays out text (justified, with inline colour codes, and
// word-wrapped). A small value: callers copy it to draw with a changed translation or clip.
// A recording context (and every copy of it) appends what it would draw to a DrawList instead;
// Play draws such a list later, with the same pixels as drawing at once.
#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/draw_list.h"
#include "framework/graphics/draw_mode.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/graphics/rect.h"

// Scale of cel drawing, used only while its switch (off in this game) is set; the 3D renderer
// reads it too. Main thread only.
extern float ImageDrawScale;

namespace Frost {

// Justification of DrawStringJustified and DrawStringWrapped; any other value aligns left.
enum Justification : int32_t {
  kJustifyCenter = 0,
  kJustifyRight = 1,
  kJustifyLeft = -1,
};

class Graphics {
 public:
  // Without a destination the context draws into a shared empty image (nothing shows) and still
  // measures text.
  explicit Graphics(Image* destination = nullptr);
  Graphics(const Graphics& other) = default;
  Graphics& operator=(const Graphics& other) = default;
  virtual ~Graphics() = default;
  // A heap copy; the caller deletes it.
  Graphics* Clone() const { return new Graphics(*this); }

  Image* GetDestination() const { return destination_; }
  // From now on this context records into `list`, as the list's target `target` (which it sets to
  // the destination); null draws again.
  void RecordInto(DrawList* list, int target);
  bool IsRecording() const { return recording_ != nullptr; }
  // Draws the recorded operations into the list's targets, in order; each target's change count
  // moves.
  static void Play(const DrawList& list);
  // Only what falls inside `area` of the first target: fills and plain blits cut to it, every
  // other operation drawn whole when it lies inside and left out when it lies outside (as
  // DrawList::ChangedArea makes sure).
  static void PlayInside(const DrawList& list, const Rect& area);
  void SetFont(Font* font) { font_ = font; }
  Font* GetFont() const { return font_; }
  void SetColor(const Color& color) { color_ = color; }
  const Color& GetColor() const { return color_; }
  void SetDrawMode(int32_t drawMode) { drawMode_ = drawMode; }
  int32_t GetDrawMode() const { return drawMode_; }
  // Images are modulated by the current colour when set, else drawn with Color::White.
  void SetColorizeImages(bool on) { colorizeImages_ = on; }
  bool GetColorizeImages() const { return colorizeImages_; }
  // Whether text honours inline colour codes (on at construction).
  void SetColorCodes(bool on) { colorCodes_ = on; }
  bool GetColorCodes() const { return colorCodes_; }
  float GetTranslateX() const { return translateX_; }
  float GetTranslateY() const { return translateY_; }
  const Rect& GetClip() const { return clip_; }

  void Translate(int32_t dx, int32_t dy);
  // Shrinks the clip to its overlap with the translated rectangle; it never grows.
  void ClipToRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // The translated rectangle, clipped, in the current colour and draw mode; nothing at alpha 0.
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
  // Through the font, with its baseline at y; nothing without a font.
  void DrawString(const std::string& text, int32_t x, int32_t y);

  void DrawImage(Image* image, int32_t x, int32_t y);
  // Nothing when the source rectangle is not inside the image.
  void DrawImage(Image* image, int32_t x, int32_t y, const Rect& sourceRect);
  // The source drawn `across` times `down` times, row by row, each (stepX, stepY) on from the one
  // before: what as many DrawImage calls draw, recorded as one operation where every tile lies
  // whole inside the clip.
  void DrawImageTiled(Image* image, int32_t x, int32_t y, const Rect& sourceRect, int32_t across, int32_t down,
                      int32_t stepX, int32_t stepY);
  void DrawImageStretched(Image* image, const Rect& destRect, const Rect& sourceRect);
  void DrawImageAtFloat(Image* image, float x, float y, const Rect& sourceRect);
  // Rotated by `angle` radians about the middle of the source (the whole image when null).
  void DrawImageRotated(Image* image, float x, float y, double angle,
                        const Rect* sourceRect = nullptr);
  // The centre is relative to the source's top-left, which lands at (x, y) at angle 0.
  void DrawImageRotated(Image* image, float x, float y, double angle, int32_t centerX,
                        int32_t centerY, const Rect* sourceRect = nullptr);

  // Cels by index (the column when the image has fewer than 2 cel rows, else the row) or by column
  // and row; out-of-range cels draw nothing.
  void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel);
  void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row);
  // As many DrawImageCel calls, tiled as DrawImageTiled tiles.
  void DrawImageCelTiled(Image* image, int32_t x, int32_t y, int32_t cel, int32_t across, int32_t down, int32_t stepX,
                         int32_t stepY);
  void DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t cel, int32_t maxHeight);
  void DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t column, int32_t row,
                             int32_t maxHeight);
  void DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t cel, int32_t maxWidth);
  void DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t column, int32_t row,
                            int32_t maxWidth);
  void DrawImageCelAtFloat(Image* image, float x, float y, int32_t cel);
  void DrawImageCelAtFloat(Image* image, float x, float y, int32_t column, int32_t row);

  // One line of text[offset, offset + length) (to the end when length < 0) in `width`, centred
  // (0), right-aligned (1) or left-aligned; returns its width. With draw false it only measures.
  // The colour of the last colour code stays in the context.
  int32_t DrawStringJustified(const std::string& text, int32_t x, int32_t y, int32_t width,
                              int32_t justification, bool draw = true, int32_t offset = 0,
                              int32_t length = -1);
  // Word-wrapped text in the rectangle's width from its top; a line spacing of -1 is the font's.
  // Returns the height to the bottom of the last line; the widest line goes to `widest`. The colour
  // is restored afterwards.
  int32_t DrawStringWrapped(const Rect& rect, const std::string& text, int32_t lineSpacing,
                            int32_t justification, int32_t* widest = nullptr);
  // The wrapped layout's height in `width`, measured without drawing.
  int32_t MeasureWrappedHeight(int32_t width, const std::string& text, int32_t lineSpacing,
                               int32_t* widest = nullptr);

 private:
  // The current colour when colourising images, else White.
  const Color& ImageColor() const { return colorizeImages_ ? color_ : Color::White; }
  // The cel's source rectangle; false when the column or row is out of range.
  bool CelRect(const Image* image, int32_t column, int32_t row, Rect* rect) const;
  struct Cel {
    int32_t column;
    int32_t row;
  };
  // The column when the image has fewer than 2 cel rows, else the row; (-1, -1) without an image.
  Cel CelOfIndex(const Image* image, int32_t cel) const;
  // The cel cut to at most maxWidth by maxHeight; nothing when either is 0 or less.
  void DrawCelCut(Image* image, int32_t x, int32_t y, int32_t column, int32_t row,
                  int32_t maxWidth, int32_t maxHeight);
  int32_t TranslatedX(int32_t x) const;
  int32_t TranslatedY(int32_t y) const;
  // The context a text operation was recorded in, drawing into `destination`.
  Graphics(Image* destination, const DrawOp& text);
  // An operation with this context's target, mode and colour, completed by fill(op): recorded, or
  // drawn into the destination now.
  template <typename Fill>
  void EmitOp(DrawOp::Kind kind, Image* image, const Fill& fill);
  // Fills in the operation's kind and image, and this context's target, mode and colour.
  void StartOp(DrawOp* op, DrawOp::Kind kind, Image* image) const;
  static void Perform(Image* destination, const DrawOp& op, const DrawList* list);
  // A plain blit cut to `inside`, a part of it.
  static void PerformInside(Image* destination, const DrawOp& blt, const Rect& inside, const DrawList& list);

  Image* destination_;
  float translateX_ = 0.0f;
  float translateY_ = 0.0f;
  Rect clip_;
  Color color_;
  Font* font_ = nullptr;
  int32_t drawMode_ = kDrawNormal;
  bool colorizeImages_ = false;
  bool fastStretch_ = false;
  bool colorCodes_ = true;
  DrawList* recording_ = nullptr;
  uint8_t target_ = 0;
};

}  // namespace Frost
