// The DirectDraw object: cooperative level, display mode, surface and clipper creation, and the
// device queries (monitor frequency, identifier, video memory).
#include "platform/ddraw/direct_draw.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/ddraw/driver.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/surface.h"

namespace dd {
namespace {

// Surfaces above this many bytes are refused as out of memory.
constexpr uint64_t kLargestSurfaceBytes = 256ull * 1024 * 1024;

// Accepts RGB formats of whole-byte depths from 16 to 32 bits, so the division by 8 in MakeSurface
// loses nothing. An 8-bit palette format is refused.
bool UsableFormat(const DDPIXELFORMAT& format) {
  if ((format.dwFlags & DDPF_RGB) == 0) return false;
  const DWORD bits = format.dwRGBBitCount;
  return bits == 16 || bits == 24 || bits == 32;
}

// A stable identifier from the device's description: FNV-1a, twice with different seeds.
GUID IdentifierOf(const std::string& text) {
  uint64_t h1 = 0xcbf29ce484222325ull;
  uint64_t h2 = 0x84222325cbf29ce4ull;
  for (unsigned char c : text) {
    // Both hashes take the same bytes and multiplier, so only their starting values make them
    // differ.
    h1 = (h1 ^ c) * 0x100000001b3ull;
    h2 = (h2 ^ c) * 0x100000001b3ull;
  }
  GUID guid{};
  // The first hash fills the three leading fields from its top bits down: bits 32 to 63, 16 to 31,
  // then 0 to 15. The second fills data4 lowest byte first, whatever the machine's byte order.
  guid.data1 = static_cast<uint32_t>(h1 >> 32);
  guid.data2 = static_cast<uint16_t>(h1 >> 16);
  guid.data3 = static_cast<uint16_t>(h1);
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<uint8_t>(h2 >> (8 * i));
  return guid;
}

}  // namespace

uint32_t Clipper::Release() {
  // The count is kept in a local because the object, and refs_ with it, may be gone by the return.
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The presenter shows the primary in the game's one window: the clipper keeps no window of its own.
HRESULT Clipper::SetHWnd(DWORD, HWND) {
  // A failing result from Planned ends the call with that code; the other methods that ask it do
  // the same before changing the driver or the object.
  if (HRESULT planned = driver_->Planned("SetHWnd"); Failed(planned)) return planned;
  return DD_OK;
}

uint32_t DirectDraw::Release() {
  const uint32_t left = --refs_;
  if (left == 0) {
    // The mode must be restored before the delete, while level_ and driver_ still exist. An object
    // that isn't at the exclusive level leaves the mode alone.
    if ((level_ & DDSCL_EXCLUSIVE) != 0) RestoreDisplayMode();
    delete this;
  }
  return left;
}

HRESULT DirectDraw::QueryInterface(const GUID& iid, void** out) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT planned = driver_->Planned("QueryInterface"); Failed(planned)) return planned;
  if (!(iid == IID_IDirectDraw) && !(iid == IID_IDirectDraw7)) return DDERR_NOINTERFACE;
  // The caller gets a reference of its own to the same object and must release it separately.
  AddRef();
  *out = this;
  return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND, DWORD flags) {
  if (HRESULT planned = driver_->Planned("SetCooperativeLevel"); Failed(planned)) return planned;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  // Refusals come before level_ is touched, so a failed call keeps the former level and display
  // mode.
  if (exclusive && (flags & DDSCL_FULLSCREEN) == 0) return DDERR_INVALIDPARAMS;
  if (exclusive && !driver_->Config().exclusiveAllowed) return DDERR_NOEXCLUSIVEMODE;
  // Giving up the exclusive level also drops the mode set under it; going from exclusive to
  // exclusive keeps that mode.
  if (!exclusive && (level_ & DDSCL_EXCLUSIVE) != 0) RestoreDisplayMode();
  level_ = flags;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
  return SetDisplayMode(width, height, bits, 0, 0);
}

