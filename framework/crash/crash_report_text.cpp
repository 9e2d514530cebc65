// Exception names, first line, registers and the map annotator.
#include "framework/crash/crash_report_text.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>

#include "framework/util/string_utils.h"

namespace Frost {
namespace {

// Turns the numbers of a fault into report text, then puts names in place of raw addresses. The
// first line and the register block are formatted straight from their arguments, the first by way
// of a fixed table of exception names. The annotator reads a linker map's text into two ordered
// tables keyed by section and offset, one of symbols and one of source lines. It then walks the
// report and replaces each address that a table covers, using the nearest entry at or before it.
// No state outlives a call.
struct ExceptionNameEntry {
  uint32_t code;
  const char* name;
};

constexpr ExceptionNameEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"}, {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},          {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},     {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},              {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"}, {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},     {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},            {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"}, {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"}, {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},       {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"}, {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"}, {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"}, {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

using MapKey = std::pair<unsigned, unsigned>;  // section, offset

// Right-aligned decimal: leading blanks, then digits only.
bool ParseLineNumber(const std::string& field, int& value) {
  // An all-blank field is no number, and a blank after the first digit fails the loop below.
  size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  value = 0;
  for (size_t i = start; i < field.size(); ++i) {
    // Tested before the multiplication: at most 99999999 * 10 + 9 is reached, which fits an int.
    if (field[i] < '0' || field[i] > '9' || value > 99999999) return false;
    value = value * 10 + (field[i] - '0');
  }
  return true;
}

// The entry that holds (s, o): the one at or before it in the same section. Past the last key the
// last entry is taken.
template <typename Value>
const std::pair<const MapKey, Value>* FindHolder(const std::map<MapKey, Value>& table, MapKey key) {
  if (table.empty()) return nullptr;
  // The first key not less than the wanted one. With keys (1, 0x10) and (1, 0x40), looking up (1,
  // 0x25) lands on 0x40 and steps back to 0x10.
  auto found = table.lower_bound(key);
  if (found == table.end()) {
    found = std::prev(table.end());
  } else if (found->first != key && found != table.begin()) {
    found = std::prev(found);
  }
  // Pairs order by section first, so the step back can land in an earlier section, and a key
  // before the whole table still has the first entry here. Both count as no holder, which also
  // keeps the callers' offset subtraction from wrapping.
  if (found->first.first != key.first || found->first.second > key.second) return nullptr;
  return &*found;
}

}  // namespace

// Null for a code outside the table, which CrashFirstLine takes as its sign to use the other
// wording. Code 0 is a listed entry, not a mark for "none".
const char* ExceptionName(uint32_t code) {
  for (const ExceptionNameEntry& entry : kExceptionNames) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

std::string CrashFirstLine(uint32_t code, uint64_t address, uint32_t threadId) {
  if (const char* name = ExceptionName(code)) {
    return FormatString("Exception: %s (code 0x%x) at address %016" PRIX64 " in thread %X\r\n", name, code, address,
                        threadId);
  }
  return FormatString("Unknown exception: (code 0x%x) at address %016" PRIX64 " in thread %X\r\n", code, address,
                      threadId);
}

std::string CrashRegisterLines(const win::CONTEXT& c) {
  std::string text;
  text += FormatString("RAX:%016" PRIX64 " RBX:%016" PRIX64 " RCX:%016" PRIX64 " RDX:%016" PRIX64 "\r\n", c.Rax,
                       c.Rbx, c.Rcx, c.Rdx);
  text += FormatString("RSI:%016" PRIX64 " RDI:%016" PRIX64 " R8:%016" PRIX64 " R9:%016" PRIX64 "\r\n", c.Rsi, c.Rdi,
                       c.R8, c.R9);
  text += FormatString("R10:%016" PRIX64 " R11:%016" PRIX64 " R12:%016" PRIX64 " R13:%016" PRIX64 "\r\n", c.R10,
                       c.R11, c.R12, c.R13);
  text += FormatString("R14:%016" PRIX64 " R15:%016" PRIX64 "\r\n", c.R14, c.R15);
  text += FormatString("RIP:%016" PRIX64 " RSP:%016" PRIX64 "  RBP:%016" PRIX64 "\r\n", c.Rip, c.Rsp, c.Rbp);
  text += FormatString("CS:%04X FS:%04X GS:%04X\r\n", c.SegCs, c.SegFs, c.SegGs);
  text += FormatString("Flags:%08" PRIX64 "\r\n", c.EFlags);
  text += "\r\n";
  return text;
}

// Takes digits of either case and no prefix or blanks; value is 0 after a failure. It has no
// overflow check, so callers pass at most the eight digits that fit 32 bits.
bool ParseHexField(const std::string& text, unsigned& value) {
  value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      value = 0;
      return false;
    }
    value = (value << 4) | digit;
  }
  return true;
}

