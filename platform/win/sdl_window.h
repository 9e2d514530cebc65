// For the presenter in platform/ddraw only: the SDL window behind a window handle. The pointer is
// an SDL_Window*, handed over untyped so that no header of the layer names an SDL type.
#pragma once

#include <cstdint>

#include "platform/win/win_defs.h"

namespace win {

// The SDL window of hwnd; null for a message-only or unknown window.
void* GetSdlWindow(HWND hwnd);

// Called with the window and its SDL window just before the SDL window is destroyed (by
// DestroyWindow), so that a renderer made on it can be released first. One hook; null removes it.
using SdlWindowDestroyHook = void (*)(HWND hwnd, void* sdlWindow);
void SetSdlWindowDestroyHook(SdlWindowDestroyHook hook);

}  // namespace win
