// The text form of the settings store: one section per key, one line per value.
//
//   [HKLM\SOFTWARE\Orvane\Kivra]
//   MusicVolume=4:55000000
//
// A value line is the name, "=", the type as a decimal number, ":", and the data bytes in hex.
// Names and key paths escape "%", "=", "[", "]" and control bytes as %XX. Lines that do not
// parse, that come before any section, or that pass the size bounds are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Bounds of the store: a value's data, a name, and the whole file that is read.
constexpr size_t kRegistryMaxData = 16 * 1024;
constexpr size_t kRegistryMaxName = 255;
constexpr size_t kRegistryMaxPath = 1024;
constexpr size_t kRegistryMaxFile = 4 * 1024 * 1024;

struct RegistryValue {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct RegistryKeyRecord {
  std::string path;  // "HKLM\..." or "HKCU\...", components separated by "\"
  std::vector<RegistryValue> values;
};

// The keys of the text in file order; a section met twice is merged, a value met twice keeps its
// last line. *skippedLines (when given) counts the lines dropped.
std::vector<RegistryKeyRecord> ParseRegistryFile(std::string_view text, size_t* skippedLines);
std::string FormatRegistryFile(const std::vector<RegistryKeyRecord>& keys);

}  // namespace win
