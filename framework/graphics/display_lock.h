// The display device's lock, re-entrant, held while the set of images or the display's surfaces
// change. The display device implements it; code below the display takes it through this.
#pragma once

namespace Frost {

class DisplayLock {
 public:
  virtual ~DisplayLock() = default;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};

// Holds a display lock for one scope; a null lock is not taken.
class DisplayLockGuard {
 public:
  explicit DisplayLockGuard(DisplayLock* lock) : lock_(lock) {
    if (lock_ != nullptr) {
      lock_->Enter();
    }
  }
  ~DisplayLockGuard() {
    if (lock_ != nullptr) {
      lock_->Leave();
    }
  }
  DisplayLockGuard(const DisplayLockGuard&) = delete;
  DisplayLockGuard& operator=(const DisplayLockGuard&) = delete;

 private:
  DisplayLock* lock_;
};

}  // namespace Frost
