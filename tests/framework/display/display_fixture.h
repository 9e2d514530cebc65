// A display device on the stand-in driver, with a host whose settings a test sets, and helpers
// to read and write surface pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "platform/ddraw/driver.h"

namespace Frost {

// w x h sprite-like pixels of at most 200 colours (a palette holds them): alpha 0, 255 or, unless
// `translucent` is false (a surface holds no translucency), between, in runs.
inline std::vector<uint32_t> FewColourSprite(int32_t w, int32_t h, uint32_t seed, bool translucent = true) {
  std::mt19937 random(seed);
  uint32_t colors[40];
  for (uint32_t& c : colors) c = random() & 0xFFFFFF;
  const uint32_t alphas[] = {0, 255, 255, 96, 200};
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  uint32_t alpha = 255;
  for (uint32_t& p : pixels) {
    if (random() % 4 == 0) alpha = alphas[random() % (translucent ? 5 : 3)];
    p = alpha << 24 | colors[random() % 40];
  }
  return pixels;
}

class TestHost : public DisplayHost {
 public:
  ImageRegistry* GetImageRegistry() override { return nullptr; }
  int32_t GetScreenWidth() const override { return width; }
  int32_t GetScreenHeight() const override { return height; }
  int32_t GetFullScreenBitDepth() const override { return fullScreenBits; }
  bool GetChoose3DFromTest() const override { return chooseFromTest; }
  void OnNewHardwareTestResults() override {
    ++newResults;
    if (onNewResults) onNewResults();
  }
  int32_t width = 160;
  int32_t height = 120;
  int32_t fullScreenBits = 16;
  bool chooseFromTest = true;
  int newResults = 0;
  std::function<void()> onNewResults;
};

inline dd::DriverConfig TestDriverConfig(int bits, bool fiveFiveFive = false) {
  dd::DriverConfig config;
  config.desktopWidth = 320;
  config.desktopHeight = 240;
  config.desktopBits = bits;
  config.fiveFiveFive = fiveFiveFive;
  config.refreshHz = 60;
  config.pitchPadding = 8;  // pitch is never width times bytes per pixel
  return config;
}

class DisplayTest : public ::testing::Test {
 protected:
  // A windowed display at the given depth.
  void Start(int bits, bool fiveFiveFive = false) {
    display_.reset();
    driver_ = std::make_unique<dd::Driver>(TestDriverConfig(bits, fiveFiveFive));
    display_ = std::make_unique<DDInterface>(&host_, driver_.get());
    ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK) << display_->lastError;
  }
  // A display (not initialised) on a driver of the given configuration.
  void Make(const dd::DriverConfig& config) {
    display_.reset();
    driver_ = std::make_unique<dd::Driver>(config);
    display_ = std::make_unique<DDInterface>(&host_, driver_.get());
  }
  void TearDown() override {
    display_.reset();
    driver_.reset();
  }

  // Pixel (x, y) of a surface, at its depth.
  static uint32_t At(dd::IDirectDrawSurface* s, int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, s->Bits() + y * s->Pitch() + x * (s->Format().dwRGBBitCount / 8),
                s->Format().dwRGBBitCount / 8);
    return v;
  }
  static void Put(dd::IDirectDrawSurface* s, int x, int y, uint32_t v) {
    std::memcpy(s->Bits() + y * s->Pitch() + x * (s->Format().dwRGBBitCount / 8), &v,
                s->Format().dwRGBBitCount / 8);
  }
  static void FillSurface(dd::IDirectDrawSurface* s, uint32_t v) {
    for (int y = 0; y < s->Height(); ++y) {
      for (int x = 0; x < s->Width(); ++x) Put(s, x, y, v);
    }
  }
  // A surface image of the given size filled with one surface value (the screen image's kind).
  std::unique_ptr<DDImage> SurfaceImage(int w, int h, uint32_t fill) {
    auto image = std::make_unique<DDImage>(display_.get());
    image->SetTransparencyFlags(false, false);
    image->Create(w, h);
    image->SetBits(std::vector<uint32_t>(static_cast<size_t>(w * h), 0xFF000000u).data(), w, h);
    image->CreateSurfaceAndFreeBits();
    EXPECT_NE(image->PeekSurface(), nullptr);
    FillSurface(image->PeekSurface(), fill);
    return image;
  }
  // A memory source image of ARGB pixels.
  std::unique_ptr<DDImage> Source(const std::vector<uint32_t>& pixels, int w, int h) {
    auto image = std::make_unique<DDImage>(display_.get());
    image->SetBits(pixels.data(), w, h);
    return image;
  }

  TestHost host_;
  std::unique_ptr<dd::Driver> driver_;
  std::unique_ptr<DDInterface> display_;
};

}  // namespace Frost
