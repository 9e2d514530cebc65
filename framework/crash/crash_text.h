// Text built in a fixed buffer by code that runs in a crash's signal handler: no allocation, no
// lock, no stdio. What does not fit is dropped; the text always stays terminated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Frost {

class CrashText {
 public:
  // room counts the terminating zero and is at least 1.
  CrashText(char* buffer, size_t room);

  CrashText& Add(const char* text);
  CrashText& Add(const char* text, size_t length);
  // Upper-case hexadecimal of at least `digits` digits, zero-padded.
  CrashText& Hex(uint64_t value, int digits = 1);
  // Decimal of at least `digits` digits, zero-padded.
  CrashText& Decimal(int64_t value, int digits = 1);

  size_t Length() const { return length_; }

 private:
  char* buffer_;
  size_t room_;
  size_t length_ = 0;
};

// Copies text (null counts as empty) into out, cut to room - 1 characters and terminated.
void CopyCrashText(char* out, size_t room, const char* text);

}  // namespace Frost
