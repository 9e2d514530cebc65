// A renderer on the stand-in driver with a 3D draw surface, a host whose answers a test sets, and
// an image registry that drops textures through the renderer, as the application does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/texture_tile_set.h"
#include "framework/graphics/image_registry.h"
#include "framework/graphics/memory_image.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "support/direct_draw_fixture.h"
#include "support/recording_backend.h"

namespace Frost {

class TestD3DHost : public D3DHost {
 public:
  bool IsMinimized() const override { return minimized; }
  void WriteRegistryString(const std::string& name, const std::string& value) override {
    written.push_back(name + "=" + value);
  }
  std::string RegistryKeyPath() const override { return keyPath; }
  bool minimized = false;
  std::vector<std::string> written;
  std::string keyPath;
};

class DroppingRegistry : public ImageRegistry {
 public:
  void RegisterImage(MemoryImage*) override {}
  void UnregisterImage(MemoryImage* image) override { DropImageTextures(image); }
  void DropImageTextures(MemoryImage* image) override {
    if (renderer != nullptr) renderer->RemoveImageTextures(image);
  }
  D3DInterface* renderer = nullptr;
};

// A memory image of one colour; it drops its textures when it goes (through the registry).
class TestImage : public MemoryImage {
 public:
  TestImage(DroppingRegistry* registry, int32_t w, int32_t h, uint32_t argb) : MemoryImage(registry) {
    Create(w, h);
    uint32_t* bits = GetBits();
    for (int32_t i = 0; i < w * h; ++i) bits[i] = argb;
    OnBitsChanged();
  }
};

class RendererTest : public ::testing::Test {
 protected:
  void Start(d3d::DeviceConfig config = {}, int width = 800, int height = 600) {
    Stop();
    config.backend = backend;
    driver_ = std::make_unique<dd::Driver>(test_dd::Desktop(1024, 768, 32));
    directDraw_ = test_dd::NewDirectDraw(*driver_);
    ASSERT_NE(directDraw_, nullptr);
    surface_ = test_dd::NewSurface(directDraw_, dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE, width, height);
    ASSERT_NE(surface_, nullptr);
    renderer_ = std::make_unique<D3DInterface>(&host_, config);
    registry_.renderer = renderer_.get();
    ASSERT_TRUE(renderer_->Init(nullptr, width, height, directDraw_, surface_)) << Direct3DErrorText;
  }
  void TearDown() override { Stop(); }
  void Stop() {
    renderer_.reset();
    if (surface_ != nullptr) surface_->Release();
    if (directDraw_ != nullptr) directDraw_->Release();
    surface_ = nullptr;
    directDraw_ = nullptr;
  }

  d3d::Device* Device() { return renderer_->GetDevice(); }
  // The device's log of calls (the fixture's devices record unless a test chose another back end).
  d3d::RecordingBackend& Recorded() { return *d3d::Recording(Device()); }
  // The logged draws since the last ClearLog.
  std::vector<d3d::DeviceCall> Draws() {
    std::vector<d3d::DeviceCall> draws;
    for (const d3d::DeviceCall& call : Recorded().Log()) {
      if (call.operation == "DrawPrimitive") draws.push_back(call);
    }
    return draws;
  }
  std::unique_ptr<TestImage> Image(int32_t w, int32_t h, uint32_t argb = 0xFF808080) {
    return std::make_unique<TestImage>(&registry_, w, h, argb);
  }

  d3d::DeviceConfig::BackendFactory backend = d3d::RecordingBackend::Make;
  TestD3DHost host_;
  DroppingRegistry registry_;
  std::unique_ptr<dd::Driver> driver_;
  dd::DirectDraw* directDraw_ = nullptr;
  dd::Surface* surface_ = nullptr;
  std::unique_ptr<D3DInterface> renderer_;
};

}  // namespace Frost
