// The driver module: entry points, the desktop from SDL or the configuration, the current mode
// and the primary surface.
#include "platform/ddraw/driver.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/surface.h"
#include "platform/win/window.h"

namespace dd {
namespace {

constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;
constexpr int kFallbackBits = 32;

// SDL_WasInit comes first, so a process that never started SDL video falls back quietly. `mode` is
// filled only when this returns true, and callers must not read it otherwise. The answer is that
// of display 0, whichever display the window is on.
bool SdlDesktop(SDL_DisplayMode* mode) {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, mode) == 0;
}

}  // namespace

Driver::Driver(DriverConfig config) : config_(std::move(config)) {}

void Driver::InstallPlan(std::unique_ptr<FailurePlan> plan) {
  // The raw pointer is stored before the move, since plan.get() would give null afterwards.
  // Planned reads it through the atomic without taking mutex_; ownedPlan_ only keeps the object
  // alive.
  plan_.store(plan.get(), std::memory_order_release);
  ownedPlan_ = std::move(plan);
}

void Driver::SetScanLineReads(std::deque<ScanLineRead> reads) {
  std::lock_guard<std::mutex> guard(mutex_);
  scanLineReads_ = std::move(reads);
}

// Hands out the given reads from front to back, each once. When none is left, `*read` stays
// untouched.
bool Driver::TakeScanLineRead(ScanLineRead* read) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (scanLineReads_.empty()) return false;
  *read = scanLineReads_.front();
  scanLineReads_.pop_front();
  return true;
}

bool Driver::HasEntryPoint(const std::string& name) const {
  if (name == "DirectDrawCreate") return config_.hasDirectDrawCreate;
  if (name == "DirectDrawCreateEx") return config_.hasDirectDrawCreateEx;
  return false;
}

// `*out` is nulled before the later checks, so those failures leave the caller a null pointer and
// not an old one.
HRESULT Driver::DirectDrawCreate(const GUID*, DirectDraw** out, void* outer) {
  if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!config_.hasDirectDrawCreate) return DDERR_UNSUPPORTED;
  if (HRESULT planned = Planned("DirectDrawCreate"); Failed(planned)) return planned;
  *out = new DirectDraw(this);
  return DD_OK;
}

HRESULT Driver::DirectDrawCreateEx(const GUID*, void** out, const GUID& iid, void* outer) {
  if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!config_.hasDirectDrawCreateEx) return DDERR_UNSUPPORTED;
  if (HRESULT planned = Planned("DirectDrawCreateEx"); Failed(planned)) return planned;
  // The interface check stands after the checkpoint, so a call with the wrong iid still counts as
  // a planned call.
  if (!(iid == IID_IDirectDraw7)) return DDERR_NOINTERFACE;
  *out = new DirectDraw(this);
  return DD_OK;
}

int Driver::DesktopWidth() const {
  if (config_.desktopWidth > 0) return config_.desktopWidth;
  SDL_DisplayMode mode;
  return SdlDesktop(&mode) ? mode.w : kFallbackWidth;
}

int Driver::DesktopHeight() const {
  if (config_.desktopHeight > 0) return config_.desktopHeight;
  SDL_DisplayMode mode;
  return SdlDesktop(&mode) ? mode.h : kFallbackHeight;
}

int Driver::DesktopBits() const {
  if (config_.desktopBits > 0) return config_.desktopBits;
  SDL_DisplayMode mode;
  if (!SdlDesktop(&mode)) return kFallbackBits;
  // SDL counts the colour bits of X8R8G8B8 (24); the display holds 32 bits per pixel.
  const int bits = SDL_BITSPERPIXEL(mode.format);
  // A 15-bit format, 1-5-5-5, also fills 16 bits in memory, and DisplayFormat has a case for 16
  // but none for 15.
  if (bits == 15) return 16;
  if (bits == 24) return 32;
  return bits;
}

// Works on a copy of the mode, so mutex_ is free again before the desktop is queried. Full screen
// at 16 bits gives a 16-bit format even on a 32-bit desktop.
DDPIXELFORMAT Driver::CurrentFormat() const {
  const DisplayModeState mode = Mode();
  return DisplayFormat(mode.fullScreen ? mode.bits : DesktopBits(), config_.fiveFiveFive);
}

DisplayModeState Driver::Mode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mode_;
}

void Driver::SetMode(const DisplayModeState& mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  mode_ = mode;
}

void Driver::ClientOrigin(int* x, int* y) const {
  *x = config_.clientOriginX;
  *y = config_.clientOriginY;
}

Surface* Driver::AcquirePrimary() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The reference is added under the lock, so PrimaryGone cannot clear the pointer between the
  // null test and AddRef.
  if (primary_ != nullptr) primary_->AddRef();
  return primary_;
}

bool Driver::HasPrimary() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return primary_ != nullptr;
}

void Driver::PrimaryMade(Surface* primary) {
  std::lock_guard<std::mutex> lock(mutex_);
  primary_ = primary;
  // Marks all rows, so a new primary is shown even before anything is drawn on it. This takes
  // dirtyMutex_ while mutex_ is held; code that locked them in the opposite order could deadlock.
  MarkPrimaryDirty();
}

void Driver::MarkPrimaryDirty(int top, int bottom) {
  {
    std::lock_guard<std::mutex> lock(dirtyMutex_);
    dirtyRows_.Add(top, bottom);
    primaryDirty_ = true;
  }
  // Another thread's change (the software cursor) is presented by the main loop: it wakes it.
  win::WakeMessageWait();
}

// Folds all changed rows into one range: bands [10, 20) and [50, 60) give top 10 and bottom 60,
// with the unchanged gap inside. `bands` refers into dirtyRows_, so it is read before Clear.
bool Driver::TakePrimaryDirty(int* top, int* bottom) {
  std::lock_guard<std::mutex> lock(dirtyMutex_);
  const std::vector<RowSet::Band>& bands = dirtyRows_.Bands();
  if (top != nullptr) *top = bands.empty() ? 0 : bands.front().top;
  if (bottom != nullptr) *bottom = bands.empty() ? 0 : bands.back().bottom;
  dirtyRows_.Clear();
  return std::exchange(primaryDirty_, false);
}

bool Driver::TakePrimaryDirty(RowSet* rows) {
  std::lock_guard<std::mutex> lock(dirtyMutex_);
  *rows = dirtyRows_;
  dirtyRows_.Clear();
  return std::exchange(primaryDirty_, false);
}

void Driver::PrimaryGone(Surface* primary) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The comparison keeps a newer primary registered when an older surface reports its end late.
  if (primary_ == primary) primary_ = nullptr;
}

}  // namespace dd
