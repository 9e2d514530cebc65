// The desktop's display mode: reading it, and changing it for full screen and back. A changed
// mode is shown by the full-screen windows of this process (the video system's own full screen
// in that mode); the other windows keep the desktop. The video system puts the desktop's mode
// back by itself while a full-screen window of the changed mode is minimised or loses the focus,
// and brings the mode back with it.
#pragma once

#include "platform/win/win_defs.h"

namespace win {

struct DEVMODE {
  DWORD dmFields;  // which of the values below are given (DM_*)
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;

// ENUM_CURRENT_SETTINGS: the mode in force (the changed one while there is one, else the
// desktop's); a mode number: the display's modes in turn, false past the last. device is ignored
// (the first display).
BOOL EnumDisplaySettings(const char* device, DWORD modeNum, DEVMODE* mode);
// Changes to the mode's size (the values not given keep the desktop's); the display must offer
// that exact size (DISP_CHANGE_BADMODE otherwise). Null puts the desktop's mode back.
LONG ChangeDisplaySettings(const DEVMODE* mode, DWORD flags);

}  // namespace win
