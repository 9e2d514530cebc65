// Character classes over bytes (8-bit text; values 128..255 are no letters, digits or blanks).
#pragma once

unsigned char ToUpperAscii(unsigned char c);
bool IsSpaceChar(unsigned char c);
bool IsLetterChar(unsigned char c);
bool IsDigitChar(unsigned char c);
bool HasWildcard(const char* text);
