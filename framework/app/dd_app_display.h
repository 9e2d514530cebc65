// The DirectDraw display device, with the presenter that shows its primary in the main window, as
// the application drives it. It answers the display's questions from the application's settings.
#pragma once

#include <memory>

#include "framework/app/app_display.h"
#include "framework/d3d/d3d_host.h"
#include "framework/display/d3d_renderer.h"
#include "framework/display/dd_interface.h"
#include "framework/display/display_host.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/presenter.h"

namespace Frost {

class AppBase;

// Without a renderer given, 3D draws through the Direct3D renderer on the software device, and the
// capability test runs on it when the settings ask for it.
class DDAppDisplay : public AppDisplay, public DisplayHost, public D3DHost {
 public:
  DDAppDisplay(AppBase& app, dd::DriverConfig config = {}, std::unique_ptr<D3DRenderer> renderer = nullptr);
  ~DDAppDisplay() override;
  DDAppDisplay(const DDAppDisplay&) = delete;
  DDAppDisplay& operator=(const DDAppDisplay&) = delete;

  // The display lock is the device's.
  void Enter() override { device_->Enter(); }
  void Leave() override { device_->Leave(); }

  int32_t Init(win::HWND window, bool windowed) override;
  std::string ResultName(int32_t code) override { return DDInterface::GetResultName(code); }
  std::string LastError() override { return device_->lastError; }
  bool Redraw(const Rect* rect) override;
  void PresentPending() override;
  Image* ScreenImage() override;
  void SetDrawToBackBuffer(bool on) override { device_->SetDrawToBackBuffer(on); }
  bool ScreenKeepsPicture() override;
  void NoteScreenDrawn(Image* screen, const Rect& area, uint32_t changesBefore) override {
    device_->NoteScreenDrawn(screen, area, changesBefore);
  }
  bool PictureLost() override { return presenter_.PictureLost(); }
  bool Is3D() override { return device_->is3D; }
  void Set3D(bool on) override { device_->is3D = on; }
  bool HardwareTestRan() override { return device_->tester != nullptr; }
  bool HardwareTestFailed() override { return device_->tester != nullptr && device_->tester->HasFailureReason(); }
  bool HardwareTestWarned() override { return device_->tester != nullptr && device_->tester->HasWarning(); }
  bool TakeNewTestResults() override;
  int32_t RefreshRate() override { return static_cast<int32_t>(device_->refreshRate); }
  int32_t FramePeriodMs() override { return static_cast<int32_t>(device_->frameTime); }
  bool SetCursorImage(Image* image) override { return device_->SetCursorImage(image); }
  void MoveCursorNow(int32_t x, int32_t y) override { device_->SetCursorPos(x, y); }
  void RecordCursorPos(int32_t x, int32_t y) override;
  void DrawnCursorPos(int32_t* x, int32_t* y) override;
  MemoryImage* NewImage() override;
  bool LockImageSurface(Image* image) override;
  void UnlockImageSurface(Image* image) override;
  void RemoveImageTextures(MemoryImage* image) override { device_->RemoveImageTextures(image); }
  void RestoreDisplayMode() override;
  // The desktop is never covered by this display's window: a system box shows as it is.
  void FlipToGDISurface() override {}

  // The display's questions.
  ImageRegistry* GetImageRegistry() override;
  int32_t GetScreenWidth() const override;
  int32_t GetScreenHeight() const override;
  int32_t GetFullScreenBitDepth() const override;
  bool GetWaitForVSync() const override;
  bool GetSoftVSync() const override;
  bool IsSystemDialogShowing() const override;
  bool GetChoose3DFromTest() const override;
  bool GetRun3DTest() const override;
  int32_t GetMinVideoMemoryMB() const override;
  int32_t GetRecommendedVideoMemoryMB() const override;
  void OnNewHardwareTestResults() override;
  bool RenderTargetFailed() override;
  void ClearRenderTargetFailed() override;

  // What the 3D side asks.
  bool IsMinimized() const override;
  void WriteRegistryString(const std::string& name, const std::string& value) override;
  std::string RegistryKeyPath() const override;
  bool IsPlayingBack() const override;
  void RecordOrReplayString(std::string* value) override;
  void RecordOrReplayFlag(bool* value) override;

  DDInterface& Device() { return *device_; }

 private:
  AppBase& app_;
  dd::Driver driver_;
  dd::Presenter presenter_;
  win::HWND attached_ = nullptr;
  bool newResults_ = false;
  std::unique_ptr<DDInterface> device_;
};

}  // namespace Frost
