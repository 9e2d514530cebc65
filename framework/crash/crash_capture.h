// What a crashed process hands to its reporter process through a pipe: everything the report
// needs, gathered by the signal handler into fixed storage (a CrashCapture, written as it stands,
// since the reporter is the same program), then the running input recording as chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/win/fault_hook.h"

namespace Frost {

inline constexpr int kCrashMaxFrames = 64;
inline constexpr int kCrashMaxFields = 16;

// One frame of the stack.
struct CrashFrame {
  uint64_t frame;             // the frame's address (the unwinder's CFA, or the frame pointer)
  uint64_t pc;                // its instruction
  uint64_t symbolAddress;     // where the named symbol starts
  uint64_t params[4];         // the first four words at the frame (zeros when off the stack)
  uint32_t section, offset;   // loadable segment (from 1) and offset in it; 0, 0 in no module
  char module[256];           // the module's path, empty in none
  char symbol[512];           // the dynamic symbol's raw name, empty when none
};

// A name/value pair of the upload form, from the application.
struct CrashField {
  char name[64];
  char value[256];
};

// Name/value pairs the application adds to the upload form; more than the room are dropped.
// Plain data: zero it (CrashReportFields fields{}) before the first Add.
struct CrashReportFields {
  int count;
  CrashField entries[kCrashMaxFields];
  void Add(const char* name, const char* value);
};

struct CrashCapture {
  static constexpr uint32_t kMagic = 0x4B435231;  // "KCR1"
  uint32_t magic;
  uint32_t size;  // sizeof(CrashCapture)
  // The exception record and the thread it was raised on.
  uint32_t code;
  uint64_t address;
  uint32_t threadId;
  win::CONTEXT context;
  // The module and logical address of the exception address.
  uint32_t section, offset;
  char module[256];
  // The stack: the unwinder's frames, or the frame-pointer chain when it found none.
  uint8_t framePointerWalk;
  int32_t frameCount;
  CrashFrame frames[kCrashMaxFrames];
  // The fault came while the video system was being started: the reporter keeps away from it.
  uint8_t videoStarting;
  // The what() of an uncaught C++ exception, else empty.
  char exceptionText[1024];
  // The application's part, present while it exists.
  uint8_t applicationExists;
  uint8_t clipboardAllowed;
  char applicationLines[4096];
  char videoVersion[160];
  char audioVersion[160];
  char productName[128];
  char productVersion[128];
  char attachmentName[512];
  CrashReportFields fields;
  // A running input recording follows as chunks and is saved under this name.
  uint8_t recording;
  char recordingName[512];
};

// Written and read as raw bytes by the same program, and cleared with memset.
static_assert(std::is_trivial_v<CrashCapture>);

// After the capture, while recording: chunks of a 32-bit length and that many bytes, ended by a
// chunk of length 0.
inline constexpr size_t kCrashMaxChunk = 1u << 20;

// Writes bytes to the reporter's pipe with the raw system call (async-signal-safe, and an
// unreadable source only fails the write); false once a write failed.
class CrashPipe {
 public:
  explicit CrashPipe(int fd) : fd_(fd) {}
  bool Write(const void* bytes, size_t count);
  // One chunk of the recording.
  bool WriteChunk(const void* bytes, size_t count);
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = true;
};

}  // namespace Frost
