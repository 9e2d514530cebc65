/*
 * Keeps an image in one of two forms, ARGB words or a 256-colour palette with indices, and derives
 * from it display colours, run lengths and row spans when a blitter first asks for them. Setting,
 * expanding and converting pixels all switch between the forms, and readers test which one is
 * present. Code that writes through the pointer from GetBits must call OnBitsChanged afterwards:
 * that schedules the lazy transparency scan, counts the change and frees the derived arrays, so
 * pointers to those arrays obtained earlier are no longer valid.
 */
#include "framework/graphics/memory_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Frost {

namespace {

// Fills runs[i] with the number of pixels from i to the end of its run of one class within its
// row, capped at 255. classOf(i) gives the class of pixel i.
template <typename ClassOf>
void BuildRuns(uint8_t* runs, int32_t width, int32_t height, ClassOf classOf) {
  // Each row is walked from right to left, so a pixel's count is its right neighbour's plus one
  // while the class stays the same. Classes 2 2 0 0 0 give 2 1 3 2 1.
  for (int32_t y = 0; y < height; ++y) {
    size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(width);
    int count = 0;
    // No class is negative, so the last pixel of each row starts a new run and runs never cross
    // rows.
    int previous = -1;
    for (int32_t x = width - 1; x >= 0; --x) {
      size_t i = rowStart + static_cast<size_t>(x);
      int cls = classOf(i);
      count = cls == previous ? count + 1 : 1;
      previous = cls;
      // Only the stored byte is capped, the counter goes on. In a run of 300 the first pixel
      // stores 255, and a reader that skips 255 pixels lands on one that stores the remaining 45.
      runs[i] = static_cast<uint8_t>(std::min(count, 255));
    }
  }
}

int OpacityClass(uint32_t argb) {
  uint32_t a = argb >> 24;
  return a == 0 ? 0 : (a == 255 ? 2 : 1);
}

// Shifts right by a positive amount and left by a negative one; amounts of 32 or more give 0.
uint32_t ShiftRight(uint32_t value, int amount) {
  // C++ leaves a shift by 32 or more undefined for a 32-bit value, so these amounts are answered
  // separately.
  if (amount >= 32 || amount <= -32) {
    return 0;
  }
  return amount >= 0 ? value >> amount : value << -amount;
}

uint32_t PlaceChannel(uint32_t premultiplied, int fromTop, int32_t bits, int32_t shift,
                      int32_t mask) {
  // The premultiplied channel has its top bit just below bit fromTop. This keeps its highest
  // `bits` bits at bit 0, then the next shift moves them to the channel's place in the display
  // pixel.
  uint32_t part = ShiftRight(premultiplied, fromTop - bits);
  part = ShiftRight(part, -shift);
  return part & static_cast<uint32_t>(mask);
}

}  // namespace

uint32_t ToDisplayColor(uint32_t argb, const NativeDisplay& display) {
  uint32_t a = argb >> 24;
  // Weighting by alpha + 1 lets the division by 256 be a shift and leaves opaque channels exact:
  // 255 * 256 >> 8 is 255.
  uint32_t w = a + 1;
  uint32_t r = (argb >> 16) & 0xFF;
  uint32_t g = (argb >> 8) & 0xFF;
  uint32_t b = argb & 0xFF;
  // Red is scaled in place at bits 16..23; even 0xFF0000 * 256 fits in 32 bits. With alpha 128 and
  // red 255 the result is 0x807F00, and a 5-bit channel takes 0x807F00 >> 19 = 16. Green and blue
  // start lower, hence their fromTop of 16 and 8.
  uint32_t red = PlaceChannel(((r << 16) * w) >> 8, 24, display.redBits, display.redShift,
                              display.redMask);
  uint32_t green = PlaceChannel(((g << 8) * w) >> 8, 16, display.greenBits, display.greenShift,
                                display.greenMask);
  uint32_t blue =
      PlaceChannel((b * w) >> 8, 8, display.blueBits, display.blueShift, display.blueMask);
  return red | green | blue | (a << 24);
}

MemoryImage::MemoryImage(ImageRegistry* application) : application_(application) {
  if (application_ != nullptr) {
    application_->RegisterImage(this);
  }
}

MemoryImage::~MemoryImage() {
  if (application_ != nullptr) {
    application_->UnregisterImage(this);
  }
}

bool MemoryImage::IsAllowedSize(int32_t width, int32_t height) {
  // The sides are checked before the product, which is taken in 64 bits because 65536 * 65536
  // overflows an int32_t. 65536 x 1024 is just allowed, one more row is not, and a side of 0 is
  // allowed.
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<int64_t>(width) * height <= kMaxPixels;
}

