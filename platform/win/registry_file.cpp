// Parsing and writing the settings store's text.
#include "platform/win/registry_file.h"

#include <strings.h>


namespace win {
namespace {

// Written in capitals; HexDigit reads both cases.
constexpr char kHex[] = "0123456789ABCDEF";

// Escape and Unescape share this rule, so the reader refuses just what the writer would have
// escaped. Control characters would break lines, '=' ends a name, brackets mark a section and '%'
// starts an escape. Taking the byte as unsigned keeps those from 0x80 up out of the control range,
// so they stay as they are.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']'; }

// A line that starts with '#' reads back as a comment, so a leading '#' is escaped too.
std::string Escape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // out is empty only before the first character, so "#1" becomes "%231" while "a#" stays
    // unchanged.
    if (NeedsEscape(c) || (c == '#' && out.empty())) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// -1 marks a character that is no hex digit; callers must test for it before combining two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for a broken escape or a byte that should have been escaped (not written by us).
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must be there: "%41" passes, "%4" at the end of the text does not.
      if (i + 2 >= text.size()) return false;
      const int hi = HexDigit(text[i + 1]);
      const int lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      *out += static_cast<char>(hi * 16 + lo);
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else if (NeedsEscape(c)) {
      return false;
    } else {
      *out += static_cast<char>(c);
    }
  }
  return true;
}

// "HKLM\A\B": a known root and non-empty components.
bool ValidPath(const std::string& path) {
  if (path.size() > kRegistryMaxPath) return false;
  // The root is compared with its case, and the backslash in the prefix keeps "HKLMX" out. An
  // empty path fails here too, which back() below relies on.
  if (path != "HKLM" && path != "HKCU" && path.rfind("HKLM\\", 0) != 0 && path.rfind("HKCU\\", 0) != 0) return false;
  if (path.back() == '\\') return false;
  return path.find("\\\\") == std::string::npos;
}

// Reads name=type:hex. "Size=4:2A000000" gives the name "Size", type 4 and the bytes 2A 00 00 00.
// On false the value may be half filled, and the caller must drop it.
bool ParseValue(std::string_view line, RegistryValue* value) {
  // The first '=' is the separator, since one inside a name is escaped. Nothing before it is the
  // empty name, the key's default value.
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  if (!Unescape(line.substr(0, equals), &value->name) || value->name.size() > kRegistryMaxName) return false;
  std::string_view rest = line.substr(equals + 1);
  const size_t colon = rest.find(':');
  // The largest 32-bit type, 4294967295, has ten digits. Ten digits at most also keep the 64-bit
  // sum below from overflowing, so the range can be tested after the loop.
  if (colon == 0 || colon == std::string_view::npos || colon > 10) return false;
  uint64_t type = 0;
  for (char c : rest.substr(0, colon)) {
    if (c < '0' || c > '9') return false;
    type = type * 10 + static_cast<uint64_t>(c - '0');
  }
  if (type > 0xFFFFFFFFu) return false;
  value->type = static_cast<uint32_t>(type);
  std::string_view hex = rest.substr(colon + 1);
  // An odd count would leave half a byte. No digits at all is a valid value of no bytes.
  if (hex.size() % 2 != 0 || hex.size() / 2 > kRegistryMaxData) return false;
  value->data.clear();
  value->data.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    value->data.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// The pointer is into the vector and holds only until a key is added.
RegistryKeyRecord* FindKey(std::vector<RegistryKeyRecord>& keys, const std::string& path) {
  for (auto& k : keys) {
    if (strcasecmp(k.path.c_str(), path.c_str()) == 0) return &k;
  }
  return nullptr;
}

void PutValue(RegistryKeyRecord& key, RegistryValue value) {
  for (auto& v : key.values) {
    // Of two lines whose names differ only in case, the later wins, with its own spelling, type
    // and data.
    if (strcasecmp(v.name.c_str(), value.name.c_str()) == 0) {
      v = std::move(value);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

}  // namespace

// There is no failure as a whole: what does not parse is counted and left out, and the rest is
// kept.
std::vector<RegistryKeyRecord> ParseRegistryFile(std::string_view text, size_t* skippedLines) {
  std::vector<RegistryKeyRecord> keys;
  size_t skipped = 0;
  // A line cut by this bound loses its line end and is then skipped like any unfinished last line.
  if (text.size() > kRegistryMaxFile) text = text.substr(0, kRegistryMaxFile);
  // The longest line a value can make: name, type, data, all escaped.
  constexpr size_t kMaxLine = kRegistryMaxName * 3 + 12 + kRegistryMaxData * 2;
  RegistryKeyRecord* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    if (!terminated) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines and comments are not counted as skipped.
    if (line.empty() || line[0] == '#') continue;
    // A last line without its end was cut off while being written by someone else.
    if (!terminated || line.size() > kMaxLine) {
      ++skipped;
      continue;
    }
    if (line.front() == '[') {
      std::string path;
      // A lone "[" fails the test for ']' first, so the length less 2 cannot go below zero.
      if (line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), &path) || !ValidPath(path)) {
        ++skipped;
        current = nullptr;  // the values under a broken section have no key
        continue;
      }
      // A section that appears twice adds to the first one's values.
      current = FindKey(keys, path);
      if (current == nullptr) {
        keys.push_back(RegistryKeyRecord{path, {}});
        // Adding a key may move the records, so the pointer is taken after the push.
        current = &keys.back();
      }
      continue;
    }
    RegistryValue value;
    if (current == nullptr || !ParseValue(line, &value)) {
      ++skipped;
      continue;
    }
    PutValue(*current, std::move(value));
  }
  if (skippedLines != nullptr) *skippedLines = skipped;
  return keys;
}

// The inverse of ParseRegistryFile: key HKCU\A with value N, type 4 and the byte 01 gives
// "[HKCU\A]" and then "N=4:01". A key without values still gets its section, so it exists after
// reloading.
std::string FormatRegistryFile(const std::vector<RegistryKeyRecord>& keys) {
  std::string out = "# Kivra settings; lines that do not parse are skipped.\n";
  for (const auto& key : keys) {
    out += '[';
    out += Escape(key.path);
    out += "]\n";
    for (const auto& v : key.values) {
      out += Escape(v.name);
      out += '=';
      out += std::to_string(v.type);
      out += ':';
      for (uint8_t b : v.data) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace win
