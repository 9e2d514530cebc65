// Writing and reading input recordings. The header is read through a bounded cursor; the stream
// through the buffer's bit reads, after checking that the bits are there.
#include "framework/app/demo_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Frost {

namespace {

// The one refusal text for every structural failure in ReadDemoFile; a version mismatch gets a
// text of its own.
constexpr const char* kInvalidFile = "Invalid demo file.";

// Little-endian reads that refuse to run past the end.
class ByteCursor {
 public:
  // position_ never exceeds size_: each read checks Remaining() first and Skip is clamped, so the
  // subtraction in Remaining() cannot wrap around.
  ByteCursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  size_t Remaining() const { return size_ - position_; }
  size_t Position() const { return position_; }
  bool U16(uint32_t* out) { return Little(2, out); }
  bool U32(uint32_t* out) { return Little(4, out); }
  // The count is compared with what remains instead of being added to position_, so a huge count
  // cannot overflow the check. On failure neither the cursor nor *out changes.
  bool Bytes(size_t count, std::string* out) {
    if (count > Remaining()) return false;
    out->assign(reinterpret_cast<const char*>(bytes_ + position_), count);
    position_ += count;
    return true;
  }
  const uint8_t* Here() const { return bytes_ + position_; }
  void Skip(size_t count) { position_ += std::min(count, Remaining()); }

 private:
  // The first byte is the lowest: 78 EF BE 42 gives 0x42BEEF78. Each byte is widened to uint32_t
  // before the shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
  // Either all bytes are consumed or none.
  bool Little(int count, uint32_t* out) {
    if (Remaining() < static_cast<size_t>(count)) return false;
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(bytes_[position_ + i]) << (8 * i);
    position_ += static_cast<size_t>(count);
    *out = v;
    return true;
  }
  const uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
};

// The named-position block: int32 count, then {16-bit length, name, int32 update count}, filling
// the block exactly.
bool ReadMarkers(const uint8_t* bytes, size_t size, std::vector<DemoMarker>* markers) {
  // This cursor sees only the block, so a damaged name length cannot run on into the final count
  // or the events.
  ByteCursor cursor(bytes, size);
  uint32_t count = 0;
  if (!cursor.U32(&count) || static_cast<int32_t>(count) < 0) return false;
  // Every entry takes at least 6 bytes: a count larger than that can hold is damage.
  if (count > cursor.Remaining() / 6) return false;
  // A failure further down leaves the entries read so far in *markers, so the list means something
  // only when the result is true.
  markers->clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    DemoMarker marker;
    uint32_t updates = 0;
    // The 16-bit length is taken as signed: 0x8000 and above count as negative and are refused,
    // which leaves names of 0 to 32767 bytes.
    if (!cursor.U16(&length) || static_cast<int16_t>(length) < 0 || !cursor.Bytes(length, &marker.name) ||
        !cursor.U32(&updates)) {
      return false;
    }
    marker.updateCount = static_cast<int32_t>(updates);
    markers->push_back(std::move(marker));
  }
  // Bytes left over mean that the count and the block length disagree, which is treated as damage.
  return cursor.Remaining() == 0;
}

}  // namespace

void WriteDemoFile(const DemoHeader& header, const Buffer& stream, Buffer* out) {
  // Adapts the buffer to the sink interface, so that the layout of the head exists only in
  // WriteDemoFileHead. Put cannot report failure here, which is why the result of that call is not
  // looked at.
  class BufferSink : public DemoFileSink {
   public:
    explicit BufferSink(Buffer* buffer) : buffer_(buffer) {}
    bool Put(const void* bytes, size_t count) override {
      buffer_->PutRaw(static_cast<const uint8_t*>(bytes), static_cast<int>(count));
      return true;
    }

   private:
    Buffer* buffer_;
  } sink(out);
  // `out` is reset and given the head before `stream` is read, so the two must be different
  // buffers.
  out->Reset();
  WriteDemoFileHead(header, header.versionText, header.finalUpdateCount, &sink);
  out->PutRaw(stream.Data(), stream.ByteLength());
}

