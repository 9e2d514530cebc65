// The Direct3D 7 shapes the renderer is written against: the pre-transformed vertex, viewport and
// device description records, and the render-state, texture-stage, blend and primitive codes at
// their Direct3D values. Interface identifiers are our own values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ddraw/dd_defs.h"

namespace d3d {

using dd::DWORD;
using dd::GUID;
using dd::HRESULT;
using D3DCOLOR = uint32_t;  // ARGB
using D3DVALUE = float;

inline constexpr GUID IID_IDirect3D7{0x4B560003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 7}};
inline constexpr GUID IID_IDirect3DHALDevice{0x4B560004, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

// A screen-space vertex of the format D3DFVF_TLVERTEX_SPECULAR_TEX1 (x, y in pixels with pixel
// centres on integers; z 0; rhw 1).
struct D3DTLVERTEX {
  D3DVALUE x;
  D3DVALUE y;
  D3DVALUE z;
  D3DVALUE rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  D3DVALUE u;
  D3DVALUE v;
};
static_assert(sizeof(D3DTLVERTEX) == 32);
static_assert(offsetof(D3DTLVERTEX, diffuse) == 16);
static_assert(offsetof(D3DTLVERTEX, u) == 24);

inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD kTLVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
static_assert(kTLVertexFormat == 0x1C4);

struct D3DVIEWPORT7 {
  DWORD dwX;
  DWORD dwY;
  DWORD dwWidth;
  DWORD dwHeight;
  D3DVALUE dvMinZ;
  D3DVALUE dvMaxZ;
};

struct D3DRECT {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
};

struct D3DPRIMCAPS {
  DWORD dwSize;
  DWORD dwTextureCaps;
};

// The fields of the device description that the renderer reads.
struct D3DDEVICEDESC7 {
  DWORD dwDevCaps;
  D3DPRIMCAPS dpcLineCaps;
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwMinTextureWidth;
  DWORD dwMinTextureHeight;
  DWORD dwMaxTextureWidth;
  DWORD dwMaxTextureHeight;
  DWORD dwMaxTextureAspectRatio;
};

inline constexpr DWORD D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;

enum D3DRENDERSTATETYPE : DWORD {
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_LIGHTING = 137,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};

inline constexpr DWORD D3DBLEND_ZERO = 1;
inline constexpr DWORD D3DBLEND_ONE = 2;
inline constexpr DWORD D3DBLEND_SRCALPHA = 5;
inline constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
inline constexpr DWORD D3DTOP_MODULATE = 4;
inline constexpr DWORD D3DTADDRESS_CLAMP = 3;
inline constexpr DWORD D3DCULL_NONE = 1;
inline constexpr DWORD D3DZB_FALSE = 0;
// Filters: 1 point (for mip filtering: none), 2 linear (for mip filtering: point).
inline constexpr DWORD D3DTFG_POINT = 1;
inline constexpr DWORD D3DTFG_LINEAR = 2;

enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DDP_WAIT = 0x1;

}  // namespace d3d
