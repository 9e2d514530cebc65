// The text subset of the drawing service: fonts rasterised from installed font files, device
// contexts of windows (measuring only) and of pixel buffers (a surface's GetDC), text metrics,
// measuring and drawing CP-1252 text with anti-aliased coverage blended onto the pixels.
// Every handle is checked against the live ones: a stale or foreign handle fails, never crashes.
// Safe to call from any thread (one lock guards every context, font and the rasteriser).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_defs.h"

namespace win {

// ---- Fonts ----------------------------------------------------------------------------------

// A font of the face name at the height (see LOGFONTA), weight (600 and above is bold), italic,
// underline and strike-out. Width, escapement, orientation and the precisions are kept in the
// LOGFONTA but change nothing. A face that is not installed is drawn with DejaVu Sans; bold and
// italic use the face's bold and italic files, or are made from the regular outline. When no
// font file can be read, the font still exists but measures 0 and draws nothing.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
// The LOGFONTA of a font: with a null buffer the size it needs; else the bytes copied (at most
// `size`), 0 for a handle that is not a font.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
// Deletes a font; refuses (0) a font still selected into a context and the contexts' default.
BOOL DeleteObject(HGDIOBJ object);

// The file a font of this request is drawn from, empty when none can be read (for tests and
// diagnostics).
std::string GetFontFilePath(HFONT font);

// ---- Device contexts ------------------------------------------------------------------------

// A context of the window (null: the screen) for measuring: it has no pixels, so drawing through
// it changes nothing. Null when the window does not exist.
HDC GetDC(HWND hwnd);
// 1 when `dc` was a context of `hwnd` given by GetDC, now released.
int ReleaseDC(HWND hwnd, HDC dc);

// The pixels a context draws into: rows at `pitch` bytes, 16 or 32 bits per pixel with the
// colour channels at the masks.
struct PixelBuffer {
  void* bits;
  int width;
  int height;
  int pitch;
  int bitsPerPixel;
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
};
// A context drawing into the pixel buffer (what a surface's GetDC hands out); null for a buffer
// without pixels, of another depth or with empty or overlapping masks.
HDC CreatePixelDC(const PixelBuffer& buffer);
// Ends a context made by CreatePixelDC; 0 for any other handle.
BOOL DeletePixelDC(HDC dc);

// Vertical and horizontal pixels per inch (96); 0 for other indices and unknown contexts.
int GetDeviceCaps(HDC dc, int index);

// Selects the font into the context; the font selected before (HGDI_ERROR for an unknown
// context, null for an object that is not a font).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The previous mode, or 0 for an unknown context or mode.
int SetBkMode(HDC dc, int mode);
// The previous colour, or CLR_INVALID.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
// Intersects the context's clip rectangle with (left, top, right, bottom): NULLREGION when
// nothing is left, SIMPLEREGION otherwise, REGION_ERROR for an unknown context.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The metrics of the selected font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// ---- Text -----------------------------------------------------------------------------------

// Draws `count` bytes of CP-1252 text with the top of its cell at (x, y) (the baseline at y plus
// the ascent), in the text colour, over a background of the cell in the background colour when
// the mode is OPAQUE, inside the clip rectangle.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// Measures (DT_CALCRECT: the rectangle's right and bottom are set) or draws (left-aligned lines
// from the rectangle's top, clipped to it unless DT_NOCLIP) the text. Lines break at "\r\n", "\n"
// and "\r" unless DT_SINGLELINE; without DT_NOPREFIX "&&" stands for "&" and any other "&" is
// dropped. `count` -1 means up to the terminating zero. The height of the text, 0 on failure.
int DrawTextExA(HDC dc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// ---- Font files -----------------------------------------------------------------------------

// The folders searched (recursively) for font files: /usr/share/fonts and /usr/local/share/fonts
// by default. Tests point it elsewhere; an empty list restores the default. Fonts made before
// keep their files.
void SetFontFolders(const std::vector<std::string>& folders);

}  // namespace win
