// String helpers over the C library's formatting and character classes.
#include "framework/util/string_utils.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Size of the first attempt's local buffer: 160 characters and the terminator.
constexpr int kLocalLimit = 160;
// The heap buffer's limit doubles from kLocalLimit while it is below this.
constexpr int kGrowthCeiling = 1000000;

// vsnprintf over a fresh copy of args, so that args can be used again.
int FormatInto(char* buffer, int limit, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, static_cast<size_t>(limit) + 1, format, copy);
  va_end(copy);
  return n;
}

}  // namespace

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  return text;
}

std::string FormatStringV(const char* format, va_list args) {
  char local[kLocalLimit + 1];
  int n = FormatInto(local, kLocalLimit, format, args);
  if (n >= 0 && n <= kLocalLimit) return std::string(local, static_cast<size_t>(n));

  std::vector<char> heap;
  int limit = kLocalLimit;
  while ((n < 0 || n > limit) && limit < kGrowthCeiling) {
    limit *= 2;
    // The C library reports the full length, so a limit known to be too small is not tried.
    if (n > limit) continue;
    heap.resize(static_cast<size_t>(limit) + 1);
    n = FormatInto(heap.data(), limit, format, args);
  }
  if (n < 0) return std::string();  // an encoding error: nothing usable was formatted
  if (n > limit) {
    // Longer than the last limit: format once more at that limit and keep what fits.
    heap.resize(static_cast<size_t>(limit) + 1);
    FormatInto(heap.data(), limit, format, args);
    n = limit;
  }
  return std::string(heap.data(), static_cast<size_t>(n));
}

bool ParseInt(const std::string& text, int& value) {
  value = 0;
  if (text.empty()) return false;
  bool negative = text[0] == '-';
  uint32_t result = 0;  // unsigned, so that the 32-bit wrap-around is defined
  int radix = 10;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    }
    if (digit >= 0) {
      result = result * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
      continue;
    }
    if ((c == 'x' || c == 'X') && i == 1 && result == 0) {
      radix = 16;
      continue;
    }
    return false;
  }
  if (negative) result = 0u - result;
  value = static_cast<int>(result);
  return true;
}

bool ParseDouble(const std::string& text, double& value) {
  value = 0.0;
  if (text.empty()) return false;
  bool negative = text[0] == '-';
  size_t i = negative ? 1 : 0;
  double result = 0.0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      result = result * 10.0 + (c - '0');
      continue;
    }
    if (c != '.') return false;
    ++i;
    break;
  }
  // The place factor stays in extended precision; the value is rounded to double at each digit.
  long double factor = 0.1L;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < '0' || c > '9') return false;
    result = static_cast<double>(result + factor * (c - '0'));
    factor *= 0.1L;
  }
  value = negative ? -result : result;
  return true;
}

std::string TrimSpaces(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string ToUpperCopy(const std::string& text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string ToLowerCopy(const std::string& text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

int FindIgnoringCase(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return -1;
  for (int start = 0; haystack[start] != '\0'; ++start) {
    int k = 0;
    while (needle[k] != '\0' && haystack[start + k] != '\0' &&
           std::tolower(static_cast<unsigned char>(haystack[start + k])) ==
               std::tolower(static_cast<unsigned char>(needle[k]))) {
      ++k;
    }
    if (needle[k] == '\0') return start;
    if (haystack[start + k] == '\0') return -1;  // the needle runs past the haystack's end
  }
  return -1;
}