size_t MemoryImage::PixelCount() const {
  // A refused size counts as no pixels, so a negative side never turns into a huge size_t.
  if (!IsAllowedSize(width_, height_)) {
    return 0;
  }
  return static_cast<size_t>(width_) * static_cast<size_t>(height_);
}

std::unique_ptr<uint32_t[]> MemoryImage::AllocatePixels() const {
  if (!IsAllowedSize(width_, height_)) {
    return nullptr;
  }
  size_t count = PixelCount();
  // The extra word holds the guard, so an image of size 0 still gets a non-null array. Short
  // memory gives null here instead of an exception.
  std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[count + 1]);
  if (pixels) {
    pixels[count] = kGuardWord;
  }
  return pixels;
}

const SaturationTable& MemoryImage::GetSaturationTable() const {
  return application_ != nullptr ? application_->GetSaturationTable() : kSaturationTable;
}

// The index is not checked; it must be below PixelCount.
uint32_t MemoryImage::PixelAt(size_t i) const {
  if (bits_) {
    return bits_[i];
  }
  if (IsPalettized()) {
    return palette_[indices_[i]];
  }
  return 0;
}

void MemoryImage::DeleteCaches() {
  displayColors_.reset();
  displayColors16_.reset();
  nonBlackRuns_.reset();
  opacityRuns_.reset();
  drawnRowSpans_.reset();
}

void MemoryImage::DeleteTextures() {
  if (application_ != nullptr) {
    application_->DropImageTextures(this);
  }
}

void MemoryImage::DeleteCachesAndTextures() {
  DeleteCaches();
  DeleteTextures();
}

void MemoryImage::OnBitsChanged() {
  // The scan is only scheduled, so a series of draws costs one scan when the flags are next
  // brought up to date.
  scanPending_ = true;
  NoteChanged();
  DeleteCaches();
}

const uint16_t* MemoryImage::GetDisplayColors16(const NativeDisplay* display) {
  // The change count shows whether the pixels are still the ones converted. A new display format
  // does not alter the count, so that case relies on DeleteDisplayCaches.
  if (displayColors16_ != nullptr && displayColors16Change_ == GetChangeCount()) return displayColors16_.get();
  displayColors16_.reset();
  const uint32_t* colors = GetDisplayColors(display);
  if (colors == nullptr) return nullptr;
  const uint8_t* indices = IsPalettized() ? GetIndices() : nullptr;
  const size_t count = PixelCount();
  displayColors16_.reset(new (std::nothrow) uint16_t[count]);
  if (displayColors16_ == nullptr) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    // In palette form the display colours have only 256 entries, so they are reached through the
    // index; otherwise there is one per pixel.
    displayColors16_[i] = static_cast<uint16_t>(colors[indices != nullptr ? indices[i] : i]);
  }
  // The count is read after GetDisplayColors, because that call may allocate the pixels and so
  // count a change itself.
  displayColors16Change_ = GetChangeCount();
  return displayColors16_.get();
}

// The opacity runs stay, since they depend on the ARGB alpha alone and not on the display format.
void MemoryImage::DeleteDisplayCaches() {
  displayColors_.reset();
  displayColors16_.reset();
  nonBlackRuns_.reset();
  drawnRowSpans_.reset();
}

void MemoryImage::UpdateTransparencyFlags() {
  if (!scanPending_ || flagsForced_) {
    return;
  }
  auto scan = [this](const uint32_t* colors, size_t count) {
    hasTransparent_ = false;
    hasTranslucent_ = false;
    for (size_t i = 0; i < count; ++i) {
      uint32_t a = colors[i] >> 24;
      if (a == 0) {
        hasTransparent_ = true;
      } else if (a != 255) {
        hasTranslucent_ = true;
      }
    }
  };
  if (bits_) {
    scan(bits_.get(), PixelCount());
  } else if (palette_) {
    // All 256 entries are scanned, whether or not a pixel uses them, so an unused translucent
    // entry also sets its flag.
    scan(palette_.get(), 256);
  } else {
    // Without pixels the image counts as transparent, which matches the zeros GetBits would fill
    // it with.
    hasTransparent_ = true;
    hasTranslucent_ = false;
  }
  scanPending_ = false;
}

void MemoryImage::DropPaletteForm() {
  if (palette_ || indices_) {
    palette_.reset();
    indices_.reset();
    // These were 256 entries made from the palette; kept on, they would be read as one entry per
    // pixel, past their end.
    displayColors_.reset();
  }
}

