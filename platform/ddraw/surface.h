// A DirectDraw surface in ordinary memory: pixels at a pitch in one pixel format, a counted lock
// that refuses a second lock, a source colour key, Blt (plain, keyed, nearest-pixel stretch,
// colour fill, clipped by an attached clipper), Flip of a primary with its back buffer, and a
// device context drawing into the pixels.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ddraw/dd_defs.h"
#include "platform/ddraw/row_set.h"

namespace dd {

class Clipper;
class Driver;

class Surface {
 public:
  Surface(Driver* driver, int width, int height, const DDPIXELFORMAT& format, DWORD caps);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  uint32_t AddRef();
  uint32_t Release();
  // Both surface interfaces are this object: IID_IDirectDrawSurface and IID_IDirectDrawSurface7.
  HRESULT QueryInterface(const GUID& iid, void** out);

  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  // Locks the rectangle (null: all); a locked surface refuses a second lock with DDERR_SURFACEBUSY.
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event);
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
  HRESULT Unlock(RECT* rect);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  // Copies the source rectangle of `source` (null rectangles: whole surfaces) onto the destination
  // rectangle, stretching to the nearest pixel when the sizes differ. Refuses while either side is
  // locked (DDERR_SURFACEBUSY), a source rectangle that leaves the source or is empty, and a
  // destination that leaves this surface when no clipper is attached (DDERR_INVALIDRECT); with a
  // clipper the destination is clipped to the surface. DDBLT_KEYSRC skips source pixels whose
  // colour bits equal the source colour key; DDBLT_COLORFILL fills with fx->dwFillColor.
  HRESULT Blt(RECT* destRect, Surface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  // Swaps the pixels of a flipping primary with its back buffer; marks the primary's rows that
  // changed by it.
  HRESULT Flip(Surface* override, DWORD flags);
  HRESULT GetAttachedSurface(DDSCAPS2* caps, Surface** out);
  HRESULT SetClipper(Clipper* clipper);
  // A drawing context that writes into the pixels in their format (the text subset of the drawing
  // service). One at a time: a second GetDC gives DDERR_DCALREADYCREATED; while it is out, Blt
  // and Flip refuse with DDERR_SURFACEBUSY. A lock and the context both write the same memory,
  // so either may be had while the other is held (the screen stays locked for a whole frame).
  HRESULT GetDC(HDC* dc);
  // DDERR_NODC for any context but the one GetDC handed out.
  HRESULT ReleaseDC(HDC dc);

  // Direct memory access for the presenter and the 3D device. Bits() moves on Flip: hold
  // ContentMutex() while reading it from another thread.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  const DDPIXELFORMAT& Format() const { return format_; }
  DWORD Caps() const { return caps_; }
  bool IsLocked() const { return locked_; }
  bool HasDC() const { return dc_ != nullptr; }
  uint8_t* Bits() { return pixels_.data(); }
  std::mutex& ContentMutex() { return contentMutex_; }
  uint32_t RefCount() const { return refs_.load(); }
  // Counts every change of the pixels through Unlock, Blt and Flip (the 3D device re-reads a
  // texture when it moved).
  uint32_t ContentVersion() const { return version_.load(); }
  Driver* OwnerDriver() const { return driver_; }

  // Attaches a flip chain's back buffer (the primary holds one reference).
  void AttachBackBuffer(Surface* backBuffer);

 private:
  ~Surface();
  template <typename Desc>
  void FillDesc(Desc* desc) const;
  template <typename Desc>
  HRESULT LockInto(RECT* rect, Desc* desc);
  HRESULT FillColor(const RECT& dest, DWORD color);
  // The content changed: all of it, or rows top to bottom (exclusive).
  void Touched() { Touched(0, height_); }
  void Touched(int top, int bottom);

  Driver* driver_;
  std::atomic<uint32_t> refs_{1};
  std::atomic<uint32_t> version_{0};
  int width_;
  int height_;
  int lockedTop_ = 0;     // rows of the lock that is out
  int lockedBottom_ = 0;
  int bytesPerPixel_;
  int pitch_;
  DDPIXELFORMAT format_;
  DWORD caps_;
  std::vector<uint8_t> pixels_;
  std::mutex contentMutex_;
  bool locked_ = false;
  bool hasKey_ = false;
  DDCOLORKEY key_{};
  Clipper* clipper_ = nullptr;
  Surface* backBuffer_ = nullptr;
  HDC dc_ = nullptr;
  // A surface of a flip chain knows the rows written to it since the last flip; the primary also
  // the rows in which it and its back buffer differed after that flip. A flip compares only those
  // rows and marks the ones that differ, not the whole primary. Guarded by chainMutex_.
  bool chained_ = false;
  std::mutex chainMutex_;
  RowSet written_;
  RowSet differing_;
};

using IDirectDrawSurface = Surface;
using IDirectDrawSurface7 = Surface;

}  // namespace dd
