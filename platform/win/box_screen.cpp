// The font of SDL's X11 message box and the place the box will take on the screen, asked of the X
// server on a connection of our own, for fitting a box's text before it is shown.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/win/box_text.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

#if KIVRA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win::detail {

#if KIVRA_HAVE_X11
namespace {

// The base font names that SDL's X11 box asks for, in a font set for the text.
constexpr const char* kBoxFontNames = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

// Room kept for the window manager's frame around the box (left, top, right, bottom), where the
// owner's frame does not say more: the frame's size is known only once the box is mapped.
constexpr RECT kFrameRoom{8, 40, 8, 8};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A font set of the box's font on a connection of our own, freed with it.
class BoxFontSet {
 public:
  BoxFontSet() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    char** missing = nullptr;
    int missingCount = 0;
    char* defaultText = nullptr;
    fontSet_ = XCreateFontSet(display_, kBoxFontNames, &missing, &missingCount, &defaultText);
    if (missing != nullptr) XFreeStringList(missing);
  }
  ~BoxFontSet() {
    if (fontSet_ != nullptr) XFreeFontSet(display_, fontSet_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  BoxFontSet(const BoxFontSet&) = delete;
  BoxFontSet& operator=(const BoxFontSet&) = delete;

  bool Usable() const { return fontSet_ != nullptr; }
  Display* XDisplay() const { return display_; }

  // The font as the box measures it. Core fonts have no kerning, so a text is as wide as its
  // characters; a character that the fonts of this locale's set lack (the box may draw it from
  // another) counts as wide as the set's widest.
  BoxFont Font() {
    const XFontSetExtents* extents = XExtentsOfFontSet(fontSet_);
    widest_ = extents->max_logical_extent.width;
    XRectangle ink{}, logical{};
    Xutf8TextExtents(fontSet_, "OK", 2, &ink, &logical);
    const int lineHeight = std::max<int>(logical.height, extents->max_logical_extent.height);
    return BoxFont{[this](std::string_view text) { return Width(text); }, lineHeight};
  }

 private:
  int Width(std::string_view text) {
    int width = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = start + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      const std::string character(text.substr(start, end - start));
      auto known = widths_.find(character);
      if (known == widths_.end()) {
        XRectangle ink{}, logical{};
        Xutf8TextExtents(fontSet_, character.data(), static_cast<int>(character.size()), &ink, &logical);
        int w = logical.width;
        if (w == 0 && static_cast<unsigned char>(character[0]) >= 0x20) w = widest_;
        known = widths_.emplace(character, w).first;
      }
      width += known->second;
      start = end;
    }
    return width;
  }

  Display* display_ = nullptr;
  XFontSet fontSet_ = nullptr;
  int widest_ = 0;
  std::unordered_map<std::string, int> widths_;
};

// SDL centres a box across display 0.
bool ScreenPlacement(BoxPlacement* place) {
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
  place->origin = POINT{bounds.x, bounds.y};
  place->over = SIZE{bounds.w, bounds.h};
  place->frame = kFrameRoom;
  return SystemParametersInfo(SPI_GETWORKAREA, 0, &place->usable, 0) != 0;
}

// SDL centres a box with an owner across the owner's X window, from its position within its parent
// (the window manager's frame, or the root without one) taken as a position within the window itself.
bool OwnerPlacement(Display* display, SDL_Window* owner, BoxPlacement* place) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(owner, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  if (!ScreenPlacement(place)) return false;
  const ::Window window = info.info.x11.window;
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes{};
  int x = 0, y = 0;
  ::Window child = 0;
  const bool known = XGetWindowAttributes(display, window, &attributes) != 0 &&
                     XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.x, attributes.y,
                                           &x, &y, &child) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!known) return false;
  place->origin = POINT{x, y};
  place->over = SIZE{attributes.width, attributes.height};
  // The box will likely have a frame like its owner's.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(owner, &top, &left, &bottom, &right) == 0) {
    place->frame = RECT{std::max<LONG>(left, kFrameRoom.left), std::max<LONG>(top, kFrameRoom.top),
                        std::max<LONG>(right, kFrameRoom.right), std::max<LONG>(bottom, kFrameRoom.bottom)};
  }
  return true;
}

}  // namespace

FittedBoxText FitBoxToScreen(const std::string& text, const std::vector<std::string>& labels, void* sdlOwner,
                             bool* keepOwner) {
  *keepOwner = true;
  const FittedBoxText asItIs{text, false, false};
  if (!EnsureVideo()) return asItIs;
  BoxFontSet fontSet;
  if (!fontSet.Usable()) return asItIs;
  const BoxFont font = fontSet.Font();
  BoxPlacement place{};
  FittedBoxText overOwner = asItIs;
  const bool ownerPlaced =
      sdlOwner != nullptr && OwnerPlacement(fontSet.XDisplay(), static_cast<SDL_Window*>(sdlOwner), &place);
  if (ownerPlaced) {
    overOwner = FitBoxText(text, labels, font, place);
    if (overOwner.fits && !overOwner.cut) return overOwner;
  }
  if (!ScreenPlacement(&place)) return overOwner;
  const FittedBoxText onScreen = FitBoxText(text, labels, font, place);
  if (!ownerPlaced) return onScreen;
  // Over an owner near the screen's edge a box may have to drop lines that it keeps centred on the
  // screen: it is shown there instead.
  if (onScreen.fits && (!overOwner.fits || (overOwner.cut && !onScreen.cut))) {
    *keepOwner = false;
    return onScreen;
  }
  return overOwner;
}

#else

FittedBoxText FitBoxToScreen(const std::string& text, const std::vector<std::string>&, void*, bool* keepOwner) {
  *keepOwner = true;
  return FittedBoxText{text, false, false};
}

#endif

}  // namespace win::detail