void MemoryImage::Clear() {
  uint32_t* pixels = GetBits();
  if (pixels == nullptr) {
    return;
  }
  std::fill(pixels, pixels + PixelCount(), 0u);
  OnBitsChanged();
}

void MemoryImage::SetBits(const uint32_t* pixels, int32_t width, int32_t height) {
  // The old array is freed before the copy, so `pixels` must not point into this image's own
  // array.
  bits_.reset();
  DropPaletteForm();
  width_ = width;
  height_ = height;
  // The size must be stored first, because AllocatePixels and PixelCount read it from the members.
  bits_ = AllocatePixels();
  if (bits_ && pixels != nullptr) {
    std::memcpy(bits_.get(), pixels, PixelCount() * sizeof(uint32_t));
  } else if (bits_) {
    std::fill(bits_.get(), bits_.get() + PixelCount(), 0u);
  }
  OnBitsChanged();
  UpdateTransparencyFlags();
}

void MemoryImage::AdoptBits(std::unique_ptr<uint32_t[]> pixels, int32_t width, int32_t height) {
  bits_.reset();
  DropPaletteForm();
  width_ = width;
  height_ = height;
  if (pixels != nullptr && IsAllowedSize(width, height)) {
    bits_ = std::move(pixels);
    // The guard position follows from the size just stored, so the adopted array needs that spare
    // word.
    bits_[PixelCount()] = kGuardWord;
  }
  OnBitsChanged();
  UpdateTransparencyFlags();
}

void MemoryImage::Create(int32_t width, int32_t height) {
  bits_.reset();
  DropPaletteForm();
  width_ = width;
  height_ = height;
  // Until a scan runs, both flags are set, so Blt does not take the new image for an opaque
  // destination.
  hasTransparent_ = true;
  hasTranslucent_ = true;
  OnBitsChanged();
}

uint32_t* MemoryImage::GetBits() {
  if (bits_) {
    return bits_.get();
  }
  std::unique_ptr<uint32_t[]> pixels = AllocatePixels();
  // On failure the palette form is still whole, because it is released only after the expansion
  // below.
  if (!pixels) {
    return nullptr;
  }
  size_t count = PixelCount();
  if (IsPalettized()) {
    for (size_t i = 0; i < count; ++i) {
      pixels[i] = palette_[indices_[i]];
    }
    indices_.reset();
    palette_.reset();
    displayColors_.reset();
  } else {
    std::fill(pixels.get(), pixels.get() + count, 0u);
  }
  bits_ = std::move(pixels);
  // A new array is handed out to be written (the image is being filled): its drawing is new.
  NoteChanged();
  return bits_.get();
}

void MemoryImage::SetTransparencyFlags(bool hasTransparent, bool hasTranslucent) {
  flagsForced_ = true;
  hasTransparent_ = hasTransparent;
  hasTranslucent_ = hasTranslucent;
  // The flags choose how the image is drawn.
  NoteChanged();
}

void MemoryImage::SetVolatile(bool isVolatile) { volatile_ = isVolatile; }

uint32_t* MemoryImage::GetDisplayColors(const NativeDisplay* display) {
  // A cached array is returned whatever `display` is, so a change of format must be followed by
  // DeleteDisplayCaches.
  if (displayColors_) {
    return displayColors_.get();
  }
  UpdateTransparencyFlags();
  if (display == nullptr) {
    return nullptr;
  }
  if (IsPalettized()) {
    displayColors_.reset(new (std::nothrow) uint32_t[256]);
    if (displayColors_) {
      for (size_t i = 0; i < 256; ++i) {
        displayColors_[i] = ToDisplayColor(palette_[i], *display);
      }
    }
    return displayColors_.get();
  }
  const uint32_t* pixels = GetBits();
  if (pixels == nullptr) {
    return nullptr;
  }
  size_t count = PixelCount();
  displayColors_.reset(new (std::nothrow) uint32_t[count + 1]);
  if (displayColors_) {
    for (size_t i = 0; i < count; ++i) {
      displayColors_[i] = ToDisplayColor(pixels[i], *display);
    }
  }
  return displayColors_.get();
}

uint8_t* MemoryImage::GetOpacityRuns() {
  if (opacityRuns_) {
    return opacityRuns_.get();
  }
  UpdateTransparencyFlags();
  // A palette image is read through PixelAt and stays in palette form; GetBits is called only when
  // neither form exists.
  if (!bits_ && !IsPalettized() && GetBits() == nullptr) {
    return nullptr;
  }
  opacityRuns_.reset(new (std::nothrow) uint8_t[PixelCount() + 1]);
  if (opacityRuns_) {
    BuildRuns(opacityRuns_.get(), width_, height_,
              [this](size_t i) { return OpacityClass(PixelAt(i)); });
  }
  return opacityRuns_.get();
}

