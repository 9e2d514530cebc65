// The program's 8-bit character set (Windows code page 1252) to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

// The CP-1252 byte of a Unicode code point, or -1 when the code page has none.
int Cp1252FromCodePoint(uint32_t codePoint);
// The code point of a CP-1252 byte (the five unassigned bytes stand for themselves).
uint32_t CodePointFromCp1252(unsigned char byte);

// UTF-8 of CP-1252 text.
std::string Cp1252ToUtf8(std::string_view text);
// CP-1252 of UTF-8 text; characters the code page lacks and malformed sequences are dropped.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace win
