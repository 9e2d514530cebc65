// The display device: the DirectDraw objects and the three display surfaces (primary, back
// buffer, draw surface), the display's pixel format with the per-channel tables of the surface
// blitters, the screen image that every frame is drawn into, the set of live surface images whose
// surfaces are rebuilt around a re-initialisation, presenting, and the software cursor.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/display/d3d_renderer.h"
#include "framework/display/display_host.h"
#include "framework/display/display_result.h"
#include "framework/graphics/display_lock.h"
#include "framework/graphics/image.h"
#include "framework/graphics/native_display.h"
#include "framework/graphics/rect.h"
#include "framework/util/critical_section.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/row_set.h"
#include "platform/ddraw/surface.h"

namespace Frost {

class DDImage;

class DDInterface : public NativeDisplay, public DisplayLock {
 public:
  // `driver` is the display driver module; `renderer` the 3D renderer (null: one without a
  // device, so 3D initialisation fails and the program runs in 2D).
  DDInterface(DisplayHost* application, dd::Driver* driver,
              std::unique_ptr<D3DRenderer> renderer = nullptr);
  ~DDInterface() override;
  DDInterface(const DDInterface&) = delete;
  DDInterface& operator=(const DDInterface&) = delete;

  // The display lock (re-entrant).
  void Enter() override { lock_.Enter(); }
  void Leave() override { lock_.Leave(); }

  // (Re)creates everything for the window, windowed or full screen.
  DisplayResult Init(dd::HWND window, bool windowed);
  static std::string GetResultName(int32_t code);
  // False when the result is not a failure; else sets the last error to "step: name", true.
  bool CheckResult(dd::HRESULT result, const char* step);
  DDImage* GetScreenImage() const { return screenImage_.get(); }
  // Every surface of the device and of the surface images is made here, under the lock; a
  // surface of a display that is not at 16 or 32 bits is refused with DDERR_INVALIDPIXELFORMAT.
  dd::HRESULT CreateSurface(dd::DDSURFACEDESC2* desc, dd::IDirectDrawSurface** out, void* outer);
  // Whether the capability test ran now (it runs once per device).
  bool RunCapabilityTest(dd::HWND window);
  void SetDrawToBackBuffer(bool drawToBackBuffer);
  void AddDDImage(DDImage* image);
  void RemoveDDImage(DDImage* image);
  void RemoveImageTextures(MemoryImage* image);
  void Cleanup();
  // Presents the draw surface (null: the whole screen); false means the frame was not shown and
  // the device must be initialised again.
  bool Redraw(const Rect* sourceRect);
  // What the widgets drew into the screen image: only `area` changed, in a frame composed from
  // the screen image's change count `changesBefore` on. While every change of the screen image
  // since the last present is told so, the whole-screen present copies only the rows that
  // changed (and the cursor's), rather than every row.
  void NoteScreenDrawn(const Image* screen, const Rect& area, uint32_t changesBefore);

  // The software cursor.
  bool SetCursorImage(Image* image);
  void SetCursorPos(int32_t x, int32_t y);
  void DrawCursor(dd::IDirectDrawSurface* surface, bool toScreen);
  void RestoreCursorArea(dd::IDirectDrawSurface* surface, bool toScreen);
  void MoveCursor(dd::IDirectDrawSurface* surface, bool toScreen, int32_t x, int32_t y);

