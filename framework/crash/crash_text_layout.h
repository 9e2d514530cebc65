// The text layout and scrolling of the crash windows' text fields, apart from any drawing: lines
// broken at line ends and wrapped at words to a width, caret positions in the wrapped lines, and
// the vertical scroll state with its scroll bar's geometry.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Frost {

// Pixels each CP-1252 byte advances the pen.
using CharAdvances = std::array<int, 256>;

// One wrapped line: the bytes [begin, end) of the text, without its line end.
struct TextLine {
  size_t begin = 0;
  size_t end = 0;
};

// Lines break at "\r\n", "\n" and "\r"; a line wider than width breaks after its last space that
// fits (the spaces stay at the end of the line, outside the width), or, for a word wider than the
// whole width, before the first character that does not fit (one character at least per line).
// An empty text has one empty line.
std::vector<TextLine> WrapText(const std::string& text, int width, const CharAdvances& advances);

// The width of text[begin, end).
int TextWidth(const std::string& text, size_t begin, size_t end, const CharAdvances& advances);

// The line that shows the caret at byte position caret: the last line that begins at or before it
// (a caret at a wrap point stands at the start of the next line).
size_t LineOfCaret(const std::vector<TextLine>& lines, size_t caret);
// The caret position in line nearest to x pixels from its left edge.
size_t CaretAtX(const std::string& text, const TextLine& line, int x, const CharAdvances& advances);

// The vertical scroll state of a field of `lines` lines of which `visible` show at once; `top` is
// the first line shown, always kept in [0, MaxTop()].
class ScrollState {
 public:
  void SetLines(int lines, int visible);
  int Visible() const { return visible_; }
  int Top() const { return top_; }
  int MaxTop() const { return lines_ > visible_ ? lines_ - visible_ : 0; }
  bool CanScroll() const { return MaxTop() > 0; }
  // Each returns whether the top line changed.
  bool ScrollTo(int top);
  bool ScrollBy(int lines) { return ScrollTo(top_ + lines); }
  bool PageUp() { return ScrollBy(-PageStep()); }
  bool PageDown() { return ScrollBy(PageStep()); }
  // Scrolls the least that shows the line.
  bool ShowLine(int line);

  // The scroll bar's thumb in a track of trackLength pixels: its offset and length (at least
  // minThumb, never longer than the track); the whole track when nothing scrolls.
  void Thumb(int trackLength, int minThumb, int* offset, int* length) const;
  // The top line for a thumb dragged to offset in that track.
  int TopForThumb(int trackLength, int minThumb, int offset) const;

 private:
  int PageStep() const { return visible_ > 1 ? visible_ - 1 : 1; }
  int lines_ = 0;
  int visible_ = 1;
  int top_ = 0;
};

}  // namespace Frost
