// The report's pure pieces: first lines, hexadecimal fields, file names and the map annotator.
#include "framework/crash/crash_report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Frost;

TEST(CrashReportText, FirstLineForKnownAndUnknownCodes) {
  EXPECT_EQ(CrashFirstLine(0xC0000005, 0x401234, 0x1a2b),
            "Exception: Access Violation (code 0xc0000005) at address 0000000000401234 in thread 1A2B\r\n");
  EXPECT_EQ(CrashFirstLine(0xE06D7363, 0x7FFF00001234ull, 7),
            "Unknown exception: (code 0xe06d7363) at address 00007FFF00001234 in thread 7\r\n");
  EXPECT_STREQ(ExceptionName(0x00000000), "Wait 0");
  EXPECT_STREQ(ExceptionName(0xC00000FD), "Stack Overflow");
  EXPECT_EQ(ExceptionName(0x40000015), nullptr);
}

TEST(CrashReportText, ParseHexFieldAndFileNameOf) {
  struct Case {
    const char* text;
    bool ok;
    unsigned value;
  } cases[] = {{"", true, 0}, {"0001", true, 1}, {"00aBcD", true, 0xABCD}, {"ffffffff", true, 0xFFFFFFFF},
               {"00G0", false, 0}, {" 1", false, 0}, {"-1", false, 0}};
  for (const Case& c : cases) {
    unsigned value = 99;
    EXPECT_EQ(ParseHexField(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  EXPECT_EQ(FileNameOf("/usr/bin/kivra"), "kivra");
  EXPECT_EQ(FileNameOf("C:\\Games\\kivra.exe"), "kivra.exe");
  EXPECT_EQ(FileNameOf("plain"), "plain");
}

// A map in the linker's layout: public symbols, then a line-number block of two full lines and a
// last line of 3 entries.
std::string MapFixture(const char* lineEnd) {
  std::string map;
  auto line = [&](const std::string& text) { map += text + lineEnd; };
  line(" Kivra");
  line("  Address         Publics by Value              Rva+Base     Lib:Object");
  line("");
  line(" 0001:00001000       _Z9FirstFuncv              00401000 f   a.obj");
  line(" 0001:00002000       ?Second@@YAXXZ             00402000 f   a.obj");
  line(" 0002:00000100       _LastData                  00405100     a.obj");
  line("");
  line("Line numbers for a.obj(c:\\src\\first.cpp) segment .text");
  line("");
  line("    10 0001:00001000    11 0001:00001008    12 0001:00001010    13 0001:00001020");
  line("    14 0001:00001030    15 0001:00001040    16 0001:00001050    17 0001:00001060");
  line("    18 0001:00001070    19 0001:00001080    20 0001:00001090");
  return map;
}

TEST(CrashReportText, AnnotatesTokensFromAMap) {
  struct Case {
    const char* token;
    const char* expected;
  } cases[] = {
      // Inside the first function: name, distance, and the line that holds it.
      {"0001:00001014", "FirstFunc()+0x14\r\n    c:\\src\\first.cpp line 12 +0x4"},
      // An exact hit: no distance on the name.
      {"0001:00001000", "FirstFunc()\r\n    c:\\src\\first.cpp line 10 +0x0"},
      // The 3-entry last line adds nothing: line 17 still holds 0001:00001075.
      {"0001:00001075", "FirstFunc()+0x75\r\n    c:\\src\\first.cpp line 17 +0x15"},
      // Past the last line entry of section 1, inside the last symbol of the section.
      {"0001:00002010", "?Second@@YAXXZ+0x10\r\n    c:\\src\\first.cpp line 17 +0xFB0"},
      // Past every key: the last symbol.
      {"0002:00000180", "_LastData+0x80"},
      // Before the first symbol, and in a section the map does not have.
      {"0001:00000010", "0001:00000010"},
      {"0003:00000010", "0003:00000010"},
      {"00G1:00001000", "00G1:00001000"},
  };
  for (const char* lineEnd : {"\n", "\r\n"}) {
    const std::string map = MapFixture(lineEnd);
    for (const Case& c : cases) {
      std::string report = std::string("at ") + c.token + " end";
      AnnotateWithMapFile(report, map);
      EXPECT_EQ(report, std::string("at ") + c.expected + " end") << c.token << (lineEnd[1] ? " CRLF" : " LF");
    }
  }
  // A one-letter name at the very start: the scan goes on after it without reading before the text.
  std::string start = "0001:00000000:1";
  AnnotateWithMapFile(start, " 0001:00000000       a 00401000 f   a.obj\n");
  EXPECT_EQ(start, "a:1");
  std::string untouched = "Logical Address: 0001:00001010\r\n";
  AnnotateWithMapFile(untouched, "");
  EXPECT_EQ(untouched, "Logical Address: 0001:00001010\r\n");
}

}  // namespace