bool WriteDemoFileHead(const DemoHeader& header, const std::string& versionText, uint32_t finalUpdateCount,
                       DemoFileSink* out) {
  // Bytes are split off by shifts into small stack arrays: the file is little-endian on any host,
  // as ByteCursor expects, and nothing is allocated.
  auto u16 = [out](uint32_t v) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return out->Put(bytes, 2);
  };
  auto u32 = [out](uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    return out->Put(bytes, 4);
  };
  auto textLength = [](const std::string& text, size_t most) { return std::min(text.size(), most); };
  const size_t version = textLength(versionText, kDemoMaxVersionText);
  // The named-position block: int32 count, then {16-bit length, name, int32 update count}.
  size_t block = 4;
  // The block length precedes the block, so it is summed up first. One marker with a four-letter
  // name gives 4 + 2 + 4 + 4 = 14. The names must be cut here exactly as in the writing loop
  // below, or ReadMarkers would find the block too short or too long.
  for (const DemoMarker& marker : header.markers) {
    block += 2 + textLength(marker.name, static_cast<size_t>(Buffer::kMaxTextLength)) + 4;
  }
  // The order of the && chain is the order of the fields in the file. The first Put that fails
  // stops it, and `ok` then keeps the later fields from being written.
  bool ok = u32(kDemoMagic) && u32(kDemoVersion) && u32(header.seed) && u16(static_cast<uint32_t>(version)) &&
            out->Put(versionText.data(), version) && u32(static_cast<uint32_t>(block)) &&
            u32(static_cast<uint32_t>(header.markers.size()));
  for (const DemoMarker& marker : header.markers) {
    const size_t length = textLength(marker.name, static_cast<size_t>(Buffer::kMaxTextLength));
    ok = ok && u16(static_cast<uint32_t>(length)) && out->Put(marker.name.data(), length) &&
         u32(static_cast<uint32_t>(marker.updateCount));
  }
  return ok && u32(finalUpdateCount);
}

bool ReadDemoFile(const uint8_t* bytes, size_t size, const std::string& runningVersion, DemoHeader* header,
                  Buffer* stream, std::string* error) {
  // The header is filled in as the parse goes on, so after a refusal it can hold values of the
  // refused file.
  ByteCursor cursor(bytes, size);
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t textLength = 0;
  std::string text;
  if (!cursor.U32(&magic) || magic != kDemoMagic || !cursor.U32(&version) || version == 0 ||
      version > kDemoVersion || !cursor.U32(&header->seed) || !cursor.U16(&textLength) ||
      !cursor.Bytes(textLength, &text)) {
    *error = kInvalidFile;
    return false;
  }
  // The stored length can be up to 65535, but the writer keeps at most kDemoMaxVersionText bytes.
  // The cut also bounds the refusal text built from it.
  header->versionText = text.substr(0, kDemoMaxVersionText);
  if (header->versionText != runningVersion) {
    *error = "This demo file appears to be for '" + header->versionText + "'";
    return false;
  }
  // Cleared even for version 1, which has no markers, so that none from an earlier read remain.
  header->markers.clear();
  if (version > 1) {
    uint32_t blockLength = 0;
    // The block must be strictly shorter than the rest, since the final count follows it. Testing
    // this first keeps ReadMarkers inside the file's bytes.
    if (!cursor.U32(&blockLength) || blockLength >= cursor.Remaining() ||
        !ReadMarkers(cursor.Here(), blockLength, &header->markers)) {
      *error = kInvalidFile;
      return false;
    }
    // ReadMarkers worked with its own cursor, so this one still stands at the start of the block.
    cursor.Skip(blockLength);
  }
  // The final count and at least one byte of events.
  if (cursor.Remaining() < 5 || cursor.Remaining() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    *error = kInvalidFile;
    return false;
  }
  // Cannot fail: at least 5 bytes were found to remain.
  cursor.U32(&header->finalUpdateCount);
  // Events carry their update counts as int32_t, so a larger final count could never be reached.
  if (header->finalUpdateCount > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    *error = kInvalidFile;
    return false;
  }
  // The stream is first touched here, after the last check, so a refused file leaves the caller's
  // stream as it was.
  stream->Reset();
  stream->Assign(cursor.Here(), static_cast<int>(cursor.Remaining()));
  stream->RewindRead();
  return true;
}

// ---- Event stream -------------------------------------------------------------------------

namespace {

// Nothing is aligned to a byte: the data starts at whatever bit the stream has reached. Three
// bytes take 32 + 24 = 56 bits. BitSource::Bytes is the counterpart.
void PutBytes(Buffer* stream, const std::vector<uint8_t>& data) {
  stream->PutBits(static_cast<int>(data.size()), 32);
  for (uint8_t b : data) stream->PutBits(b, 8);
}

}  // namespace

