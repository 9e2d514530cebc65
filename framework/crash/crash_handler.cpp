// The filter, in the signal handler: the report's facts are gathered into static storage by
// async-signal-safe code alone (registers and thread; the stack from the unwinder, warmed at
// install time; each address's module and segment from the loaded objects' program headers, whose
// lock is recursive, and the dynamic symbol's raw name; the application's own lines), then the
// program itself is started again as the reporter process with clone and execve, which take none
// of the locks the interrupted code may hold (never fork, which takes the allocator's), and the
// facts and a running recording go to it through a pipe.
#include "framework/crash/crash_handler.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "framework/crash/crash_report_host.h"
#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_text.h"
#include "platform/win/threads.h"

extern char** environ;

namespace Frost {
namespace {

std::atomic<CrashReportHost*> crashHost{nullptr};
// Set in the reporter process, where a fault ends the process at once.
std::atomic<bool> reporterProcess{false};

// In the reporter process, from crash.txt's write until its window has closed: the report as told
// on stderr, should the reporter fault meanwhile (null: none).
std::atomic<const char*> reporterFaultText{nullptr};
std::atomic<size_t> reporterFaultLength{0};

// Static, so that the signal handler needs no memory of its own.
CrashCapture capture;
// The program's own path, the reporter's first argument.
char programPath[1024];
// The reporter reads the capture from this descriptor.
constexpr int kReporterFd = 3;
char reporterArgument[] = "--crash-reporter";
char reporterFdText[] = "3";

void WriteStderr(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void WriteStderr(const char* text) { WriteStderr(text, std::strlen(text)); }

struct SegmentSearch {
  uintptr_t address;
  char* name;
  size_t room;
  unsigned section;
  unsigned offset;
  bool found;
};

int FindSegment(dl_phdr_info* info, size_t, void* data) {
  SegmentSearch* search = static_cast<SegmentSearch*>(data);
  unsigned index = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    ++index;
    const uintptr_t start = info->dlpi_addr + header.p_vaddr;
    if (search->address < start || search->address > start + header.p_memsz) continue;
    search->section = index;
    search->offset = static_cast<unsigned>(search->address - start);
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0) {
      CopyCrashText(search->name, search->room, info->dlpi_name);
    } else {
      // The program itself has no name of its own here.
      const ssize_t length = search->room > 0 ? readlink("/proc/self/exe", search->name, search->room - 1) : -1;
      if (length >= 0) search->name[length] = 0;
    }
    search->found = true;
    return 1;
  }
  return 0;
}

struct Unwound {
  uintptr_t ip[kCrashMaxFrames * 2];
  uintptr_t cfa[kCrashMaxFrames * 2];
  int count;
};
Unwound unwound;

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* data) {
  Unwound* frames = static_cast<Unwound*>(data);
  if (frames->count >= kCrashMaxFrames * 2) return _URC_END_OF_STACK;
  int beforeInstruction = 0;
  const uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (ip == 0) return _URC_END_OF_STACK;
  frames->ip[frames->count] = ip;
  frames->cfa[frames->count] = static_cast<uintptr_t>(_Unwind_GetCFA(context));
  ++frames->count;
  return _URC_NO_REASON;
}

_Unwind_Reason_Code CountFrame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

// Stack words as they stand: the address sanitizer's guard zones between frames are read too.
__attribute__((no_sanitize("address"))) bool ReadStackWord(void* bounds, uintptr_t at, uint64_t* value) {
  const uintptr_t* range = static_cast<const uintptr_t*>(bounds);
  if (at % 8 != 0 || at < range[0] || at + sizeof *value > range[1]) return false;
  *value = *reinterpret_cast<const volatile uint64_t*>(at);
  return true;
}

// One frame of the unwinder: its symbol (a return address may lie just past its function's end,
// so the call itself is looked up), module, segment and first four stack words.
void NoteFrame(uintptr_t frame, uintptr_t pc, bool returnAddress, uintptr_t* bounds, CrashFrame* out) {
  out->frame = frame;
  out->pc = pc;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(returnAddress ? pc - 1 : pc), &info) != 0 && info.dli_sname != nullptr) {
    CopyCrashText(out->symbol, sizeof out->symbol, info.dli_sname);
    out->symbolAddress = reinterpret_cast<uintptr_t>(info.dli_saddr);
  }
  LocateModuleSection(pc, out->module, sizeof out->module, &out->section, &out->offset);
  for (int i = 0; i < 4; ++i) {
    if (!ReadStackWord(bounds, frame + 8 * static_cast<uintptr_t>(i), &out->params[i])) {
      for (uint64_t& word : out->params) word = 0;
      break;
    }
  }
}

