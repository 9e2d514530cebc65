// The largest single allocation (malloc, new, or one inside a library) made while a function runs,
// seen through the address sanitizer's allocation hooks. Without the sanitizer nothing can be seen,
// and the result is empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define KIVRA_TEST_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVRA_TEST_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef KIVRA_TEST_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace allocation_test {

struct Watch {
  std::atomic<bool> on{false};
  std::atomic<size_t> largest{0};
};

inline Watch& TheWatch() {
  static Watch watch;
  return watch;
}

template <typename Run>
std::optional<size_t> LargestAllocationDuring(Run run) {
#ifdef KIVRA_TEST_ALLOCATION_HOOKS
  // The sanitizer keeps a few hooks for the whole process: this one is installed once.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                    [](const volatile void*, size_t size) {
                                      Watch& watch = TheWatch();
                                      if (!watch.on.load(std::memory_order_relaxed)) return;
                                      size_t seen = watch.largest.load(std::memory_order_relaxed);
                                      while (size > seen && !watch.largest.compare_exchange_weak(seen, size)) {
                                      }
                                    },
                                    [](const volatile void*) {}) != 0;
  if (!installed) return std::nullopt;
  Watch& watch = TheWatch();
  watch.largest = 0;
  watch.on = true;
  run();
  watch.on = false;
  return watch.largest.load();
#else
  run();
  return std::nullopt;
#endif
}

}  // namespace allocation_test
