// Key-down table shared by the input thread of the window layer and the rules.
#include "platform/win/keys.h"

#include <array>
#include <atomic>

namespace win {
namespace {
std::array<std::atomic<bool>, 256> keyDown{};
}

int16_t GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return keyDown[static_cast<unsigned char>(vk)].load() ? static_cast<int16_t>(0x8000) : 0;
}

void SetAsyncKeyDown(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  keyDown[static_cast<unsigned char>(vk)].store(down);
}

void ReleaseAllAsyncKeys() {
  for (auto& k : keyDown) k.store(false);
}

}  // namespace win
