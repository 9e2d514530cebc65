// Input recordings (".dmo" files): the header with the seed, the version text, the named positions
// and the final update count, and the event bit stream of inputs and service results. A recording
// is outside input: every length and count read from one is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/util/buffer.h"

namespace Frost {

// The recording a run writes and plays back when no other is named: in the user's data folder.
inline constexpr const char* kDemoFileName = "frostapp.dmo";
inline constexpr uint32_t kDemoMagic = 0x42BEEF78;
inline constexpr uint32_t kDemoVersion = 2;
// Longest version text that a recording stores.
inline constexpr size_t kDemoMaxVersionText = 255;

// A named position of a recording: a name and the update count it marks.
struct DemoMarker {
  std::string name;
  int32_t updateCount = 0;
};

struct DemoHeader {
  uint32_t seed = 0;         // the start tick that seeded the framework generator
  std::string versionText;   // the application's version when recorded
  std::vector<DemoMarker> markers;
  uint32_t finalUpdateCount = 0;
};

// Command codes of the event stream.
enum DemoCommand : int {
  kDemoAbsoluteMove = 0,
  kDemoActivation = 1,
  kDemoMinimized = 2,
  kDemoKeyDown = 3,
  kDemoKeyUp = 4,
  kDemoChar = 5,
  kDemoClose = 6,
  kDemoMouseEntered = 7,
  kDemoMouseLeft = 8,
  kDemoLoadingHandedOver = 9,
  kDemoRegistryRead = 11,
  kDemoRegistryWrite = 12,
  kDemoFileRead = 15,
  kDemoHttpResult = 17,
  kDemoDataBlock = 18,
  kDemoWheel = 21,
  kDemoDisplayInit = 23,
  kDemoNothing = 31,
};

// Mouse events are not commands: they carry these codes in DemoEvent::command.
inline constexpr int kDemoRelativeMove = 100;
inline constexpr int kDemoButton = 101;

struct DemoEvent {
  int32_t updateCount = 0;  // the update count the event belongs to
  int command = kDemoNothing;
  int32_t x = 0, y = 0;     // moves: the position, or the offset of a relative move
  bool flag = false;        // button down, active, minimised, found, write result, windowed
  int32_t value = 0;        // click code, key, character, wheel notches, refresh rate, value type,
                            // HTTP transfer id
  int32_t result = 0;       // HTTP transfer result
  std::vector<uint8_t> data;  // registry value, file contents, data block, HTTP response body

  bool IsService() const {
    return command == kDemoRegistryRead || command == kDemoRegistryWrite || command == kDemoFileRead ||
           command == kDemoDataBlock || command == kDemoDisplayInit || command == kDemoHttpResult;
  }
};

// Takes a recording file's bytes as they are written; false once it failed.
class DemoFileSink {
 public:
  virtual bool Put(const void* bytes, size_t count) = 0;

 protected:
  ~DemoFileSink() = default;
};

// The whole file: header, named-position block, final count and the stream's bytes.
void WriteDemoFile(const DemoHeader& header, const Buffer& stream, Buffer* out);
// What comes before the stream's bytes, with versionText and finalUpdateCount in place of the
// header's. It allocates nothing, so a crash's signal handler can write a recording with it.
bool WriteDemoFileHead(const DemoHeader& header, const std::string& versionText, uint32_t finalUpdateCount,
                       DemoFileSink* out);

// Bridges a gap of updates before an event with empty events of 15 updates each, then puts the
// event's own 4-bit distance: the start of every event. Bits is anything with PutBits(value, count).
template <typename Bits>
void PutDemoEventGap(Bits* bits, int64_t gap) {
  while (gap > 15) {
    bits->PutBits(15, 4);
    bits->PutBits(0, 1);
    bits->PutBits(kDemoNothing, 5);
    gap -= 15;
  }
  bits->PutBits(static_cast<int>(gap), 4);
}
// Parses a file; on failure false with the text to show. The stored version must equal the running
// one. On success the stream holds the event bytes, ready to read.
bool ReadDemoFile(const uint8_t* bytes, size_t size, const std::string& runningVersion, DemoHeader* header,
                  Buffer* stream, std::string* error);

// Appends events to a stream; a gap of more than 15 updates is bridged with empty events.
class DemoEventWriter {
 public:
  void Write(Buffer* stream, const DemoEvent& event);
  // The update count of the last event written.
  int32_t LastCount() const { return lastCount_; }

 private:
  int32_t lastCount_ = 0;
};

// Reads events back, checking every field against the bits that remain.
class DemoEventReader {
 public:
  enum Result { kEvent, kEnd, kDamaged };
  // The next event other than an empty one; kEnd when the stream is used up (only padding left),
  // kDamaged with the error text when the stream is cut inside an event or holds no valid event.
  Result Next(Buffer* stream, DemoEvent* event, std::string* error);
  void Reset() { count_ = 0; }

 private:
  int64_t count_ = 0;
};

}  // namespace Frost
