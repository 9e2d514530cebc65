// The DirectDraw object (one class serves the version-1 and version-7 interfaces) and the clipper.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ddraw/dd_defs.h"

namespace dd {

class Driver;
class Surface;

class Clipper {
 public:
  explicit Clipper(Driver* driver) : driver_(driver) {}
  uint32_t AddRef() { return ++refs_; }
  uint32_t Release();
  HRESULT SetHWnd(DWORD flags, HWND window);

 private:
  ~Clipper() = default;
  Driver* driver_;
  std::atomic<uint32_t> refs_{1};
};

class DirectDraw {
 public:
  explicit DirectDraw(Driver* driver) : driver_(driver) {}
  DirectDraw(const DirectDraw&) = delete;
  DirectDraw& operator=(const DirectDraw&) = delete;

  uint32_t AddRef() { return ++refs_; }
  // The last release leaves an exclusive full-screen mode.
  uint32_t Release();
  // IID_IDirectDraw and IID_IDirectDraw7 are this object.
  HRESULT QueryInterface(const GUID& iid, void** out);

  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Needs the exclusive full-screen level; 16 and 32 bits only.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();

  // A primary (DDSCAPS_PRIMARYSURFACE: the screen, or the mode's size in full screen; with
  // DDSCAPS_FLIP | DDSCAPS_COMPLEX and a back-buffer count, a flip chain), or an off-screen or
  // texture surface of the given size in the given format (DDSD_PIXELFORMAT) or the display's.
  HRESULT CreateSurface(DDSURFACEDESC2* desc, Surface** out, void* outer);
  HRESULT CreateSurface(DDSURFACEDESC* desc, Surface** out, void* outer);
  HRESULT CreateClipper(DWORD flags, Clipper** out, void* outer);
  HRESULT CreatePalette(DWORD flags, void* entries, void** out, void* outer);

  HRESULT GetMonitorFrequency(DWORD* hz);
  HRESULT WaitForVerticalBlank(DWORD flags, void* event);
  HRESULT GetScanLine(DWORD* line);
  HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD flags);
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);

  Driver* OwnerDriver() const { return driver_; }

 private:
  ~DirectDraw() = default;
  HRESULT MakeSurface(DWORD flags, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                      DWORD caps, DWORD backBuffers, Surface** out);

  Driver* driver_;
  std::atomic<uint32_t> refs_{1};
  DWORD level_ = 0;
};

using IDirectDraw = DirectDraw;
using IDirectDraw7 = DirectDraw;
using IDirectDrawClipper = Clipper;

}  // namespace dd
