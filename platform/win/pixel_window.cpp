// Owner-drawn windows on SDL: a window surface the picture is copied to, and the window's events
// turned into plain records with VK_ codes and CP-1252 text.
#include "platform/win/pixel_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win/cp1252.h"
#include "platform/win/video_start.h"
#include "platform/win/win_defs.h"

namespace win {
namespace {

// A wait for events looks at the queue again after a pause that doubles while nothing comes, from
// the first to the longest: quick to answer input, and next to no work while a window is left
// alone.
constexpr Uint32 kFirstPollPauseMs = 2;
// Successive pauses are 2, 4, 8, 16 and then 32 ms for as long as the queue stays empty.
constexpr Uint32 kLongestPollPauseMs = 32;

// 0 means the key has no code here, and NextEvent drops such keys. SDL's letter keycodes are the
// lower-case characters while VK_ codes use the capitals, so SDLK_c becomes 'C' (67). Left and
// right Shift, Ctrl and Alt each fold into one code.
int VkOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

// SDL numbers the middle button 2 and the right one 3, the records the other way round (right 1,
// middle 2), so the number can't be passed through. Any other button comes out as 0.
int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return 0;
  }
}

}  // namespace

// Keeps SDL's types out of the header. A null window means closed, which the methods test first;
// id is what SDL's events carry, and is 0 while closed.
struct PixelWindow::Impl {
  SDL_Window* window = nullptr;
  Uint32 id = 0;
};

bool PixelWindowsAvailable() {
  if (!detail::WindowsCanBeSeen()) return false;
  // A display that is named but cannot be reached is told, with SDL's reason.
  std::string error;
  if (detail::StartVideo(&error)) return true;
  const detail::NamedDisplays named = detail::DisplaysInEnvironment();
  std::fprintf(stderr, "kivra: no window can be shown on the display (%s): %s\n",
               named.x != nullptr ? named.x : named.wayland, error.c_str());
  return false;
}

bool GetUsableDisplayBounds(PixelRect* bounds) {
  // No reason is asked for: the caller only learns that the bounds are unknown, and *bounds is
  // left untouched.
  if (!detail::StartVideo(nullptr)) return false;
  SDL_Rect rect{};
  // SDL answers 0 for success, so the whole display's bounds are asked for only after the work
  // area could not be told.
  if (SDL_GetDisplayUsableBounds(0, &rect) != 0 && SDL_GetDisplayBounds(0, &rect) != 0) return false;
  if (rect.w <= 0 || rect.h <= 0) return false;
  *bounds = PixelRect{rect.x, rect.y, rect.w, rect.h};
  return true;
}

// impl_ is set for the object's whole life, so the methods use it without a null check.
PixelWindow::PixelWindow() : impl_(std::make_unique<Impl>()) {}

// Impl holds a bare SDL pointer and would not destroy the window by itself. The destructor also
// has to stand where Impl is complete, or unique_ptr could not delete it.
PixelWindow::~PixelWindow() { Close(); }

