// The crash windows' fonts: fonts of the drawing service (the face's installed file, or the
// service's stand-in face) that draw onto memory images, for the windows the crash reporter draws
// itself. A fixed-pitch face that is not installed is drawn with an installed fixed-pitch face, so
// the report's columns stay aligned.
#pragma once

#include <cstdint>
#include <string>

#include "framework/crash/crash_text_layout.h"
#include "framework/graphics/font.h"
#include "platform/gdi/gdi_defs.h"

namespace Frost {

class CrashWindowFont : public Font {
 public:
  // points on a 96 pixels-per-inch screen: the request's height is -points * 96 / 72, rounded.
  CrashWindowFont(const std::string& faceName, int points, bool bold, bool fixedPitch);
  CrashWindowFont(const CrashWindowFont& other) = delete;
  ~CrashWindowFont() override;

  int32_t StringWidth(const std::string& text) override;
  int32_t CharWidth(char c) override { return advances_[static_cast<unsigned char>(c)]; }
  int32_t CharWidthKerned(char c, char) override { return CharWidth(c); }
  // Baseline at y, onto a memory image (nothing onto any other), inside the clip.
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect& clip) override;
  Font* Duplicate() override;

  const CharAdvances& Advances() const { return advances_; }

 private:
  void Create(const std::string& faceName, bool bold);
  void ReadMetrics();

  win::HFONT font_ = nullptr;  // owned
  std::string faceName_;
  int32_t requestedHeight_ = 0;
  bool bold_ = false;
  bool fixedPitch_ = false;
  CharAdvances advances_{};
};

}  // namespace Frost
