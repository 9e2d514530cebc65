// The fixed-buffer text of the crash's signal handler.
#include "framework/crash/crash_text.h"

namespace Frost {

// Appends text and numbers to a buffer that belongs to the caller and must outlive the object. Hex
// and Decimal collect digits from the lowest up in a small local array, then send them in reverse
// through Add(text, length), where the room is enforced.
CrashText::CrashText(char* buffer, size_t room) : buffer_(buffer), room_(room) { buffer_[0] = 0; }

CrashText& CrashText::Add(const char* text, size_t length) {
  // The + 1 keeps a byte for the zero: with room 4, "ABCDE" leaves "ABC".
  for (size_t i = 0; i < length && length_ + 1 < room_; ++i) buffer_[length_++] = text[i];
  buffer_[length_] = 0;
  return *this;
}

CrashText& CrashText::Add(const char* text) {
  size_t length = 0;
  if (text != nullptr) {
    while (text[length] != 0) ++length;
  }
  return Add(text, length);
}

// Hex(0x2A, 4) collects A and 2, adds two zeros and gives "002A".
CrashText& CrashText::Hex(uint64_t value, int digits) {
  char reversed[16];
  int count = 0;
  do {
    reversed[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0 && count < 16);
  for (int i = count; i < digits && i < 16; ++i) Add("0", 1);
  while (count > 0) Add(&reversed[--count], 1);
  return *this;
}

CrashText& CrashText::Decimal(int64_t value, int digits) {
  // Negated as unsigned, because -INT64_MIN overflows. The sign does not count as a digit:
  // Decimal(-5, 2) gives "-05".
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (value < 0) Add("-", 1);
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && count < 20);
  for (int i = count; i < digits && i < 20; ++i) Add("0", 1);
  while (count > 0) Add(&reversed[--count], 1);
  return *this;
}

void CopyCrashText(char* out, size_t room, const char* text) {
  CrashText copy(out, room);
  copy.Add(text);
}

}  // namespace Frost
