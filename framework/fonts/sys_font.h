// The system font. There is no system font service here: the font keeps the metrics a system font
// of its point size has at 96 pixels per inch and measures text with an embedded fixed-cell bitmap
// font scaled to its height. It draws only onto a surface that can hand out a device context,
// which no surface of this platform does, so drawing leaves the image as it is.
#pragma once

#include <cstdint>
#include <string>

#include "framework/fonts/font_host.h"
#include "framework/graphics/font.h"

namespace Frost {

class SysFont : public Font {
 public:
  // Pixels per inch of the screen that point sizes are converted with.
  static constexpr int32_t kPixelsPerInch = 96;

  SysFont(FontHost* application, const std::string& faceName, int32_t pointSize, int32_t charset, bool bold,
          bool italic, bool underline);
  SysFont(const SysFont& other) = default;
  ~SysFont() override = default;

  // The width of the widest line; every character counts ("&" included).
  int32_t StringWidth(const std::string& text) override;
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect& clip) override;
  Font* Duplicate() override;

  // The height the font was requested with: minus the pixel height.
  int32_t GetRequestedHeight() const { return requestedHeight_; }
  const std::string& GetFaceName() const { return faceName_; }
  FontHost* GetApplication() const { return application_; }

 private:
  FontHost* application_;  // not owned
  std::string faceName_;
  int32_t requestedHeight_;
  int32_t advance_;  // pixels per character cell
};

}  // namespace Frost
