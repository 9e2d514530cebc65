// The framework's lock: a section that the holding thread may enter again, and a guard that holds
// it for one scope.
#pragma once

#include <mutex>

class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Enters the section on construction and leaves it on destruction, exceptions included.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection* section) : section_(section) { section_->Enter(); }
  explicit CriticalSectionGuard(CriticalSection& section) : CriticalSectionGuard(&section) {}
  ~CriticalSectionGuard() { section_->Leave(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection* section_;
};
