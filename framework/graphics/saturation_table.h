// The 512-entry table of additive drawing: entry i is min(i, 255), so the sum of two channel values
// indexes it directly.
#pragma once

#include <array>
#include <cstdint>

using SaturationTable = std::array<uint8_t, 512>;

constexpr SaturationTable MakeSaturationTable() {
  SaturationTable table{};
  for (int i = 0; i < 512; ++i) {
    table[i] = static_cast<uint8_t>(i < 255 ? i : 255);
  }
  return table;
}

// The table's contents, for an application that holds its own copy and for images that have no
// application.
inline constexpr SaturationTable kSaturationTable = MakeSaturationTable();
