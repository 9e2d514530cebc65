// Bit-level writes and reads of Frost::Buffer.
#include "framework/util/buffer.h"

#include <algorithm>

namespace Frost {
namespace {

// Packs values into a byte vector at any bit offset and reads them back. The wider writes and
// reads are built on PutByte and TakeByte, while PutBits and TakeBits go bit by bit. Reading and
// writing keep separate positions, so written data can be read without a rewind. Fields carry no
// type or tag, so a reader must take them in the order and widths in which they were put.
int ClampBitCount(int count) { return std::clamp(count, 0, 32); }

}  // namespace

void Buffer::PadTo(int64_t p) {
  // Rounds down: p = 11 asks for one byte, the one before the byte that holds bit 11.
  size_t needed = static_cast<size_t>(p / 8);
  if (bytes_.size() < needed) bytes_.resize(needed, 0);
}

void Buffer::RaiseBitLength() { bitLength_ = std::max(bitLength_, writePosition_); }

void Buffer::PutByte(uint8_t value) {
  int shift = static_cast<int>(writePosition_ % 8);
  if (shift == 0) {
    PadTo(writePosition_);
    bytes_.push_back(value);
  } else {
    // The low bits fill the top of the current byte, the high bits start a new one.
    PadTo(writePosition_ + 8);
    // At bit 3, the value 0xFF puts 0xF8 into the current byte and 0x07 into the new one.
    bytes_[static_cast<size_t>(writePosition_ / 8)] |= static_cast<uint8_t>(value << shift);
    bytes_.push_back(static_cast<uint8_t>(value >> (8 - shift)));
  }
  writePosition_ += 8;
  RaiseBitLength();
}

void Buffer::PutBits(int value, int count) {
  count = ClampBitCount(count);
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < count; ++i) {
    // On a byte boundary a zero byte is appended first, so that the bits below only need to be
    // ORed in.
    if (writePosition_ % 8 == 0) {
      PadTo(writePosition_);
      bytes_.push_back(0);
    } else {
      PadTo(writePosition_ + 8);
    }
    if ((bits >> i) & 1u) {
      bytes_[static_cast<size_t>(writePosition_ / 8)] |= static_cast<uint8_t>(1u << (writePosition_ % 8));
    }
    ++writePosition_;
  }
  RaiseBitLength();
}

void Buffer::PutFlag(bool value) { PutByte(value ? 1 : 0); }

void Buffer::PutInt16(int16_t value) {
  uint16_t bits = static_cast<uint16_t>(value);
  PutByte(static_cast<uint8_t>(bits & 0xFF));
  PutByte(static_cast<uint8_t>(bits >> 8));
}

void Buffer::PutInt32(int32_t value) {
  // Shifting the unsigned copy keeps sign bits out of the split.
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) PutByte(static_cast<uint8_t>((bits >> (8 * i)) & 0xFF));
}

void Buffer::PutText(const std::string& text) {
  int length = static_cast<int>(std::min(text.size(), static_cast<size_t>(kMaxTextLength)));
  PutInt16(static_cast<int16_t>(length));
  PutRaw(reinterpret_cast<const uint8_t*>(text.data()), length);
}

void Buffer::PutRaw(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) PutByte(bytes[i]);
}

uint8_t Buffer::TakeByte() {
  const int64_t byteCount = static_cast<int64_t>(bytes_.size());
  // An unaligned read spans two bytes: at bit 3 with one byte stored, (3 + 7) / 8 = 1 reaches the
  // count, so 0 is returned.
  if ((readPosition_ + 7) / 8 >= byteCount) return 0;
  size_t at = static_cast<size_t>(readPosition_ / 8);
  int shift = static_cast<int>(readPosition_ % 8);
  uint8_t result = bytes_[at];
  if (shift != 0) {
    result = static_cast<uint8_t>((bytes_[at] >> shift) | (bytes_[at + 1] << (8 - shift)));
  }
  readPosition_ += 8;
  return result;
}

int Buffer::TakeBits(int count, bool signExtend) {
  count = ClampBitCount(count);
  const int64_t byteCount = static_cast<int64_t>(bytes_.size());
  uint32_t result = 0;
  bool anyRead = false;
  bool lastSet = false;
  for (int i = 0; i < count; ++i) {
    // The limit is the stored bytes, not the bit length, so padding bits of a last partial byte
    // can be read as well.
    if (readPosition_ / 8 >= byteCount) break;
    lastSet = (bytes_[static_cast<size_t>(readPosition_ / 8)] >> (readPosition_ % 8)) & 1u;
    anyRead = true;
    ++readPosition_;
    if (lastSet) result |= 1u << i;
  }
  // Bits count..31 take the last bit read; with 32 bits there are none left to fill.
  if (signExtend && anyRead && lastSet && count < 32) result |= ~0u << count;
  return static_cast<int>(result);
}

bool Buffer::TakeFlag() { return TakeByte() != 0; }

int16_t Buffer::TakeInt16() {
  uint16_t low = TakeByte();
  uint16_t high = TakeByte();
  return static_cast<int16_t>(low | (high << 8));
}

int32_t Buffer::TakeInt32() {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(TakeByte()) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string Buffer::TakeText() {
  int length = TakeInt16();
  std::string text;
  if (length <= 0) return text;
  text.resize(static_cast<size_t>(length));
  // The length is kept even when the data runs out; the missing characters become zero bytes.
  for (char& c : text) c = static_cast<char>(TakeByte());
  return text;
}

void Buffer::TakeRaw(uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = TakeByte();
}

void Buffer::Assign(const uint8_t* bytes, int count) {
  // The bytes pointer is not touched for a count of 0 or less.
  if (count <= 0) {
    bytes_.clear();
    bitLength_ = 0;
    return;
  }
  bytes_.assign(bytes, bytes + count);
  bitLength_ = static_cast<int64_t>(count) * 8;
}

void Buffer::Reset() {
  bytes_.clear();
  bitLength_ = 0;
  readPosition_ = 0;
  writePosition_ = 0;
}

}  // namespace Frost
