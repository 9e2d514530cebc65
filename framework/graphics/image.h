// The base of every image: its size, the cel layout of a strip image, and the drawing operations
// that memory images and surface images implement.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/draw_mode.h"
#include "framework/graphics/rect.h"

// Extra data of images made by the resource manager; the drawing code never reads it.
struct ImageAttachedRecord {
  int32_t values[4] = {0, 0, 0, 0};
  std::vector<int32_t> list;
  int32_t value = 0;
  std::vector<uint32_t> elements;  // 4-byte elements
  int32_t lastValue = 0;
};

namespace Frost {

class MemoryImage;

class Image {
 public:
  Image();
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Only the 3D screen image draws polygons; everywhere else this returns false.
  virtual bool FillPolygon(const Point* points, int32_t count, const Rect& clip, const Color& color,
                           int32_t drawMode, int32_t offsetX, int32_t offsetY);
  virtual void FillRect(const Rect& rect, const Color& color, int32_t drawMode);
  // Outline of (width + 1) by (height + 1) pixels in four FillRect calls.
  virtual void DrawRect(const Rect& rect, const Color& color, int32_t drawMode);
  virtual void ClearRect(const Rect& rect);
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                        int32_t drawMode);
  // One FillRect per span, in array order.
  virtual void FillSpans(const ScanSpan* spans, int32_t count, const Color& color, int32_t drawMode);
  // The source rectangle drawn with its top-left at (x, y); position and rectangle come clipped.
  virtual void Blt(Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
                   int32_t drawMode);
  // The float, rotated and stretched forms clip against `clip` themselves.
  virtual void BltAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& color, int32_t drawMode);
  // Rotated by `angle` radians about (centerX, centerY), relative to the source rectangle's corner.
  virtual void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& color, int32_t drawMode, double angle, int32_t centerX,
                          int32_t centerY);
  // `fast` asks for nearest-pixel sampling instead of filtering.
  virtual void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect,
                          const Rect& clip, const Color& color, int32_t drawMode, bool fast);
  virtual void BltMirrored(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                           const Color& color, int32_t drawMode);
  virtual void StretchBltMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                  const Rect& clip, const Color& color, int32_t drawMode, bool fast);
  // Whether a plain, uncoloured blit of `source`, which holds no transparent or translucent pixel,
  // writes its pixels as they are, so that nothing this image held beneath shows through. False
  // where that is not known.
  virtual bool BltCopiesOpaque(Image* source);
  // The pixels of `area`, which lies inside the image, row by row in whatever form the image holds
  // them: for telling whether drawing changed them, not for drawing. False when they cannot be read
  // now.
  virtual bool ReadPixels(const Rect& area, std::vector<uint32_t>* out);
  // This image as a memory image, or null: what a dynamic_cast gives, for paths that ask on every
  // draw.
  virtual MemoryImage* AsMemoryImage() { return nullptr; }

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetCelRows() const { return celRows_; }
  int32_t GetCelColumns() const { return celColumns_; }
  void SetCelRows(int32_t rows) { celRows_ = rows; }
  void SetCelColumns(int32_t columns) { celColumns_ = columns; }
  // Integer division: a size that does not divide leaves the remainder unused (a layout of no
  // columns or rows has cels of size 0).
  int32_t GetCelWidth() const { return celColumns_ > 0 ? width_ / celColumns_ : 0; }
  int32_t GetCelHeight() const { return celRows_ > 0 ? height_ / celRows_ : 0; }
  // Cel n of a horizontal strip, a vertical strip or (both offsets growing) a grid; not
  // range-checked.
  Rect GetCelRect(int32_t n) const;
  // The other image's cel layout and a deep copy of its attached record; the size stays.
  void CopyAttributes(const Image& other);

  // A number that no other image of the process has had, and the count of changes to the pixels:
  // together they tell whether a drawing recorded from this image would still look the same. Every
  // pixel change counts, on any thread (the loading thread fills images that are on show).
  uint64_t GetSerial() const { return serial_; }
  uint32_t GetChanges() const { return changes_.load(std::memory_order_acquire); }
  void NoteChanged() { changes_.fetch_add(1, std::memory_order_acq_rel); }

  ImageAttachedRecord* GetAttachedRecord() const { return attachedRecord_.get(); }
  void SetAttachedRecord(std::unique_ptr<ImageAttachedRecord> record) {
    attachedRecord_ = std::move(record);
  }

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t celRows_ = 1;
  int32_t celColumns_ = 1;
  std::unique_ptr<ImageAttachedRecord> attachedRecord_;

 private:
  const uint64_t serial_;
  std::atomic<uint32_t> changes_{0};
};

// The image as a memory image, or null (also for null): a dynamic_cast's answer, without the
// cast's search, for the draw paths that ask on every blit.
inline MemoryImage* MemoryImageOf(Image* image) { return image != nullptr ? image->AsMemoryImage() : nullptr; }

}  // namespace Frost
