// The layout of SDL's X11 message box, and the wrapping that keeps it within the screen.
#include "platform/win/box_text.h"

#include <algorithm>

namespace win::detail {
namespace {

constexpr int kMinBoxWidth = 200;
constexpr int kMinBoxHeight = 100;
constexpr int kMinButtonWidth = 64;

constexpr const char* kCutNote = "(The message goes on: the whole of it is on the program's error output.)";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offsets in `s` where a character ends, in order (the last is s.size()).
std::vector<size_t> CharacterEnds(std::string_view s) {
  std::vector<size_t> ends;
  for (size_t i = 1; i <= s.size(); ++i) {
    if (i == s.size() || !IsContinuationByte(s[i])) ends.push_back(i);
  }
  return ends;
}

// Just after the last '/' or '\\' of `piece` whose next byte starts a character (in a malformed text
// a continuation byte may follow one), else 0.
size_t BreakAfterSeparator(std::string_view piece) {
  size_t end = piece.size();
  while (end > 0) {
    const size_t separator = piece.substr(0, end).find_last_of("/\\");
    if (separator == std::string_view::npos) return 0;
    if (separator + 1 == piece.size() || !IsContinuationByte(piece[separator + 1])) return separator + 1;
    end = separator;
  }
  return 0;
}

// The longest prefix of `rest` (in whole characters) that fits after `head` within `width`: widths
// grow with the prefix. A path reads best broken after a folder's separator: on a line of its own
// the break moves back to the last one unless that leaves a short piece; after other words
// (`filling`) only a break after a separator is taken, else none (0).
size_t FittingPrefix(std::string_view rest, const std::string& head, bool filling, int width, const BoxFont& font) {
  const std::vector<size_t> ends = CharacterEnds(rest);
  size_t low = 0, high = ends.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (font.width(head + std::string(rest.substr(0, ends[mid]))) <= width) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == 0) return 0;
  const size_t take = ends[low - 1];
  const size_t atSeparator = BreakAfterSeparator(rest.substr(0, take));
  if (filling) return atSeparator > 1 ? atSeparator : 0;
  return atSeparator >= take / 2 ? atSeparator : take;
}

// Breaks a word too wide for a line of its own: its first piece fills the line begun in `current`,
// the others start with `indent`, each no wider than `width` (one character at least). Returns the
// last line, still open for more words.
std::string BreakWord(std::string_view word, std::string current, const std::string& indent, int width,
                      const BoxFont& font, std::vector<std::string>* lines) {
  std::string_view rest = word;
  while (!rest.empty() && font.width(current + std::string(rest)) > width) {
    const bool filling = current.size() > indent.size();
    size_t take = FittingPrefix(rest, current, filling, width, font);
    if (take == 0 && filling) {
      current.pop_back();  // the blank before the word
      lines->push_back(current);
      current = indent;
      continue;
    }
    if (take == 0) take = CharacterEnds(rest)[0];
    lines->push_back(current + std::string(rest.substr(0, take)));
    rest.remove_prefix(take);
    current = indent;
  }
  return current + std::string(rest);
}

void WrapLine(std::string_view line, int width, const BoxFont& font, std::vector<std::string>* lines) {
  if (font.width(line) <= width) {
    lines->emplace_back(line);
    return;
  }
  size_t bodyStart = line.find_first_not_of(' ');
  if (bodyStart == std::string_view::npos) bodyStart = line.size();
  std::string indent(line.substr(0, bodyStart));
  if (font.width(indent) * 2 > width) indent.clear();
  std::string current = indent;
  size_t position = bodyStart;
  while (position < line.size()) {
    size_t end = line.find(' ', position);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(position, end - position);
    position = end + 1;
    if (word.empty()) continue;
    const bool fresh = current.size() == indent.size();
    const std::string head = fresh ? current : current + " ";
    if (font.width(head + std::string(word)) <= width) {
      current = head + std::string(word);
    } else if (font.width(indent + std::string(word)) <= width) {
      lines->push_back(current);
      current = indent + std::string(word);
    } else {
      current = BreakWord(word, head, indent, width, font, lines);
    }
  }
  if (current.size() > indent.size()) lines->push_back(current);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// The largest value in [low, high] that `holds`, which holds for every value below one it holds
// for; low - 1 when none.
template <typename Holds>
int LargestHolding(int low, int high, Holds holds) {
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    if (holds(mid)) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return high;
}

}  // namespace

SIZE MessageBoxSize(const std::vector<std::string>& lines, const std::vector<std::string>& labels, const BoxFont& font) {
  int width = kMinBoxWidth;
  int height = kMinBoxHeight;
  int buttonsTop = font.lineHeight;
  if (!lines.empty()) {
    const int lineStep = font.lineHeight + 2;
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, font.width(line));
    width = std::max(width, 2 * lineStep + widest);
    buttonsTop = 3 * lineStep + (static_cast<int>(lines.size()) - 1) * lineStep;
    height = std::max(height, buttonsTop);
  }
  if (!labels.empty()) {
    int buttonWidth = kMinButtonWidth;
    for (const std::string& label : labels) buttonWidth = std::max(buttonWidth, font.width(label));
    buttonWidth += font.lineHeight;
    const int count = static_cast<int>(labels.size());
    const int allButtons = count * buttonWidth + (count - 1) * font.lineHeight;
    width = std::max(width, allButtons + 2 * font.lineHeight);
    height = std::max(height, buttonsTop + 4 * font.lineHeight);
  }
  return SIZE{width, height};
}