bool PixelWindow::Open(const std::string& caption, int x, int y, int width, int height, std::string* error) {
  // Closing comes first, so a failed Open leaves no window, not the old one.
  Close();
  if (!detail::StartVideo(error)) return false;
  // SDL takes titles in UTF-8. Without SDL_WINDOW_RESIZABLE among the flags the user cannot resize
  // the window.
  impl_->window = SDL_CreateWindow(Cp1252ToUtf8(caption).c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
  if (impl_->window == nullptr) {
    if (error != nullptr) *error = std::string("the window could not be opened: ") + SDL_GetError();
    return false;
  }
  // Must be set before NextEvent runs: input events are matched to this window by id alone.
  impl_->id = SDL_GetWindowID(impl_->window);
  SDL_RaiseWindow(impl_->window);
  SDL_SetWindowInputFocus(impl_->window);
  return true;
}

void PixelWindow::Close() {
  // Lets Open and the destructor call this whether or not a window is open.
  if (impl_->window == nullptr) return;
  SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  impl_->id = 0;
  // Events still queued for it belong to no window now.
  SDL_PumpEvents();
  // The pump before this moves what the platform has already delivered into SDL's queue, so the
  // flush catches that too.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PixelWindow::GetFrame(int* left, int* top, int* right, int* bottom) const {
  *left = *top = *right = *bottom = 0;
  // SDL's order is top, left, bottom, right, unlike this method's own. A non-zero answer means the
  // frame is not known, and all four go back to 0.
  if (impl_->window != nullptr && SDL_GetWindowBordersSize(impl_->window, top, left, bottom, right) != 0) {
    *left = *top = *right = *bottom = 0;
  }
}

void PixelWindow::Place(int x, int y, int width, int height) {
  if (impl_->window == nullptr) return;
  SDL_SetWindowSize(impl_->window, width, height);
  SDL_SetWindowPosition(impl_->window, x, y);
}

void PixelWindow::SetIcon(const uint32_t* pixels, int width, int height) {
  if (impl_->window == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  // The surface wraps the caller's pixels without copying them; the cast is there because SDL's
  // parameter is not const. The pitch is in bytes: a row of 32 pixels takes 128.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(impl_->window, icon);
  // SDL_SetWindowIcon keeps its own copy, so the wrapper can go at once. Freeing it leaves the
  // caller's pixels alone.
  SDL_FreeSurface(icon);
}

void PixelWindow::Present(const uint32_t* pixels, int width, int height) {
  if (impl_->window == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  // Fetched anew for each picture, because a resize makes the earlier window surface invalid.
  SDL_Surface* target = SDL_GetWindowSurface(impl_->window);
  if (target == nullptr) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) return;
  // A surface with an alpha channel blends by default. Copying instead shows 0x00FF0000 as plain
  // red, where blending would leave it invisible.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // Null rectangles copy the whole picture to the top left corner, unscaled and clipped to the
  // window.
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  // The blit changes only memory; this puts it on the screen.
  SDL_UpdateWindowSurface(impl_->window);
}

bool PixelWindow::NextEvent(PixelWindowEvent* out, int timeoutMs) {
  if (impl_->window == nullptr) return false;
  // The wait polls. SDL's own wait is woken by an X event sent to a shown window on a second
  // connection; when that window is closed meanwhile (a click on a button that closes it), the X
  // server may get the close first, and the X library's error handler then ends the program.
  const Uint32 start = SDL_GetTicks();
  Uint32 pause = kFirstPollPauseMs;
  SDL_Event e;
  for (;;) {
    if (!SDL_PollEvent(&e)) {
      // Unsigned subtraction gives the right span even if the tick counter wraps during the wait.
      const Uint32 waited = SDL_GetTicks() - start;
      // Reached only with an empty queue, so a timeout of 0 still hands out an event that is
      // already there.
      if (timeoutMs <= 0 || waited >= static_cast<Uint32>(timeoutMs)) return false;
      // The last pause is cut to the time left: with a timeout of 50, pauses of 2, 4, 8 and 16 use
      // about 30, and the next is about 20, not 32. The check above keeps the subtraction from
      // going below zero.
      SDL_Delay(std::min<Uint32>(pause, static_cast<Uint32>(timeoutMs) - waited));
      pause = std::min(pause * 2, kLongestPollPauseMs);
      continue;
    }
    *out = PixelWindowEvent{};
    // A return hands the event out; a break leaves it behind and the loop takes the next one, with
    // *out cleared again.
    switch (e.type) {
      // This event names no window, so it is taken as a close of this one.
      case SDL_QUIT: out->kind = PixelWindowEvent::kClose; return true;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != impl_->id) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out->kind = PixelWindowEvent::kClose; return true;
          case SDL_WINDOWEVENT_LEAVE: out->kind = PixelWindowEvent::kMouseLeave; return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          // After any of these the window may no longer show the picture, so the owner has to call
          // Present again.
          case SDL_WINDOWEVENT_SIZE_CHANGED: out->kind = PixelWindowEvent::kExpose; return true;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.windowID != impl_->id) break;
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? PixelWindowEvent::kMouseDown : PixelWindowEvent::kMouseUp;
        out->x = e.button.x;
        out->y = e.button.y;
        out->button = ButtonOf(e.button.button);
        out->clicks = e.button.clicks;
        return true;
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != impl_->id) break;
        out->kind = PixelWindowEvent::kMouseMove;
        out->x = e.motion.x;
        out->y = e.motion.y;
        return true;
      case SDL_MOUSEWHEEL: {
        // A purely sideways turn has y 0 and is passed over.
        if (e.wheel.windowID != impl_->id || e.wheel.y == 0) break;
        // A flipped wheel reports the opposite sign, which is undone here: y of -2 becomes 2
        // notches, a delta of 240.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        out->kind = PixelWindowEvent::kWheel;
        out->delta = notches * 120;
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.windowID != impl_->id) break;
        out->key = VkOf(e.key.keysym.sym);
        // Keys VkOf does not know give no record; a character they type can still arrive as kText.
        if (out->key == 0) break;
        out->kind = e.type == SDL_KEYDOWN ? PixelWindowEvent::kKeyDown : PixelWindowEvent::kKeyUp;
        return true;
      case SDL_TEXTINPUT:
        if (e.text.windowID != impl_->id) break;
        // Typed text comes apart from the key events and may hold several characters. If the
        // conversion leaves nothing, no record is made.
        out->text = Utf8ToCp1252(e.text.text);
        if (out->text.empty()) break;
        out->kind = PixelWindowEvent::kText;
        return true;
      default: break;
    }
  }
}

}  // namespace win
