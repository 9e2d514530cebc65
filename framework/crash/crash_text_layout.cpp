// Line wrapping, caret placement and scroll state of the crash windows' text fields.
#include "framework/crash/crash_text_layout.h"

#include <algorithm>

namespace Frost {
namespace {

// Measures text by adding up one pen advance per byte, and bases wrapping and caret lookup on
// that. WrapText splits the text at its line ends and has WrapParagraph cut each piece into byte
// ranges, which LineOfCaret and CaretAtX then search. ScrollState works on line counts alone and
// clamps top_ at each change. The cast in Advance keeps bytes from 0x80 up from becoming negative
// indexes.
int Advance(const CharAdvances& advances, char c) { return advances[static_cast<unsigned char>(c)]; }

// Wraps text[begin, end), a paragraph without line ends, into lines.
void WrapParagraph(const std::string& text, size_t begin, size_t end, int width, const CharAdvances& advances,
                   std::vector<TextLine>* lines) {
  size_t start = begin;
  while (true) {
    int used = 0;
    size_t at = start;
    size_t lastBreak = std::string::npos;  // just after the last space that fits
    while (at < end) {
      if (text[at] == ' ') {
        // Spaces hang past the edge: a run of them never starts the next line.
        while (at < end && text[at] == ' ') used += Advance(advances, text[at++]);
        lastBreak = at;
        continue;
      }
      const int next = used + Advance(advances, text[at]);
      // at > start accepts the first character even when it is too wide; without it the loop would
      // never advance.
      if (next > width && at > start) break;
      used = next;
      ++at;
    }
    // An empty paragraph arrives here at once and yields one empty line.
    if (at >= end) {
      lines->push_back(TextLine{start, end});
      return;
    }
    // With 10-pixel characters and width 50, "abc defg" stops at index 5 but is cut at 4, giving
    // "abc " and "defg".
    const size_t cut = lastBreak != std::string::npos && lastBreak > start ? lastBreak : at;
    lines->push_back(TextLine{start, cut});
    start = cut;
  }
}

}  // namespace

int TextWidth(const std::string& text, size_t begin, size_t end, const CharAdvances& advances) {
  int width = 0;
  for (size_t i = begin; i < end && i < text.size(); ++i) width += Advance(advances, text[i]);
  return width;
}

std::vector<TextLine> WrapText(const std::string& text, int width, const CharAdvances& advances) {
  std::vector<TextLine> lines;
  size_t begin = 0;
  while (true) {
    size_t end = begin;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    WrapParagraph(text, begin, end, width, advances, &lines);
    if (end >= text.size()) break;
    // After a final line end begin equals the text's size, and one more round adds the empty last
    // line where the caret can stand.
    begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

size_t LineOfCaret(const std::vector<TextLine>& lines, size_t caret) {
  size_t line = 0;
  for (size_t i = 0; i < lines.size() && lines[i].begin <= caret; ++i) line = i;
  return line;
}

size_t CaretAtX(const std::string& text, const TextLine& line, int x, const CharAdvances& advances) {
  int pen = 0;
  for (size_t i = line.begin; i < line.end; ++i) {
    const int advance = Advance(advances, text[i]);
    // With an advance of 7, x from 0 to 3 gives the position before the character, and 4 the one
    // after.
    if (x < pen + (advance + 1) / 2) return i;
    pen += advance;
  }
  return line.end;
}

void ScrollState::SetLines(int lines, int visible) {
  lines_ = std::max(lines, 0);
  visible_ = std::max(visible, 1);
  // Going from 10 lines to 6 with 4 visible pulls a top of 6 back to 2.
  top_ = std::clamp(top_, 0, MaxTop());
}

bool ScrollState::ScrollTo(int top) {
  const int clamped = std::clamp(top, 0, MaxTop());
  const bool changed = clamped != top_;
  top_ = clamped;
  return changed;
}

bool ScrollState::ShowLine(int line) {
  if (line < top_) return ScrollTo(line);
  if (line >= top_ + visible_) return ScrollTo(line - visible_ + 1);
  return false;
}

void ScrollState::Thumb(int trackLength, int minThumb, int* offset, int* length) const {
  trackLength = std::max(trackLength, 0);
  if (!CanScroll()) {
    *offset = 0;
    *length = trackLength;
    return;
  }
  // Multiplied in 64 bits to avoid overflow. A track of 100 with 5 of 20 lines visible gives 25.
  const long long len = static_cast<long long>(trackLength) * visible_ / lines_;
  *length = static_cast<int>(std::clamp<long long>(len, std::min(minThumb, trackLength), trackLength));
  const int room = trackLength - *length;
  *offset = static_cast<int>(static_cast<long long>(room) * top_ / MaxTop());
}

int ScrollState::TopForThumb(int trackLength, int minThumb, int offset) const {
  int thumbOffset = 0, thumbLength = 0;
  Thumb(trackLength, minThumb, &thumbOffset, &thumbLength);
  const int room = trackLength - thumbLength;
  if (room <= 0) return top_;
  // Reverses Thumb, rounding to the nearest line: with room 75 and MaxTop 15, offset 37 gives 7
  // and 38 gives 8.
  const long long top = (static_cast<long long>(std::clamp(offset, 0, room)) * MaxTop() + room / 2) / room;
  return static_cast<int>(top);
}

}  // namespace Frost
