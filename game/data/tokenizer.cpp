// Line tokenizer and number parsing for the game's text data.
#include "game/data/tokenizer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "framework/pack/pack_file.h"
#include "framework/util/char_classes.h"
#include "framework/util/game_alloc.h"
#include "game/data/cdata.h"

// Reads text data line by line and turns its words into numbers. TokenizerOpen loads a whole file,
// TokenizerReadLine copies the next line out of it, TokenizerSplit cuts that line at the bytes in
// the delimiter set, and TokenizerToken hands out the pieces, which the Parse functions can
// convert. All state lives in the LineTokenizer, so a split must follow each read before tokens
// are fetched.
bool DelimiterTest(const DelimiterSet& set, unsigned char c) { return set.member[c]; }
void DelimiterAdd(DelimiterSet& set, unsigned char c) { set.member[c] = true; }
void DelimiterRemove(DelimiterSet& set, unsigned char c) { set.member[c] = false; }

void DelimiterAddSet(DelimiterSet& set, const DelimiterSet& other) {
  for (int c = 0; c < 256; ++c) set.member[c] = set.member[c] || other.member[c];
}

void DelimiterRemoveSet(DelimiterSet& set, const DelimiterSet& other) {
  for (int c = 0; c < 256; ++c) set.member[c] = set.member[c] && !other.member[c];
}

void DelimiterClear(DelimiterSet& set) { std::memset(set.member, 0, sizeof set.member); }

// Replaces the old members rather than adding to them; a null list leaves the set empty.
void DelimiterSetList(DelimiterSet& set, const char* list) {
  DelimiterClear(set);
  if (list == nullptr) return;
  for (const char* p = list; *p != '\0'; ++p) DelimiterAdd(set, static_cast<unsigned char>(*p));
}

// Keeps the loaded text, so the same file can be read again from its start. Delimiters a caller
// has changed are lost here, and so must be set again afterwards.
void TokenizerReset(LineTokenizer* tokenizer) {
  if (tokenizer == nullptr) return;
  tokenizer->consumed = 0;
  tokenizer->lineNumber = 0;
  tokenizer->line[0] = '\0';
  tokenizer->lineLength = 0;
  tokenizer->tokenCount = 0;
  DelimiterSetList(tokenizer->delimiters, "\t =,;:");
}

bool TokenizerOpen(LineTokenizer* tokenizer, const char* name) {
  if (tokenizer == nullptr) return false;
  // Closing first means a failed open leaves an empty tokenizer, not the previous file.
  TokenizerClose(tokenizer);
  int32_t size = 0;
  unsigned char* text = ReadCdataFile(name, &size);
  if (text == nullptr) text = ReadWholeFile(name, &size);
  if (text == nullptr) return false;
  if (size < 0) {
    GameFree(text);
    return false;
  }
  tokenizer->text = text;
  tokenizer->size = size;
  TokenizerReset(tokenizer);
  return true;
}

void TokenizerClose(LineTokenizer* tokenizer) {
  if (tokenizer == nullptr) return;
  GameFree(tokenizer->text);
  *tokenizer = LineTokenizer{};
}

bool TokenizerReadLine(LineTokenizer* tokenizer, bool upperCase) {
  if (tokenizer == nullptr) return false;
  LineTokenizer& t = *tokenizer;
  t.line[0] = '\0';
  t.lineLength = 0;
  if (t.text == nullptr || t.consumed >= t.size) return false;
  ++t.lineNumber;

  int length = 0;
  bool quoted = false;
  // The limit leaves room in the buffer for the terminating zero.
  while (t.consumed < t.size && length < kTokenizerMaxLine) {
    unsigned char c = t.text[t.consumed];
    if (c == '\0' || c == '\r' || c == '\n') break;
    if (c == '"') {
      quoted = !quoted;
    } else if (upperCase && !quoted) {
      c = ToUpperAscii(c);
    }
    t.line[length++] = static_cast<char>(c);
    ++t.consumed;
  }
  // A longer physical line goes on as the next line. Line ends, and any zero bytes among them,
  // are passed over in one run.
  while (t.consumed < t.size) {
    const unsigned char c = t.text[t.consumed];
    if (c != '\0' && c != '\r' && c != '\n') break;
    ++t.consumed;
  }
  // The cursor has already passed the copied characters, so shortening the line here drops the
  // comment without reading it again.
  if (const void* hash = std::memchr(t.line, '#', static_cast<size_t>(length))) {
    length = static_cast<int>(static_cast<const char*>(hash) - t.line);
  }
  t.line[length] = '\0';
  t.lineLength = length;
  return true;
}

