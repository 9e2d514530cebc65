// Async key state, polled by the rules (the Space key) and kept up to date by the window layer's
// input translation. Tests set it directly. The VK_ codes are in win_defs.h.
#pragma once

#include <cstdint>

#include "platform/win/win_defs.h"

namespace win {

// High bit (0x8000) set while the key is down.
int16_t GetAsyncKeyState(int vk);
// Records a key as held or released; the window layer and tests call it.
void SetAsyncKeyDown(int vk, bool down);
void ReleaseAllAsyncKeys();

}  // namespace win
