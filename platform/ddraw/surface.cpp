// Memory surfaces: storage, lock, colour key, Blt and Flip.
#include "platform/ddraw/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/gdi/gdi.h"

namespace dd {
namespace {

// Keeps a surface's pixels in one vector and serves every way of changing them: a lock, a fill or
// copy, a drawing context and a flip. Lock, GetDC and their closing calls come in pairs, and the
// writes made between them are reported when the pair closes. Unlock, Blt and ReleaseDC end in
// Touched, which raises the content version, records the rows for the next flip and marks the
// primary dirty. Flip swaps the storage of two chained surfaces and uses those recorded rows to
// compare as few as it can.
uint32_t ReadPixel(const uint8_t* p, int bytes) {
  // Zeroed first because a pixel narrower than four bytes fills just part of v; bytes must not
  // exceed 4.
  uint32_t v = 0;
  std::memcpy(&v, p, static_cast<size_t>(bytes));
  return v;
}

void WritePixel(uint8_t* p, int bytes, uint32_t v) { std::memcpy(p, &v, static_cast<size_t>(bytes)); }

// Right and bottom are exclusive, so they may equal the size. An inverted rectangle such as {5, 5,
// 3, 3} passes, which is why callers also test Empty.
bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Whole(int width, int height) { return RECT{0, 0, width, height}; }

// Rectangles that don't meet give an inverted result that Empty catches: columns 0 to 10 and 20 to
// 30 give left 20, right 10.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

Surface::Surface(Driver* driver, int width, int height, const DDPIXELFORMAT& format, DWORD caps)
    : driver_(driver),
      width_(width),
      height_(height),
      bytesPerPixel_(static_cast<int>(format.dwRGBBitCount / 8)),
      format_(format),
      caps_(caps) {
  const int rowBytes = width * bytesPerPixel_;
  // Rows are rounded up to four bytes before the configured padding is added: 5 pixels of 3 bytes
  // take 15 bytes, so the pitch is 16 plus padding. Step between rows by pitch_, never by width
  // times pixel size.
  pitch_ = ((rowBytes + 3) & ~3) + driver->Config().pitchPadding;
  pixels_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height), 0);
}

Surface::~Surface() {
  // The context draws into pixels_, so it goes while that storage still exists; members are
  // destroyed after this body.
  if (dc_ != nullptr) win::DeletePixelDC(dc_);
  if (backBuffer_ != nullptr) backBuffer_->Release();
  if (clipper_ != nullptr) clipper_->Release();
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) != 0) driver_->PrimaryGone(this);
}

uint32_t Surface::AddRef() { return ++refs_; }

// The count starts at 1 for the creator. It is returned from a local because the object may
// already be deleted.
uint32_t Surface::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Both interface ids yield this same object with one more reference; on an unknown id the caller's
// pointer is left null.
HRESULT Surface::QueryInterface(const GUID& iid, void** out) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // The driver can answer a named call with a failure, which is passed on before any state
  // changes.
  if (HRESULT planned = driver_->Planned("QueryInterface Surface"); Failed(planned)) return planned;
  if (!(iid == IID_IDirectDrawSurface) && !(iid == IID_IDirectDrawSurface7)) {
    return DDERR_NOINTERFACE;
  }
  AddRef();
  *out = this;
  return DD_OK;
}

template <typename Desc>
void Surface::FillDesc(Desc* desc) const {
  // The caller's dwSize is saved across the memset, which clears the whole descriptor.
  const DWORD size = desc->dwSize;
  std::memset(desc, 0, sizeof(Desc));
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(width_);
  desc->dwHeight = static_cast<DWORD>(height_);
  desc->lPitch = pitch_;
  desc->ddpfPixelFormat = format_;
  desc->ddsCaps.dwCaps = caps_;
  if (backBuffer_ != nullptr) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = 1;
  }
  if (hasKey_) desc->ddckCKSrcBlt = key_;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT planned = driver_->Planned("GetSurfaceDesc"); Failed(planned)) return planned;
  FillDesc(desc);
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT planned = driver_->Planned("GetSurfaceDesc"); Failed(planned)) return planned;
  FillDesc(desc);
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
  if (format == nullptr) return DDERR_INVALIDPARAMS;
  *format = format_;
  return DD_OK;
}

