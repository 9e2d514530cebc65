// Waiting for the event a test checks rather than for a guessed time. The only limit is a hang
// guard far beyond what the slowest machine needs: past it the wait gives up and says what never
// happened, so that a broken program fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>

inline constexpr std::chrono::seconds kHangGuard{120};

// Polls `done` until it holds; a failure naming `what` after the hang guard. Usable as a bool.
template <typename Done>
::testing::AssertionResult WaitFor(const std::string& what, Done&& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return ::testing::AssertionFailure() << "waited " << kHangGuard.count() << " s for " << what
                                           << ", which never happened";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ::testing::AssertionSuccess();
}

// Runs `body`, which cannot be interrupted, under the hang guard: past it the test program says
// what hung and ends, as nothing can bring the stuck call back.
template <typename Body>
void RunWithHangGuard(const std::string& what, Body&& body) {
  std::packaged_task<void()> task(std::forward<Body>(body));
  std::future<void> finished = task.get_future();
  std::thread runner(std::move(task));
  if (finished.wait_for(kHangGuard) != std::future_status::ready) {
    std::fprintf(stderr, "hang guard: %s did not end within %lld s\n", what.c_str(),
                 static_cast<long long>(kHangGuard.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  runner.join();
  finished.get();
}
