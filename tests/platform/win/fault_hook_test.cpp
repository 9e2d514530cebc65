// The fault hook: the signal-to-code table, and in child processes that an invalid access, an
// abort and an uncaught exception on another thread each reach the filter once with their code
// before the process ends by the signal.
#include "platform/win/fault_hook.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/win/threads.h"
#include "support/wait_for.h"

namespace {

using namespace win;

TEST(FaultHookTest, SignalsMapToExceptionCodes) {
  const uintptr_t low = 0x700000000000, high = low + 8 * 1024 * 1024;
  struct Case {
    int signo, code;
    uintptr_t address;
    DWORD expected;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0x10, EXCEPTION_ACCESS_VIOLATION},
      {SIGSEGV, SEGV_MAPERR, low - 100, EXCEPTION_STACK_OVERFLOW},
      {SIGSEGV, SEGV_ACCERR, low + 10, EXCEPTION_STACK_OVERFLOW},
      {SIGSEGV, SEGV_MAPERR, low + 1024 * 1024, EXCEPTION_ACCESS_VIOLATION},
      {SIGBUS, BUS_ADRALN, 0, EXCEPTION_DATATYPE_MISALIGNMENT},
      {SIGBUS, BUS_ADRERR, 0, EXCEPTION_IN_PAGE_ERROR},
      {SIGFPE, FPE_INTDIV, 0, EXCEPTION_INT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_INTOVF, 0, EXCEPTION_INT_OVERFLOW},
      {SIGFPE, FPE_FLTDIV, 0, EXCEPTION_FLT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_FLTINV, 0, EXCEPTION_FLT_INVALID_OPERATION},
      {SIGILL, ILL_ILLOPC, 0, EXCEPTION_ILLEGAL_INSTRUCTION},
      {SIGILL, ILL_PRVOPC, 0, EXCEPTION_PRIV_INSTRUCTION},
      {SIGTRAP, TRAP_BRKPT, 0, EXCEPTION_BREAKPOINT},
      {SIGTRAP, TRAP_TRACE, 0, EXCEPTION_SINGLE_STEP},
      {SIGABRT, SI_TKILL, 0, EXCEPTION_FATAL_APP_EXIT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExceptionCodeForSignal(c.signo, c.code, c.address, low, high), c.expected) << c.signo << "/" << c.code;
  }
  EXPECT_EQ(ExceptionCodeForSignal(SIGSEGV, SEGV_MAPERR, low - 100, 0, 0), EXCEPTION_ACCESS_VIOLATION) << "stack unknown";
}

// The filter of the child processes: one line with what it was given.
LONG PrintingFilter(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& r = *pointers->ExceptionRecord;
  std::fprintf(stderr, "filter: code %08" PRIx32 " signal %d fault %p rip %s text [%s]\n", r.ExceptionCode, r.Signal,
               r.FaultAddress, pointers->ContextRecord->Rip != 0 ? "set" : "zero", UncaughtExceptionText());
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

void InvalidAccess() {
  SetUnhandledExceptionFilter(PrintingFilter);
  volatile uintptr_t where = 0x10;
  *reinterpret_cast<volatile int*>(where) = 1;
}

void UncaughtOnAnotherThread() {
  SetUnhandledExceptionFilter(PrintingFilter);
  StartThread([] { throw std::runtime_error("loading failed"); });
  for (;;) pause();
}

void Abort() {
  SetUnhandledExceptionFilter(PrintingFilter);
  std::abort();
}

class FaultHookDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FaultHookDeathTest, InvalidAccessReachesTheFilterThenKills) {
  EXPECT_EXIT(InvalidAccess(), ::testing::KilledBySignal(SIGSEGV), "filter: code c0000005 signal 11 fault 0x10 rip set");
}

TEST_F(FaultHookDeathTest, UncaughtExceptionOnAThreadReachesTheFilter) {
  EXPECT_EXIT(UncaughtOnAnotherThread(), ::testing::KilledBySignal(SIGABRT),
              "filter: code e06d7363 signal 6 fault \\(nil\\) rip set text \\[loading failed\\]");
}

TEST_F(FaultHookDeathTest, AbortReachesTheFilterOnce) {
  EXPECT_EXIT(Abort(), ::testing::KilledBySignal(SIGABRT), "filter: code 40000015 signal 6");
}

