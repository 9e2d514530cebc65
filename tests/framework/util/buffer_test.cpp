/*
 * Checks a buffer that packs values bit by bit, low bit first, and reads them back in the order
 * they were written. Put calls advance a write position and Take calls a separate read position,
 * both counted in bits, so a value may start in the middle of a byte. Most tests write a few
 * values, look at the raw bytes or positions, then read back with the matching Take calls. The
 * order and widths must match because the bytes carry no type marks. Reset empties the buffer for
 * another round, while RewindRead only takes reading back to the start.
 */
#include "framework/util/buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The copy takes whole bytes, so a last byte that is only partly written is included with its
// unused high bits.
std::vector<uint8_t> BytesOf(const Frost::Buffer& buffer) {
  return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.ByteLength());
}

TEST(BufferTest, ByteAfterThreeBits) {
  Frost::Buffer buffer;
  buffer.PutBits(0, 3);
  // The byte lands at bit 3: 0xFF << 3 is 0x7F8, stored as 0xF8 and then 0x07.
  buffer.PutByte(0xFF);
  EXPECT_EQ(BytesOf(buffer), (std::vector<uint8_t>{0xF8, 0x07}));
  EXPECT_EQ(buffer.BitLength(), 11);
  EXPECT_EQ(buffer.TakeBits(3, false), 0);
  EXPECT_EQ(buffer.TakeByte(), 0xFF);
  EXPECT_EQ(buffer.ReadPosition(), 11);
  // Exhaustion is judged by the 11 bits written, not by the 16 bits that the two bytes could hold.
  EXPECT_TRUE(buffer.IsExhausted());
}

TEST(BufferTest, LittleEndianValuesTextsAndFlags) {
  Frost::Buffer buffer;
  // 258 is 0x0102, so the low byte 0x02 comes first.
  buffer.PutInt32(258);
  EXPECT_EQ(BytesOf(buffer), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x00}));

  buffer.Reset();
  EXPECT_EQ(buffer.ByteLength(), 0);
  EXPECT_EQ(buffer.WritePosition(), 0);
  // A text is a 16-bit length followed by its characters without a terminator, and a flag fills a
  // whole byte. The five letters, two flags and one 16-bit value make 2 + 5 + 2 + 2 = 11 bytes.
  buffer.PutText("hello");
  buffer.PutFlag(true);
  buffer.PutFlag(false);
  buffer.PutInt16(-2);
  EXPECT_EQ(BytesOf(buffer),
            (std::vector<uint8_t>{0x05, 0x00, 'h', 'e', 'l', 'l', 'o', 0x01, 0x00, 0xFE, 0xFF}));
  EXPECT_EQ(buffer.TakeText(), "hello");
  EXPECT_TRUE(buffer.TakeFlag());
  EXPECT_FALSE(buffer.TakeFlag());
  EXPECT_EQ(buffer.TakeInt16(), -2);
  EXPECT_TRUE(buffer.IsExhausted());
}

TEST(BufferTest, ReadingPastTheEndYieldsZerosWithoutMoving) {
  Frost::Buffer buffer;
  buffer.PutByte(0xAB);
  EXPECT_EQ(buffer.TakeBits(1, false), 1);
  EXPECT_EQ(buffer.TakeByte(), 0);  // needs a second byte that is not there
  EXPECT_EQ(buffer.ReadPosition(), 1);
  // With only 7 bits left, neither the integer nor the text's length field fits, so both reads
  // fail with the position still at 1.
  EXPECT_EQ(buffer.TakeInt32(), 0);
  EXPECT_EQ(buffer.TakeText(), "");
  EXPECT_EQ(buffer.ReadPosition(), 1);
  // TakeBits returns what it read before the end.
  EXPECT_EQ(buffer.TakeBits(16, false), 0xAB >> 1);
  EXPECT_EQ(buffer.ReadPosition(), 8);
  // The array starts non-zero so that the zeros found afterwards must have been written by
  // TakeRaw.
  uint8_t raw[3] = {9, 9, 9};
  buffer.TakeRaw(raw, 3);
  EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
}

