// The unhandled-fault hook, in the shape of the system's last-chance exception filter: a fault
// (invalid access, bus error, arithmetic fault, illegal instruction, breakpoint, abort) or an
// uncaught C++ exception on any thread calls the installed filter once, on an alternate stack,
// with the exception code the fault stands for and the registers at the fault. Whatever the
// filter answers, the process then ends by the signal (an uncaught exception by SIGABRT).
//
// The filter runs inside a signal handler, at any point of the interrupted code: it may do only
// async-signal-safe work (no allocation, no lock, no stdio, no SDL). A fault on the filter's own
// thread while it runs ends the process at once; one on another thread waits for it to finish.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_defs.h"

namespace win {

// Exception codes.
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// An abort (the program's own request to end).
constexpr DWORD EXCEPTION_FATAL_APP_EXIT = 0x40000015;
// A C++ exception that nothing caught.
constexpr DWORD EXCEPTION_CPP_UNCAUGHT = 0xE06D7363;

// What a filter answers; every answer ends the process here.
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  void* ExceptionAddress;  // the instruction that faulted (or the caller, for an exception)
  int Signal;              // the signal behind it (SIGABRT for an uncaught exception)
  void* FaultAddress;      // the memory address an invalid access touched, else null
};

// The general registers of the thread at the fault (x86-64).
struct CONTEXT {
  uint64_t Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp;
  uint64_t R8, R9, R10, R11, R12, R13, R14, R15;
  uint64_t Rip;
  uint64_t EFlags;
  uint16_t SegCs, SegGs, SegFs;
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* pointers);

// Installs the filter (null: none) and returns the previous one. Installing the first filter
// takes over the fault signals and the terminate handler and prepares the calling thread;
// removing the last one gives back what stood before.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Kept and returned only: no system box is ever shown here.
UINT SetErrorMode(UINT mode);

// Gives the calling thread the alternate stack that the hook runs on, so that a stack overflow
// still reaches the filter. StartThread (threads.h) does this for its threads. False when no
// stack could be set up.
bool PrepareThreadForFaults();

// The exception code of a signal: signo and si_code as delivered, the faulting address, and the
// faulting thread's stack [stackLow, stackHigh) (0, 0 when unknown); an invalid access just
// below the stack is a stack overflow.
DWORD ExceptionCodeForSignal(int signo, int siCode, uintptr_t faultAddress, uintptr_t stackLow, uintptr_t stackHigh);

// The calling thread's stack [low, high), for bounding a walk over it; false (0, 0) when unknown.
bool CurrentThreadStack(uintptr_t* low, uintptr_t* high);
// The same as noted for this thread by PrepareThreadForFaults or CurrentThreadStack, for a
// filter: async-signal-safe, false (0, 0) when none was noted.
bool NotedThreadStack(uintptr_t* low, uintptr_t* high);

// For the report's system lines: the version of the library that stands in for a built-in one
// ("ddraw.dll": the media library and its video driver, "dsound.dll": its audio driver); empty for
// another name.
std::string BuiltInLibraryVersion(const char* name);
// Notes both versions for CopyBuiltInLibraryVersion; called where the media library starts its
// video or audio.
void NoteBuiltInLibraryVersions();
// The version as last noted, into out (room including the terminating zero; "" for another name
// or before any note), for a filter: async-signal-safe.
void CopyBuiltInLibraryVersion(const char* name, char* out, size_t room);

// Whether the calling thread is inside the media library's video start at this moment: a fault
// there may come from the video system itself, which would fault in the same way in a process
// started alike. Async-signal-safe.
bool VideoStartUnderWay();
// From now on the video system is not started: every window and box of the layer then finds no
// display (boxes go to stderr, the clipboard is left alone), with reason as the video start's
// error. For a crash reporter whose crashed program faulted while starting video. Main thread,
// before the first window.
void ForgoVideo(const char* reason);

// The what() of the uncaught C++ exception being reported (empty for another fault, or an
// exception of a type not derived from std::exception); async-signal-safe.
const char* UncaughtExceptionText();

}  // namespace win
