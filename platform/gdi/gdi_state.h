// The live contexts and fonts of the drawing service, behind one lock.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"

namespace win {

struct GdiFont {
  LOGFONTA logFont{};
  std::unique_ptr<detail::FontFace> face;  // null: no font file could be read
  int selections = 0;                      // contexts it is selected into
  bool builtIn = false;                    // the contexts' default font, never deleted
};

struct DeviceContext {
  PixelBuffer pixels{};  // bits null: a window's context, which only measures
  HWND window = nullptr;
  bool fromWindow = false;
  RECT clip{};
  GdiFont* font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
};

namespace detail {

struct GdiState {
  std::mutex mutex;
  std::set<DeviceContext*> contexts;
  std::set<GdiFont*> fonts;
  std::vector<std::string> fontFolders;  // empty: the default folders
  GdiFont* defaultFont = nullptr;
};

// The one state (never destroyed: contexts may be released during static destruction).
GdiState& State();

// With the state locked: the context or font behind a handle, null when it is not live.
DeviceContext* LiveContext(GdiState& state, HDC dc);
GdiFont* LiveFont(GdiState& state, HGDIOBJ object);
// With the state locked: a new context with the default font selected.
DeviceContext* NewContext(GdiState& state);
void DeleteContext(GdiState& state, DeviceContext* dc);

}  // namespace detail
}  // namespace win
