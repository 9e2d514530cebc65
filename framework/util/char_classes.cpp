// Character classes over bytes.
#include "framework/util/char_classes.h"

// Classifies bytes by fixed ASCII ranges, whatever the locale.
unsigned char ToUpperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool IsSpaceChar(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsLetterChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }

bool HasWildcard(const char* text) {
  // Null counts as text without wildcards.
  if (text == nullptr) return false;
  for (; *text != 0; ++text) {
    if (*text == '*' || *text == '?') return true;
  }
  return false;
}
