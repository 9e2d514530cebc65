// High-score check values and table updates.
#include "game/data/high_scores.h"

#include <cstdio>
#include <cstring>

namespace {

// Scores are kept in descending order per table, and each entry carries two check values computed
// from its own text. Inserting finds the row, shifts the lower rows down and fills the gap through
// FillEntry, which stamping also uses. Validation recomputes both values with the same functions,
// so changing a text format or key byte invalidates entries already stored.
constexpr unsigned char kCheckKeyA = 0x6D;
constexpr unsigned char kCheckKeyB = 0xB3;

bool NameTerminated(const HighScoreEntry& entry) {
  return std::memchr(entry.name, '\0', sizeof(entry.name)) != nullptr;
}

// Each character is XORed, with the key byte, into byte (i mod 4) of the accumulator (little-endian
// byte order), which is then rotated left by one bit.
int32_t MixText(const char* text, unsigned char key) {
  uint32_t accumulator = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    uint32_t mixed = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ key);
    // The character at index 5 goes into byte 1, a shift of 8.
    accumulator ^= mixed << (8 * (i % 4));
    accumulator = (accumulator << 1) | (accumulator >> 31);
  }
  return static_cast<int32_t>(accumulator);
}

int NameLength(const HighScoreEntry& entry) {
  return static_cast<int>(strnlen(entry.name, sizeof(entry.name)));
}

// The check values come last because they are computed from the name, score and format constants
// set above them.
void FillEntry(HighScoreEntry& entry, int32_t score) {
  CopyName(entry.name, PlayerNameBuffer);
  entry.score = score;
  entry.formatA = kHighScoreFormatA;
  entry.formatB = kHighScoreFormatB;
  entry.checkA = HighScoreCheckA(entry);
  entry.checkB = HighScoreCheckB(entry);
}

}  // namespace

int32_t HighScoreCheckA(const HighScoreEntry& entry) {
  char text[96];
  // The precision stops the read at the array's end even when the name has no terminator.
  std::snprintf(text, sizeof(text), "%.*s %d", NameLength(entry), entry.name, entry.score);
  return MixText(text, kCheckKeyA);
}

int32_t HighScoreCheckB(const HighScoreEntry& entry) {
  char text[96];
  std::snprintf(text, sizeof(text), "%.*s %d %x %x", NameLength(entry), entry.name, entry.score,
                entry.formatA, entry.formatB);
  return MixText(text, kCheckKeyB);
}

int CheckHighScoreEntry(const HighScoreEntry& entry) {
  if (entry.score < 0) return 0;
  if (entry.score == 0) return 1;
  if (!NameTerminated(entry)) return 0;
  return entry.checkA == HighScoreCheckA(entry) && entry.checkB == HighScoreCheckB(entry) ? 1 : 0;
}

int CanEnterHighScore() { return 1; }

int FindHighScorePosition(int table, int32_t score, int* row) {
  int found = kHighScoreRows;
  if (CanEnterHighScore() && table >= 0 && table < kHighScoreTables) {
    for (int r = 0; r < kHighScoreRows; ++r) {
      // The strict comparison puts ties below: 300 against 500, 300, 100 lands on row 2.
      if (HighScores[table][r].score < score) {
        found = r;
        break;
      }
    }
  }
  if (row != nullptr) *row = found;
  return found < kHighScoreRows ? 1 : 0;
}

int InsertHighScore(int table, int32_t score) {
  int row = kHighScoreRows;
  if (!FindHighScorePosition(table, score, &row)) return 0;
  HighScoreEntry* rows = HighScores[table];
  // The ranges overlap, hence memmove. On the last row the count is 0 and nothing moves.
  std::memmove(&rows[row + 1], &rows[row], sizeof(HighScoreEntry) * (kHighScoreRows - 1 - row));
  // Clears what the previous occupant left in the row before it is filled.
  rows[row] = HighScoreEntry{};
  FillEntry(rows[row], score);
  return row == 0 ? 2 : 4;
}

int StampHighScoreEntry(int table, int row) {
  if (table < 0 || table >= kHighScoreTables || row < 0 || row >= kHighScoreRows) return 0;
  HighScoreEntry& entry = HighScores[table][row];
  FillEntry(entry, entry.score);
  return 1;
}