// True once the thread is asleep after `faulting` was set: nothing sleeps between that flag and
// its faulting store, so it sleeps in the fault's handler.
bool AsleepAfterItsFault(pid_t thread) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(thread));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char stat[512];
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return false;
  stat[n] = 0;
  const char* state = std::strrchr(stat, ')');
  return state != nullptr && state[1] == ' ' && state[2] == 'S';
}

// While the filter runs, another thread faults: that thread waits, and the first report ends the
// process by its own signal. The filter goes on only once the other thread's fault was taken.
LONG FilterWithAFaultingThread(EXCEPTION_POINTERS* pointers) {
  static std::atomic<pid_t> faulting{0};
  std::thread([] {
    faulting = static_cast<pid_t>(syscall(SYS_gettid));
    volatile uintptr_t where = 0x20;
    *reinterpret_cast<volatile int*>(where) = 1;
  }).detach();
  const bool waited = WaitFor("the other thread's fault to be taken", [] {
    const pid_t thread = faulting.load();
    return thread != 0 && AsleepAfterItsFault(thread);
  });
  if (!waited) std::fprintf(stderr, "the other thread never faulted\n");
  std::fprintf(stderr, "filter done: code %08" PRIx32 "\n", pointers->ExceptionRecord->ExceptionCode);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

void AbortWithAFaultDuringTheReport() {
  SetUnhandledExceptionFilter(FilterWithAFaultingThread);
  std::abort();
}

TEST_F(FaultHookDeathTest, AFaultOnAnotherThreadWaitsForTheReport) {
  EXPECT_EXIT(AbortWithAFaultDuringTheReport(), ::testing::KilledBySignal(SIGABRT), "^filter done: code 40000015\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
// Recurses until the stack runs out; the limit only hides the endless recursion from the compiler.
volatile int recursionLimit = 1 << 30;
int Recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth >= recursionLimit) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() {
  SetUnhandledExceptionFilter(PrintingFilter);
  Recurse(0);
}

TEST_F(FaultHookDeathTest, StackOverflowStillReachesTheFilter) {
  EXPECT_EXIT(OverflowTheStack(), ::testing::KilledBySignal(SIGSEGV), "filter: code c00000fd signal 11");
}
#endif

TEST(FaultHookTest, RemovingTheLastFilterGivesTheSignalsBack) {
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  EXPECT_EQ(SetUnhandledExceptionFilter(PrintingFilter), nullptr);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), PrintingFilter);
  struct sigaction after {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(SetErrorMode(SEM_NOGPFAULTERRORBOX), 0u);
  EXPECT_EQ(SetErrorMode(0), SEM_NOGPFAULTERRORBOX);
}

TEST(FaultHookTest, ThreadStackHoldsALocalAndLibraryVersionsNameTheirDriver) {
  int local = 0;
  uintptr_t low = 0, high = 0;
  ASSERT_TRUE(CurrentThreadStack(&low, &high));
  EXPECT_LE(low, reinterpret_cast<uintptr_t>(&local));
  EXPECT_GT(high, reinterpret_cast<uintptr_t>(&local));
  uintptr_t notedLow = 0, notedHigh = 0;
  ASSERT_TRUE(NotedThreadStack(&notedLow, &notedHigh));
  EXPECT_EQ(notedLow, low);
  EXPECT_EQ(notedHigh, high);
  EXPECT_EQ(BuiltInLibraryVersion("DDRAW.DLL").rfind("SDL 2.", 0), 0u);
  EXPECT_NE(BuiltInLibraryVersion("dsound.dll").find("audio driver"), std::string::npos);
  EXPECT_EQ(BuiltInLibraryVersion("other.dll"), "");
  // The copies a filter takes are the versions as noted, cut to the room given.
  NoteBuiltInLibraryVersions();
  char text[160];
  CopyBuiltInLibraryVersion("DDraw.dll", text, sizeof text);
  EXPECT_EQ(text, BuiltInLibraryVersion("ddraw.dll"));
  CopyBuiltInLibraryVersion("dsound.dll", text, 8);
  EXPECT_EQ(text, BuiltInLibraryVersion("dsound.dll").substr(0, 7));
  CopyBuiltInLibraryVersion("other.dll", text, sizeof text);
  EXPECT_STREQ(text, "");
}

}  // namespace
