// The DirectDraw set-up the tests share: a desktop for the stand-in driver, a DirectDraw object of a
// driver, surfaces made through it, and an object that holds a DirectDraw object (and its primary
// surface, when asked) for a scope.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/surface.h"

namespace test_dd {

// A desktop of the given size and depth.
inline dd::DriverConfig Desktop(int width, int height, int bits) {
  dd::DriverConfig config;
  config.desktopWidth = width;
  config.desktopHeight = height;
  config.desktopBits = bits;
  return config;
}

// A new DirectDraw object of `driver` (null, with a test failure, when refused); the caller
// releases it.
inline dd::DirectDraw* NewDirectDraw(dd::Driver& driver) {
  void* created = nullptr;
  EXPECT_EQ(driver.DirectDrawCreateEx(nullptr, &created, dd::IID_IDirectDraw7, nullptr), dd::DD_OK);
  return static_cast<dd::DirectDraw*>(created);
}

// A new surface of `ddraw` with the caps, of the size when one is given and in the format when one
// is given (null, with a test failure, when refused); the caller releases it.
inline dd::Surface* NewSurface(dd::DirectDraw* ddraw, dd::DWORD caps, int width = 0, int height = 0,
                               const dd::DDPIXELFORMAT* format = nullptr) {
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = dd::DDSD_CAPS;
  desc.ddsCaps.dwCaps = caps;
  if (width > 0 || height > 0) {
    desc.dwFlags |= dd::DDSD_WIDTH | dd::DDSD_HEIGHT;
    desc.dwWidth = static_cast<dd::DWORD>(width);
    desc.dwHeight = static_cast<dd::DWORD>(height);
  }
  if (format != nullptr) {
    desc.dwFlags |= dd::DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = *format;
  }
  dd::Surface* surface = nullptr;
  if (ddraw == nullptr) {
    ADD_FAILURE() << "no DirectDraw object to make a surface with";
    return nullptr;
  }
  EXPECT_EQ(ddraw->CreateSurface(&desc, &surface, nullptr), dd::DD_OK);
  return surface;
}

// A DirectDraw object of a driver and, when asked, its primary surface, released when it goes.
class DirectDrawFixture {
 public:
  explicit DirectDrawFixture(dd::Driver& driver, bool withPrimary = false) : ddraw(NewDirectDraw(driver)) {
    if (withPrimary && ddraw != nullptr) primary = NewSurface(ddraw, dd::DDSCAPS_PRIMARYSURFACE);
  }
  ~DirectDrawFixture() {
    if (primary != nullptr) primary->Release();
    if (ddraw != nullptr) ddraw->Release();
  }
  DirectDrawFixture(const DirectDrawFixture&) = delete;
  DirectDrawFixture& operator=(const DirectDrawFixture&) = delete;

  dd::DirectDraw* ddraw = nullptr;
  dd::Surface* primary = nullptr;
};

}  // namespace test_dd
