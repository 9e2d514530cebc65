// A message box's text fitted to the screen. SDL's X11 message box takes its size from its lines of
// text and its buttons at its font, and never breaks a line, so the text is wrapped before it is
// shown. Not for use outside platform/win.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_defs.h"

namespace win::detail {

// The box's font: the width in pixels of a UTF-8 text on one line, and the height of a line.
struct BoxFont {
  std::function<int(std::string_view utf8)> width;
  int lineHeight = 0;
};

// Where a box of a given size stands: SDL puts its top-left corner at origin +
// ((over.cx - width) / 2, (over.cy - height) / 3), centred across its owner window or the screen;
// the window manager's frame (frame: its left, top, right and bottom widths) comes around it there,
// and all of it must lie within the usable area.
struct BoxPlacement {
  POINT origin;
  SIZE over;
  RECT frame;
  RECT usable;
};

// The size SDL's message box takes for these lines and button labels (UTF-8).
SIZE MessageBoxSize(const std::vector<std::string>& lines, const std::vector<std::string>& labels, const BoxFont& font);

// The lines of a UTF-8 text, none wider than `width`: its own line breaks kept, a longer line
// broken at blanks (its continuation lines indented as it is), and a word wider than a line (a
// long path) broken after its last '/' that fits, else after the last character that fits.
std::vector<std::string> WrapBoxText(const std::string& text, int width, const BoxFont& font);

struct FittedBoxText {
  std::string text;   // the lines, joined by '\n'
  bool fits = false;  // false when not even a box of one line fits: then the text as it was
  bool cut = false;   // lines were dropped for the height; the last line says so
};

// The text wrapped so that its box, with the labels' buttons, fits its placement; when even then
// too tall, the lines that fit, ending in a line that says the rest is on the error output.
FittedBoxText FitBoxText(const std::string& text, const std::vector<std::string>& labels, const BoxFont& font,
                         const BoxPlacement& place);

// The text (UTF-8) of a box about to be shown, fitted to the screen at the font of SDL's X11 box
// (box_screen.cpp). *keepOwner: whether the box is still to be placed over its owner (an SDL
// window, or null); false when it fits only centred on the screen. Where the font or the screen
// cannot be asked (no X server), the text as it is, marked as not fitted.
FittedBoxText FitBoxToScreen(const std::string& text, const std::vector<std::string>& labels, void* sdlOwner,
                             bool* keepOwner);

}  // namespace win::detail
