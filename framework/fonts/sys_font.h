// The system font: a font of the drawing service (an installed font file of the face, or DejaVu
// Sans in its place) at the point size on a 96 pixels-per-inch screen. It measures through the
// screen's device context and draws through the device context of a display image's surface;
// onto any other image it draws nothing.
#pragma once

#include <cstdint>
#include <string>

#include "framework/fonts/font_host.h"
#include "framework/graphics/font.h"
#include "platform/gdi/gdi_defs.h"

namespace Frost {

class SysFont : public Font {
 public:
  SysFont(FontHost* application, const std::string& faceName, int32_t pointSize, int32_t charset, bool bold,
          bool italic, bool underline);
  // A new font of the other's request, with its application, height and ascent.
  SysFont(const SysFont& other);
  ~SysFont() override;

  // The width of the widest line; every character counts ("&" included).
  int32_t StringWidth(const std::string& text) override;
  // Draws with the baseline one pixel below y, in the colour's red, green and blue, inside the
  // clip, when the destination is a display image whose surface gives a device context.
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect& clip) override;
  Font* Duplicate() override;

  // The height the font was requested with: minus the pixel height.
  int32_t GetRequestedHeight() const { return requestedHeight_; }
  win::HFONT GetHandle() const { return font_; }

 private:
  // Height and ascent from the text metrics of the font in a measuring context.
  void ReadMetrics();

  win::HFONT font_ = nullptr;  // owned
  FontHost* application_;      // not owned
  int32_t requestedHeight_ = 0;
};

}  // namespace Frost