TEST(BufferTest, SignExtension) {
  Frost::Buffer buffer;
  buffer.PutBits(0b1101, 4);  // 1, 0, 1, 1 from the low bit
  // The highest of the four bits is set, so 13 reads as 13 - 16 = -3.
  EXPECT_EQ(buffer.TakeBits(4, true), -3);
  buffer.RewindRead();
  EXPECT_EQ(buffer.TakeBits(4, false), 13);
  buffer.Reset();
  // Reading stops at the byte count; the extension still starts at the requested count.
  buffer.PutByte(0x80);
  // Bits 0 to 7 hold 0x80, bits 8 to 15 stay zero and bits 16 to 31 become ones, although bit 15
  // itself is zero.
  EXPECT_EQ(static_cast<uint32_t>(buffer.TakeBits(16, true)), 0xFFFF0080u);
  buffer.Reset();
  buffer.PutBits(-1, 32);
  EXPECT_EQ(buffer.TakeBits(32, true), -1);
  buffer.RewindRead();
  // At the full width no bits are left to extend, and 32 ones in an int are -1 with or without the
  // sign flag.
  EXPECT_EQ(buffer.TakeBits(32, false), -1);
}

TEST(BufferTest, BitCountsAreKeptWithinZeroToThirtyTwo) {
  Frost::Buffer buffer;
  buffer.PutBits(0x7, 0);
  buffer.PutBits(0x7, -5);
  EXPECT_EQ(buffer.WritePosition(), 0);
  EXPECT_EQ(buffer.ByteLength(), 0);
  // A count above 32 is cut to 32, so the write position moves by 32 and not by 40.
  buffer.PutBits(-1, 40);
  EXPECT_EQ(buffer.WritePosition(), 32);
  EXPECT_EQ(buffer.TakeBits(-3, true), 0);
  EXPECT_EQ(buffer.ReadPosition(), 0);
  EXPECT_EQ(buffer.TakeBits(33, true), -1);
  EXPECT_EQ(buffer.ReadPosition(), 32);
}

// The length field is consumed even when it gives no text, so the position stops at 16 and the
// next field stays readable.
TEST(BufferTest, TextLengthsOfZeroOrBelowReadAsEmpty) {
  for (int16_t length : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    Frost::Buffer buffer;
    buffer.PutInt16(length);
    buffer.PutByte('x');
    EXPECT_EQ(buffer.TakeText(), "");
    EXPECT_EQ(buffer.ReadPosition(), 16);
    EXPECT_EQ(buffer.TakeByte(), 'x');
  }
}

TEST(BufferTest, LongTextIsCutToWhatItsLengthCanSay) {
  std::string longest(Frost::Buffer::kMaxTextLength, 'L');
  // Held in 16 signed bits, 40000 would turn into 40000 - 65536 = -25536, which reads as an empty
  // text and would leave the letters to be taken for the next fields.
  std::string tooLong(40000, 'T');
  Frost::Buffer buffer;
  buffer.PutText(longest);
  buffer.PutText(tooLong);
  buffer.PutInt32(0x12345678);
  EXPECT_EQ(buffer.TakeText(), longest);
  EXPECT_EQ(buffer.TakeText(), std::string(Frost::Buffer::kMaxTextLength, 'T'));
  EXPECT_EQ(buffer.TakeInt32(), 0x12345678);  // the fields after the text still line up
  EXPECT_TRUE(buffer.IsExhausted());
}

TEST(BufferTest, AssignKeepsPositions) {
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Frost::Buffer buffer;
  buffer.Assign(bytes, 10);
  EXPECT_EQ(buffer.ByteLength(), 10);
  EXPECT_EQ(buffer.ReadPosition(), 0);
  // Ten bytes are 80 bits, so one bit is still unread after 79 single-bit reads.
  for (int i = 0; i < 79; ++i) buffer.TakeBits(1, false);
  EXPECT_FALSE(buffer.IsExhausted());
  buffer.TakeBits(1, false);
  EXPECT_TRUE(buffer.IsExhausted());
  buffer.RewindRead();
  uint8_t copy[10] = {};
  buffer.TakeRaw(copy, 10);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 10), std::vector<uint8_t>(bytes, bytes + 10));
}

