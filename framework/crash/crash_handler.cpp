// The filter and the report: module and segment from the loaded objects' program headers, the
// stack from the unwinder, names from the dynamic symbols.
#include "framework/crash/crash_handler.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/crash/crash_report_host.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_report_text.h"
#include "framework/crash/crash_windows.h"
#include "framework/util/string_utils.h"
#include "platform/win/atomic_file.h"
#include "platform/win/threads.h"

namespace Frost {
namespace {

std::atomic<CrashReportHost*> crashHost{nullptr};

constexpr int kMaxFrames = 64;
// The largest map file read.
constexpr long kMaxMapBytes = 64L << 20;

struct SegmentSearch {
  uintptr_t address;
  std::string name;
  unsigned section = 0;
  unsigned offset = 0;
  bool found = false;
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
    // The program itself has no name of its own here.
    search->name = info->dlpi_name != nullptr && info->dlpi_name[0] != 0 ? info->dlpi_name : "/proc/self/exe";
    if (search->name == "/proc/self/exe") {
      char path[4096];
      const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
      if (length > 0) search->name.assign(path, static_cast<size_t>(length));
    }
    search->found = true;
    return 1;
  }
  return 0;
}

struct Frame {
  uintptr_t ip;
  uintptr_t cfa;
};

struct Unwound {
  std::vector<Frame> frames;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* data) {
  Unwound* unwound = static_cast<Unwound*>(data);
  if (unwound->frames.size() >= kMaxFrames * 2) return _URC_END_OF_STACK;
  int beforeInstruction = 0;
  const uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (ip == 0) return _URC_END_OF_STACK;
  unwound->frames.push_back({ip, static_cast<uintptr_t>(_Unwind_GetCFA(context))});
  return _URC_NO_REASON;
}

std::string FrameLine(uintptr_t frame, uintptr_t pc, bool returnAddress) {
  Dl_info info{};
  // A return address may lie just past its function's end: look up the call itself.
  const uintptr_t lookup = returnAddress ? pc - 1 : pc;
  if (dladdr(reinterpret_cast<void*>(lookup), &info) != 0 && info.dli_sname != nullptr) {
    return FormatString("%016" PRIXPTR " %016" PRIXPTR " %s+%" PRIXPTR "\r\n", frame, pc,
                        UndecorateName(info.dli_sname).c_str(), pc - reinterpret_cast<uintptr_t>(info.dli_saddr));
  }
  std::string module;
  unsigned section = 0, offset = 0;
  LocateModuleSection(pc, &module, &section, &offset);
  return FormatString("%016" PRIXPTR " %016" PRIXPTR " %04X:%08X %s\r\n", frame, pc, section, offset,
                      FileNameOf(module).c_str());
}

// Stack words as they stand: the address sanitizer's guard zones between frames are read as well.
__attribute__((no_sanitize("address"))) void ReadStackWords(uintptr_t at, uint64_t* words, size_t count) {
  const volatile uint64_t* source = reinterpret_cast<const volatile uint64_t*>(at);
  for (size_t i = 0; i < count; ++i) words[i] = source[i];
}

// The first four words at the frame when they lie on this thread's stack, else zeros.
std::string ParamsLine(uintptr_t frame) {
  uint64_t words[4] = {};
  uintptr_t low = 0, high = 0;
  if (win::CurrentThreadStack(&low, &high) && frame % 8 == 0 && frame >= low && frame + sizeof words <= high) {
    ReadStackWords(frame, words, 4);
  }
  return FormatString("Params: %016" PRIX64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64 "\r\n", words[0], words[1],
                      words[2], words[3]);
}

// The first "*.map" in the working directory (by name), read whole; empty when there is none.
std::string ReadMapFile() {
  DIR* folder = opendir(".");
  if (folder == nullptr) return std::string();
  std::string chosen;
  while (dirent* entry = readdir(folder)) {
    const size_t length = std::strlen(entry->d_name);
    if (length > 4 && strcasecmp(entry->d_name + length - 4, ".map") == 0 &&
        (chosen.empty() || chosen > entry->d_name)) {
      chosen = entry->d_name;
    }
  }
  closedir(folder);
  if (chosen.empty()) return std::string();
  std::FILE* file = std::fopen(chosen.c_str(), "rb");
  if (file == nullptr) return std::string();
  std::string text;
  char piece[65536];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, file)) > 0 && static_cast<long>(text.size()) < kMaxMapBytes) {
    text.append(piece, n);
  }
  std::fclose(file);
  return text;
}

}  // namespace

void SetCrashReportHost(CrashReportHost* host) { crashHost.store(host); }

CrashReportHost* GetCrashReportHost() { return crashHost.load(); }

CrashReportState& GetCrashReportState() {
  static CrashReportState state;
  return state;
}

CrashHandler::CrashHandler() : previous_(win::SetUnhandledExceptionFilter(TopLevelFilter)) {}

CrashHandler::~CrashHandler() { win::SetUnhandledExceptionFilter(previous_); }

win::LONG CrashHandler::TopLevelFilter(win::EXCEPTION_POINTERS* pointers) {
  if (CrashReportHost* host = GetCrashReportHost()) host->HideForExit();
  BuildAndShowReport(pointers);
  // The hook ends the process by the signal, with no system box.
  win::SetErrorMode(win::SEM_NOGPFAULTERRORBOX);
  return win::EXCEPTION_CONTINUE_SEARCH;
}

