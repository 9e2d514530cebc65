/*
 * Checks the lookup that turns a DirectX result code into its symbolic name, or into hexadecimal
 * digits when it has none. One test samples names from each family and the ends of their ranges.
 * The others check the fallback text and count the names over whole ranges, so that an entry
 * added, lost or misplaced in the table shows up as a changed count.
 */
#include "framework/util/directx_error_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The codes are written as unsigned literals because most have the top bit set and would not fit a
// positive int32_t.
int32_t Code(uint32_t bits) { return static_cast<int32_t>(bits); }

TEST(DirectXErrorNameTest, NamesOfEachFamily) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  // Generic COM codes such as 0x80004005 are shared by several libraries, yet each gives a single
  // name, so the prefix does not prove which library failed.
  const Case cases[] = {
      {0x88760005, "DDERR_ALREADYINITIALIZED"},
      {0x887601C2, "DDERR_SURFACELOST"},
      {0x8876024B, "DDERR_WRONGMODE"},
      {0x887602BB, "DDERR_DEVICEDOESNTOWNSURFACE"},
      {0x887602BC, "D3DERR_BADMAJORVERSION"},
      {0x887602D0, "D3DERR_TEXTURE_NO_SUPPORT"},
      {0x88760800, "D3DERR_INVALIDVERTEXFORMAT"},
      {0x88760836, "D3DERR_NOTINBEGINSTATEBLOCK"},
      {0x8878000A, "DSERR_ALLOCATED"},
      {0x88780096, "DSERR_BUFFERLOST"},
      {0x887800AA, "DSERR_UNINITIALIZED"},
      {0x80004001, "DDERR_UNSUPPORTED"},
      {0x80004002, "DSERR_NOINTERFACE"},
      {0x80004005, "DSERR_GENERIC"},
      {0x80040110, "DSERR_NOAGGREGATION"},
      {0x800401F0, "DDERR_NOTINITIALIZED"},
      {0x8007000E, "E_OUTOFMEMORY"},
      {0x80070057, "DDERR_INVALIDPARAMS"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectXErrorName(Code(c.code)), c.name) << std::hex << c.code;
}

TEST(DirectXErrorNameTest, UnknownCodesInHexadecimal) {
  EXPECT_EQ(DirectXErrorName(0), "0");
  EXPECT_EQ(DirectXErrorName(1), "1");
  // This code falls in a gap between named ones. The digits are lower case, without a 0x prefix or
  // padding.
  EXPECT_EQ(DirectXErrorName(Code(0x887602C6)), "887602c6");
  EXPECT_EQ(DirectXErrorName(Code(0x88760825)), "88760825");
  EXPECT_EQ(DirectXErrorName(Code(0x88760004)), "88760004");
  EXPECT_EQ(DirectXErrorName(-1), "ffffffff");
}

// Counts the named codes of one facility between first and last, by family prefix.
int CountNamed(uint32_t first, uint32_t last, const std::string& prefix) {
  int count = 0;
  // The range includes both ends. A last of 0xFFFFFFFF would never end the loop, since the counter
  // wraps to 0.
  for (uint32_t code = first; code <= last; ++code) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test. A
    // code without a name gives bare digits and is not counted.
    if (DirectXErrorName(Code(code)).rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

TEST(DirectXErrorNameTest, TableCountsAndGaps) {
  EXPECT_EQ(CountNamed(0x88760000, 0x887602BB, "DDERR_"), 106);
  EXPECT_EQ(CountNamed(0x887602BC, 0x88760FFF, "D3DERR_"), 70);
  EXPECT_EQ(CountNamed(0x88780000, 0x88780FFF, "DSERR_"), 10);
  // Nothing of one family is named inside another's range, nor outside the ranges.
  EXPECT_EQ(CountNamed(0x887602BC, 0x88760FFF, "DDERR_"), 0);
  EXPECT_EQ(CountNamed(0x88760000, 0x887602BB, "D3DERR_"), 0);
  EXPECT_EQ(CountNamed(0x88760837, 0x88760FFF, "D3DERR_"), 0);
  EXPECT_EQ(CountNamed(0x887800AB, 0x88780FFF, "DSERR_"), 0);
  EXPECT_EQ(CountNamed(0x887602C6, 0x887602CD, "D3DERR_"), 0);
  EXPECT_EQ(CountNamed(0x88760825, 0x88760825, "D3DERR_"), 0);
}

}  // namespace
