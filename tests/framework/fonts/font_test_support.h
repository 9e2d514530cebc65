// Fixtures for the font tests: an application stand-in that hands out memory images built in the
// test and keeps the error texts, a destination image that records its blits, and descriptor
// files in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/fonts/font_host.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "support/temp_dir.h"

namespace fonttest {

// A character as the index of the fonts' 256-entry tables.
constexpr unsigned char U(char c) { return static_cast<unsigned char>(c); }

class StubHost : public Frost::FontHost {
 public:
  // An image of width x height opaque pixels of at most 256 colours: red (x % 16) + 1, blue y % 16.
  void AddImage(const std::string& path, int width, int height) { sizes_[path] = {width, height}; }
  // An image of one colour.
  void AddFlatImage(const std::string& path, int width, int height, uint32_t argb) {
    AddImage(path, width, height);
    flat_[path] = argb;
  }

  Frost::MemoryImage* LoadImageFile(const std::string& path) override {
    loads.push_back(path);
    const auto found = sizes_.find(path);
    if (found == sizes_.end()) return nullptr;
    const auto [width, height] = found->second;
    std::vector<uint32_t> pixels;
    const auto flat = flat_.find(path);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.push_back(flat != flat_.end() ? flat->second
                                             : 0xFF000000u | uint32_t((x & 15) + 1) << 16 | uint32_t(y & 15));
      }
    }
    auto* image = new Frost::MemoryImage(nullptr);
    image->SetBits(pixels.data(), width, height);
    return image;
  }
  void ShowFatalErrorBox(const std::string& text) override { errors.push_back(text); }
  Frost::ImageRegistry* GetImageRegistry() override { return nullptr; }

  std::vector<std::string> errors;
  std::vector<std::string> loads;

 private:
  std::map<std::string, std::pair<int, int>> sizes_;
  std::map<std::string, uint32_t> flat_;
};

// The text of an error box for `message` raised by the statement `statement` on `line`.
inline std::string ErrorText(const std::string& path, const std::string& message, int line,
                             const std::string& statement) {
  return "Font Descriptor Error in " + path + "\r\n" + message + " on Line " + std::to_string(line) +
         ":\r\n\r\n" + statement;
}

struct BltRecord {
  Frost::Image* source;
  int32_t x;
  int32_t y;
  Rect sourceRect;
  Color color;
  int32_t drawMode;
};

// A destination that keeps every blit it is asked for.
class RecordingImage : public Frost::Image {
 public:
  RecordingImage(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  void Blt(Frost::Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
           int32_t drawMode) override {
    blits.push_back({source, x, y, sourceRect, color, drawMode});
  }
  std::vector<BltRecord> blits;
};

// A temporary working folder that descriptor files are written into.
class FontFolder : public TempWorkDir {
 public:
  void Write(const std::string& name, const std::string& text) { WriteTestFile(name, text); }
};

}  // namespace fonttest
