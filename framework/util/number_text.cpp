// Numbers as text: digit groups.
#include "framework/util/number_text.h"

#include <cstdint>
#include <string>

namespace {

std::string numberText;

}  // namespace

const char* FormatIntGrouped(const char* prefix, int n) {
  numberText.assign(prefix != nullptr ? prefix : "");
  // Widen first, so that the most negative int has a magnitude.
  int64_t value = n;
  if (value < 0) {
    numberText += '-';
    value = -value;
  }
  if (value == 0) {
    numberText += '0';
    return numberText.c_str();
  }
  char digits[32];
  int length = 0;
  int count = 0;
  while (value > 0) {
    if (count > 0 && count % 3 == 0) digits[length++] = ',';
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
    ++count;
  }
  while (length > 0) numberText += digits[--length];
  return numberText.c_str();
}
