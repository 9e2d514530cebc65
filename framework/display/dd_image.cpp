// The surface image: surface life cycle, colour-key generation, locking, read-back and the
// dispatch of every drawing operation among Direct3D, the memory blitters and the surface.
#include "framework/display/dd_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "framework/display/dd_interface.h"
#include "framework/graphics/display_lock.h"

namespace Frost {
namespace {

// ARGB to the display format by channel widths and shifts (alpha dropped, not premultiplied).
uint32_t ToSurfacePixel(uint32_t p, const NativeDisplay& d, const dd::DDPIXELFORMAT& f) {
  // Shifting by 24 - redBits brings the top red bits down to bit 0, with alpha still above them;
  // the mask then cuts off what lies above the channel. With 5 red bits at shift 11 and mask
  // 0xF800, 0xFF804020 becomes 0x1FF0, then 0xFF8000, then 0x8000, which is red 16 of 31.
  const uint32_t red = ((p >> (24 - d.redBits)) << d.redShift) & f.dwRBitMask;
  const uint32_t green = ((p >> (16 - d.greenBits)) << d.greenShift) & f.dwGBitMask;
  const uint32_t blue = ((p >> (8 - d.blueBits)) << d.blueShift) & f.dwBBitMask;
  return red | green | blue;
}

// The lowest value below `count` that no set bit of `used` marks; -1 when every value is used.
int64_t LowestFree(const std::vector<uint32_t>& used, int64_t count) {
  // One bit stands for one value, so a full word rules out 32 values at once. With word 0 full and
  // word 1 equal to 0x7, the first clear bit is bit 3 of word 1, giving 1 * 32 + 3 = 35.
  for (size_t w = 0; w < used.size(); ++w) {
    if (used[w] == 0xFFFFFFFFu) continue;
    for (int bit = 0; bit < 32; ++bit) {
      if ((used[w] & (1u << bit)) == 0) {
        const int64_t value = static_cast<int64_t>(w) * 32 + bit;
        // When `count` is not a multiple of 32 the last word has bits past the end; a free one
        // there is no usable value.
        return value < count ? value : -1;
      }
    }
  }
  return -1;
}

// The source as a surface image, or null: what a dynamic_cast gives, the two usual types told by
// comparing type records rather than by the cast's search.
DDImage* SurfaceImageOf(Image* source) {
  // Must come before the typeid below, which throws std::bad_typeid for a dereferenced null
  // pointer.
  if (source == nullptr) return nullptr;
  const std::type_info& type = typeid(*source);
  if (type == typeid(DDImage)) return static_cast<DDImage*>(source);
  // An exact MemoryImage cannot be a DDImage. Types derived from either one still need the cast
  // below.
  if (type == typeid(MemoryImage)) return nullptr;
  return dynamic_cast<DDImage*>(source);
}

}  // namespace

DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->GetApplication()->GetImageRegistry() : nullptr),
      display_(display) {
  // The display holds this raw pointer from here until the destructor takes it out again, so the
  // image must not be moved to another address.
  if (display_ != nullptr) display_->AddDDImage(this);
}

DDImage::~DDImage() {
  // Without a display there is neither a lock to take nor an image set to leave. DetachDisplay
  // puts an image in this state.
  if (display_ == nullptr) {
    ReleaseSurfaceUnlocked();
    return;
  }
  DisplayLockGuard guard(display_);
  ReleaseSurfaceUnlocked();
  display_->RemoveDDImage(this);
}

void DDImage::DetachDisplay() {
  // Must run while display_ is still set: GetBits refuses to read a surface back without a
  // display, and the lock guard is taken on it.
  ReleaseSurface();
  display_ = nullptr;
}

bool DDImage::IsD3DTarget() const {
  return display_ != nullptr && display_->is3D && surface_ != nullptr &&
         surface_ == display_->GetDrawSurface();
}

