// Cursors over SDL cursors. A handle exists even where SDL made no cursor (no mouse support in
// the video driver), so callers never see a failure there.
#include "platform/win/cursor.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace win {

struct Cursor {
  SDL_Cursor* sdl = nullptr;
};

namespace {

struct SystemCursor {
  uintptr_t id;
  SDL_SystemCursor sdlId;
  Cursor cursor;
  bool made;
};

SystemCursor systemCursors[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW, {}, false}, {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM, {}, false},
    {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT, {}, false},   {IDC_NO, SDL_SYSTEM_CURSOR_NO, {}, false},
    {IDC_HAND, SDL_SYSTEM_CURSOR_HAND, {}, false},
};

std::vector<std::unique_ptr<Cursor>> madeCursors;
HCURSOR current = nullptr;
int showCount = 0;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Shows `current`, or hides the pointer for null or a negative show count.
void Apply() {
  if (!VideoUp()) return;
  if (current == nullptr || showCount < 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (current->sdl != nullptr) SDL_SetCursor(current->sdl);
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, uintptr_t id) {
  if (instance != nullptr) return nullptr;
  SystemCursor* chosen = &systemCursors[0];
  for (SystemCursor& s : systemCursors) {
    if (s.id == id) chosen = &s;
  }
  if (!chosen->made || (chosen->cursor.sdl == nullptr && VideoUp())) {
    chosen->cursor.sdl = VideoUp() ? SDL_CreateSystemCursor(chosen->sdlId) : nullptr;
    chosen->made = true;
  }
  return &chosen->cursor;
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andMask, const void* xorMask) {
  if (width <= 0 || height <= 0 || width % 8 != 0 || width > 256 || height > 256 || andMask == nullptr ||
      xorMask == nullptr) {
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(width / 8) * static_cast<size_t>(height);
  const auto* andBits = static_cast<const unsigned char*>(andMask);
  const auto* xorBits = static_cast<const unsigned char*>(xorMask);
  // SDL's pair: data 1 mask 1 black, data 0 mask 1 white, data 0 mask 0 clear, data 1 mask 0
  // inverted; so data = !(AND ^ XOR) and mask = !AND, bit by bit.
  std::vector<Uint8> data(bytes), mask(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    data[i] = static_cast<Uint8>(~(andBits[i] ^ xorBits[i]));
    mask[i] = static_cast<Uint8>(~andBits[i]);
  }
  auto cursor = std::make_unique<Cursor>();
  if (VideoUp()) {
    cursor->sdl = SDL_CreateCursor(data.data(), mask.data(), width, height, std::clamp(hotX, 0, width - 1),
                                   std::clamp(hotY, 0, height - 1));
  }
  madeCursors.push_back(std::move(cursor));
  return madeCursors.back().get();
}

BOOL DestroyCursor(HCURSOR cursor) {
  auto it = std::find_if(madeCursors.begin(), madeCursors.end(), [&](const std::unique_ptr<Cursor>& c) { return c.get() == cursor; });
  if (it == madeCursors.end()) {
    // System cursors are shared and stay; anything else is not a cursor (any more).
    for (const SystemCursor& s : systemCursors) {
      if (&s.cursor == cursor) return 1;
    }
    return 0;
  }
  if (current == cursor) {
    current = LoadCursor(nullptr, IDC_ARROW);
    Apply();
  }
  if ((*it)->sdl != nullptr) SDL_FreeCursor((*it)->sdl);
  madeCursors.erase(it);
  return 1;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = current;
  current = cursor;
  Apply();
  return previous;
}

HCURSOR GetCursor() { return current; }

int ShowCursor(BOOL show) {
  showCount += show ? 1 : -1;
  Apply();
  return showCount;
}

}  // namespace win
