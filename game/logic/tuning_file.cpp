// The tuning file: lines of a variable's name and its value, inside a data container.
#include "game/logic/tuning_file.h"

#include <cstdio>
#include <cstring>

#include "framework/util/char_classes.h"
#include "framework/util/game_alloc.h"
#include "game/data/cdata.h"
#include "game/data/data_set_names.h"
#include "game/logic/tuning.h"

namespace {

// Reads a tuning text line by line and hands each name and number to SetTuningVariable, which
// finds and clamps the variable. LoadTuningFile supplies the text from a data container. The
// variables must already be registered, because unknown names set nothing.
constexpr int kMaxLineLength = 250;

bool LineEnd(char c) { return c == 0 || c == '\r' || c == '\n'; }

}  // namespace

int ApplyTuningText(const char* text, int size) {
  int commentDepth = 0;
  int pos = 0;
  while (pos < size) {
    int start = pos;
    while (pos < size && !LineEnd(text[pos])) ++pos;
    // Runs of line ends are swallowed together, so CR LF and blank lines need no special case;
    // zero bytes also end a line.
    int length = pos - start;
    while (pos < size && LineEnd(text[pos])) ++pos;
    if (length > kMaxLineLength) return 0;

    char line[kMaxLineLength + 1];
    std::memcpy(line, text + start, static_cast<size_t>(length));
    line[length] = 0;
    char name[256];
    float value = 0;
    int fields = std::sscanf(line, "%255s %f", name, &value);
    if (fields < 1) continue;
    for (char* p = name; *p != 0; ++p) *p = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(*p)));
    if (name[0] == '/') continue;
    // Blocks may nest, so these markers are still examined inside a comment; a surplus COMMENTEND
    // is ignored.
    if (std::strcmp(name, "COMMENTBEGIN") == 0) {
      ++commentDepth;
      continue;
    }
    if (std::strcmp(name, "COMMENTEND") == 0) {
      if (commentDepth > 0) --commentDepth;
      continue;
    }
    if (commentDepth > 0) continue;
    // A name without a number sets nothing (it would otherwise reuse a stale value).
    if (fields < 2 || std::strcmp(name, "LEVEL") == 0) continue;
    SetTuningVariable(name, value);
  }
  return 1;
}

int LoadTuningFile() {
  int32_t size = 0;
  unsigned char* body = ReadCdataFile(TuningFileName(), &size);
  // The fallback covers an unreadable primary file, not one whose text is rejected.
  if (body == nullptr) body = ReadCdataFile(TuningFallbackName(), &size);
  if (body == nullptr) return 0;
  int result = ApplyTuningText(reinterpret_cast<const char*>(body), size);
  GameFree(body);
  return result;
}
