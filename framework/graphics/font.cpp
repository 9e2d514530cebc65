/*
 * Defaults that measure zero and draw nothing; both character widths fall through to StringWidth,
 * so overriding it serves all three.
 */
#include "framework/graphics/font.h"

namespace Frost {

int32_t Font::StringWidth(const std::string&) { return 0; }

int32_t Font::CharWidth(char c) { return StringWidth(std::string(1, c)); }

int32_t Font::CharWidthKerned(char c, char) { return CharWidth(c); }

void Font::DrawString(Graphics*, int32_t, int32_t, const std::string&, const Color&, const Rect&) {}

}  // namespace Frost