void TokenizerSplit(LineTokenizer* tokenizer) {
  if (tokenizer == nullptr) return;
  LineTokenizer& t = *tokenizer;
  t.tokenCount = 0;
  const int end = t.lineLength;
  int p = 0;
  auto isDelimiter = [&t](char c) { return DelimiterTest(t.delimiters, static_cast<unsigned char>(c)); };
  // Tokens past the 64th are ignored. With the default delimiters, a="b c",d gives three tokens:
  // a, b c and d.
  while (t.tokenCount < kTokenizerMaxTokens) {
    while (p < end && isDelimiter(t.line[p])) ++p;
    if (p >= end) break;
    char* out = t.tokens[t.tokenCount];
    int length = 0;
    // Characters past the token's capacity are dropped, not carried into the next token.
    if (t.line[p] == '"') {
      // A quote counts only at the start of a token. Inside it delimiters are plain text, and ""
      // gives an empty token, which an unquoted run cannot.
      ++p;
      while (p < end && t.line[p] != '"') {
        if (length < kTokenizerMaxToken) out[length++] = t.line[p];
        ++p;
      }
      if (p < end) ++p;  // the closing quote
    } else {
      while (p < end && !isDelimiter(t.line[p])) {
        if (length < kTokenizerMaxToken) out[length++] = t.line[p];
        ++p;
      }
    }
    out[length] = '\0';
    ++t.tokenCount;
  }
}

// The result points into the tokenizer, so the next split overwrites it.
const char* TokenizerToken(const LineTokenizer* tokenizer, int index) {
  if (tokenizer == nullptr || index < 0 || index >= tokenizer->tokenCount) return "";
  return tokenizer->tokens[index];
}

namespace {

// Digits only, at least one; the value saturates at `limit`.
bool ParseDigits(const char* p, uint64_t limit, uint64_t* value) {
  if (*p == '\0') return false;
  uint64_t v = 0;
  for (; *p != '\0'; ++p) {
    if (!IsDigitChar(static_cast<unsigned char>(*p))) return false;
    // Clamping after every digit keeps the value at or below the limit, so the next multiplication
    // by ten cannot overflow 64 bits. The loop still runs to the end, so a later non-digit is
    // refused.
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > limit) v = limit;
  }
  *value = v;
  return true;
}

}  // namespace

bool ParseIntText(const char* text, int32_t* value) {
  if (text == nullptr || value == nullptr) return false;
  if (text[0] == '\0') {
    *value = 0;
    return false;
  }
  const bool negative = text[0] == '-';
  // The negative side reaches one further: "-3000000000" stops at -2147483648, "3000000000" at
  // 2147483647.
  const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
  uint64_t magnitude = 0;
  if (!ParseDigits(negative ? text + 1 : text, limit, &magnitude)) return false;
  *value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

bool ParseUIntText(const char* text, uint32_t* value) {
  if (text == nullptr || value == nullptr) return false;
  if (text[0] == '\0') {
    *value = 0;
    return false;
  }
  uint64_t v = 0;
  if (!ParseDigits(text, UINT32_MAX, &v)) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseFloatText(const char* text, float* value) {
  if (text == nullptr || value == nullptr) return false;
  const char* p = text;
  if (*p == '-') ++p;
  // These flags decide which characters may still follow: ".5" and "1.5e3" pass, while "." has no
  // digit and "1e-3" has a sign after the exponent letter.
  bool digit = false, point = false, exponent = false;
  for (; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (IsDigitChar(c)) {
      digit = true;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digit && !exponent) {
      exponent = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // The scan above has already refused names such as "inf" and "nan", hexadecimal and trailing
  // text, all of which strtod would let through.
  double d = std::strtod(text, nullptr);
  // Beyond the float range the value becomes infinite rather than an undefined conversion.
  if (std::fabs(d) > std::numeric_limits<float>::max()) d = std::copysign(HUGE_VAL, d);
  *value = static_cast<float>(d);
  return true;
}

// The target's old value acts as the default: with limits 1 to 10, "abc" leaves a 5 as it is, but
// empty text sets 0, which is then raised to 1. Both return false.
bool ParseIntClamped(const char* text, int32_t* target, int32_t minimum, int32_t maximum) {
  if (target == nullptr) return false;
  const bool parsed = ParseIntText(text, target);
  if (*target < minimum) *target = minimum;
  if (*target > maximum) *target = maximum;
  return parsed;
}

// Unlike the integer form, empty text leaves the old value to be limited. A number too large for a
// float arrives as infinity and ends at a finite maximum.
bool ParseFloatClamped(const char* text, float* target, float minimum, float maximum) {
  if (target == nullptr) return false;
  const bool parsed = ParseFloatText(text, target);
  // Written as a negation because every comparison with NaN is false; a plain "less than" would
  // let NaN through.
  if (!(*target >= minimum)) *target = minimum;
  if (*target > maximum) *target = maximum;
  return parsed;
}
