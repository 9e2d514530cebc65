// Line tokenizer for the game's text data (level lists and plane files), with the number parsers
// its readers use.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kTokenizerMaxLine = 1022;   // characters of one line, without the terminating zero
constexpr int kTokenizerMaxTokens = 64;
constexpr int kTokenizerMaxToken = 127;   // characters of one token, without the terminating zero

// A set of bytes (256 flags).
struct DelimiterSet {
  bool member[256] = {};
};

bool DelimiterTest(const DelimiterSet& set, unsigned char c);
void DelimiterAdd(DelimiterSet& set, unsigned char c);
void DelimiterRemove(DelimiterSet& set, unsigned char c);
void DelimiterAddSet(DelimiterSet& set, const DelimiterSet& other);
void DelimiterRemoveSet(DelimiterSet& set, const DelimiterSet& other);
void DelimiterClear(DelimiterSet& set);
// Makes the set hold exactly the characters of the zero-terminated list.
void DelimiterSetList(DelimiterSet& set, const char* list);

// One file being read: its whole text, the current line and that line's tokens.
struct LineTokenizer {
  unsigned char* text = nullptr;   // GameAlloc buffer, not zero-terminated
  int32_t size = 0;                // bytes of text
  int32_t consumed = 0;            // bytes read so far (the cursor)
  DelimiterSet delimiters;
  char line[kTokenizerMaxLine + 1] = {};
  int32_t lineLength = 0;
  int32_t lineNumber = 0;          // lines read
  char tokens[kTokenizerMaxTokens][kTokenizerMaxToken + 1] = {};
  int32_t tokenCount = 0;
};

// Loads the file, as a container first and else as a plain file, and resets the tokenizer
// (releasing any text it held). True when text was loaded.
bool TokenizerOpen(LineTokenizer* tokenizer, const char* name);
// Releases the text and zeroes the tokenizer.
void TokenizerClose(LineTokenizer* tokenizer);
// Puts the cursor back to the start and the delimiters to tab, blank, "=", ",", ";" and ":".
void TokenizerReset(LineTokenizer* tokenizer);
// Reads the next line into `line`, upper-casing characters outside double quotes when asked, and
// cuts it at its first "#". False at the end of the text or without text.
bool TokenizerReadLine(LineTokenizer* tokenizer, bool upperCase);
// Cuts the current line into tokens.
void TokenizerSplit(LineTokenizer* tokenizer);
// Token `index` of the current line, or "" when the line has fewer tokens.
const char* TokenizerToken(const LineTokenizer* tokenizer, int index);

// Decimal integer: digits with one optional leading "-". Values beyond the int range saturate.
// False (target unchanged) for anything else; empty text sets 0 and gives false.
bool ParseIntText(const char* text, int32_t* value);
// Unsigned decimal integer: digits only; saturates at the top of the range.
bool ParseUIntText(const char* text, uint32_t* value);
// Decimal number: digits, one optional leading "-", at most one "." and at most one exponent
// letter after a digit, with no sign or "." after it. False (target unchanged) otherwise.
bool ParseFloatText(const char* text, float* value);

// Parse, then limit the target (changed or not) to [minimum, maximum]. True when the text parsed.
bool ParseIntClamped(const char* text, int32_t* target, int32_t minimum, int32_t maximum);
// A target that is not >= the minimum (NaN included) becomes the minimum.
bool ParseFloatClamped(const char* text, float* target, float minimum, float maximum);