TEST(BufferTest, WritingAfterAShorterAssignLandsAtTheWritePosition) {
  for (int start : {96, 100}) {  // on and off a byte boundary
    Frost::Buffer buffer;
    for (int written = 0; written < start; written += 4) buffer.PutBits(0, 4);
    const uint8_t two[2] = {0x11, 0x22};
    // Assign shrinks the content to two bytes but leaves the write position at 96 or 100, so the
    // next write has to extend the storage again.
    buffer.Assign(two, 2);
    buffer.PutByte(0xFF);
    buffer.PutBits(0b101, 3);
    EXPECT_EQ(buffer.WritePosition(), start + 11);
    std::vector<uint8_t> bytes = BytesOf(buffer);
    // Rounded up to whole bytes, both starts give 14: (96 + 18) / 8 and (100 + 18) / 8.
    ASSERT_EQ(bytes.size(), static_cast<size_t>((start + 11 + 7) / 8)) << start;
    EXPECT_EQ(bytes[0], 0x11);
    // The bits between the two assigned bytes and the start must be readable too, since a read
    // that did not move would keep the loop below from ending.
    buffer.RewindRead();
    while (buffer.ReadPosition() < start) buffer.TakeBits(1, false);
    EXPECT_EQ(buffer.TakeByte(), 0xFF) << start;
    EXPECT_EQ(buffer.TakeBits(3, false), 0b101) << start;
  }
}

TEST(BufferTest, SeededRoundTripOfMixedWidths) {
  enum class Kind { kBits, kByte, kInt16, kInt32, kFlag, kText };
  // The count is used by kBits alone and the text by kText alone. The 64-bit value holds the
  // numbers of the other kinds without narrowing.
  struct Item {
    Kind kind;
    int count;
    int64_t value;
    std::string text;
  };
  // The fixed seed gives the same items on every run, so a failing index can be reproduced.
  std::mt19937 random(20240611u);
  std::vector<Item> items;
  Frost::Buffer buffer;
  buffer.PutBits(1, 3);  // start at an odd bit offset
  for (int i = 0; i < 2000; ++i) {
    Item item{static_cast<Kind>(random() % 6), 0, 0, {}};
    switch (item.kind) {
      case Kind::kBits:
        // The remainder runs from 0 to 32, which covers both the empty write and the full width.
        item.count = static_cast<int>(random() % 33);
        item.value = static_cast<int32_t>(random());
        buffer.PutBits(static_cast<int>(item.value), item.count);
        break;
      case Kind::kByte:
        item.value = random() & 0xFF;
        buffer.PutByte(static_cast<uint8_t>(item.value));
        break;
      case Kind::kInt16:
        item.value = static_cast<int16_t>(random());
        buffer.PutInt16(static_cast<int16_t>(item.value));
        break;
      case Kind::kInt32:
        item.value = static_cast<int32_t>(random());
        buffer.PutInt32(static_cast<int32_t>(item.value));
        break;
      case Kind::kFlag:
        item.value = random() & 1;
        buffer.PutFlag(item.value != 0);
        break;
      case Kind::kText:
        item.text.resize(random() % 12);
        // The characters can be any byte, zero included, so the text has to be rebuilt from its
        // stored length.
        for (char& c : item.text) c = static_cast<char>(random());
        buffer.PutText(item.text);
        break;
    }
    items.push_back(item);
  }
  EXPECT_EQ(buffer.BitLength(), buffer.WritePosition());
  EXPECT_EQ(buffer.TakeBits(3, false), 1);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.kind) {
      case Kind::kBits: {
        // Shifting a 32-bit value by 32 is undefined, so the full width gets its mask separately.
        // A count of 5 gives 32 - 1 = 31.
        uint32_t mask = item.count == 32 ? ~0u : (1u << item.count) - 1u;
        uint32_t expected = static_cast<uint32_t>(item.value) & mask;
        // PutBits was given the whole random value, so only its low bits are expected back. The
        // assertions stop at the first mismatch, because the reads after it may be out of step.
        ASSERT_EQ(static_cast<uint32_t>(buffer.TakeBits(item.count, false)), expected) << i;
        break;
      }
      case Kind::kByte:
        ASSERT_EQ(buffer.TakeByte(), item.value) << i;
        break;
      case Kind::kInt16:
        ASSERT_EQ(buffer.TakeInt16(), item.value) << i;
        break;
      case Kind::kInt32:
        ASSERT_EQ(buffer.TakeInt32(), item.value) << i;
        break;
      case Kind::kFlag:
        ASSERT_EQ(buffer.TakeFlag(), item.value != 0) << i;
        break;
      case Kind::kText:
        ASSERT_EQ(buffer.TakeText(), item.text) << i;
        break;
    }
  }
  EXPECT_TRUE(buffer.IsExhausted());
}

}  // namespace
