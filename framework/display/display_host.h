// What the display device needs of the application that owns it: the image registry, the screen
// size and colour depth, the presentation flags and the 3D test's settings. The application
// implements it; tests use a stand-in. The defaults are this program's values.
#pragma once

#include <cstdint>

#include "framework/graphics/image_registry.h"

namespace Frost {

class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // Where every memory image registers (null: images are registered nowhere).
  virtual ImageRegistry* GetImageRegistry() = 0;
  virtual int32_t GetScreenWidth() const { return 800; }
  virtual int32_t GetScreenHeight() const { return 600; }
  // Colour depth of the full-screen display mode.
  virtual int32_t GetFullScreenBitDepth() const { return 16; }
  // The "WaitForVSync" setting and the soft vertical-sync flag (which keeps the wait off).
  virtual bool GetWaitForVSync() const { return false; }
  virtual bool GetSoftVSync() const { return true; }
  // A system dialog is showing in full screen, or flipping is not allowed: presents blit.
  virtual bool IsSystemDialogShowing() const { return false; }
  virtual bool IsFlippingAllowed() const { return true; }
  // Whether 3D mode is chosen from the capability test, and whether the test runs at all.
  virtual bool GetChoose3DFromTest() const { return true; }
  virtual bool GetRun3DTest() const { return false; }
  // Video memory in megabytes below which 3D is refused, and below which the test warns.
  virtual int32_t GetMinVideoMemoryMB() const { return 14; }
  virtual int32_t GetRecommendedVideoMemoryMB() const { return 28; }
  // The capability test produced new results.
  virtual void OnNewHardwareTestResults() {}
};

}  // namespace Frost
