// The DirectDraw shapes the display code is written against: result codes, descriptor records
// with their field names, and the flag constants it passes. Result codes carry the values of the
// result-name table, so error texts print real names; flag values are our own (nothing stores them).
#pragma once

#include <cstdint>

#include "platform/win/win_defs.h"

namespace dd {

using HRESULT = win::HRESULT;
using DWORD = win::DWORD;
using HWND = win::HWND;
using RECT = win::RECT;
using HDC = win::HDC;

constexpr HRESULT ResultCode(uint32_t value) { return static_cast<HRESULT>(value); }
constexpr bool Failed(HRESULT result) { return result < 0; }

inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_UNSUPPORTED = ResultCode(0x80004001);
inline constexpr HRESULT DDERR_NOINTERFACE = ResultCode(0x80004002);
inline constexpr HRESULT DDERR_GENERIC = ResultCode(0x80004005);
inline constexpr HRESULT DDERR_OUTOFMEMORY = ResultCode(0x8007000E);
inline constexpr HRESULT DDERR_INVALIDPARAMS = ResultCode(0x80070057);
inline constexpr HRESULT DDERR_NOTINITIALIZED = ResultCode(0x800401F0);
inline constexpr HRESULT DDERR_INVALIDCAPS = ResultCode(0x88760064);
inline constexpr HRESULT DDERR_INVALIDMODE = ResultCode(0x88760078);
inline constexpr HRESULT DDERR_INVALIDOBJECT = ResultCode(0x88760082);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = ResultCode(0x88760091);
inline constexpr HRESULT DDERR_INVALIDRECT = ResultCode(0x88760096);
inline constexpr HRESULT DDERR_NOCOLORKEY = ResultCode(0x887600D7);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = ResultCode(0x887600E1);
inline constexpr HRESULT DDERR_NOTFOUND = ResultCode(0x887600FF);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = ResultCode(0x8876017C);
inline constexpr HRESULT DDERR_SURFACEBUSY = ResultCode(0x887601AE);
inline constexpr HRESULT DDERR_SURFACELOST = ResultCode(0x887601C2);
inline constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = ResultCode(0x88760219);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = ResultCode(0x88760234);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = ResultCode(0x88760246);
inline constexpr HRESULT DDERR_NOTLOCKED = ResultCode(0x88760248);
inline constexpr HRESULT DDERR_CANTCREATEDC = ResultCode(0x88760249);
inline constexpr HRESULT DDERR_NODC = ResultCode(0x8876024A);
inline constexpr HRESULT DDERR_WRONGMODE = ResultCode(0x8876024B);
inline constexpr HRESULT DDERR_DCALREADYCREATED = ResultCode(0x8876026C);

// Surface description flags (which fields are valid).
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;

// Surface capabilities.
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x1;
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x2;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x4;
inline constexpr DWORD DDSCAPS_FLIP = 0x8;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x10;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x20;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x40;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x80;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x100;
inline constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;
inline constexpr DWORD DDSCAPS2_D3DTEXTUREMANAGE = 0x20;

// Cooperative levels.
inline constexpr DWORD DDSCL_NORMAL = 0x1;
inline constexpr DWORD DDSCL_FULLSCREEN = 0x2;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x4;

// Blt, Flip, Lock, colour keys, vertical blank.
inline constexpr DWORD DDBLT_WAIT = 0x1;
inline constexpr DWORD DDBLT_KEYSRC = 0x2;
inline constexpr DWORD DDBLT_COLORFILL = 0x4;
inline constexpr DWORD DDFLIP_WAIT = 0x1;
inline constexpr DWORD DDFLIP_NOVSYNC = 0x8;
inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x2;
inline constexpr DWORD DDCKEY_SRCBLT = 0x8;
inline constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;

// Pixel format flags.
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_RGB = 0x40;

// Palette capabilities (palettes are not supported; the constants let callers ask).
inline constexpr DWORD DDPCAPS_8BIT = 0x4;
inline constexpr DWORD DDPCAPS_ALLOW256 = 0x40;
inline constexpr DWORD DDPCAPS_ALPHA = 0x80000;

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(GUID) == 16);

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.data4[i] != b.data4[i]) return false;
  }
  return true;
}

// Interface identifiers: our own values, stable within the program.
inline constexpr GUID IID_IDirectDraw{0x4B560001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID IID_IDirectDraw7{0x4B560001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 7}};
inline constexpr GUID IID_IDirectDrawSurface{0x4B560002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID IID_IDirectDrawSurface7{0x4B560002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 7}};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

// The version-1 surface description (the layout of the display's lock descriptions).
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  int32_t lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// The version-7 surface description.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  int32_t lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};

// Blt effects; only the fill colour of DDBLT_COLORFILL is read.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;
};

struct DDDEVICEIDENTIFIER2 {
  char szDriver[512];
  char szDescription[512];
  int64_t liDriverVersion;
  DWORD dwVendorId;
  DWORD dwDeviceId;
  DWORD dwSubSysId;
  DWORD dwRevision;
  GUID guidDeviceIdentifier;
  DWORD dwWHQLLevel;
};

// Releases a counted object, if any, and clears the pointer to it.
template <typename T>
void ReleaseObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace dd
