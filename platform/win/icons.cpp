// The icon images by resource name, and the icon of a window made of a class that names one.
#include "platform/win/icons.h"

#include <SDL.h>

#include <map>
#include <strings.h>

#include "platform/win/window_internal.h"

namespace win {
namespace {

// Orders keys by strcasecmp, so "Main" and "MAIN" compare equal and share one map entry.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, IconImage, NoCase> images;  // main thread

}  // namespace

bool SetIconImage(const char* resourceName, int width, int height, const uint32_t* argb) {
  if (resourceName == nullptr || resourceName[0] == 0) return false;
  // Removal succeeds even when nothing was stored under the name.
  if (argb == nullptr || width < 1 || height < 1) {
    images.erase(resourceName);
    return true;
  }
  IconImage image;
  image.width = width;
  image.height = height;
  // Widened before multiplying: 65536 x 65536 would overflow int. The pixels are copied, so the
  // caller keeps its buffer.
  image.pixels.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
  // Replaces an earlier image of that name; windows that already took it keep their own copy.
  images[resourceName] = std::move(image);
  return true;
}

bool GetIconImage(const char* resourceName, IconImage* out) {
  if (resourceName == nullptr) return false;
  auto it = images.find(resourceName);
  if (it == images.end()) return false;
  // A null out makes this a plain test for existence.
  if (out != nullptr) *out = it->second;
  return true;
}

namespace detail {

void ApplyClassIcon(Window* window) {
  if (window == nullptr || window->sdlWindow == nullptr || window->windowClass.iconName.empty()) return;
  IconImage image;
  if (!GetIconImage(window->windowClass.iconName.c_str(), &image)) return;
  // The surface borrows the pixels, so image must outlive it. The pitch is in bytes: 32 pixels
  // make 128.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(static_cast<SDL_Window*>(window->sdlWindow), surface);
  SDL_FreeSurface(surface);
  // Moved only once the surface that points into these pixels is gone.
  window->icon = std::move(image);
}

}  // namespace detail

bool GetWindowIcon(HWND hwnd, IconImage* out) {
  std::lock_guard<std::mutex> guard(detail::StateLock());
  const Window* window = detail::LiveWindowLocked(hwnd);
  // Empty pixels mean that ApplyClassIcon never completed for this window.
  if (window == nullptr || window->icon.pixels.empty()) return false;
  if (out != nullptr) *out = window->icon;
  return true;
}

}  // namespace win