void DemoEventWriter::Write(Buffer* stream, const DemoEvent& event) {
  // Widened to 64 bits so the subtraction cannot overflow. From 100 to 137 the gap is 37: two
  // empty events of 15, then a distance of 7. An event older than the last one gets distance 0 and
  // is read back at the last count.
  PutDemoEventGap(stream, std::max<int64_t>(int64_t{event.updateCount} - lastCount_, 0));
  // Never moves backwards, which keeps it equal to the sum the reader builds from the distances.
  lastCount_ = std::max(lastCount_, event.updateCount);
  // Mouse codes 100 and 101 do not fit the 5-bit command field, so a leading 1 bit marks them and
  // a second bit tells button from move. A relative move takes 18 bits in all, and its offsets are
  // read back signed, so they must lie in -32 to 31.
  if (event.command == kDemoRelativeMove || event.command == kDemoButton) {
    stream->PutBits(1, 1);
    if (event.command == kDemoRelativeMove) {
      stream->PutBits(0, 1);
      stream->PutBits(event.x, 6);
      stream->PutBits(event.y, 6);
    } else {
      stream->PutBits(1, 1);
      stream->PutBits(event.flag ? 1 : 0, 1);
      stream->PutBits(event.value, 3);
    }
    return;
  }
  stream->PutBits(0, 1);
  stream->PutBits(event.command, 5);
  switch (event.command) {
    case kDemoAbsoluteMove:
      // Read back signed, so positions from -2048 to 2047 survive.
      stream->PutBits(event.x, 12);
      stream->PutBits(event.y, 12);
      break;
    case kDemoActivation:
    case kDemoMinimized:
    case kDemoRegistryWrite:
      stream->PutBits(event.flag ? 1 : 0, 1);
      break;
    case kDemoKeyDown:
    case kDemoKeyUp:
    case kDemoChar:
    case kDemoWheel:
      // The same 8 bits are read back unsigned for keys and characters, but signed for the wheel,
      // which therefore holds -128 to 127.
      stream->PutBits(event.value, 8);
      break;
    case kDemoRegistryRead:
      stream->PutBits(event.flag ? 1 : 0, 1);
      // Type and data exist only when the flag is set; the reader tests the same flag to know
      // whether they follow.
      if (event.flag) {
        stream->PutBits(event.value, 32);
        PutBytes(stream, event.data);
      }
      break;
    case kDemoFileRead:
      stream->PutBits(event.flag ? 1 : 0, 1);
      if (event.flag) PutBytes(stream, event.data);
      break;
    case kDemoDataBlock:
      PutBytes(stream, event.data);
      break;
    case kDemoHttpResult:
      stream->PutBits(event.value, 32);
      stream->PutBits(event.result, 8);
      PutBytes(stream, event.data);
      break;
    case kDemoDisplayInit:
      stream->PutBits(event.flag ? 1 : 0, 1);
      stream->PutBits(event.value, 8);
      break;
    // Close, mouse entered, mouse left and loading handed over consist of their code alone.
    default:
      break;
  }
}

namespace {

// Bit reads that fail instead of reading past the end.
class BitSource {
 public:
  explicit BitSource(Buffer* stream) : stream_(stream) {}
  int64_t Remaining() const { return stream_->BitLength() - stream_->ReadPosition(); }
  // With signExtend the top bit taken is the sign: six 1 bits give -1 instead of 63. When too few
  // bits remain, *out is left alone.
  bool Take(int count, int32_t* out, bool signExtend = false) {
    if (Remaining() < count) return false;
    *out = stream_->TakeBits(count, signExtend);
    return true;
  }
  bool Flag(bool* out) {
    int32_t v = 0;
    if (!Take(1, &v)) return false;
    *out = v != 0;
    return true;
  }
  // A 32-bit length and that many bytes, the length bounded by what remains.
  bool Bytes(std::vector<uint8_t>* out) {
    int32_t length = 0;
    // The product is formed in 64 bits: a length of 536870912 times 8 would wrap to 0 in 32 bits
    // and pass. The check comes before the resize, so a damaged length cannot cause a huge
    // allocation, and the loop below needs no checks of its own.
    if (!Take(32, &length) || length < 0 || int64_t{length} * 8 > Remaining()) return false;
    out->resize(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) (*out)[static_cast<size_t>(i)] = static_cast<uint8_t>(stream_->TakeBits(8, false));
    return true;
  }

