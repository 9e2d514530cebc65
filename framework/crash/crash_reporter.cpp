// The reporter process: reads the capture, builds the report with the project's formats, saves it
// and shows the report window.
#include "framework/crash/crash_reporter.h"

#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/crash/crash_handler.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_report_text.h"
#include "framework/crash/crash_window_face.h"
#include "framework/crash/crash_windows.h"
#include "framework/util/string_utils.h"
#include "platform/win/atomic_file.h"
#include "platform/win/dialogs.h"
#include "platform/win/fault_hook.h"
#include "platform/win/session_end.h"
#include "platform/win/user_folders.h"

namespace Frost {
namespace {

// Turns the raw CrashCapture read from a pipe into a report file, a clipboard text and a window.
// RunCrashReporter checks the arguments, reads and bounds the capture, takes the recording that
// may follow it in the stream, then hands both to ReportCrash. ReportCrash has CrashReportText
// build the plain text, annotates a copy of it from a map file and fills the shared
// CrashReportState. The order matters: the file is written first and the fault text registered
// next, so a fault in the clipboard or the window still leaves the report.
constexpr const char* kReporterArgument = "--crash-reporter";
// The largest map file read, and the largest recording taken.
constexpr long kMaxMapBytes = 64L << 20;
constexpr size_t kMaxRecordingBytes = size_t{256} << 20;

// Atomic, so one thread may set it while another copies.
std::atomic<void (*)(const std::string&)> clipboard{nullptr};

// Loops because a pipe may deliver less than asked: a request for 100 bytes can arrive as 60 and
// then 40. A stream that ends before count bytes is a failure, and out is then partly filled.
bool ReadFully(int fd, void* out, size_t count) {
  char* at = static_cast<char*>(out);
  while (count > 0) {
    const ssize_t got = read(fd, at, count);
    // An interrupted read has moved no bytes, so the same request is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// The recording's chunks up to the closing empty one; false when the stream ends before it.
bool ReadRecording(int fd, std::string* bytes) {
  for (;;) {
    uint32_t length = 0;
    if (!ReadFully(fd, &length, sizeof length)) return false;
    if (length == 0) return true;
    // Tested before the resize, so a damaged length cannot cause a huge allocation. The total may
    // reach kMaxRecordingBytes exactly.
    if (length > kCrashMaxChunk || bytes->size() + length > kMaxRecordingBytes) return false;
    const size_t at = bytes->size();
    bytes->resize(at + length);
    if (!ReadFully(fd, bytes->data() + at, length)) return false;
  }
}

// Every text of the capture ends within its array, whatever the crashed process left there.
template <size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

// Makes the capture fit to be walked as C strings and arrays. A count out of range becomes 0
// instead of being cut to the limit, so later loops visit no entries. The texts of all array
// entries are terminated, not just those below the count.
void TerminateTexts(CrashCapture& capture) {
  Terminate(capture.module);
  Terminate(capture.exceptionText);
  Terminate(capture.applicationLines);
  Terminate(capture.videoVersion);
  Terminate(capture.audioVersion);
  Terminate(capture.productName);
  Terminate(capture.productVersion);
  Terminate(capture.attachmentName);
  Terminate(capture.recordingName);
  if (capture.frameCount < 0 || capture.frameCount > kCrashMaxFrames) capture.frameCount = 0;
  for (CrashFrame& frame : capture.frames) {
    Terminate(frame.module);
    Terminate(frame.symbol);
  }
  if (capture.fields.count < 0 || capture.fields.count > kCrashMaxFields) capture.fields.count = 0;
  for (CrashField& field : capture.fields.entries) {
    Terminate(field.name);
    Terminate(field.value);
  }
}

// The first "*.map" in the working directory (by name), read whole; empty when there is none.
std::string ReadMapFile() {
  DIR* folder = opendir(".");
  if (folder == nullptr) return std::string();
  std::string chosen;
  while (dirent* entry = readdir(folder)) {
    const size_t length = std::strlen(entry->d_name);
    // A name must be longer than the suffix, so a file called just ".map" is passed over, and
    // "GAME.MAP" counts too. readdir gives no useful order, so the smallest name is kept: of b.map
    // and a.map, a.map wins.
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
  // A longer file is cut, not refused: once the text has reached kMaxMapBytes, the piece just read
  // is dropped and the loop ends.
  while ((n = std::fread(piece, 1, sizeof piece, file)) > 0 && static_cast<long>(text.size()) < kMaxMapBytes) {
    text.append(piece, n);
  }
  std::fclose(file);
  return text;
}

void CopyToClipboard(const std::string& text) {
  // Loaded once, so the pointer tested is also the one called, even if SetCrashClipboard runs in
  // between.
  if (void (*copy)(const std::string&) = clipboard.load()) {
    copy(text);
  } else {
    win::SetClipboardText(text.c_str());
  }
}

}  // namespace

// Built at the first call and kept until the process ends, so text stored in it outlives the call
// that filled it.
CrashReportState& GetCrashReportState() {
  static CrashReportState state;
  return state;
}

void SetCrashClipboard(void (*copy)(const std::string& text)) { clipboard.store(copy); }

bool IsCrashReporterCall(int argc, char** argv) {
  return argc == 3 && std::strcmp(argv[1], kReporterArgument) == 0;
}

// Returns 2 for wrong arguments, 1 when no valid capture arrives, and 0 once ReportCrash has run,
// even if a file could not be written.
int RunCrashReporter(int argc, char** argv) {
  MarkCrashReporterProcess();
  // The crash handler started this process with every signal blocked.
  sigset_t none;
  // A signal mask survives fork and exec, so it has to be emptied here. While SIGSEGV stays
  // blocked, a fault would end the process without running a handler.
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!IsCrashReporterCall(argc, argv)) return 2;
  // The report is written before any window shows: a display that goes ends the reporter at once.
  win::EndProcessOnDisplayLoss("Crash reporter", nullptr);
  const int fd = std::atoi(argv[2]);
  auto capture = std::make_unique<CrashCapture>();
  // The capture travels as the raw bytes of the struct, so both processes must agree on its
  // layout. A wrong magic or size is treated like a pipe that ended early.
  if (!ReadFully(fd, capture.get(), sizeof *capture) || capture->magic != CrashCapture::kMagic ||
      capture->size != sizeof *capture) {
    std::fprintf(stderr, "Crash reporter: the crashed process handed over no report.\n");
    return 1;
  }
  TerminateTexts(*capture);
  std::string recording;
  bool haveRecording = false;
  // The flag says that recording chunks follow the capture. One that breaks off is dropped whole
  // and passed on as null, while the report goes ahead without it.
  if (capture->recording) {
    haveRecording = ReadRecording(fd, &recording);
    if (!haveRecording) {
      std::fprintf(stderr, "Crash reporter: the input recording could not be taken from the crashed process; "
                           "it is not saved.\n");
    }
  }
  close(fd);
  ReportCrash(*capture, haveRecording ? &recording : nullptr);
  return 0;
}

std::string StackLines(const CrashFrame* frames, int count, bool framePointerWalk) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const CrashFrame& f = frames[i];
    // This form puts the instruction before the frame and takes one line per frame, without symbol
    // or parameters. The other form begins with the frame.
    if (framePointerWalk) {
      text += FormatString("%016" PRIX64 "  %016" PRIX64 "  %04X:%08X %s\r\n", f.pc, f.frame, f.section, f.offset,
                           FileNameOf(f.module).c_str());
      continue;
    }
    if (f.symbol[0] != 0) {
      // With pc 0x401234 and symbolAddress 0x401200 the line ends in "+34": the displacement is
      // hexadecimal and not padded.
      text += FormatString("%016" PRIX64 " %016" PRIX64 " %s+%" PRIX64 "\r\n", f.frame, f.pc,
                           UndecorateName(f.symbol).c_str(), f.pc - f.symbolAddress);
    } else {
      // Section 1 and offset 0x2A0 print as 0001:000002A0, the token form that AnnotateWithMapFile
      // looks for.
      text += FormatString("%016" PRIX64 " %016" PRIX64 " %04X:%08X %s\r\n", f.frame, f.pc, f.section, f.offset,
                           FileNameOf(f.module).c_str());
    }
    text += FormatString("Params: %016" PRIX64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64 "\r\n", f.params[0],
                         f.params[1], f.params[2], f.params[3]);
    text += "\r\n";
  }
  return text;
}

std::string SystemInfoText(bool applicationExists, const char* videoVersion, const char* audioVersion) {
  std::string text;
  utsname name{};
  if (uname(&name) == 0) {
    text += FormatString("OS Ver: %s %s %s %s\r\n", name.sysname, name.release, name.version, name.machine);
  } else {
    text += "OS Ver: unknown\r\n";
  }
  // Without an application the two version arguments are not read.
  if (applicationExists) {
    text += std::string("DDraw Ver: ") + videoVersion + "\r\n";
    text += std::string("DSound Ver: ") + audioVersion + "\r\n";
  }
  return text;
}

// title must not be null. It carries the same numbers as the Logical Address line, so section 1
// and offset 0x1A2B give "Exception at 0001:00001A2B", and the map never changes it.
std::string CrashReportText(const CrashCapture& capture, std::string* title) {
  std::string report = CrashFirstLine(capture.code, capture.address, capture.threadId);
  report += std::string("Module: ") + FileNameOf(capture.module) + "\r\n";
  report += FormatString("Logical Address: %04X:%08X\r\n", capture.section, capture.offset);
  report += "\r\n";
  *title = FormatString("Exception at %04X:%08X", capture.section, capture.offset);
  report += StackLines(capture.frames, capture.frameCount, capture.framePointerWalk != 0) + "\r\n";
  report += CrashRegisterLines(capture.context);
  report += SystemInfoText(capture.applicationExists != 0, capture.videoVersion, capture.audioVersion);
  // For any other code the text is left out, even when the field is filled.
  if (capture.code == win::EXCEPTION_CPP_UNCAUGHT && capture.exceptionText[0] != 0) {
    report += std::string("\r\nException Text: ") + capture.exceptionText + "\r\n";
  }
  if (capture.applicationExists && capture.applicationLines[0] != 0) {
    report += std::string("\r\n") + capture.applicationLines;
  }
  return report;
}

// Expects a capture already bounded as TerminateTexts does it. A file that cannot be saved costs a
// line on stderr, and the remaining steps still run.
void ReportCrash(const CrashCapture& capture, const std::string* recording) {
  std::string title;
  const std::string plain = CrashReportText(capture, &title);
  // The map changes this copy, which goes to the file, the fault text and the window; plain keeps
  // the bare addresses for the clipboard.
  std::string report = plain;
  const std::string map = ReadMapFile();
  if (!map.empty()) AnnotateWithMapFile(report, map);
  // Everything that needs no video comes first: the clipboard and the window start the video
  // system, which may fault (as it does when the crashed program faulted in it).
  const bool written = WriteCrashFile(report);
  if (!written) {
    // The path is looked up again to choose the message: an empty one means there was no folder to
    // write into.
    const std::string path = win::UserDataPath("crash.txt");
    if (path.empty()) {
      std::fprintf(stderr, "Crash reporter: the report is not kept: there is no home folder to write it into.\n");
    } else {
      std::fprintf(stderr, "Crash reporter: %s could not be written.\n", path.c_str());
    }
  }

  CrashReportState& state = GetCrashReportState();
  state.applicationExists = capture.applicationExists != 0;
  if (state.applicationExists) {
    state.productName = capture.productName;
    state.productVersion = capture.productVersion;
    for (int i = 0; i < capture.fields.count; ++i) {
      state.fields[capture.fields.entries[i].name] = capture.fields.entries[i].value;
    }
    // A running recording is saved and goes with the report.
    if (recording != nullptr) {
      // attach is set after the save has succeeded, so a recording that could not be written is
      // not attached on its own account.
      if (win::WriteFileAtomically(capture.recordingName, recording->data(), recording->size())) {
        state.attach = true;
        state.attachmentName = capture.recordingName;
      } else {
        std::fprintf(stderr, "Crash reporter: the input recording %s could not be saved.\n", capture.recordingName);
      }
    }
    // Comes last, so an attachment named in the capture takes the place of the recording's name.
    // It is attached even when there was no recording.
    if (capture.attachmentName[0] != 0) {
      state.attachmentName = capture.attachmentName;
      state.attach = true;
    }
  }

  // Should the video system or the window fault from here on, the report goes to stderr.
  state.faultText = StderrReportText("Fatal Error!", state.headerText, report,
                                     written ? "The crash reporter faulted before its window closed. The report is "
                                               "also in crash.txt."
                                             : "The crash reporter faulted before its window closed.");
  // Hands over a pointer into the state's own string, so that string must stay unchanged until the
  // call with null at the end.
  KeepReportForReporterFault(state.faultText.data(), state.faultText.size());
  // A video start that faulted in the crashed program would fault here too: no window is tried.
  if (capture.videoStarting) {
    win::ForgoVideo("the crashed program faulted while starting the video system, so it is not started again");
  }
  // The clipboard gets the report before the map names its addresses.
  if (capture.applicationExists && capture.clipboardAllowed) CopyToClipboard(plain);
  ShowCrashWindow(title, report);
  KeepReportForReporterFault(nullptr, 0);
}

// The folder has to exist before the write, and && skips the write when it cannot be made; false
// covers both failures.
bool WriteCrashFile(const std::string& report) {
  const std::string bytes = report + "\r\n";
  return win::EnsureUserDataFolder() &&
         win::WriteFileAtomically(win::UserDataPath("crash.txt").c_str(), bytes.data(), bytes.size());
}

}  // namespace Frost
