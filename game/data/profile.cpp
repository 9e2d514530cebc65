// Storage of the live profile and high-score tables, and the name helpers.
#include "game/data/profile.h"

#include <cstring>

ProfileData Profile{};
HighScoreEntry HighScores[kHighScoreTables][kHighScoreRows]{};
int32_t ScoreCarriedBlock[64]{};
char PlayerNameBuffer[kNameSize]{};

namespace {

// The characters that the name field accepts: digits, ASCII letters, the blank and a fixed set of
// punctuation (no quotes, colon, semicolon or backslash, nothing above 127).
bool NameFieldAccepts(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ') return true;
  return c != 0 && std::strchr("`~!@#$%^&*()-_+={}[]|<,>.?/", c) != nullptr;
}

}  // namespace

int CountNameLetters(const char* name) {
  if (name == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < kNameSize && name[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c != ' ' && NameFieldAccepts(c)) ++count;
  }
  return count;
}

void CopyName(char (&target)[kNameSize], const char* source) {
  size_t length = source != nullptr ? strnlen(source, kNameSize - 1) : 0;
  // memmove: a caller may pass a name that overlaps the target.
  if (length > 0) std::memmove(target, source, length);
  std::memset(target + length, 0, kNameSize - length);
}
