// The 3D capability test: video memory against the application's thresholds, the card against
// the optional card lists "vhwb.dat" (denied) and "vhw.dat" (allowed) and the driver's age, the
// texture formats, then five blending and clipping tests rendered into a 100 by 100 surface and
// read back. The outcome (failure reason, warning, whether the results are new) is cached in the
// registry subkey "Test3D" while the thresholds and the display device stay the same.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/d3d/d3d_host.h"
#include "framework/display/d3d_renderer.h"
#include "platform/d3d/device.h"
#include "platform/ddraw/driver.h"
#include "platform/win/win_defs.h"

namespace Frost {

// A plain block of 32-bit ARGB pixels.
class D3DTestImage {
 public:
  void Create(int32_t width, int32_t height);
  void Fill(uint32_t argb);
  // Columns alternate black (even x) and white (odd x).
  void FillStripes();
  uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)]; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Draws the image at (x, y) through `texture`, one 64 by 64 block at a time.
  void Draw(d3d::IDirect3DDevice7* device, dd::IDirectDrawSurface7* texture, int32_t x, int32_t y,
            uint32_t color);
  void DrawTile(d3d::IDirect3DDevice7* device, dd::IDirectDrawSurface7* texture, int32_t blockX,
                int32_t blockY, int32_t x, int32_t y, uint32_t color);
  // 0: every pixel of the top-left 10 by 10 within reach of `expected`; 1: within reach but not all
  // equal; -1: a pixel too far off.
  int32_t CheckUniform(uint32_t expected) const;
  int32_t CountStripeMismatches() const;

  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
};

// Sum of squared differences of the red, green and blue bytes.
int32_t ColorDistance(uint32_t a, uint32_t b);

class D3DTester : public D3DCapabilityTest {
 public:
  class TestException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // `driver` serves a run without a DirectDraw object (its "DirectDrawCreateEx"); `config`
  // chooses the device.
  explicit D3DTester(D3DHost* host = nullptr, dd::Driver* driver = nullptr,
                     d3d::DeviceConfig config = {});
  ~D3DTester() override;
  D3DTester(const D3DTester&) = delete;
  D3DTester& operator=(const D3DTester&) = delete;

  void SetVideoMemoryThresholds(int32_t minimumMB, int32_t recommendedMB) override;
  void Run(dd::HWND window, dd::IDirectDraw7* directDraw) override;
  bool HasFailureReason() const override { return !failureReason.empty(); }
  bool HasWarning() const override { return !warning.empty(); }
  bool HasNewResults() const override { return newResults; }

  bool Setup(dd::HWND window, dd::IDirectDraw7* directDraw);
  bool LoadCachedResults();
  void SaveResults();
  bool IsCardSupported(const std::string& description);
  // Whether a line of the list file matches the description; false when the file does not open.
  bool IsCardListed(const char* file, const std::string& description, bool* opened);
  bool RunTests();
  bool TestAlphaBlend();
  bool TestAdditiveBlend();
  bool TestAlphaAddBlend();
  bool TestAlphaModulatedBlend();
  bool TestClipping();
  void ReadBackTarget();
  void Cleanup();
  bool SetFailureReason(const std::string& reason);
  bool SetWarning(const std::string& text);

  std::string failureReason;
  std::string warning;
  int32_t minVideoMemory = 0;
  int32_t recVideoMemory = 0;
  bool useRegistry = true;
  bool mustSave = false;
  bool newResults = false;
  int32_t driverYear = 0;
  // Where a driver file named without a folder is looked for.
  std::string systemDirectory = "/usr/lib";
  // The folder of the card lists (the working directory by default).
  std::string listDirectory;

 private:
  // One blend test: the two fills and draw colours, the check colour and the texts.
  struct BlendCase {
    dd::DWORD sourceBlend;
    const char* sourceStep;
    dd::DWORD destBlend;
    const char* destStep;
    uint32_t firstFill, firstColor, secondFill, secondColor, expected;
    const char* failure;
    const char* nonUniform;
    bool modulateStage;
  };
  bool RunBlendTest(const BlendCase& test);
  void BeginTest(dd::DWORD sourceBlend, const char* sourceStep, dd::DWORD destBlend,
                 const char* destStep);
  void ReadDriverYear(const std::string& driverFile);

  D3DHost* host_;
  dd::Driver* driver_;
  d3d::DeviceConfig config_;
  dd::IDirectDraw7* directDraw_ = nullptr;
  dd::IDirectDrawSurface7* testSurface_ = nullptr;
  dd::IDirectDrawSurface7* texture1_ = nullptr;
  dd::IDirectDrawSurface7* texture2_ = nullptr;
  d3d::IDirect3D7* direct3D_ = nullptr;
  d3d::IDirect3DDevice7* device_ = nullptr;
  win::HKEY key_{};
  bool hasKey_ = false;
  dd::GUID displayGuid_{};
  D3DTestImage readBack_;
};

dd::HRESULT ThrowOnDXError(dd::HRESULT result, const char* step);
// Whether a line of the card list (trimmed, not empty; lines past 3999 characters in pieces)
// occurs in the description, ignoring case.
bool CardListMatches(std::FILE* list, const std::string& description);

}  // namespace Frost