// The unwinder's frames from the one of startPc (the faulting instruction, or the return address
// that raised the exception; every frame when none matches), so the handler's own frames and the
// signal frame are left out; the frame-pointer chain when the unwinder found nothing.
void CaptureStack(const win::CONTEXT& context, uintptr_t startPc, CrashCapture* out) {
  uintptr_t bounds[2] = {0, 0};
  win::NotedThreadStack(&bounds[0], &bounds[1]);
  unwound.count = 0;
  _Unwind_Backtrace(CollectFrame, &unwound);
  int first = 0;
  for (int i = 0; i < unwound.count; ++i) {
    if (unwound.ip[i] == startPc) {
      first = i;
      break;
    }
  }
  out->frameCount = 0;
  for (int i = first; i < unwound.count && out->frameCount < kCrashMaxFrames; ++i) {
    NoteFrame(unwound.cfa[i], unwound.ip[i], unwound.ip[i] != context.Rip, bounds, &out->frames[out->frameCount++]);
  }
  if (out->frameCount == 0) {
    out->framePointerWalk = 1;
    out->frameCount = CollectFramePointers(context.Rip, context.Rbp, bounds[0], bounds[1], ReadStackWord, bounds,
                                           out->frames, kCrashMaxFrames);
  }
}

void CaptureApplication(CrashReportHost& host, CrashCapture* out) {
  out->applicationExists = 1;
  CrashText lines(out->applicationLines, sizeof out->applicationLines);
  host.GetCrashReportInfo(&lines);
  out->clipboardAllowed = host.MayCopyReportToClipboard() ? 1 : 0;
  win::CopyBuiltInLibraryVersion("ddraw.dll", out->videoVersion, sizeof out->videoVersion);
  win::CopyBuiltInLibraryVersion("dsound.dll", out->audioVersion, sizeof out->audioVersion);
  CopyCrashText(out->productName, sizeof out->productName, host.GetProductName());
  CopyCrashText(out->productVersion, sizeof out->productVersion, host.GetProductVersion());
  CopyCrashText(out->attachmentName, sizeof out->attachmentName, host.GetCrashReportAttachment());
  host.AddCrashReportFields(&out->fields);
  if (const char* recording = host.GetRecordingFileName()) {
    out->recording = 1;
    CopyCrashText(out->recordingName, sizeof out->recordingName, recording);
  }
}

// The child of clone until its execve: it runs on this process's memory, on a stack of its own,
// with raw system calls alone. Its descriptor table is its own: the pipe's reading end becomes
// kReporterFd, and every other descriptor but the standard ones is closed.
alignas(16) char reporterStack[64 * 1024];
char* reporterArgv[] = {programPath, reporterArgument, reporterFdText, nullptr};

int ExecReporter(void* pipeReadEnd) {
  const int fd = *static_cast<int*>(pipeReadEnd);
  if (fd == kReporterFd) {
    syscall(SYS_fcntl, fd, F_SETFD, 0);
  } else {
    syscall(SYS_dup2, fd, kReporterFd);
  }
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(kReporterFd + 1), ~0u, 0u) != 0)
#endif
  {
    for (int other = kReporterFd + 1; other < 4096; ++other) syscall(SYS_close, other);
  }
  syscall(SYS_execve, "/proc/self/exe", reporterArgv, environ);
  syscall(SYS_exit, 127);
  return 127;
}

// Starts the program again as the reporter (clone with CLONE_VM | CLONE_VFORK: this thread waits
// until the child has called execve), reading from the returned descriptor's pipe; -1 when it could
// not be started. Every signal stays blocked in the child up to execve, so no handler runs on the
// memory it shares with this process; the reporter unblocks them.
int StartReporter() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t pid = clone(ExecReporter, reporterStack + sizeof reporterStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &fds[0]);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    return -1;
  }
  return fds[1];
}

}  // namespace

void SetCrashReportHost(CrashReportHost* host) { crashHost.store(host); }

CrashReportHost* GetCrashReportHost() { return crashHost.load(); }

void MarkCrashReporterProcess() { reporterProcess.store(true); }

void KeepReportForReporterFault(const char* text, size_t length) {
  reporterFaultText.store(nullptr);
  reporterFaultLength.store(length);
  reporterFaultText.store(text);
}

CrashHandler::CrashHandler() : previous_(win::SetUnhandledExceptionFilter(TopLevelFilter)) {
  const ssize_t length = readlink("/proc/self/exe", programPath, sizeof programPath - 1);
  programPath[length > 0 ? length : 0] = 0;
  // The unwinder sets itself up on its first use: done here, never in the signal handler.
  _Unwind_Backtrace(CountFrame, nullptr);
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&CountFrame), &info);
}

CrashHandler::~CrashHandler() { win::SetUnhandledExceptionFilter(previous_); }