void CrashHandler::BuildAndShowReport(win::EXCEPTION_POINTERS* pointers) {
  const win::EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const win::CONTEXT& context = *pointers->ContextRecord;
  CrashReportHost* host = GetCrashReportHost();
  const uintptr_t address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);

  std::string report = CrashFirstLine(record.ExceptionCode, address, win::GetCurrentThreadId());
  std::string module;
  unsigned section = 0, offset = 0;
  LocateModuleSection(address, &module, &section, &offset);
  report += "Module: " + FileNameOf(module) + "\r\n";
  report += FormatString("Logical Address: %04X:%08X\r\n", section, offset);
  report += "\r\n";
  const std::string title = FormatString("Exception at %04X:%08X", section, offset);

  std::string stack = WalkStack(context, address);
  if (stack.empty()) {
    uintptr_t low = 0, high = 0;
    win::CurrentThreadStack(&low, &high);
    stack = WalkFramePointers(context.Rip, context.Rbp, low, high, [low, high](uintptr_t at, uint64_t* value) {
      if (at < low || at + sizeof *value > high || at % 8 != 0) return false;
      ReadStackWords(at, value, 1);
      return true;
    });
  }
  report += stack + "\r\n";
  report += CrashRegisterLines(context);
  report += SystemInfoText();
  if (record.ExceptionCode == win::EXCEPTION_CPP_UNCAUGHT) {
    const std::string what = win::UncaughtExceptionText();
    if (!what.empty()) report += "\r\nException Text: " + what + "\r\n";
  }
  if (host != nullptr) {
    const std::string lines = host->GetCrashReportInfo();
    if (!lines.empty()) report += "\r\n" + lines;
    // The clipboard gets the report before the map names its addresses.
    host->CopyTextToClipboard(report);
  }
  const std::string map = ReadMapFile();
  if (!map.empty()) AnnotateWithMapFile(report, map);
  WriteCrashFile(report);

  CrashReportState& state = GetCrashReportState();
  if (host != nullptr) {
    // A running recording is saved and goes with the report.
    std::string recording;
    state.attach = host->FinishRecording(&recording);
    if (state.attach) state.attachmentName = recording;
    const std::string attachment = host->GetCrashReportAttachment();
    if (!attachment.empty()) {
      state.attachmentName = attachment;
      state.attach = true;
    }
  }
  ShowCrashWindow(title, report);
}

bool LocateModuleSection(uintptr_t address, std::string* moduleName, unsigned* section, unsigned* offset) {
  SegmentSearch search{address, std::string()};
  dl_iterate_phdr(FindSegment, &search);
  *moduleName = search.name;
  *section = search.section;
  *offset = search.offset;
  return search.found;
}

std::string WalkStack(const win::CONTEXT& context, uintptr_t startPc) {
  Unwound unwound;
  _Unwind_Backtrace(CollectFrame, &unwound);
  // The reporter's own frames and the signal frame come first: start at the faulting instruction.
  size_t first = 0;
  for (size_t i = 0; i < unwound.frames.size(); ++i) {
    if (unwound.frames[i].ip == startPc) {
      first = i;
      break;
    }
  }
  std::string text;
  for (size_t i = first; i < unwound.frames.size() && i < first + kMaxFrames; ++i) {
    const Frame& frame = unwound.frames[i];
    text += FrameLine(frame.cfa, frame.ip, frame.ip != context.Rip);
    text += ParamsLine(frame.cfa);
    text += "\r\n";
  }
  return text;
}

std::string WalkFramePointers(uint64_t pc, uint64_t frame, uintptr_t stackLow, uintptr_t stackHigh,
                              const StackReader& read) {
  std::string text;
  for (int count = 0; count < kMaxFrames; ++count) {
    std::string module;
    unsigned section = 0, offset = 0;
    LocateModuleSection(static_cast<uintptr_t>(pc), &module, &section, &offset);
    text += FormatString("%016" PRIX64 "  %016" PRIX64 "  %04X:%08X %s\r\n", pc, frame, section, offset,
                         FileNameOf(module).c_str());
    if (frame < stackLow || frame + 16 > stackHigh) break;
    uint64_t next = 0, returnAddress = 0;
    if (!read(static_cast<uintptr_t>(frame), &next) || !read(static_cast<uintptr_t>(frame + 8), &returnAddress)) break;
    if (next % 8 != 0 || next <= frame || next < stackLow || next + 16 > stackHigh) break;
    frame = next;
    pc = returnAddress;
  }
  return text;
}

std::string SystemInfoText() {
  std::string text;
  utsname name{};
  if (uname(&name) == 0) {
    text += FormatString("OS Ver: %s %s %s %s\r\n", name.sysname, name.release, name.version, name.machine);
  } else {
    text += "OS Ver: unknown\r\n";
  }
  if (GetCrashReportHost() != nullptr) {
    text += "DDraw Ver: " + win::BuiltInLibraryVersion("ddraw.dll") + "\r\n";
    text += "DSound Ver: " + win::BuiltInLibraryVersion("dsound.dll") + "\r\n";
  }
  return text;
}

bool WriteCrashFile(const std::string& report) {
  const std::string bytes = report + "\r\n";
  return win::WriteFileAtomically("crash.txt", bytes.data(), bytes.size());
}

}  // namespace Frost