bool DDImage::UsesMemoryPath() const {
  // Relies on the flags as they were last computed, so callers run UpdateTransparencyFlags first.
  return display_ == nullptr || drawInMemory || hasTranslucent_ || (hasTransparent_ && !keyFromTopLeft) ||
         display_->is3D;
}

dd::IDirectDrawSurface* DDImage::GetSurface() {
  if (surface_ == nullptr) CreateSurfaceFromBits();
  return surface_;
}

// Takes no display lock itself; where there is a display, the callers hold it. Nested locks end
// with a single Unlock, because only the outermost one reached the surface, and the count returns
// to 0 so that a later UnlockSurface does nothing.
void DDImage::ReleaseSurfaceUnlocked() {
  if (surface_ == nullptr) return;
  if (lockCount_ > 0) surface_->Unlock(nullptr);
  lockCount_ = 0;
  surface_->Release();
  surface_ = nullptr;
}

void DDImage::ReleaseSurface() {
  if (surface_ == nullptr) return;
  DisplayLockGuard guard(display_);
  // Has to happen before the release, while the surface can still be read. With a pixel array or a
  // palette in memory the picture survives without it.
  if (palette_ == nullptr && bits_ == nullptr) GetBits();
  ReleaseSurfaceUnlocked();
}

// Call it only when the surface holds the picture. The next GetBits then reads the surface back,
// which gives every pixel alpha 255, so the original alpha cannot be recovered.
void DDImage::FreeMemoryCopies() {
  bits_.reset();
  DeleteCaches();
  palette_.reset();
  indices_.reset();
}

void DDImage::SetSurface(dd::IDirectDrawSurface* surface) {
  // Pairs with the Release in ReleaseSurfaceUnlocked, so the caller keeps its own reference. The
  // pointer is simply replaced, so the image should hold no surface beforehand.
  surface->AddRef();
  surface_ = surface;
  dd::DDSURFACEDESC desc{};
  // DirectDraw checks the size field of a descriptor passed to it, so it is set before the call.
  desc.dwSize = sizeof(desc);
  surface->GetSurfaceDesc(&desc);
  width_ = static_cast<int32_t>(desc.dwWidth);
  height_ = static_cast<int32_t>(desc.dwHeight);
  noSoftwareAccess = false;
}

bool DDImage::LockSurface() {
  if (IsD3DTarget()) return false;
  // Only the outermost lock fills lockDesc_; nested ones reuse its pointer and pitch. A failed
  // lock leaves the count alone, so a caller that gets false must not call UnlockSurface.
  if (lockCount_ == 0) {
    std::memset(&lockDesc_, 0, sizeof(lockDesc_));
    lockDesc_.dwSize = sizeof(lockDesc_);
    // This may make the surface, and making it locks and unlocks through this same method. By then
    // surface_ is set, so the recursion stops there, and the count is back to 0 on return.
    dd::IDirectDrawSurface* surface = GetSurface();
    if (surface == nullptr || dd::Failed(surface->Lock(nullptr, &lockDesc_, dd::DDLOCK_WAIT, nullptr))) {
      return false;
    }
  }
  ++lockCount_;
  return true;
}

bool DDImage::UnlockSurface() {
  if (IsD3DTarget() || lockCount_ == 0) return false;
  if (--lockCount_ == 0) surface_->Unlock(nullptr);
  return true;
}

