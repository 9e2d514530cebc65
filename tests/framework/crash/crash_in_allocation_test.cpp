// A fault that interrupts an allocation: the crashed process writes its report and ends by its
// signal, and nothing from the signal to the end allocates or takes a lock the interrupted code
// holds. The address sanitizer's allocation hook raises the fault from inside the allocation, once
// plainly and once while the C library holds the thread's own lock (the stack-bounds query
// allocates under it, and the sanitizer's runtime asked for the same bounds on its way out of the
// handler, so the process waited there for ever once its report was written). Without the
// sanitizer's hooks there is nothing to interrupt and the test is skipped.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "crash_test_support.h"
#include "reporter_waits.h"
#include "framework/crash/crash_handler.h"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

// Set just before the allocation to interrupt; the hook raises the fault in the first one after.
std::atomic<bool> armed{false};
// The thread that faulted, once it has: any allocation of its after that is the handler's.
std::atomic<long> faultedThread{0};

void OnAllocation(const volatile void*, size_t) {
  if (faultedThread.load() == syscall(SYS_gettid)) {
    static const char kMessage[] = "allocation between the signal and the end\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    syscall(SYS_exit_group, 3);
  }
  if (armed.exchange(false)) {
    faultedThread.store(syscall(SYS_gettid));
    raise(SIGSEGV);
  }
}

void OnRelease(const volatile void*) {}

enum class Interrupted { kAllocation, kAllocationUnderTheThreadLock };

void CrashInsideAnAllocation(Interrupted where) {
  static Frost::CrashHandler handler;
  if (__sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease) == 0) std::abort();
  // A process that froze ends by this alarm instead of by its fault.
  alarm(60);
  armed.store(true);
  if (where == Interrupted::kAllocation) {
    void* volatile block = std::malloc(24);
    std::free(block);
  } else {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) pthread_attr_destroy(&attr);
  }
  // A C library that queries no allocation there still faults here, outside the lock.
  if (armed.exchange(false)) raise(SIGSEGV);
}

class CrashInAllocationDeathTest : public ::testing::TestWithParam<Interrupted> {
 protected:
  void SetUp() override {
    if (__sanitizer_install_malloc_and_free_hooks == nullptr) GTEST_SKIP() << "no allocation hooks in this build";
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  TempWorkDir folder;
};

TEST_P(CrashInAllocationDeathTest, IsReportedAndEndsBySignal) {
  EXPECT_EXIT(CrashInsideAnAllocation(GetParam()), ::testing::KilledBySignal(SIGSEGV), "");
  ASSERT_TRUE(WaitForReporter()) << ReadTestFile("reporter.log");
  EXPECT_EQ(ReadTestFile("crash.txt").rfind("Exception: Access Violation", 0), 0u) << ReadTestFile("crash.txt");
}

INSTANTIATE_TEST_SUITE_P(Where, CrashInAllocationDeathTest,
                         ::testing::Values(Interrupted::kAllocation, Interrupted::kAllocationUnderTheThreadLock),
                         [](const ::testing::TestParamInfo<Interrupted>& info) {
                           return info.param == Interrupted::kAllocation ? "Plain" : "UnderTheThreadLock";
                         });

}  // namespace
