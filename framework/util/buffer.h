// Growable byte sequence written and read by bits: bit p lives in byte p / 8 at bit p % 8, values
// go least-significant bit first and multi-byte values little-endian. This encoding is the byte
// layout of input recordings and of the crash report's attachment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Frost {

class Buffer {
 public:
  // Longest text that PutText stores: its 16-bit length is read back as signed.
  static constexpr int kMaxTextLength = 32767;

  Buffer() = default;
  virtual ~Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Writing appends at the write position and raises the bit length to it.
  void PutByte(uint8_t value);
  // The low count bits of value; count is kept within 0..32.
  void PutBits(int value, int count);
  void PutFlag(bool value);  // a whole byte, 1 or 0
  void PutInt16(int16_t value);
  void PutInt32(int32_t value);
  // A 16-bit length and that many bytes; a text over kMaxTextLength bytes is cut to it.
  void PutText(const std::string& text);
  void PutRaw(const uint8_t* bytes, int count);

  // Reading past the end yields zeros: TakeByte returns 0 without moving when fewer than the bytes
  // it needs are stored, and TakeBits returns the bits read so far.
  uint8_t TakeByte();
  // count (kept within 0..32) bits; with signExtend, a set last bit fills bits count..31.
  int TakeBits(int count, bool signExtend);
  bool TakeFlag();
  int16_t TakeInt16();
  int32_t TakeInt32();
  // A signed 16-bit length and that many bytes; empty for a length of 0 or less.
  std::string TakeText();
  void TakeRaw(uint8_t* bytes, int count);

  // The bytes become a copy of count bytes; bit length 8 x count; positions stay as they were.
  void Assign(const uint8_t* bytes, int count);
  void Reset();
  void RewindRead() { readPosition_ = 0; }

  int ByteLength() const { return static_cast<int>((bitLength_ + 7) / 8); }
  bool IsExhausted() const { return readPosition_ >= bitLength_; }
  const uint8_t* Data() const { return bytes_.data(); }

  // Positions and length in bits.
  int64_t BitLength() const { return bitLength_; }
  int64_t ReadPosition() const { return readPosition_; }
  int64_t WritePosition() const { return writePosition_; }

 private:
  // Makes sure the bytes before the one that holds bit position p exist. Writes append, so this
  // only pads when an Assign left the storage shorter than the write position.
  void PadTo(int64_t p);
  void RaiseBitLength();

  std::vector<uint8_t> bytes_;
  // Counted in 64 bits so that a buffer past 256 MiB cannot overflow them.
  int64_t bitLength_ = 0;
  int64_t readPosition_ = 0;
  int64_t writePosition_ = 0;
};

}  // namespace Frost
