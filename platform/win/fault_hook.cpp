// The fault hook over signals on an alternate stack and the terminate handler.
#include "platform/win/fault_hook.h"

#include <SDL.h>
#include <pthread.h>
#include <strings.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

namespace win {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
// Room for the filter (it gathers the report into static storage and starts the reporter
// process), with the sanitizers' larger frames.
constexpr size_t kAltStackSize = 512 * 1024;
// How far from the stack's end an invalid access still counts as running out of stack.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

std::mutex installLock;
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> currentFilter{nullptr};
bool installed = false;
struct sigaction previousActions[kSignalCount];
std::terminate_handler previousTerminate = nullptr;
std::atomic<int> reporting{0};
// The thread whose fault is being reported.
std::atomic<pid_t> reportingThread{0};
std::atomic<UINT> errorMode{0};
char uncaughtText[1024];

// Read in the signal handler, so plain data with no constructor or destructor.
struct StackBounds {
  uintptr_t low;
  uintptr_t high;
};
thread_local StackBounds stackBounds{0, 0};

// Owns the calling thread's alternate stack and gives it back when the thread ends.
struct AltStack {
  void* memory = nullptr;
  ~AltStack() {
    if (memory == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, kAltStackSize);
  }
};
thread_local AltStack altStack;

void WriteStderr(const char* text) {
  const size_t length = std::strlen(text);
  ssize_t ignored = write(STDERR_FILENO, text, length);
  (void)ignored;
}

// The signal handler's own frames, from the signal to the end, are kept free of the address
// sanitizer's code: before every call that does not return it unpoisons the stack, which on the
// alternate stack asks the C library for the thread's stack bounds, and that takes the thread's
// lock and allocates. The interrupted code may hold either (a fault in the middle of a malloc),
// and the crashed process then waited for ever after its report was written.
#define SIGNAL_CONTEXT __attribute__((no_sanitize("address")))

// Ends the process by the signal's default action.
[[noreturn]] SIGNAL_CONTEXT void Die(int signo) {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  sigaction(signo, &defaults, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signo);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signo);
  _exit(128 + signo);
}

void Report(EXCEPTION_RECORD& record, CONTEXT& context) {
  if (LPTOP_LEVEL_EXCEPTION_FILTER filter = currentFilter.load()) {
    EXCEPTION_POINTERS pointers{&record, &context};
    filter(&pointers);
  }
}

// A second fault while one is reported: on the reporting thread the report itself failed, so
// the process ends at once; another thread waits for the report to end the process.
SIGNAL_CONTEXT void OnFaultWhileReporting(int signo, const char* message) {
  if (reportingThread.load() != static_cast<pid_t>(syscall(SYS_gettid))) {
    for (;;) pause();
  }
  WriteStderr(message);
  Die(signo);
}

// Claims the report for the calling thread; false when a report is already under way.
bool StartReporting() {
  if (reporting.fetch_add(1) != 0) return false;
  reportingThread.store(static_cast<pid_t>(syscall(SYS_gettid)));
  return true;
}

SIGNAL_CONTEXT void OnSignal(int signo, siginfo_t* info, void* rawContext) {
  if (!StartReporting()) OnFaultWhileReporting(signo, "Fault while reporting a fault; ending.\n");
  CONTEXT context{};
  const ucontext_t* uc = static_cast<const ucontext_t*>(rawContext);
  if (uc != nullptr) {
    const greg_t* r = uc->uc_mcontext.gregs;
    context = CONTEXT{static_cast<uint64_t>(r[REG_RAX]), static_cast<uint64_t>(r[REG_RBX]),
                      static_cast<uint64_t>(r[REG_RCX]), static_cast<uint64_t>(r[REG_RDX]),
                      static_cast<uint64_t>(r[REG_RSI]), static_cast<uint64_t>(r[REG_RDI]),
                      static_cast<uint64_t>(r[REG_RBP]), static_cast<uint64_t>(r[REG_RSP]),
                      static_cast<uint64_t>(r[REG_R8]),  static_cast<uint64_t>(r[REG_R9]),
                      static_cast<uint64_t>(r[REG_R10]), static_cast<uint64_t>(r[REG_R11]),
                      static_cast<uint64_t>(r[REG_R12]), static_cast<uint64_t>(r[REG_R13]),
                      static_cast<uint64_t>(r[REG_R14]), static_cast<uint64_t>(r[REG_R15]),
                      static_cast<uint64_t>(r[REG_RIP]), static_cast<uint64_t>(r[REG_EFL]),
                      static_cast<uint16_t>(r[REG_CSGSFS] & 0xFFFF),
                      static_cast<uint16_t>((r[REG_CSGSFS] >> 16) & 0xFFFF),
                      static_cast<uint16_t>((r[REG_CSGSFS] >> 32) & 0xFFFF)};
  }
  const bool memoryFault = signo == SIGSEGV || signo == SIGBUS;
  const uintptr_t faultAddress = memoryFault && info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  EXCEPTION_RECORD record{
      ExceptionCodeForSignal(signo, info != nullptr ? info->si_code : 0, faultAddress, stackBounds.low, stackBounds.high),
      0, reinterpret_cast<void*>(static_cast<uintptr_t>(context.Rip)), signo, reinterpret_cast<void*>(faultAddress)};
  Report(record, context);
  Die(signo);
}

