// Framework string helpers: printf-style formatting, strict number parsing, case conversion,
// trimming and case-insensitive search over 8-bit text. None of them changes its argument.
#pragma once

#include <cstdarg>
#include <string>

// Formatted text of any length up to kFormatStringLimit characters; a longer result is cut there.
// Never pass outside text as the format: use "%s".
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same over an already started argument list, which is left unconsumed (each attempt works on
// its own copy).
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Longest text that FormatString returns.
inline constexpr int kFormatStringLimit = 1310720;

// Decimal, or hexadecimal with "0x"/"0X" (the 'x' only as the second character); an optional
// leading '-'; no '+', no blanks. 32-bit arithmetic that wraps. False (value 0) on any other text.
bool ParseInt(const std::string& text, int& value);
// Digits with an optional point and fraction and an optional leading '-'; no exponent, no '+', no
// blanks. False (value 0.0) on any other text.
bool ParseDouble(const std::string& text, double& value);

// The text without white space at both ends.
std::string TrimSpaces(const std::string& text);
std::string ToUpperCopy(const std::string& text);
std::string ToLowerCopy(const std::string& text);

// Index of the first occurrence of needle in haystack, compared without case; -1 when there is
// none (an empty needle is found at 0 in a non-empty haystack).
int FindIgnoringCase(const char* haystack, const char* needle);
