// The DirectDraw display device adapted to the application.
#include "framework/app/dd_app_display.h"

#include <utility>

#include "framework/app/app_base.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/d3d_state.h"
#include "framework/d3d/d3d_tester.h"
#include "framework/display/dd_image.h"
#include "framework/util/start_timing.h"
#include "platform/win/sdl_window.h"

namespace Frost {

namespace {

// The presenter showing the main window; its renderer goes before the window's SDL window does.
dd::Presenter* livePresenter = nullptr;

// The hook set in the constructor leads here, telling the presenter which SDL window is going so
// it can drop its renderer in time. The window handle is not needed, as the presenter is told by
// SDL window alone.
void ReleaseRendererOf(win::HWND hwnd, void* sdlWindow) {
  (void)hwnd;
  if (livePresenter != nullptr) livePresenter->OnSdlWindowDestroyed(sdlWindow);
}

}  // namespace

AppDisplay* NewDefaultAppDisplay(AppBase& app) { return new DDAppDisplay(app); }

// driver_ is declared before presenter_ and device_, so it is already built when both take its
// address. The device and the default 3D renderer also get this object as their host while it is
// still being constructed.
DDAppDisplay::DDAppDisplay(AppBase& app, dd::DriverConfig config, std::unique_ptr<D3DRenderer> renderer)
    : app_(app), driver_(config), presenter_(&driver_),
      device_(std::make_unique<DDInterface>(
          this, &driver_, renderer != nullptr ? std::move(renderer) : std::make_unique<D3DInterface>(this))) {
  // The factory captures this and driver_, so it may only run while the display lives. The
  // destructor drops the device before either goes.
  device_->makeTester = [this]() -> std::unique_ptr<D3DCapabilityTest> {
    return std::make_unique<D3DTester>(this, &driver_);
  };
  // There is one slot for the whole program: a display constructed later takes the hook over from
  // an earlier one.
  livePresenter = &presenter_;
  win::SetSdlWindowDestroyHook(ReleaseRendererOf);
}

DDAppDisplay::~DDAppDisplay() {
  // Left to member destruction, the device would go only after this body, and so after Close.
  // Resetting it here ends it while the presenter is still open.
  device_.reset();
  presenter_.Close();
  // Only the display still in the slot clears it, so destroying an older display leaves a newer
  // one's hook in place.
  if (livePresenter == &presenter_) {
    livePresenter = nullptr;
    win::SetSdlWindowDestroyHook(nullptr);
  }
}

int32_t DDAppDisplay::Init(win::HWND window, bool windowed) {
  // A repeated Init for the same window, such as a change between windowed and full screen, keeps
  // the open presenter and only sets up the device again. A null window is recorded but never
  // attached.
  if (window != attached_ || !presenter_.IsOpen()) {
    attached_ = window;
    StartTimingMark("renderer_begin");
    if (window != nullptr) presenter_.Attach(window, app_.width, app_.height);
    StartTimingMark("renderer_ready");
  }
  // Cleared before the device's Init, so that a test result reported during that call survives for
  // TakeNewTestResults.
  newResults_ = false;
  return device_->Init(window, windowed);
}

bool DDAppDisplay::Redraw(const Rect* rect) {
  const bool shown = device_->Redraw(rect);
  // A redraw the device turned down presents nothing, and the caller learns of it from the false
  // result.
  if (shown) PresentPending();
  return shown;
}

void DDAppDisplay::PresentPending() {
  // The start-up timing is told only when the presenter really put a picture up, not on calls that
  // found nothing new.
  if (presenter_.PresentIfDirty()) StartTimingPresented();
}

Image* DDAppDisplay::ScreenImage() { return device_->GetScreenImage(); }

bool DDAppDisplay::ScreenKeepsPicture() {
  // Drawn into the back buffer, the screen holds an older frame after a flip. The draw surface,
  // also the 3D one, keeps what was drawn: the present copies it and takes the cursor out again.
  const DDImage* screen = device_->GetScreenImage();
  // noSoftwareAccess stands for the back buffer case here. Without a screen image there is no
  // picture to keep, so the answer is false.
  return screen != nullptr && !screen->noSoftwareAccess;
}

// Reading clears the flag in the same step, so one report is answered with true once.
bool DDAppDisplay::TakeNewTestResults() { return std::exchange(newResults_, false); }

void DDAppDisplay::RecordCursorPos(int32_t x, int32_t y) {
  // Takes no display lock, so recording a position does not wait for a thread that is drawing.
  device_->cursorX.store(x);
  device_->cursorY.store(y);
}

void DDAppDisplay::DrawnCursorPos(int32_t* x, int32_t* y) {
  // Held over both reads so that x and y come from the same drawn cursor.
  DisplayLockGuard guard(device_.get());
  *x = device_->drawnCursorX;
  *y = device_->drawnCursorY;
}

MemoryImage* DDAppDisplay::NewImage() { return new DDImage(device_.get()); }

bool DDAppDisplay::LockImageSurface(Image* image) {
  // A null image or one of another kind fails the cast: locking answers false, and the unlock
  // below does nothing.
  auto* surfaceImage = dynamic_cast<DDImage*>(image);
  return surfaceImage != nullptr && surfaceImage->LockSurface();
}

void DDAppDisplay::UnlockImageSurface(Image* image) {
  if (auto* surfaceImage = dynamic_cast<DDImage*>(image)) surfaceImage->UnlockSurface();
}

void DDAppDisplay::RestoreDisplayMode() {
  // Without a DirectDraw object there is no mode to restore, and the call does nothing.
  if (dd::IDirectDraw7* directDraw = device_->GetDirectDraw7()) directDraw->RestoreDisplayMode();
}

ImageRegistry* DDAppDisplay::GetImageRegistry() { return &app_; }
// These answers read the application's fields at each call, so a changed setting counts from the
// next question on.
int32_t DDAppDisplay::GetScreenWidth() const { return app_.width; }
int32_t DDAppDisplay::GetScreenHeight() const { return app_.height; }
int32_t DDAppDisplay::GetFullScreenBitDepth() const { return app_.fullScreenBitDepth; }
bool DDAppDisplay::GetWaitForVSync() const { return app_.waitForVSync; }
bool DDAppDisplay::GetSoftVSync() const { return app_.softVSync; }
bool DDAppDisplay::IsSystemDialogShowing() const { return app_.systemDialogShowing; }
bool DDAppDisplay::GetChoose3DFromTest() const { return app_.choose3DFromTest; }
bool DDAppDisplay::GetRun3DTest() const { return app_.run3DTest; }
int32_t DDAppDisplay::GetMinVideoMemoryMB() const { return app_.minVideoMemoryMB; }
int32_t DDAppDisplay::GetRecommendedVideoMemoryMB() const { return app_.recommendedVideoMemoryMB; }

void DDAppDisplay::OnNewHardwareTestResults() {
  // Set before the application is told, so its handler can already take the results.
  newResults_ = true;
  app_.OnNewHardwareTestResults();
}

// The Frost:: prefix reaches the namespace's flag, since the bare name would mean this method. The
// flag is shared by all displays, not kept per object.
bool DDAppDisplay::RenderTargetFailed() { return Frost::RenderTargetFailed; }
void DDAppDisplay::ClearRenderTargetFailed() { Frost::RenderTargetFailed = false; }

bool DDAppDisplay::IsMinimized() const { return app_.minimized; }

void DDAppDisplay::WriteRegistryString(const std::string& name, const std::string& value) {
  app_.WriteRegistryString(name, value);
}

std::string DDAppDisplay::RegistryKeyPath() const { return app_.RegistryKeyPath(); }

bool DDAppDisplay::IsPlayingBack() const { return app_.demoPlayback; }

void DDAppDisplay::RecordOrReplayString(std::string* value) { app_.RecordOrReplayString(value); }

void DDAppDisplay::RecordOrReplayFlag(bool* value) { app_.RecordOrReplayFlag(value); }

}  // namespace Frost
