// A running input recording handed to the crash reporter from the crash's signal handler: the
// file's head, the stream's whole bytes straight from their storage, and its last byte with the
// closing event's bits appended in a small buffer of its own. Nothing is allocated and the
// recording itself stays untouched.
#include <algorithm>
#include <cstring>

#include "framework/app/app_base.h"
#include "framework/crash/crash_capture.h"

namespace Frost {
namespace {

// Gathers small pieces and sends them to the pipe as chunks.
class PipeSink : public DemoFileSink {
 public:
  explicit PipeSink(CrashPipe* pipe) : pipe_(pipe) {}
  bool Put(const void* bytes, size_t count) override {
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
      if (used_ == sizeof buffer_ && !Flush()) return false;
      const size_t n = std::min(count, sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, at, n);
      used_ += n;
      at += n;
      count -= n;
    }
    return pipe_->ok();
  }
  bool Flush() {
    if (used_ > 0) pipe_->WriteChunk(buffer_, used_);
    used_ = 0;
    return pipe_->ok();
  }

 private:
  CrashPipe* pipe_;
  uint8_t buffer_[4096];
  size_t used_ = 0;
};

// Bits after the stream's last whole byte, least significant first as the buffer writes them.
class TailBits {
 public:
  TailBits(PipeSink* sink, uint8_t partial, int bits) : sink_(sink), byte_(partial), bit_(bits) {}
  void PutBits(int value, int count) {
    for (int i = 0; i < count; ++i) {
      if ((static_cast<uint32_t>(value) >> i) & 1u) byte_ |= static_cast<uint8_t>(1u << bit_);
      if (++bit_ == 8) {
        sink_->Put(&byte_, 1);
        byte_ = 0;
        bit_ = 0;
      }
    }
  }
  void Finish() {
    if (bit_ > 0) sink_->Put(&byte_, 1);
  }

 private:
  PipeSink* sink_;
  uint8_t byte_;
  int bit_;
};

// The stream's storage may be reallocated by the main thread meanwhile: read as it stands.
__attribute__((no_sanitize("address"))) uint8_t ReadByte(const uint8_t* at) {
  return *reinterpret_cast<const volatile uint8_t*>(at);
}

}  // namespace

bool AppBase::WriteDemoFileAtCrash(CrashPipe* pipe) const {
  if (!demoRecording) return false;
  const int64_t bits = demo.stream.BitLength();
  const uint8_t* data = demo.stream.Data();
  const size_t whole = static_cast<size_t>(bits / 8);
  PipeSink sink(pipe);
  if (!WriteDemoFileHead(demo.header, version, static_cast<uint32_t>(std::max(updateCount, 0)), &sink) ||
      !sink.Flush()) {
    return false;
  }
  // The raw write reads the bytes in the kernel, which fails the write rather than the process.
  if (whole > 0) pipe->WriteChunk(data, whole);
  TailBits tail(&sink, bits % 8 != 0 ? ReadByte(data + whole) : 0, static_cast<int>(bits % 8));
  // The closing event, as FinishDemoRecording writes it (none once recording was closed).
  if (!demo.recordingClosed) {
    PutDemoEventGap(&tail, std::max<int64_t>(int64_t{updateCount} - demo.writer.LastCount(), 0));
    tail.PutBits(0, 1);
    tail.PutBits(kDemoNothing, 5);
  }
  tail.Finish();
  return sink.Flush();
}

}  // namespace Frost