// Shared by both descriptor versions. All checks come before locked_ is set, so a refused lock
// leaves nothing to unlock.
template <typename Desc>
HRESULT Surface::LockInto(RECT* rect, Desc* desc) {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT planned = driver_->Planned("Lock"); Failed(planned)) return planned;
  if (locked_) return DDERR_SURFACEBUSY;
  const RECT area = rect != nullptr ? *rect : Whole(width_, height_);
  if (Empty(area) || !Inside(area, width_, height_)) return DDERR_INVALIDRECT;
  // Has to precede the next two statements, since it clears the descriptor and would wipe the
  // pointer and its flag.
  FillDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // Points at the rectangle's top left pixel: left 10, top 2 with 2-byte pixels and a pitch of
  // 1280 is byte 2 * 1280 + 20 = 2580.
  desc->lpSurface = pixels_.data() + static_cast<size_t>(area.top) * static_cast<size_t>(pitch_) +
                    static_cast<size_t>(area.left * bytesPerPixel_);
  locked_ = true;
  lockedTop_ = area.top;
  lockedBottom_ = area.bottom;
  return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, void*) { return LockInto(rect, desc); }

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, void*) {
  return LockInto(rect, desc);
}

// The rectangle passed in is ignored; the rows remembered by the lock are reported as changed,
// whether or not they were written.
HRESULT Surface::Unlock(RECT*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  Touched(lockedTop_, lockedBottom_);
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (HRESULT planned = driver_->Planned("SetColorKey"); Failed(planned)) return planned;
  if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_UNSUPPORTED;
  // A null key removes the current one, after which a keyed Blt from this surface is refused.
  if (key == nullptr) {
    hasKey_ = false;
    return DD_OK;
  }
  key_ = *key;
  hasKey_ = true;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (key == nullptr || (flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
  if (!hasKey_) return DDERR_NOCOLORKEY;
  *key = key_;
  return DD_OK;
}

// Neither clips, locks nor marks rows: the caller passes a rectangle inside the surface, holds
// contentMutex_ and calls Touched.
HRESULT Surface::FillColor(const RECT& dest, DWORD color) {
  for (int y = dest.top; y < dest.bottom; ++y) {
    uint8_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
    for (int x = dest.left; x < dest.right; ++x) WritePixel(row + x * bytesPerPixel_, bytesPerPixel_, color);
  }
  return DD_OK;
}

HRESULT Surface::Blt(RECT* destRect, Surface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) {
  if (HRESULT planned = driver_->Planned("Blt"); Failed(planned)) return planned;
  if (locked_ || dc_ != nullptr || (source != nullptr && (source->locked_ || source->dc_ != nullptr))) {
    return DDERR_SURFACEBUSY;
  }
  const RECT dest = destRect != nullptr ? *destRect : Whole(width_, height_);
  if (Empty(dest)) return DDERR_INVALIDRECT;
  const RECT bounds = Whole(width_, height_);
  // dest stays unclipped beside this, because the source position of each pixel is worked out from
  // the original edges.
  const RECT clipped = Intersect(dest, bounds);
  if (clipper_ == nullptr && !Inside(dest, width_, height_)) return DDERR_INVALIDRECT;

  if ((flags & DDBLT_COLORFILL) != 0) {
    if (fx == nullptr) return DDERR_INVALIDPARAMS;
    if (Empty(clipped)) return DD_OK;
    std::lock_guard<std::mutex> lock(contentMutex_);
    FillColor(clipped, fx->dwFillColor);
    Touched(clipped.top, clipped.bottom);
    return DD_OK;
  }
  if (source == nullptr) return DDERR_INVALIDPARAMS;
  const RECT src = sourceRect != nullptr ? *sourceRect : Whole(source->width_, source->height_);
  if (Empty(src) || !Inside(src, source->width_, source->height_)) return DDERR_INVALIDRECT;
  // Pixels are moved as raw values with no conversion, so both formats must agree.
  if (!SameFormat(format_, source->format_)) return DDERR_INVALIDPIXELFORMAT;
  const bool keyed = (flags & DDBLT_KEYSRC) != 0;
  if (keyed && !source->hasKey_) return DDERR_NOCOLORKEY;
  // A destination wholly off the surface succeeds without drawing, but only after the source
  // arguments have been checked.
  if (Empty(clipped)) return DD_OK;

  // Both content locks, in address order; one when source and destination are the same surface.
  std::unique_lock<std::mutex> first;
  std::unique_lock<std::mutex> second;
  if (source == this) {
    first = std::unique_lock<std::mutex>(contentMutex_);
  } else {
    // Two threads copying between the same pair in opposite directions take the same mutex first,
    // so neither can hold one while waiting for the other.
    Surface* a = std::min(this, source);
    Surface* b = std::max(this, source);
    first = std::unique_lock<std::mutex>(a->contentMutex_);
    second = std::unique_lock<std::mutex>(b->contentMutex_);
  }

  const int bpp = bytesPerPixel_;
  const int destW = dest.right - dest.left;
  const int destH = dest.bottom - dest.top;
  const int srcW = src.right - src.left;
  const int srcH = src.bottom - src.top;
  // A copy within one surface reads from a snapshot, so overlapping rectangles copy correctly.
  std::vector<uint8_t> snapshot;
  const uint8_t* srcBits = source->pixels_.data();
  if (source == this) {
    snapshot = pixels_;
    srcBits = snapshot.data();
  }
  // Bits outside the colour masks are left out of the key test. With masks covering 0x00FFFFFF,
  // pixel 0xFF00FF00 matches key 0x0000FF00.
  const uint32_t colourMask = format_.dwRBitMask | format_.dwGBitMask | format_.dwBBitMask;
  const uint32_t key = source->key_.dwColorSpaceLowValue & colourMask;
  const bool plainCopy = !keyed && destW == srcW && destH == srcH;
  // A frame copied to the primary is mostly the one already there: only the rows that differ are
  // written and marked, so an unchanged frame leaves the primary untouched.
  const bool onlyChangedRows = plainCopy && (caps_ & DDSCAPS_PRIMARYSURFACE) != 0 && source != this;
  // Starts as an inverted range, so if no row differs the test after the loop fails and neither
  // the version nor the dirty rows move.
  int changedTop = clipped.bottom;
  int changedBottom = clipped.top;
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    // Scales the offset from the unclipped top, rounding down: 2 source rows over 4 destination
    // rows give 0, 0, 1, 1. The 64-bit product avoids overflow.
    const int sy = src.top + static_cast<int>(static_cast<int64_t>(y - dest.top) * srcH / destH);
    const uint8_t* srcRow = srcBits + static_cast<size_t>(sy) * static_cast<size_t>(source->pitch_);
    uint8_t* destRow = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
    if (plainCopy) {
      // Skips the source columns that clipping cut off: with dest.left at -10 and clipped.left at
      // 0, copying starts 10 pixels into the source rectangle.
      const int sx = src.left + (clipped.left - dest.left);
      const size_t rowBytes = static_cast<size_t>((clipped.right - clipped.left) * bpp);
      uint8_t* out = destRow + clipped.left * bpp;
      const uint8_t* in = srcRow + sx * bpp;
      if (onlyChangedRows && std::memcmp(out, in, rowBytes) == 0) continue;
      std::memcpy(out, in, rowBytes);
      changedTop = std::min(changedTop, y);
      // The range spans first to last changed row, including equal ones between: changes in rows
      // 10 and 20 report 10 to 21.
      changedBottom = y + 1;
      continue;
    }
    for (int x = clipped.left; x < clipped.right; ++x) {
      const int sx = src.left + static_cast<int>(static_cast<int64_t>(x - dest.left) * srcW / destW);
      const uint32_t v = ReadPixel(srcRow + sx * bpp, bpp);
      if (keyed && (v & colourMask) == key) continue;
      WritePixel(destRow + x * bpp, bpp, v);
    }
  }
  if (!onlyChangedRows) {
    Touched(clipped.top, clipped.bottom);
  } else if (changedTop < changedBottom) {
    Touched(changedTop, changedBottom);
  }
  return DD_OK;
}

HRESULT Surface::Flip(Surface*, DWORD flags) {
  if (HRESULT planned = driver_->Planned("Flip"); Failed(planned)) return planned;
  if ((caps_ & DDSCAPS_FLIP) == 0 || backBuffer_ == nullptr) return DDERR_NOTFLIPPABLE;
  // A lock's pointer or a context refers to one surface's storage, which the swap below would hand
  // to the other surface.
  if (locked_ || backBuffer_->locked_ || dc_ != nullptr || backBuffer_->dc_ != nullptr) return DDERR_SURFACEBUSY;
  RowSet differing;
  {
    // scoped_lock acquires all four without deadlock, whatever order other threads use, including
    // a Blt that holds a content mutex while Touched takes a chain mutex.
    std::scoped_lock lock(contentMutex_, backBuffer_->contentMutex_, chainMutex_, backBuffer_->chainMutex_);
    // Rows outside these were alike after the last flip and written to neither since.
    RowSet candidates = differing_;
    candidates.Add(written_);
    candidates.Add(backBuffer_->written_);
    const size_t rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(bytesPerPixel_);
    // The comparison uses one byte offset for both buffers, which needs equal pitches; otherwise
    // each candidate row counts as differing.
    const bool sameShape = backBuffer_->pitch_ == pitch_ && backBuffer_->height_ == height_;
    const RowSet onScreen = candidates.Within(0, height_);
    for (const RowSet::Band& band : onScreen.Bands()) {
      for (int y = band.top; y < band.bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(pitch_);
        if (!sameShape || std::memcmp(pixels_.data() + at, backBuffer_->pixels_.data() + at, rowBytes) != 0) {
          // Adjacent rows merge as they are added, so rows 3, 4 and 5 become one band 3 to 6.
          differing.Add(y, y + 1);
        }
      }
    }
    // Exchanges the vectors' storage without copying pixels, so pointers from Bits() now belong to
    // the other surface.
    pixels_.swap(backBuffer_->pixels_);
    // Still true after the swap, since difference is symmetric. If only rows 5 to 8 differ now, a
    // second flip with no writes between must compare and mark them again.
    differing_ = differing;
    written_.Clear();
    backBuffer_->written_.Clear();
  }
  // Both surfaces now hold other pixels, so both versions move even when no row differed.
  ++backBuffer_->version_;
  ++version_;
  // A flip is shown at the vertical blank.
  if ((flags & DDFLIP_NOVSYNC) == 0) driver_->RequestVSyncPresent();
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) != 0) {
    // Marked even when nothing differs: the present that follows takes the wait asked for.
    driver_->MarkPrimaryDirty(0, 0);
    for (const RowSet::Band& band : differing.Bands()) driver_->MarkPrimaryDirty(band.top, band.bottom);
  }
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* caps, Surface** out) {
  if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT planned = driver_->Planned("GetAttachedSurface"); Failed(planned)) return planned;
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || backBuffer_ == nullptr) return DDERR_NOTFOUND;
  // The caller receives its own reference and must release it.
  backBuffer_->AddRef();
  *out = backBuffer_;
  return DD_OK;
}