bool DDImage::CreateSurfaceFromBits() {
  if (surface_ != nullptr) return true;
  if (display_ == nullptr) return false;
  // Must precede the assignment of surface_, since the flags are no longer recomputed once a
  // surface exists.
  UpdateTransparencyFlags();
  // A colour-keyed surface cannot show translucent pixels.
  if (hasTranslucent_) return false;
  surfaceGenerated = true;
  // Fetched while surface_ is null, so GetBits takes the memory image's path instead of reading
  // back a surface that is not filled yet.
  const uint32_t* pixels = GetBits();
  if (pixels == nullptr) return false;

  DisplayLockGuard guard(display_);
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT;
  desc.dwWidth = static_cast<dd::DWORD>(width_);
  desc.dwHeight = static_cast<dd::DWORD>(height_);
  desc.ddsCaps.dwCaps = wantsVideoMemory ? dd::DDSCAPS_VIDEOMEMORY : dd::DDSCAPS_SYSTEMMEMORY;
  dd::IDirectDrawSurface* made = nullptr;
  if (display_->CreateSurface(&desc, &made, nullptr) != dd::DD_OK) return false;
  surface_ = made;
  // The lock also delivers the pixel format and pitch that the conversion below depends on. On
  // failure the new surface is dropped, and the image goes on with its pixels in memory.
  if (!LockSurface()) {
    ReleaseSurfaceUnlocked();
    return false;
  }
  const dd::DDPIXELFORMAT& format = lockDesc_.ddpfPixelFormat;
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  auto* first = static_cast<uint8_t*>(lockDesc_.lpSurface);
  const int32_t pitch = lockDesc_.lPitch;
  bool made16 = format.dwRGBBitCount == 16;
  if (!made16 && format.dwRGBBitCount != 32) {
    // Only 16 and 32 bits per pixel can be written here. The release also undoes the lock just
    // taken.
    ReleaseSurfaceUnlocked();
    return false;
  }
  // The first pixel that is not opaque gives the key candidate.
  size_t firstClear = count;
  for (size_t i = 0; i < count; ++i) {
    if ((pixels[i] >> 24) < 255) {
      firstClear = i;
      break;
    }
  }
  // The number of distinct keys: all 16-bit words, or 24 bits of colour at 32 bits, where the top
  // byte is left out of the comparison. The bitmap below takes 2048 or 524288 words accordingly.
  const int64_t values = made16 ? 65536 : (int64_t{1} << 24);
  auto convert = [&](uint32_t p) { return ToSurfacePixel(p, *display_, format); };
  // The part of a pixel that the key is compared with.
  auto keyed = [&](uint32_t p) { return made16 ? convert(p) : (p & 0xFFFFFFu); };
  uint32_t key = 0;
  if (firstClear < count) key = made16 ? convert(pixels[firstClear]) : pixels[firstClear];
  if (!made16 && firstClear < count) key &= 0xFFFFFFu;
  bool useKey = hasTransparent_;
  if (useKey && keyFromTopLeft) {
    // Here the picture supplies its own key: pixels are stored unchanged, and each one that
    // converts to the same value as pixel 0 is skipped by a keyed blit, whatever its alpha.
    key = count > 0 ? convert(pixels[0]) : 0;
  } else if (useKey) {
    bool collides = false;
    // A clear pixel's colour may also belong to a visible pixel, which would then vanish. In a
    // 5-6-5 format a clear 0x00000000 gives key 0, and so does the opaque 0xFF070307, whose
    // channels all round down to 0; the search below then picks another key, such as 1 if no
    // visible pixel uses it.
    for (size_t i = 0; i < count && !collides; ++i) {
      collides = (pixels[i] >> 24) == 255 && keyed(pixels[i]) == key;
    }
    if (collides) {
      // The lowest value that no visible pixel uses.
      std::vector<uint32_t> used(static_cast<size_t>(values / 32), 0);
      for (size_t i = 0; i < count; ++i) {
        if ((pixels[i] >> 24) > 0) {
          const uint32_t v = keyed(pixels[i]);
          // The upper bits choose the word and the low five the bit: value 35 sets bit 3 of word
          // 1, the layout LowestFree reads.
          used[v >> 5] |= 1u << (v & 31);
        }
      }
      const int64_t free = LowestFree(used, values);
      if (free < 0) {
        // Every value is visible: no key is possible, so the image stays in memory.
        ReleaseSurfaceUnlocked();
        return false;
      }
      key = static_cast<uint32_t>(free);
    }
  }
  for (int32_t y = 0; y < height_; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width_);
    // Rows are stepped by the pitch in bytes, which may exceed the width times the pixel size.
    uint8_t* out = first + static_cast<ptrdiff_t>(y) * pitch;
    for (int32_t x = 0; x < width_; ++x) {
      const uint32_t p = row[x];
      uint32_t v;
      // With a generated key, clear pixels lose their own colour and take the key. With a top-left
      // key they keep it, since the match is by colour.
      if (useKey && !keyFromTopLeft && (p >> 24) < 255) {
        v = key;
      } else {
        v = convert(p);
      }
      if (made16) {
        const auto v16 = static_cast<uint16_t>(v);
        std::memcpy(out + 2 * x, &v16, 2);
      } else {
        std::memcpy(out + 4 * x, &v, 4);
      }
    }
  }
  if (useKey) {
    // The low and high ends are equal, so the key is one colour and not a range.
    dd::DDCOLORKEY colorKey{key, key};
    surface_->SetColorKey(dd::DDCKEY_SRCBLT, &colorKey);
  }
  UnlockSurface();
  return true;
}