std::vector<std::string> WrapBoxText(const std::string& text, int width, const BoxFont& font) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    WrapLine(line, width, font, &lines);
    start = end + 1;
  }
  return lines;
}

FittedBoxText FitBoxText(const std::string& text, const std::vector<std::string>& labels, const BoxFont& font,
                         const BoxPlacement& place) {
  FittedBoxText fitted{text, false, false};
  const RECT& frame = place.frame;
  const RECT& usable = place.usable;
  // SDL divides as C does, rounding towards zero.
  auto widthFits = [&](int width) {
    const int left = place.origin.x + (place.over.cx - width) / 2;
    return left >= usable.left && left + frame.left + width + frame.right <= usable.right;
  };
  auto heightFits = [&](int height) {
    const int top = place.origin.y + (place.over.cy - height) / 3;
    return top >= usable.top && top + frame.top + height + frame.bottom <= usable.bottom;
  };
  const int widest = LargestHolding(1, static_cast<int>(usable.right - usable.left), widthFits);
  const int tallest = LargestHolding(1, static_cast<int>(usable.bottom - usable.top), heightFits);
  const SIZE oneLine = MessageBoxSize({""}, labels, font);
  if (widest < oneLine.cx || tallest < oneLine.cy) return fitted;

  const int lineWidth = widest - 2 * (font.lineHeight + 2);
  std::vector<std::string> lines = WrapBoxText(text, lineWidth, font);
  auto tallEnough = [&](const std::vector<std::string>& shown) {
    return MessageBoxSize(shown, labels, font).cy <= tallest;
  };
  if (!tallEnough(lines)) {
    const std::vector<std::string> note = WrapBoxText(kCutNote, lineWidth, font);
    auto shownWith = [&](int kept) {
      std::vector<std::string> shown(lines.begin(), lines.begin() + kept);
      shown.insert(shown.end(), note.begin(), note.end());
      return shown;
    };
    const int kept = LargestHolding(1, static_cast<int>(lines.size()) - 1,
                                    [&](int count) { return tallEnough(shownWith(count)); });
    if (kept < 1) return fitted;
    lines = shownWith(kept);
    fitted.cut = true;
  }
  fitted.text = Joined(lines);
  fitted.fits = true;
  return fitted;
}

}  // namespace win::detail
