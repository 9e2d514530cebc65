// The byte buffer read and written by a script: the first half of the input is assigned as the
// buffer's bytes, the second half is a list of operations, one byte each with its argument after.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/util/buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t half = size / 2;
  Frost::Buffer buffer;
  buffer.Assign(data, static_cast<int>(half));
  uint8_t raw[300];
  for (size_t i = half; i < size; ++i) {
    const uint8_t op = data[i];
    const uint8_t arg = i + 1 < size ? data[i + 1] : 0;
    switch (op % 16) {
      case 0: buffer.TakeByte(); break;
      case 1: buffer.TakeBits(arg % 40 - 4, (arg & 0x80) != 0); ++i; break;
      case 2: buffer.TakeFlag(); break;
      case 3: buffer.TakeInt16(); break;
      case 4: buffer.TakeInt32(); break;
      case 5: buffer.TakeText(); break;
      case 6: buffer.TakeRaw(raw, arg); ++i; break;
      case 7: buffer.PutByte(arg); ++i; break;
      case 8: buffer.PutBits(static_cast<int>(arg * 0x01010101u), arg % 40 - 4); ++i; break;
      case 9: buffer.PutFlag(arg & 1); ++i; break;
      case 10: buffer.PutInt16(static_cast<int16_t>(arg * 257)); ++i; break;
      case 11: buffer.PutInt32(static_cast<int32_t>(arg * 0x01010101u)); ++i; break;
      case 12: buffer.PutText(std::string(arg, 'x')); ++i; break;
      case 13: buffer.PutRaw(data, static_cast<int>(arg < half ? arg : half)); ++i; break;
      case 14: buffer.RewindRead(); break;
      default: buffer.Assign(data + half / 2, static_cast<int>(half - half / 2)); break;
    }
    if (buffer.ByteLength() < 0 || buffer.ReadPosition() < 0) std::abort();
  }
  // Reads past the end yield zeros without moving, so the rest is read while the position moves.
  for (int64_t at = -1; !buffer.IsExhausted() && buffer.ReadPosition() != at;) {
    at = buffer.ReadPosition();
    buffer.TakeText();
  }
  return 0;
}
