// A font of the table that measures as the data set's font it stands in for, draws nothing and
// records what it is asked to draw (when given a log): put in the table, it shows where a drawing
// puts its texts, or leaves them out of the picture.
#pragma once

#include <string>
#include <vector>

#include "framework/fonts/image_font.h"

class CapturingFont : public Frost::ImageFont {
 public:
  struct Text {
    std::string text;
    int x, y;
    unsigned font;
  };
  CapturingFont(Frost::ImageFont* real, unsigned index, std::vector<Text>* log)
      : Frost::ImageFont(static_cast<Frost::Image*>(nullptr), ""), real_(real), index_(index), log_(log) {}
  int32_t StringWidth(const std::string& text) override { return real_->StringWidth(text); }
  int32_t CharWidth(char c) override { return real_->CharWidth(c); }
  int32_t CharWidthKerned(char c, char previous) override { return real_->CharWidthKerned(c, previous); }
  int32_t GetAscent() override { return real_->GetAscent(); }
  int32_t GetDescent() override { return real_->GetDescent(); }
  int32_t GetHeight() override { return real_->GetHeight(); }
  void DrawString(Frost::Graphics*, int32_t x, int32_t y, const std::string& text, const Color&, const Rect&) override {
    if (log_ != nullptr) log_->push_back({text, x, y, index_});
  }
  Font* Duplicate() override { return new CapturingFont(real_, index_, log_); }

 private:
  Frost::ImageFont* real_;
  unsigned index_;
  std::vector<Text>* log_;
};