void DDImage::CreateSurfaceAndFreeBits() {
  // The copies are freed only after success; on failure they are the sole holders of the picture.
  if (CreateSurfaceFromBits()) {
    bitsFreed = true;
    FreeMemoryCopies();
  }
}

uint32_t* DDImage::GetBits() {
  // The pixel array wins over the surface, so code that draws on the surface must call
  // FreeMemoryCopies afterwards, or stale pixels would be returned here.
  if (bits_ != nullptr) return bits_.get();
  if (surface_ == nullptr) return MemoryImage::GetBits();
  if (noSoftwareAccess || display_ == nullptr || !LockSurface()) return nullptr;
  std::unique_ptr<uint32_t[]> pixels = AllocatePixels();
  if (pixels == nullptr) {
    UnlockSurface();
    return nullptr;
  }
  const auto* first = static_cast<const uint8_t*>(lockDesc_.lpSurface);
  const bool is16 = lockDesc_.ddpfPixelFormat.dwRGBBitCount == 16;
  const NativeDisplay& d = *display_;
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* row = first + static_cast<ptrdiff_t>(y) * lockDesc_.lPitch;
    uint32_t* out = pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    for (int32_t x = 0; x < width_; ++x) {
      uint32_t v = 0;
      if (is16) {
        uint16_t v16;
        std::memcpy(&v16, row + 2 * x, 2);
        v = v16;
      } else {
        std::memcpy(&v, row + 4 * x, 4);
      }
      // Moves the channel to the top of its byte, and the mask removes the channels above it. The
      // low bits lost in conversion stay 0: white in a 5-6-5 format comes back as 0xFFF8FCF8, not
      // 0xFFFFFFFF.
      const uint32_t r = ((v >> d.redShift) << (8 - d.redBits)) & 0xFF;
      const uint32_t g = ((v >> d.greenShift) << (8 - d.greenBits)) & 0xFF;
      const uint32_t b = ((v >> d.blueShift) << (8 - d.blueBits)) & 0xFF;
      out[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  UnlockSurface();
  // The surface stays as well, so both now hold the same picture until one of them is drawn on.
  bits_ = std::move(pixels);
  return bits_.get();
}

void DDImage::OnBitsChanged() {
  MemoryImage::OnBitsChanged();
  // The next GetSurface builds a fresh surface from the changed pixels.
  if (surface_ != nullptr) {
    DisplayLockGuard guard(display_);
    ReleaseSurfaceUnlocked();
  }
}

void DDImage::UpdateTransparencyFlags() {
  if (surface_ != nullptr) return;
  MemoryImage::UpdateTransparencyFlags();
}

bool DDImage::BltCopiesOpaque(Image* source) {
  UpdateTransparencyFlags();
  // The device writes an opaque texture as it is, and a memory image is drawn as a texture.
  if (IsD3DTarget()) return MemoryImageOf(source) != nullptr;
  if (display_ != nullptr && display_->is3D) return false;
  if (UsesMemoryPath()) return MemoryImage::BltCopiesOpaque(source);
  const auto* memorySource = MemoryImageOf(source);
  // Looks at surface_ directly, so that asking the question does not create a surface. Before one
  // exists the answer is false.
  return surface_ != nullptr && !noSoftwareAccess && memorySource != nullptr && !memorySource->IsVolatile();
}

bool DDImage::ReadPixels(const Rect& area, std::vector<uint32_t>* out) {
  if (IsD3DTarget()) return false;
  if (bits_ != nullptr || surface_ == nullptr) return MemoryImage::ReadPixels(area, out);
  const auto* first = static_cast<const uint8_t*>(lockDesc_.lpSurface);
  const uint32_t bitCount = lockDesc_.ddpfPixelFormat.dwRGBBitCount;
  // The caller must already hold a lock, because lpSurface is meaningful only during one. The area
  // is not clipped: one that reaches outside the image is refused whole.
  if (lockCount_ == 0 || first == nullptr || (bitCount != 16 && bitCount != 32) ||
      area.Intersection(Rect(0, 0, width_, height_)) != area) {
    return false;
  }
  out->resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
  uint32_t* to = out->data();
  for (int32_t y = area.y; y < area.y + area.height; ++y, to += area.width) {
    const uint8_t* row = first + static_cast<ptrdiff_t>(y) * lockDesc_.lPitch;
    if (bitCount == 32) {
      const auto* pixels = reinterpret_cast<const uint32_t*>(row) + area.x;
      std::copy(pixels, pixels + area.width, to);
    } else {
      const auto* pixels = reinterpret_cast<const uint16_t*>(row) + area.x;
      // Each 16-bit word is widened to 32 bits but not converted to ARGB, so the caller has to
      // interpret it by the surface format.
      std::copy(pixels, pixels + area.width, to);
    }
  }
  return true;
}

void DDImage::Create(int32_t width, int32_t height) {
  // The old array has the old size, so it goes before the size changes. No pixels are allocated
  // here.
  bits_.reset();
  width_ = width;
  height_ = height;
  OnBitsChanged();
}

bool DDImage::ConvertToPalette() {
  const bool converted = MemoryImage::ConvertToPalette();
  palettized = converted;
  if (converted) ReleaseSurface();
  return converted;
}

void DDImage::SetVideoMemory(bool videoMemory) {
  if (videoMemory == wantsVideoMemory) return;
  wantsVideoMemory = videoMemory;
  // Secures the pixels in memory before the surface goes. The next GetSurface then remakes it in
  // the kind of memory now wanted.
  GetBits();
  ReleaseSurface();
}

bool DDImage::ApplyTopLeftColorKey() {
  if (!CreateSurfaceFromBits()) return false;
  // The surface may not be read here, so the key it already has is kept and the call counts as
  // done.
  if (noSoftwareAccess) return true;
  if (!hasTransparent_ || !keyFromTopLeft || !LockSurface()) return false;
  uint32_t key = 0;
  const bool is16 = display_->GetPrimary() != nullptr && display_->GetPrimary()->Format().dwRGBBitCount == 16;
  // The surface memory starts with pixel (0, 0), already in the surface format. At 16 bits just
  // two bytes are taken, as four would mix the neighbouring pixel into the key.
  std::memcpy(&key, lockDesc_.lpSurface, is16 ? 2 : 4);
  dd::DDCOLORKEY colorKey{key, key};
  surface_->SetColorKey(dd::DDCKEY_SRCBLT, &colorKey);
  UnlockSurface();
  return true;
}

bool DDImage::HardwareCopy(DDImage* source, const dd::RECT& from, const dd::RECT& to) {
  dd::IDirectDrawSurface* target = GetSurface();
  if (target == nullptr) return false;
  const bool wasLocked = lockCount_ > 0;
  // DirectDraw refuses to blit to a locked surface, so the lock is lifted for the copy. lockCount_
  // keeps its value meanwhile, and the callers' locks stay balanced.
  if (wasLocked) surface_->Unlock(nullptr);
  dd::RECT src = from;
  dd::RECT dst = to;
  const dd::DWORD flags = dd::DDBLT_WAIT | (source->HasTransparent() ? dd::DDBLT_KEYSRC : 0);
  const bool copied = !dd::Failed(target->Blt(&dst, source->surface_, &src, flags, nullptr));
  // Refills lockDesc_, as the surface memory may be at a different address now. Pointers taken
  // from the descriptor before this call must be fetched again.
  if (wasLocked) surface_->Lock(nullptr, &lockDesc_, dd::DDLOCK_WAIT, nullptr);
  return copied;
}

bool DDImage::FillPolygon(const Point* points, int32_t count, const Rect& clip, const Color& color,
                          int32_t drawMode, int32_t offsetX, int32_t offsetY) {
  if (!IsD3DTarget()) return false;
  display_->GetD3D()->FillPolygon(points, count, &clip, color, drawMode, offsetX, offsetY);
  return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  if (IsD3DTarget()) {
    display_->GetD3D()->FillRect(rect, color, drawMode);
    return;
  }
  UpdateTransparencyFlags();
  // The memory path also serves an image whose surface cannot be made, so its pixels survive.
  if (UsesMemoryPath() || GetSurface() == nullptr) {
    MemoryImage::FillRect(rect, color, drawMode);
    return;
  }
  if (drawMode == kDrawNormal) {
    FillRectOnSurface(rect, color);
  } else if (drawMode == kDrawAdditive) {
    FillRectOnSurfaceAdditive(rect, color);
  }
  // The surface has moved on, so the pixel array and the caches made from it are out of date.
  FreeMemoryCopies();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                       int32_t drawMode) {
  if (IsD3DTarget()) {
    display_->GetD3D()->DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  if (display_ == nullptr || drawInMemory || hasTranslucent_ || hasTransparent_ || display_->is3D) {
    return;  // memory images have no line drawing
  }
  if (y1 == y2) {
    const double left = std::min(x1, x2);
    const double right = std::max(x1, x2);
    // Both ends are truncated first, and the + 1 includes the last pixel: a line from 5.9 to 2.2
    // covers columns 2 to 5, a width of 4. FillRect then chooses the path and frees the memory
    // copies itself.
    FillRect(Rect(static_cast<int32_t>(left), static_cast<int32_t>(y1),
                  static_cast<int32_t>(right) - static_cast<int32_t>(left) + 1,
                  static_cast<int32_t>(y2 - y1 + 1)),
             color, drawMode);
    return;
  }
  if (x1 == x2) {
    const double top = std::min(y1, y2);
    const double bottom = std::max(y1, y2);
    // The vertical case likewise: from 10 to 14 the height is 14 - 10 + 1 = 5, and the width is 1.
    FillRect(Rect(static_cast<int32_t>(x1), static_cast<int32_t>(top),
                  static_cast<int32_t>(x2 - x1 + 1),
                  static_cast<int32_t>(bottom) - static_cast<int32_t>(top) + 1),
             color, drawMode);
    return;
  }
  UpdateTransparencyFlags();
  if (GetSurface() == nullptr) return;
  if (drawMode == kDrawNormal) {
    DrawLineOnSurface(x1, y1, x2, y2, color);
  } else if (drawMode == kDrawAdditive) {
    DrawLineOnSurfaceAdditive(x1, y1, x2, y2, color);
  }
  FreeMemoryCopies();
}

void DDImage::Blt(Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
                  int32_t drawMode) {
  UpdateTransparencyFlags();
  if (IsD3DTarget()) {
    // The cheap tests first: most blits here are tinted or additive.
    DDImage* surfaceSource = drawMode == kDrawNormal && color == Color::White &&
                                     display_->GetD3D()->IsTransformStackEmpty()
                                 ? SurfaceImageOf(source)
                                 : nullptr;
    // A plain surface copy can neither tint, add, blend nor transform, so all of these must be
    // ruled out. The source must also have its surface already, because HardwareCopy uses it
    // without a check.
    if (surfaceSource != nullptr && surfaceSource->surface_ != nullptr && !surfaceSource->HasTranslucent()) {
      // Right and bottom are exclusive, and both rectangles have the same size, so nothing is
      // scaled: a 32 by 16 source drawn at (10, 20) fills {10, 20, 42, 36}.
      const dd::RECT from{sourceRect.x, sourceRect.y, sourceRect.x + sourceRect.width,
                          sourceRect.y + sourceRect.height};
      const dd::RECT to{x, y, x + sourceRect.width, y + sourceRect.height};
      HardwareCopy(surfaceSource, from, to);
      return;
    }
    display_->GetD3D()->Blt(source, static_cast<float>(x), static_cast<float>(y), sourceRect, color,
                            drawMode, false);
    return;
  }
  // The opposite of UsesMemoryPath with one exception: cursor patches stay on their surface in 3D
  // mode too. The cursor code copies those patches surface to surface, so a cursor drawn into
  // memory would not show up.
  const bool surfacePath = display_ != nullptr && !drawInMemory && !hasTranslucent_ &&
                           (!hasTransparent_ || keyFromTopLeft) &&
                           (!display_->is3D || display_->IsCursorPatch(this));
  if (!surfacePath || GetSurface() == nullptr) {
    MemoryImage::Blt(source, x, y, sourceRect, color, drawMode);
    return;
  }
  if (drawMode == kDrawNormal) {
    BltOnSurface(source, x, y, sourceRect, color);
  } else if (drawMode == kDrawAdditive) {
    BltOnSurfaceAdditive(source, x, y, sourceRect, color);
  }
  FreeMemoryCopies();
}

void DDImage::BltMirrored(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                          const Color& color, int32_t drawMode) {
  UpdateTransparencyFlags();
  if (IsD3DTarget()) {
    display_->GetD3D()->BltMirrored(source, static_cast<float>(x), static_cast<float>(y),
                                    sourceRect, color, drawMode, false);
    return;
  }
  // Unlike Blt this has no memory path: an image that cannot have a surface, such as one with
  // translucent pixels, is left unchanged.
  if (display_ == nullptr || GetSurface() == nullptr) return;
  if (drawMode == kDrawNormal) {
    BltMirroredOnSurface(source, x, y, sourceRect, color);
  } else if (drawMode == kDrawAdditive) {
    BltMirroredOnSurfaceAdditive(source, x, y, sourceRect, color);
  }
  FreeMemoryCopies();
}

void DDImage::BltAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                         const Color& color, int32_t drawMode) {
  if (!IsD3DTarget()) {
    BltBilinearOnSurface(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0, true);
    return;
  }
  // Intersects the destination with the clip in floating point, so that fractional positions are
  // kept.
  const double left = std::max<double>(x, clip.x);
  const double top = std::max<double>(y, clip.y);
  const double right = std::min<double>(x + sourceRect.width, clip.x + clip.width);
  const double bottom = std::min<double>(y + sourceRect.height, clip.y + clip.height);
  const bool whole = left == x && top == y && right == x + sourceRect.width &&
                     bottom == y + sourceRect.height;
  // An uncut image takes the simpler blit. At x = 10.5 with width 32 the right edge is 42.5: a
  // clip ending at 100 leaves it whole, one ending at 40 sends it to the clipped call, and one
  // that misses it draws nothing.
  if (whole) {
    display_->GetD3D()->Blt(source, x, y, sourceRect, color, drawMode, true);
  } else if (right - left > 0 && bottom - top > 0) {
    display_->GetD3D()->BltAtFloat(source, x, y, sourceRect, clip, color, drawMode);
  }
}

}  // namespace Frost
