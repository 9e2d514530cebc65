// An image whose pixels live in memory: 32-bit ARGB words (not premultiplied) or a palette of 256
// colours with one index byte per pixel, with its transparency flags, change counter and the caches
// that the surface blitters read. The software blitters are in memory_image_blit.cpp and its
// neighbours.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/graphics/drawn_span.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_registry.h"
#include "framework/graphics/native_display.h"
#include "framework/graphics/texture_tile_set.h"

namespace Frost {

class MemoryImage : public Image {
 public:
  // Written after the last pixel of every pixel array.
  static constexpr uint32_t kGuardWord = 0x4BEEFADE;
  // Longest side and most pixels an image may have; a larger (or negative) size gets no pixel
  // array. Tall cel strips need long sides (the 340 pentomino pictures are one column of 340 cels).
  static constexpr int32_t kMaxSide = 65536;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;
  // Texture hint bits, read by the Direct3D side.
  static constexpr int32_t kTextureHint1 = 1, kTextureHint2 = 2, kTextureHint4 = 4, kTextureHint8 = 8;

  // Registers with the application (which may be null: the image is then registered nowhere).
  explicit MemoryImage(ImageRegistry* application);
  ~MemoryImage() override;

  // Drawing (memory_image_blit.cpp and neighbours). Every completed draw ends with OnBitsChanged.
  void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  void ClearRect(const Rect& rect) override;
  void Blt(Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
           int32_t drawMode) override;
  void BltAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode) override;
  void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode, double angle, int32_t centerX,
                  int32_t centerY) override;
  void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode, bool fast) override;
  MemoryImage* AsMemoryImage() override { return this; }

  // Pixels (or the 256 palette colours) premultiplied by alpha in the display's format, alpha kept
  // in bits 24..31; cached. Null when the image has no pixels.
  virtual uint32_t* GetDisplayColors(const NativeDisplay* display);
  // The display colours of every pixel as the 16-bit pixels of the display's format (the low
  // halves), for copies onto 16-bit surfaces: made once, and again when the bits change (the
  // change count) or the display's format does. Null without display colours or memory.
  const uint16_t* GetDisplayColors16(const NativeDisplay* display);
  // The display colours of every pixel, width x height entries in either form: GetDisplayColors
  // itself for pixels; in palette form the entries of the indices, made once and kept with the
  // display colours, so that a blit reads a palette image's rows as it reads a plain image's.
  // Null without display colours or memory.
  const uint32_t* GetPixelDisplayColors(const NativeDisplay* display);
  // Per pixel, the number of pixels to the end of its run of one opacity class (transparent,
  // translucent, opaque) in its row, capped at 255; cached. Null when the image has no pixels.
  virtual uint8_t* GetOpacityRuns();
  // The same for the classes black and not black of the display colours; cached.
  virtual uint8_t* GetNonBlackRuns(const NativeDisplay* display);
  // Per row, the columns [first, end) outside which every display colour is 0 (alpha 0 and black),
  // which no surface blit changes a pixel with; first = end = 0 for a row of such colours only.
  // Cached with the display colours. Null without display colours or memory.
  using RowSpan = DrawnSpan;
  const RowSpan* GetDrawnRowSpans(const NativeDisplay* display);
  virtual void DeleteCaches();
  virtual void DeleteTextures();
  virtual void DeleteCachesAndTextures();
  // Schedules a transparency scan, counts the change and frees the three caches.
  virtual void OnBitsChanged();
  virtual void UpdateTransparencyFlags();
  // Only onto a destination flagged opaque: "over" weighs even an opaque source by 255 / 256.
  bool BltCopiesOpaque(Image* source) override;
  // From the pixel array as it stands; false without one.
  bool ReadPixels(const Rect& area, std::vector<uint32_t>* out) override;
  // Frees the caches that depend on the display format (display colours, non-black runs).
  virtual void DeleteDisplayCaches();
  // Asks for the display-format caches (with `all`, every cache) to be freed: the image frees them
  // the next time it reads a cache, on the thread that draws with it. Safe from any thread while
  // the image is registered: the registry asks this of every image, also of those that another
  // thread is making, changing or destroying, and touches nothing else of theirs.
  void MarkCachesStale(bool all);
  virtual void Clear();
  // Copies width x height pixels. A palette form held before is dropped: its indices belong to the
  // old pixels and size.
  virtual void SetBits(const uint32_t* pixels, int32_t width, int32_t height);
  // As SetBits, but takes `pixels` (width x height + 1 words from new[], the last one spare for
  // the guard word) as the pixel array instead of copying them. A refused size leaves no pixels.
  void AdoptBits(std::unique_ptr<uint32_t[]> pixels, int32_t width, int32_t height);
  // New size with no pixels yet (they are allocated, transparent black, on the next GetBits); a
  // palette form held before is dropped.
  virtual void Create(int32_t width, int32_t height);
  // The pixel array, allocated (and expanded from the palette form) when missing; null when the
  // size is refused or memory is short. Writers call OnBitsChanged themselves.
  virtual uint32_t* GetBits();
  // Fixes the two flags; no later scan changes them.
  virtual void SetTransparencyFlags(bool hasTransparent, bool hasTranslucent);
  virtual void SetVolatile(bool isVolatile);
  // Moves the pixels to palette form; false (pixels untouched) with more than 256 colours.
  virtual bool ConvertToPalette();

  // For drawing from this image: null in palette form (read through the indices), else GetBits.
  const uint32_t* GetSourceBits() { return IsPalettized() ? nullptr : GetBits(); }
  // Whether the image has pixels to draw from, in either form.
  bool HasSourcePixels() { return IsPalettized() || GetBits() != nullptr; }
  // The pixel array as it stands, without allocating or expanding.
  uint32_t* PeekBits() const { return bits_.get(); }
  // Palette form: 256 ARGB colours and width x height indices, or null.
  const uint32_t* GetPalette() const { return palette_.get(); }
  const uint8_t* GetIndices() const { return indices_.get(); }
  bool IsPalettized() const { return palette_ != nullptr && indices_ != nullptr; }
  // The colour of pixel i (row-major) in whichever form the image holds, 0 without pixels.
  uint32_t PixelAt(size_t i) const;

  bool HasTransparent() const { return hasTransparent_; }
  bool HasTranslucent() const { return hasTranslucent_; }
  bool FlagsForced() const { return flagsForced_; }
  bool ScanPending() const { return scanPending_; }
  bool IsVolatile() const { return volatile_; }

  int32_t GetChangeCount() const { return static_cast<int32_t>(GetChanges()); }

  TextureTileSet* GetTextureSet() const { return textureSet_; }
  void SetTextureSet(TextureTileSet* set) { textureSet_ = set; }
  int32_t GetTextureHints() const { return textureHints_; }
  void SetTextureHints(int32_t hints) { textureHints_ = hints; }

  ImageRegistry* GetApplication() const { return application_; }
  const SaturationTable& GetSaturationTable() const;

  // Whether a size may have pixels: both sides 0..kMaxSide and at most kMaxPixels in all.
  static bool IsAllowedSize(int32_t width, int32_t height);

 protected:
  // A fresh array of width x height + 1 words with the guard word written; null when the size is
  // refused or memory is short. The pixels are left unset.
  std::unique_ptr<uint32_t[]> AllocatePixels() const;
  size_t PixelCount() const;
  // Frees palette, indices and the display colours made from them.
  void DropPaletteForm();
  // The rotated walk, or with `shifted` (angle 0, centre 0) the float-position rows, whose one
  // fraction per row goes to the bilinear row kernel.
  void BltBilinear(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                   const Color& color, int32_t drawMode, double angle, int32_t centerX,
                   int32_t centerY, bool shifted);

  std::unique_ptr<uint32_t[]> bits_;
  TextureTileSet* textureSet_ = nullptr;  // owned by the Direct3D side
  int32_t textureHints_ = 0;
  std::unique_ptr<uint32_t[]> palette_;  // 256 entries
  std::unique_ptr<uint8_t[]> indices_;
  bool flagsForced_ = false;
  bool hasTransparent_ = false;  // some pixel has alpha 0
  bool hasTranslucent_ = false;  // some pixel has alpha 1..254
  bool volatile_ = false;        // pixels change often: surface blitters draw from them directly
  std::unique_ptr<uint32_t[]> displayColors_;
  // In palette form, the display colours through the indices (GetPixelDisplayColors); dropped
  // whenever the display colours are.
  std::unique_ptr<uint32_t[]> pixelDisplayColors_;
  // The display colours as 16-bit pixels, for copies onto 16-bit surfaces.
  std::unique_ptr<uint16_t[]> displayColors16_;
  int32_t displayColors16Change_ = 0;  // the change count they were made at
  std::unique_ptr<uint8_t[]> opacityRuns_;
  std::unique_ptr<uint8_t[]> nonBlackRuns_;
  std::unique_ptr<RowSpan[]> drawnRowSpans_;
  bool scanPending_ = false;
  ImageRegistry* application_;

 private:
  static constexpr uint8_t kStaleDisplayCaches = 1, kStaleAllCaches = 2;
  // Frees what MarkCachesStale asked for; every cache read starts with it.
  void DropStaleCaches();
  std::atomic<uint8_t> staleCaches_{0};
};

// The display colour of one ARGB colour: premultiplied by alpha, each channel shifted into place
// and masked, the colour's alpha byte in bits 24..31.
uint32_t ToDisplayColor(uint32_t argb, const NativeDisplay& display);

}  // namespace Frost