uint8_t* MemoryImage::GetNonBlackRuns(const NativeDisplay* display) {
  if (nonBlackRuns_) {
    return nonBlackRuns_.get();
  }
  const uint32_t* colors = GetDisplayColors(display);
  if (colors == nullptr) {
    return nullptr;
  }
  nonBlackRuns_.reset(new (std::nothrow) uint8_t[PixelCount() + 1]);
  if (nonBlackRuns_) {
    const uint8_t* indices = IsPalettized() ? indices_.get() : nullptr;
    BuildRuns(nonBlackRuns_.get(), width_, height_, [colors, indices](size_t i) {
      uint32_t color = indices != nullptr ? colors[indices[i]] : colors[i];
      // Alpha is masked off, so opaque black and fully transparent pixels fall into the same
      // class.
      return (color & 0x00FFFFFF) != 0 ? 1 : 0;
    });
  }
  return nonBlackRuns_.get();
}

const MemoryImage::RowSpan* MemoryImage::GetDrawnRowSpans(const NativeDisplay* display) {
  if (drawnRowSpans_) return drawnRowSpans_.get();
  const uint32_t* colors = GetDisplayColors(display);
  if (colors == nullptr) return nullptr;
  drawnRowSpans_.reset(new (std::nothrow) RowSpan[static_cast<size_t>(std::max(height_, 1))]);
  if (!drawnRowSpans_) return nullptr;
  const uint8_t* indices = IsPalettized() ? indices_.get() : nullptr;
  for (int32_t y = 0; y < height_; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
    auto drawn = [&](int32_t x) {
      const size_t i = row + static_cast<size_t>(x);
      // The whole word is compared, unlike in the non-black runs: opaque black keeps alpha 255 and
      // counts as drawn.
      return (indices != nullptr ? colors[indices[i]] : colors[i]) != 0;
    };
    int32_t first = 0;
    while (first < width_ && !drawn(first)) ++first;
    int32_t end = width_;
    while (end > first && !drawn(end - 1)) --end;
    // Only the ends are trimmed. Colours 0 0 c 0 c 0 give {2, 5}, with the zero between them
    // inside the span.
    drawnRowSpans_[static_cast<size_t>(y)] = first < end ? RowSpan{first, end} : RowSpan{0, 0};
  }
  return drawnRowSpans_.get();
}

bool MemoryImage::ConvertToPalette() {
  UpdateTransparencyFlags();
  if (IsPalettized()) {
    return true;
  }
  const uint32_t* pixels = GetBits();
  if (pixels == nullptr) {
    return false;
  }
  size_t count = PixelCount();
  // The new form is built in locals, so every failure below leaves the pixels as they were.
  std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[count + 1]);
  std::unique_ptr<uint32_t[]> palette(new (std::nothrow) uint32_t[256]);
  if (!indices || !palette) {
    return false;
  }
  // The values seen so far in unsigned order, each with its palette index.
  std::vector<std::pair<uint32_t, uint8_t>> seen;
  seen.reserve(256);
  for (size_t i = 0; i < count; ++i) {
    uint32_t value = pixels[i];
    auto at = std::lower_bound(seen.begin(), seen.end(), value,
                               [](const auto& entry, uint32_t v) { return entry.first < v; });
    if (at == seen.end() || at->first != value) {
      // A 257th distinct value has no index left in a byte.
      if (seen.size() == 256) {
        return false;
      }
      // Indices follow first appearance, not sorted order. Pixels B A B with A below B give the
      // palette B A and the indices 0 1 0.
      uint8_t index = static_cast<uint8_t>(seen.size());
      palette[index] = value;
      // Inserting shifts the later entries, so the iterator is taken anew from the result.
      at = seen.insert(at, {value, index});
    }
    indices[i] = at->second;
  }
  // Unused entries are opaque, so that a scan over all 256 entries reports what the pixels hold.
  for (size_t i = seen.size(); i < 256; ++i) {
    palette[i] = 0xFF000000u;
  }
  palette_ = std::move(palette);
  indices_ = std::move(indices);
  // The pixel values are the same: the change count, the flags and the run caches stay, so
  // nothing drawn from the image (textures, drawn frames) is made again.
  bits_.reset();
  // These were one per pixel, while readers of a palette image expect one per palette entry.
  displayColors_.reset();
  return true;
}

}  // namespace Frost