HRESULT Surface::SetClipper(Clipper* clipper) {
  if (HRESULT planned = driver_->Planned("SetClipper"); Failed(planned)) return planned;
  // The new clipper is referenced before the old one is released, so setting the same clipper
  // again can't drop its last reference.
  if (clipper != nullptr) clipper->AddRef();
  if (clipper_ != nullptr) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (HRESULT planned = driver_->Planned("GetDC"); Failed(planned)) return planned;
  if (dc_ != nullptr) return DDERR_DCALREADYCREATED;
  // The context works directly on pixels_, with no copy to write back later.
  const win::PixelBuffer buffer{pixels_.data(),       width_,           height_,          pitch_,
                                bytesPerPixel_ * 8,   format_.dwRBitMask, format_.dwGBitMask, format_.dwBBitMask};
  dc_ = win::CreatePixelDC(buffer);
  if (dc_ == nullptr) return DDERR_CANTCREATEDC;
  *dc = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (dc == nullptr || dc != dc_) return DDERR_NODC;
  win::DeletePixelDC(dc_);
  dc_ = nullptr;
  // Nothing records where the context drew, so all rows are reported.
  Touched();
  return DD_OK;
}

// Takes over the caller's reference without adding one; the destructor releases it. Both surfaces
// become chained, so each starts recording its written rows.
void Surface::AttachBackBuffer(Surface* backBuffer) {
  backBuffer_ = backBuffer;
  chained_ = backBuffer != nullptr;
  if (backBuffer != nullptr) backBuffer->chained_ = true;
}

void Surface::Touched(int top, int bottom) {
  ++version_;
  if (chained_) {
    // Guards written_ against a flip reading and clearing it on another thread.
    std::lock_guard<std::mutex> lock(chainMutex_);
    written_.Add(top, bottom);
  }
  if ((caps_ & DDSCAPS_PRIMARYSURFACE) != 0) driver_->MarkPrimaryDirty(top, bottom);
}

}  // namespace dd
