// The program's icon images, in place of the icon resources inside an executable: the program
// gives each one its pixels under the resource name that a window class names
// (WNDCLASS::lpszIconName) before it makes the windows of that class, and each such window shows
// it as its icon. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_defs.h"

namespace win {

// Pixels in 32-bit ARGB (alpha in the top byte), row after row without padding.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Stores the image of the resource name (compared without case), width x height pixels; null
// pixels or a size below 1 removes it. False when the name is empty.
bool SetIconImage(const char* resourceName, int width, int height, const uint32_t* argb);
// The image stored under the name; false when there is none.
bool GetIconImage(const char* resourceName, IconImage* out);

// The icon that the window was given from its class, as handed to the window system; false when
// it has none (no icon named, no image under the name, or a message-only window).
bool GetWindowIcon(HWND hwnd, IconImage* out);

}  // namespace win