 private:
  Buffer* stream_;
};

// The shortest event: delta, kind and a 5-bit command (a button event also takes 10 bits).
constexpr int kShortestEventBits = 10;

}  // namespace

// Distances are relative, so a stream must be read from its start in order, with Reset() before it
// is read again. After kDamaged, count_ and the read position have already moved on, so reading
// cannot usefully resume.
DemoEventReader::Result DemoEventReader::Next(Buffer* stream, DemoEvent* event, std::string* error) {
  BitSource bits(stream);
  const char* truncated = "The demo file ends inside an event.";
  for (;;) {
    // What is left after the last event is the padding of its last byte.
    if (bits.Remaining() < kShortestEventBits) return kEnd;
    int32_t delta = 0;
    int32_t mouse = 0;
    // These results can be ignored, as at least 10 bits were found to remain.
    bits.Take(4, &delta);
    bits.Take(1, &mouse);
    // count_ has 64 bits so that a sum past the int32_t range is noticed below before it is
    // narrowed.
    count_ += delta;
    if (count_ > std::numeric_limits<int32_t>::max()) {
      *error = "The demo file's update counts overflow.";
      return kDamaged;
    }
    *event = DemoEvent();
    event->updateCount = static_cast<int32_t>(count_);
    if (mouse != 0) {
      int32_t button = 0;
      // The comma expression stores the error text and then returns kDamaged.
      if (!bits.Take(1, &button)) return *error = truncated, kDamaged;
      if (button == 0) {
        event->command = kDemoRelativeMove;
        if (!bits.Take(6, &event->x, true) || !bits.Take(6, &event->y, true)) return *error = truncated, kDamaged;
      } else {
        event->command = kDemoButton;
        if (!bits.Flag(&event->flag) || !bits.Take(3, &event->value, true)) return *error = truncated, kDamaged;
        const int code = event->value;
        // Three signed bits span -4 to 3. Accepted are -2, -1, 1, 2 and 3, with 2 and -2 only when
        // the flag says the button went down.
        if (code == 0 || code == -3 || code == -4 || (!event->flag && (code == 2 || code == -2))) {
          *error = "The demo file holds an invalid mouse button.";
          return kDamaged;
        }
      }
      return kEvent;
    }
    int32_t command = 0;
    if (!bits.Take(5, &command)) return *error = truncated, kDamaged;
    event->command = command;
    bool ok = true;
    switch (command) {
      case kDemoNothing:
        // The empty event is dropped but its distance stays in count_: distances of 15, 15 and 7
        // place the next real event 37 updates on.
        continue;
      case kDemoAbsoluteMove:
        ok = bits.Take(12, &event->x, true) && bits.Take(12, &event->y, true);
        break;
      case kDemoActivation:
      case kDemoMinimized:
      case kDemoRegistryWrite:
        ok = bits.Flag(&event->flag);
        break;
      case kDemoKeyDown:
      case kDemoKeyUp:
      case kDemoChar:
        ok = bits.Take(8, &event->value);
        break;
      case kDemoWheel:
        ok = bits.Take(8, &event->value, true);
        break;
      case kDemoClose:
      case kDemoMouseEntered:
      case kDemoMouseLeft:
      case kDemoLoadingHandedOver:
        break;
      case kDemoRegistryRead:
        // The && and || chain reads the fields in the order they were written and stops at the
        // first that is short; `ok` carries that to the common check after the switch.
        ok = bits.Flag(&event->flag) && (!event->flag || (bits.Take(32, &event->value) && bits.Bytes(&event->data)));
        break;
      case kDemoFileRead:
        ok = bits.Flag(&event->flag) && (!event->flag || bits.Bytes(&event->data));
        break;
      case kDemoDataBlock:
        ok = bits.Bytes(&event->data);
        break;
      case kDemoHttpResult:
        ok = bits.Take(32, &event->value) && bits.Take(8, &event->result) && bits.Bytes(&event->data);
        break;
      case kDemoDisplayInit:
        ok = bits.Flag(&event->flag) && bits.Take(8, &event->value);
        break;
      // Unassigned codes such as 10 end the reading, because without knowing the payload's length
      // the next event cannot be located.
      default:
        *error = "The demo file holds an unknown event.";
        return kDamaged;
    }
    if (!ok) {
      *error = "The demo file holds an event longer than the file.";
      return kDamaged;
    }
    return kEvent;
  }
}

}  // namespace Frost
