// Reads the input as a plain text file through the tokenizer: every line, upper-cased or not by
// turns, cut into tokens, and every token looked at. The first byte chooses extra delimiters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "game/data/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  fuzz::WriteInput("fuzz.txt", data, size);
  static LineTokenizer tokenizer;
  if (!TokenizerOpen(&tokenizer, "fuzz.txt")) return 0;
  if (size > 0 && (data[0] & 1)) DelimiterAdd(tokenizer.delimiters, data[0]);
  if (size > 1 && (data[1] & 1)) DelimiterRemove(tokenizer.delimiters, data[1]);
  bool upper = true;
  while (TokenizerReadLine(&tokenizer, upper)) {
    upper = !upper;
    if (std::strlen(tokenizer.line) > static_cast<size_t>(kTokenizerMaxLine)) std::abort();
    TokenizerSplit(&tokenizer);
    if (tokenizer.tokenCount < 0 || tokenizer.tokenCount > kTokenizerMaxTokens) std::abort();
    for (int i = 0; i <= tokenizer.tokenCount; ++i) {
      if (std::strlen(TokenizerToken(&tokenizer, i)) > static_cast<size_t>(kTokenizerMaxToken)) std::abort();
    }
  }
  TokenizerReset(&tokenizer);
  TokenizerReadLine(&tokenizer, false);
  TokenizerClose(&tokenizer);
  return 0;
}