// The refresh rate and flags are ignored, which is why the three-argument form can pass zeros.
HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD, DWORD) {
  if (HRESULT planned = driver_->Planned("SetDisplayMode"); Failed(planned)) return planned;
  if ((level_ & DDSCL_EXCLUSIVE) == 0) return DDERR_NOEXCLUSIVEMODE;
  if (!driver_->Config().modeChangeAllowed) return DDERR_INVALIDMODE;
  if ((bits != 16 && bits != 32) || width == 0 || height == 0 || width > 16384 || height > 16384) {
    return DDERR_INVALIDMODE;
  }
  driver_->SetMode({true, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)});
  return DD_OK;
}

// Passes the driver an empty mode state. It checks neither the level nor Planned and returns DD_OK
// in every case, so Release and SetCooperativeLevel can ignore its result.
HRESULT DirectDraw::RestoreDisplayMode() {
  driver_->SetMode({});
  return DD_OK;
}

// Shared by both CreateSurface overloads. A primary takes its size and format from the driver and
// ignores those asked for; other surfaces need a size and may name a format. Once out is known to
// be valid it is cleared, so later failures leave it null.
HRESULT DirectDraw::MakeSurface(DWORD flags, DWORD width, DWORD height, const DDPIXELFORMAT& asked,
                                DWORD caps, DWORD backBuffers, Surface** out) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT planned = driver_->Planned("CreateSurface"); Failed(planned)) return planned;
  if ((flags & DDSD_CAPS) == 0) return DDERR_INVALIDPARAMS;

  DDPIXELFORMAT format = driver_->CurrentFormat();
  if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) {
    if (driver_->HasPrimary()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    const DisplayModeState mode = driver_->Mode();
    const bool flipping = (caps & DDSCAPS_FLIP) != 0;
    // A flip chain is exactly one front and one back buffer: the complex flag, the count's valid
    // flag and a count of 1 are all required.
    if (flipping && ((caps & DDSCAPS_COMPLEX) == 0 || (flags & DDSD_BACKBUFFERCOUNT) == 0 ||
                     backBuffers != 1)) {
      return DDERR_INVALIDCAPS;
    }
    if (flipping && (!mode.fullScreen || (level_ & DDSCL_EXCLUSIVE) == 0)) return DDERR_NOEXCLUSIVEMODE;
    width = static_cast<DWORD>(mode.fullScreen ? mode.width : driver_->DesktopWidth());
    height = static_cast<DWORD>(mode.fullScreen ? mode.height : driver_->DesktopHeight());
    if (format.dwRGBBitCount == 0) return DDERR_INVALIDPIXELFORMAT;
    auto* primary = new Surface(driver_, static_cast<int>(width), static_cast<int>(height), format, caps);
    if (flipping) {
      // The back buffer matches the primary's size and format, and inherits only the 3D-device
      // capability from the caller's flags.
      primary->AttachBackBuffer(new Surface(driver_, static_cast<int>(width),
                                            static_cast<int>(height), format,
                                            (caps & DDSCAPS_3DDEVICE) | DDSCAPS_BACKBUFFER |
                                                DDSCAPS_VIDEOMEMORY));
    }
    // The driver is told only after the back buffer is attached, so it receives a complete chain.
    driver_->PrimaryMade(primary);
    *out = primary;
    return DD_OK;
  }

  if ((flags & DDSD_WIDTH) == 0 || (flags & DDSD_HEIGHT) == 0 || width == 0 || height == 0) {
    return DDERR_INVALIDPARAMS;
  }
  if ((flags & DDSD_PIXELFORMAT) != 0) {
    if (!UsableFormat(asked)) return DDERR_INVALIDPIXELFORMAT;
    format = asked;
  }
  if (format.dwRGBBitCount == 0) return DDERR_INVALIDPIXELFORMAT;
  // The product is taken in 64 bits: 16384 x 65536 at 4 bytes is 2^32, which would wrap to 0 in 32
  // bits and pass the limit. At 32 bits per pixel, 16384 x 4096 is exactly 256 MiB and is
  // accepted; one more row is refused.
  const uint64_t bytes = uint64_t{width} * height * (format.dwRGBBitCount / 8);
  if (width > 16384 || height > 65536 || bytes > kLargestSurfaceBytes) return DDERR_OUTOFMEMORY;
  *out = new Surface(driver_, static_cast<int>(width), static_cast<int>(height), format, caps);
  return DD_OK;
}

