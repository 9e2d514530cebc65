// Async key state, polled by the rules (the Space key). Tests set it directly.
#pragma once

#include <cstdint>

namespace win {

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

// High bit (0x8000) set while the key is down.
int16_t GetAsyncKeyState(int vk);
// Records a key as held or released; the window layer and tests call it.
void SetAsyncKeyDown(int vk, bool down);
void ReleaseAllAsyncKeys();

}  // namespace win