win::LONG CrashHandler::TopLevelFilter(win::EXCEPTION_POINTERS* pointers) {
  if (reporterProcess.load()) {
    // The report not yet shown (its window, or the video system under it, faulted) goes to stderr.
    if (const char* text = reporterFaultText.load()) {
      WriteStderr(text, reporterFaultLength.load());
    } else {
      WriteStderr("Fault while reporting a fault; ending.\n");
    }
    return win::EXCEPTION_CONTINUE_SEARCH;
  }
  if (CrashReportHost* host = GetCrashReportHost()) host->SilenceForCrash();
  BuildAndShowReport(pointers);
  // The hook ends the process by the signal, with no system box: its window and sound go with it.
  win::SetErrorMode(win::SEM_NOGPFAULTERRORBOX);
  return win::EXCEPTION_CONTINUE_SEARCH;
}

void CrashHandler::BuildAndShowReport(win::EXCEPTION_POINTERS* pointers) {
  CrashReportHost* host = GetCrashReportHost();
  CaptureCrash(*pointers, host, &capture);
  const int fd = StartReporter();
  if (fd < 0) {
    WriteStderr("The crash reporter could not be started: no crash report is written.\n");
    return;
  }
  // A reporter that ended early fails the writes instead of ending this process first.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  CrashPipe pipe(fd);
  pipe.Write(&capture, sizeof capture);
  if (capture.recording && host != nullptr && host->WriteRecording(&pipe)) pipe.WriteChunk(nullptr, 0);
  if (!pipe.ok()) WriteStderr("The crash reporter did not take the whole report.\n");
  close(fd);
}

void CaptureCrash(const win::EXCEPTION_POINTERS& pointers, CrashReportHost* host, CrashCapture* out) {
  const win::EXCEPTION_RECORD& record = *pointers.ExceptionRecord;
  std::memset(out, 0, sizeof *out);
  out->magic = CrashCapture::kMagic;
  out->size = sizeof *out;
  out->code = record.ExceptionCode;
  out->address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
  out->threadId = win::GetCurrentThreadId();
  out->context = *pointers.ContextRecord;
  LocateModuleSection(static_cast<uintptr_t>(out->address), out->module, sizeof out->module, &out->section,
                      &out->offset);
  CaptureStack(out->context, static_cast<uintptr_t>(out->address), out);
  out->videoStarting = win::VideoStartUnderWay() ? 1 : 0;
  if (record.ExceptionCode == win::EXCEPTION_CPP_UNCAUGHT) {
    CopyCrashText(out->exceptionText, sizeof out->exceptionText, win::UncaughtExceptionText());
  }
  if (host != nullptr) CaptureApplication(*host, out);
}

bool LocateModuleSection(uintptr_t address, char* moduleName, size_t room, unsigned* section, unsigned* offset) {
  SegmentSearch search{address, moduleName, room, 0, 0, false};
  CopyCrashText(moduleName, room, "");
  dl_iterate_phdr(FindSegment, &search);
  *section = search.section;
  *offset = search.offset;
  return search.found;
}

int CollectFramePointers(uint64_t pc, uint64_t frame, uintptr_t stackLow, uintptr_t stackHigh, StackReader read,
                         void* readContext, CrashFrame* frames, int room) {
  int count = 0;
  while (count < room) {
    CrashFrame& out = frames[count++];
    out.pc = pc;
    out.frame = frame;
    LocateModuleSection(static_cast<uintptr_t>(pc), out.module, sizeof out.module, &out.section, &out.offset);
    if (frame < stackLow || frame + 16 > stackHigh) break;
    uint64_t next = 0, returnAddress = 0;
    if (!read(readContext, static_cast<uintptr_t>(frame), &next) ||
        !read(readContext, static_cast<uintptr_t>(frame + 8), &returnAddress)) {
      break;
    }
    if (next % 8 != 0 || next <= frame || next < stackLow || next + 16 > stackHigh) break;
    frame = next;
    pc = returnAddress;
  }
  return count;
}

bool CrashPipe::Write(const void* bytes, size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (ok_ && count > 0) {
    // The raw call: the sanitizer's wrapper would check the source, which a racing thread of the
    // crashed process may have freed; the kernel only fails the write.
    const long written = syscall(SYS_write, fd_, at, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ok_ = false;
      break;
    }
    at += written;
    count -= static_cast<size_t>(written);
  }
  return ok_;
}

bool CrashPipe::WriteChunk(const void* bytes, size_t count) {
  while (true) {
    const uint32_t length = static_cast<uint32_t>(count < kCrashMaxChunk ? count : kCrashMaxChunk);
    if (!Write(&length, sizeof length) || !Write(bytes, length)) return false;
    if (length == count) return true;
    bytes = static_cast<const char*>(bytes) + length;
    count -= length;
  }
}

void CrashReportFields::Add(const char* name, const char* value) {
  if (count >= kCrashMaxFields) return;
  CopyCrashText(entries[count].name, sizeof entries[count].name, name);
  CopyCrashText(entries[count].value, sizeof entries[count].value, value);
  ++count;
}

}  // namespace Frost