// Only dwCaps is passed on; the further capability words of the version-7 record have no effect.
HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, Surface** out, void* outer) {
  if (desc == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  return MakeSurface(desc->dwFlags, desc->dwWidth, desc->dwHeight, desc->ddpfPixelFormat,
                     desc->ddsCaps.dwCaps, desc->dwBackBufferCount, out);
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* desc, Surface** out, void* outer) {
  if (desc == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  return MakeSurface(desc->dwFlags, desc->dwWidth, desc->dwHeight, desc->ddpfPixelFormat,
                     desc->ddsCaps.dwCaps, desc->dwBackBufferCount, out);
}

HRESULT DirectDraw::CreateClipper(DWORD, Clipper** out, void* outer) {
  if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT planned = driver_->Planned("CreateClipper"); Failed(planned)) return planned;
  *out = new Clipper(driver_);
  return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD, void*, void** out, void*) {
  // Clears the result even though the call can't succeed, so a caller that ignores the code finds
  // null.
  if (out != nullptr) *out = nullptr;
  return DDERR_UNSUPPORTED;
}

HRESULT DirectDraw::GetMonitorFrequency(DWORD* hz) {
  if (hz == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT planned = driver_->Planned("GetMonitorFrequency"); Failed(planned)) return planned;
  int rate = driver_->Config().refreshHz;
  // A negative configured rate means asking SDL about display 0; zero or more is used as it
  // stands. With -1 and SDL video not started, the rate becomes 0 and the call reports
  // DDERR_UNSUPPORTED.
  if (rate < 0) {
    SDL_DisplayMode mode;
    rate = (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0)
               ? mode.refresh_rate
               : 0;
  }
  if (rate <= 0) return DDERR_UNSUPPORTED;
  *hz = static_cast<DWORD>(rate);
  return DD_OK;
}

// The wait happens in the present that follows: it is made in step with the vertical blank.
HRESULT DirectDraw::WaitForVerticalBlank(DWORD, void*) {
  if (HRESULT planned = driver_->Planned("WaitForVerticalBlank"); Failed(planned)) return planned;
  driver_->RequestVSyncPresent();
  return DD_OK;
}

HRESULT DirectDraw::GetScanLine(DWORD* line) {
  // The line is zeroed first, so it reads 0 unless a read succeeds. A null pointer is allowed and
  // still returns the read's result.
  if (line != nullptr) *line = 0;
  if (HRESULT planned = driver_->Planned("GetScanLine"); Failed(planned)) return planned;
  ScanLineRead read{};
  if (!driver_->TakeScanLineRead(&read)) return DDERR_UNSUPPORTED;
  if (read.result == DD_OK && line != nullptr) *line = read.line;
  return read.result;
}

HRESULT DirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD) {
  if (id == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT planned = driver_->Planned("GetDeviceIdentifier"); Failed(planned)) return planned;
  // Zeroes the fields not filled below, such as the vendor and device numbers and the driver
  // version.
  std::memset(id, 0, sizeof(*id));
  const DriverConfig& config = driver_->Config();
  // Names that don't fit are cut to 511 characters and a terminator.
  std::snprintf(id->szDriver, sizeof(id->szDriver), "%s", config.driverFile.c_str());
  std::snprintf(id->szDescription, sizeof(id->szDescription), "%s", config.description.c_str());
  // Hashes the full strings, not the cut copies. The newline keeps pairs such as "ab", "c" and
  // "a", "bc" from giving the same text.
  id->guidDeviceIdentifier = IdentifierOf(config.description + '\n' + config.driverFile);
  return DD_OK;
}

// Total and free are the same configured figure, so creating surfaces doesn't lower what is
// reported. Either pointer may be null.
HRESULT DirectDraw::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  if (HRESULT planned = driver_->Planned("GetAvailableVidMem"); Failed(planned)) return planned;
  if (total != nullptr) *total = driver_->Config().videoMemoryBytes;
  if (free != nullptr) *free = driver_->Config().videoMemoryBytes;
  return DD_OK;
}

}  // namespace dd