// Cuts at the last separator of either kind, since a path may come from either system; a path
// ending in one gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UndecorateName(const std::string& name) {
  // Only symbol names are demangled: a plain name such as "a" would otherwise read as a type.
  if (name.rfind("_Z", 0) != 0) return name;
  int status = 0;
  // With no buffer passed in, the demangler allocates the result with malloc, so it is copied to a
  // string and then released with free. "_Z3foov" becomes "foo()"; a name it cannot read comes
  // back unchanged.
  char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (readable == nullptr) return name;
  std::string result = status == 0 ? readable : name;
  std::free(readable);
  return result;
}

void AnnotateWithMapFile(std::string& report, const std::string& mapText) {
  std::map<MapKey, std::string> symbols;
  std::map<MapKey, std::pair<std::string, int>> lines;
  std::string source;
  bool haveSource = false;
  size_t start = 0;
  while (start < mapText.size()) {
    size_t end = mapText.find('\n', start);
    if (end == std::string::npos) end = mapText.size();
    std::string line = mapText.substr(start, end - start);
    start = end + 1;
    // A line longer than a map line can be ends the reading.
    if (line.size() > 4095) break;
    // Maps written on the other system end their lines with "\r\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();

    unsigned section = 0, offset = 0;
    // A symbol line has a blank, four hex digits, a colon and eight hex digits, with the name from
    // column 21 to the next blank. The length test comes first, as it guards the fixed indexes.
    if (line.size() > 22 && line[5] == ':' && ParseHexField(line.substr(1, 4), section) &&
        ParseHexField(line.substr(6, 8), offset) && line[20] == ' ') {
      const size_t blank = line.find(' ', 21);
      if (blank != std::string::npos) symbols[{section, offset}] = line.substr(21, blank - 21);
    } else if (line.rfind("Line numbers", 0) == 0) {
      const size_t open = line.find('(');
      const size_t close = line.rfind(')');
      const size_t from = open == std::string::npos ? 0 : open + 1;
      const size_t to = close == std::string::npos || close < from ? line.size() : close;
      // The source path stands between the first opening and the last closing parenthesis, and
      // holds for the number lines up to the next such heading.
      source = line.substr(from, to - from);
      haveSource = true;
    } else if (haveSource && line.size() == 80) {
      // Four entries of 20 characters: six for the line number, a separator, four for the section,
      // a separator, eight for the offset. An entry that does not parse is skipped alone.
      for (size_t column = 0; column < 80; column += 20) {
        const std::string entry = line.substr(column, 20);
        int number = 0;
        if (ParseLineNumber(entry.substr(0, 6), number) && ParseHexField(entry.substr(7, 4), section) &&
            ParseHexField(entry.substr(12, 8), offset)) {
          lines[{section, offset}] = {source, number};
        }
      }
    }
  }
  if (symbols.empty() && lines.empty()) return;

  for (size_t i = 4; i < report.size(); ++i) {
    // A short replacement can bring the scan back below the first place a token can end.
    if (i < 4 || report[i] != ':') continue;
    unsigned section = 0, offset = 0;
    if (!ParseHexField(report.substr(i - 4, 4), section) || !ParseHexField(report.substr(i + 1, 8), offset)) continue;
    std::string text;
    if (const auto* symbol = FindHolder(symbols, {section, offset})) {
      text = UndecorateName(symbol->second);
      const unsigned delta = offset - symbol->first.second;
      if (delta != 0) text += FormatString("+0x%X", delta);
    }
    if (const auto* entry = FindHolder(lines, {section, offset})) {
      text += FormatString("\r\n    %s line %d +0x%X", entry->second.first.c_str(), entry->second.second,
                           offset - entry->first.second);
    }
    if (text.empty()) continue;
    // The 13 characters are the whole address: four digits, the colon and eight digits.
    report.replace(i - 4, 13, text);
    // Lands on the last inserted character, so the loop's increment goes on just past it and
    // inserted text is never scanned. For "0001:00000025" at the start and a symbol "main" at
    // 0x10, "main+0x15" goes in: 4 - 4 + 9 - 1 = 8, then 9. As text is not empty here, the sum
    // cannot wrap below zero.
    i = i - 4 + text.size() - 1;
  }
}

}  // namespace Frost
