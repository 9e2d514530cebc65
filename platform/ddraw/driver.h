// The display driver module: its two creation entry points (each can be switched off), the
// desktop it reports, the display mode it is in, and the primary surface that the presenter shows.
// A test gives it a DriverConfig and may install a failure plan.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ddraw/dd_defs.h"
#include "platform/ddraw/failure_plan.h"
#include "platform/ddraw/row_set.h"

namespace dd {

class DirectDraw;
class Surface;

struct DriverConfig {
  bool hasDirectDrawCreate = true;
  bool hasDirectDrawCreateEx = true;
  // The desktop; 0 takes the value from the video system (an X8R8G8B8 desktop counts as 32 bits),
  // else 1024 by 768 at 32 bits when there is none. A depth of 24 makes every surface of a
  // windowed display 24-bit, which the display refuses.
  int desktopWidth = 0;
  int desktopHeight = 0;
  int desktopBits = 0;
  // 16-bit displays (desktop, full-screen mode) as 1-5-5-5 instead of 5-6-5.
  bool fiveFiveFive = false;
  bool exclusiveAllowed = true;
  bool modeChangeAllowed = true;
  // Monitor frequency in Hz; -1 asks the video system; 0 makes the query fail.
  int refreshHz = -1;
  uint32_t videoMemoryBytes = 256u * 1024u * 1024u;
  std::string description = "Software display";
  std::string driverFile = "kivra_display.drv";
  // The window's client area in screen coordinates.
  int clientOriginX = 0;
  int clientOriginY = 0;
  // Bytes added to every row beyond its 4-byte rounding, so tests see pitch different from width.
  int pitchPadding = 0;
};

// One read of the beam's position: DD_OK with its scan line, or the error the read gives.
struct ScanLineRead {
  HRESULT result;
  DWORD line;
};

// The mode the display is in: full screen after SetDisplayMode, else the desktop.
struct DisplayModeState {
  bool fullScreen = false;
  int width = 0;
  int height = 0;
  int bits = 0;
};

class Driver {
 public:
  explicit Driver(DriverConfig config = {});
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  const DriverConfig& Config() const { return config_; }
  DriverConfig& MutableConfig() { return config_; }
  // Puts `plan` in charge of the results of the driver's counted calls (a test's; the game has
  // none). Install it once, before the driver's objects are used on other threads.
  void InstallPlan(std::unique_ptr<FailurePlan> plan);
  FailurePlan* InstalledPlan() const { return plan_.load(std::memory_order_acquire); }
  // The checkpoint at the start of a counted call: DD_OK without a plan, else the plan's answer.
  HRESULT Planned(const char* operation) {
    FailurePlan* plan = InstalledPlan();
    if (plan != nullptr) [[unlikely]] return plan->Check(operation);
    return DD_OK;
  }

  // Whether the named entry point ("DirectDrawCreate", "DirectDrawCreateEx") exists.
  bool HasEntryPoint(const std::string& name) const;
  HRESULT DirectDrawCreate(const GUID* driverGuid, DirectDraw** out, void* outer);
  HRESULT DirectDrawCreateEx(const GUID* driverGuid, void** out, const GUID& iid, void* outer);

  int DesktopWidth() const;
  int DesktopHeight() const;
  int DesktopBits() const;
  // The format surfaces get when no format is asked for: the full-screen mode's or the desktop's.
  DDPIXELFORMAT CurrentFormat() const;
  DisplayModeState Mode() const;
  void SetMode(const DisplayModeState& mode);
  void ClientOrigin(int* x, int* y) const;

  // The primary surface with a reference added (the caller releases it), or null.
  Surface* AcquirePrimary();
  bool HasPrimary() const;
  // The primary changed since the last TakePrimaryDirty (Blt, Flip, Unlock of the primary), in
  // rows top to bottom (exclusive) of the primary; marks add up.
  void MarkPrimaryDirty(int top = 0, int bottom = kAllRows);
  // Whether the primary changed; the first and the end of the rows that did go to top and bottom
  // when given, or the rows themselves.
  bool TakePrimaryDirty(int* top = nullptr, int* bottom = nullptr);
  bool TakePrimaryDirty(RowSet* rows);
  static constexpr int kAllRows = 1 << 30;
  // The next present waits for the vertical blank (a Flip, or a wait for the vertical blank,
  // came since the last present); taking it clears it.
  void RequestVSyncPresent() { vsyncRequested_.store(true); }
  bool TakeVSyncRequest() { return vsyncRequested_.exchange(false); }

  // The beam cannot be read on this machine: GetScanLine gives these reads in turn (a test's
  // beam), and DDERR_UNSUPPORTED once they are used up or when none were given.
  void SetScanLineReads(std::deque<ScanLineRead> reads);
  bool TakeScanLineRead(ScanLineRead* read);

  // Surface bookkeeping (DirectDraw and Surface only).
  void PrimaryMade(Surface* primary);
  void PrimaryGone(Surface* primary);

 private:
  DriverConfig config_;
  std::unique_ptr<FailurePlan> ownedPlan_;
  std::atomic<FailurePlan*> plan_{nullptr};
  mutable std::mutex mutex_;
  DisplayModeState mode_;
  Surface* primary_ = nullptr;
  std::mutex dirtyMutex_;
  bool primaryDirty_ = false;
  RowSet dirtyRows_;
  std::atomic<bool> vsyncRequested_{false};
  std::deque<ScanLineRead> scanLineReads_;
};

}  // namespace dd