  // What the 3D renderer, the surface images and tests read.
  DisplayHost* GetApplication() const { return application_; }
  D3DRenderer* GetD3D() const { return d3d_.get(); }
  // The version-7 object (surfaces, the 3D side; the application restores the display mode through
  // it at shutdown).
  dd::IDirectDraw7* GetDirectDraw7() const { return directDraw7_; }
  dd::IDirectDrawSurface* GetPrimary() const { return primary_; }
  dd::IDirectDrawSurface* GetDrawSurface() const { return drawSurface_; }
  dd::HWND GetWindow() const { return window_; }
  bool IsInitialized() const { return initialized_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  bool IsCursorDrawn() const { return cursorDrawn_; }
  bool IsCursorPatch(const DDImage* image) const;
  // Saturation tables (2 * max + 1 entries, entry i = min(i, max)) per channel, and the red scale
  // table (entry c = (mask * c / 255) & mask).
  const int32_t* GetRedSaturation() const { return redSaturation_.data(); }
  const int32_t* GetGreenSaturation() const { return greenSaturation_.data(); }
  const int32_t* GetBlueSaturation() const { return blueSaturation_.data(); }
  const std::array<int32_t, 256>& GetRedScale() const { return redScale_; }

  // Fields the application and the cursor thread read and write directly.
  bool is3D = false;                            // draw with Direct3D
  std::unique_ptr<D3DCapabilityTest> tester;    // made by the first capability test that runs
  uint32_t refreshRate = 60;                    // Hz, 60..100
  uint32_t frameTime = 16;                      // 1000 / refresh rate, ms
  std::atomic<int32_t> cursorX{0};              // last position given to SetCursorPos (client)
  std::atomic<int32_t> cursorY{0};
  int32_t drawnCursorX = 0;                     // centre of the cursor as last drawn
  int32_t drawnCursorY = 0;
  int32_t cursorAreaWidth = 64;
  int32_t cursorAreaHeight = 64;
  std::string lastError;
  // Makes the capability test when it first runs; null: the test cannot run here.
  std::function<std::unique_ptr<D3DCapabilityTest>()> makeTester;

 private:
  struct CursorPlace {
    Rect area;     // the patch's rectangle on the display, unclipped
    Rect clipped;  // its part inside the display
  };
  CursorPlace PlaceCursor(int32_t x, int32_t y) const;
  void ClientOrigin(bool toScreen, int32_t* x, int32_t* y) const;
  // Copies the surface under the patch at (x, y) into `patch`; false when that failed. `saved`
  // receives the part of the patch that holds the surface.
  bool SaveUnder(dd::IDirectDrawSurface* surface, bool toScreen, int32_t x, int32_t y,
                 dd::IDirectDrawSurface* patch, Rect* saved);
  // Copies `part` of a patch placed at (x, y) onto the surface.
  void CopyPatch(dd::IDirectDrawSurface* patch, const Rect& part, dd::IDirectDrawSurface* surface,
                 bool toScreen, int32_t x, int32_t y);
  void DrawCursorInto(DDImage* patch, int32_t x, int32_t y);
  DisplayResult InitSurfaces();
  void ReadPixelFormat();
  // Copies the frame in two halves around the beam (windowed vertical sync); false when the beam
  // was not seen in time (the caller copies the frame whole). `result` is the second copy's.
  bool ScanLineSplit(const dd::RECT& source, const dd::RECT& dest, dd::HRESULT* result);
  // The areas of the screen that changed: a few rectangles, merged into their bounds once there
  // are more than kMaxAreas.
  struct ChangedAreas {
    static constexpr size_t kMaxAreas = 8;
    std::vector<Rect> areas;
    void Add(const Rect& area);
    void Add(const ChangedAreas& other);
    void Clear() { areas.clear(); }
  };
  // Copies the changed areas of the draw surface's source rectangle to the same place of the
  // destination on `target`, band of rows by band of rows, each band within the columns of the
  // areas it holds; the first failure, or DD_OK.
  dd::HRESULT CopyRows(dd::IDirectDrawSurface* target, const dd::RECT& dest, const dd::RECT& source,
                       const ChangedAreas& changed);
  // Forgets what the presents knew of the rows that changed: the next present copies every row.
  void ForgetPresentedRows();
  template <typename T>
  static void Release(T*& object);

  DisplayHost* application_;
  dd::Driver* driver_;
  std::unique_ptr<D3DRenderer> d3d_;
  mutable CriticalSection lock_;
  std::atomic<bool> presenting_{false};
  dd::IDirectDraw* directDraw_ = nullptr;
  dd::IDirectDraw7* directDraw7_ = nullptr;
  bool hasCreate_ = false;
  bool hasCreateEx_ = false;
  dd::IDirectDrawSurface* primary_ = nullptr;
  dd::IDirectDrawSurface* backBuffer_ = nullptr;
  dd::IDirectDrawSurface* drawSurface_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t fullScreenBitDepth_ = 0;
  int32_t scanLineFailures_ = 0;
  std::vector<int32_t> redSaturation_;
  std::vector<int32_t> greenSaturation_;
  std::vector<int32_t> blueSaturation_;
  std::array<int32_t, 256> redScale_{};
  std::array<int32_t, 256> greenScale_{};
  std::array<int32_t, 256> blueScale_{};
  bool initialized_ = false;
  dd::HWND window_ = nullptr;
  bool windowed_ = false;
  std::unique_ptr<DDImage> screenImage_;
  std::set<DDImage*> images_;
  bool drawToBackBuffer_ = false;
  Image* cursorImage_ = nullptr;
  bool cursorDrawn_ = false;
  Rect cursorSaved_;  // the part of the old patch that holds the background
  dd::IDirectDrawSurface* oldArea_ = nullptr;
  dd::IDirectDrawSurface* newArea_ = nullptr;
  std::unique_ptr<DDImage> oldAreaImage_;
  std::unique_ptr<DDImage> newAreaImage_;
  // The screen image's areas changed since the last present: unknown; none drawn yet
  // (`drawnAreas_` is empty); or known. Each accounts for the screen image's changes up to
  // `drawnChanges_`.
  enum class Drawn { kUnknown, kNone, kKnown };
  Drawn drawn_ = Drawn::kUnknown;
  ChangedAreas drawnAreas_;
  uint32_t drawnChanges_ = 0;
  // Where the windowed present put the frame on the primary, when the primary holds it there.
  bool presentedInWindow_ = false;
  int32_t presentedOriginX_ = 0;
  int32_t presentedOriginY_ = 0;
  // Flip presents in a row, and of the last one: the rows the screen image had changed (when
  // known) and the cursor's rows on the surface it flipped away. The back buffer holds the frame
  // of the present before the last, so a present copies what the last two changed.
  int32_t flipsInARow_ = 0;
  bool lastFlipRowsKnown_ = false;
  ChangedAreas lastFlipAreas_;
};

}  // namespace Frost