[[noreturn]] void OnTerminate() {
  if (!StartReporting()) OnFaultWhileReporting(SIGABRT, "Uncaught exception while reporting a fault; ending.\n");
  uncaughtText[0] = 0;
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      std::strncpy(uncaughtText, e.what(), sizeof uncaughtText - 1);
      uncaughtText[sizeof uncaughtText - 1] = 0;
    } catch (...) {
    }
  }
  ucontext_t uc;
  CONTEXT context{};
  if (getcontext(&uc) == 0) {
    const greg_t* r = uc.uc_mcontext.gregs;
    context.Rip = static_cast<uint64_t>(r[REG_RIP]);
    context.Rsp = static_cast<uint64_t>(r[REG_RSP]);
    context.Rbp = static_cast<uint64_t>(r[REG_RBP]);
  }
  EXCEPTION_RECORD record{EXCEPTION_CPP_UNCAUGHT, 0, __builtin_return_address(0), SIGABRT, nullptr};
  Report(record, context);
  Die(SIGABRT);
}

}  // namespace

DWORD ExceptionCodeForSignal(int signo, int siCode, uintptr_t faultAddress, uintptr_t stackLow, uintptr_t stackHigh) {
  switch (signo) {
    case SIGSEGV:
      if (stackLow != 0 && stackHigh > stackLow && faultAddress + kStackOverflowReach >= stackLow &&
          faultAddress < stackLow + kStackOverflowReach) {
        return EXCEPTION_STACK_OVERFLOW;
      }
      return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
      return siCode == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
      switch (siCode) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return 0xC000008C;  // array bounds exceeded
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGILL:
      return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
      return siCode == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
      return EXCEPTION_FATAL_APP_EXIT;
  }
}

namespace {

void NoteStackBounds() {
  if (stackBounds.high != 0) return;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0) {
      stackBounds.low = reinterpret_cast<uintptr_t>(address);
      stackBounds.high = stackBounds.low + size;
    }
    pthread_attr_destroy(&attr);
  }
}

}  // namespace

bool CurrentThreadStack(uintptr_t* low, uintptr_t* high) {
  NoteStackBounds();
  return NotedThreadStack(low, high);
}

bool NotedThreadStack(uintptr_t* low, uintptr_t* high) {
  *low = stackBounds.low;
  *high = stackBounds.high;
  return stackBounds.high != 0;
}

namespace {

// The versions as last noted; a zero at the end of each stays there.
char notedVideoVersion[160];
char notedAudioVersion[160];

void CopyText(char* out, size_t room, const char* text) {
  if (room == 0) return;
  size_t i = 0;
  for (; i + 1 < room && text[i] != 0; ++i) out[i] = text[i];
  out[i] = 0;
}

// ASCII names compared without case, free of the locale.
bool SameName(const char* a, const char* b) {
  if (a == nullptr) return false;
  for (;; ++a, ++b) {
    const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    if (x != *b) return false;
    if (x == 0) return true;
  }
}

}  // namespace

void NoteBuiltInLibraryVersions() {
  CopyText(notedVideoVersion, sizeof notedVideoVersion - 1, BuiltInLibraryVersion("ddraw.dll").c_str());
  CopyText(notedAudioVersion, sizeof notedAudioVersion - 1, BuiltInLibraryVersion("dsound.dll").c_str());
}

void CopyBuiltInLibraryVersion(const char* name, char* out, size_t room) {
  const bool video = SameName(name, "ddraw.dll");
  const bool audio = SameName(name, "dsound.dll");
  CopyText(out, room, video ? notedVideoVersion : audio ? notedAudioVersion : "");
}

std::string BuiltInLibraryVersion(const char* name) {
  const bool video = name != nullptr && strcasecmp(name, "ddraw.dll") == 0;
  const bool audio = name != nullptr && strcasecmp(name, "dsound.dll") == 0;
  if (!video && !audio) return std::string();
  SDL_version linked;
  SDL_GetVersion(&linked);
  const char* driver = video ? SDL_GetCurrentVideoDriver() : SDL_GetCurrentAudioDriver();
  char text[160];
  std::snprintf(text, sizeof text, "SDL %d.%d.%d (%s driver %s)", linked.major, linked.minor, linked.patch,
                video ? "video" : "audio", driver != nullptr ? driver : "none");
  return text;
}

bool PrepareThreadForFaults() {
  NoteStackBounds();
  if (altStack.memory != nullptr) return true;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    return false;
  }
  altStack.memory = memory;
  return true;
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  std::lock_guard<std::mutex> guard(installLock);
  LPTOP_LEVEL_EXCEPTION_FILTER previous = currentFilter.exchange(filter);
  if (filter != nullptr && !installed) {
    PrepareThreadForFaults();
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    // A fault inside the filter must reach the re-entry guard: a signal blocked while its own
    // handler runs would end the process silently.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previousActions[i]);
    previousTerminate = std::set_terminate(OnTerminate);
    installed = true;
  } else if (filter == nullptr && installed) {
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previousActions[i], nullptr);
    std::set_terminate(previousTerminate);
    installed = false;
  }
  return previous;
}

UINT SetErrorMode(UINT mode) { return errorMode.exchange(mode); }

const char* UncaughtExceptionText() { return uncaughtText; }

}  // namespace win
