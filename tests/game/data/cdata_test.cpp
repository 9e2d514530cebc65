// Container round trips through the file layer, and the containers that must be refused.
#include "game/data/cdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdata_test_folder.h"
#include "framework/util/game_alloc.h"
#include "game/data/crc32.h"
#include "game/data/tokenizer.h"

namespace {

// The length is explicit because the text holds a zero byte, where a plain C string would end. The
// 36 bytes take in the literal's closing zero as well.
const std::string kText("LEVEL Q01.PLN\r\nNAME \"First\"\n\0\x01\xff end", 36);

// The body ReadCdataFile returns, as a string; "<null>" when it refuses the file.
std::string ReadBody(const char* name) {
  // Starts at -1 so that a refusal which leaves the size unset shows up as a different string from
  // one that sets it to 0.
  int32_t size = -1;
  unsigned char* body = ReadCdataFile(name, &size);
  if (body == nullptr) return size == 0 ? "<null>" : "<null, size set>";
  std::string text(reinterpret_cast<char*>(body), static_cast<size_t>(size));
  // The caller owns the body and must return it with GameFree, after the copy into text.
  GameFree(body);
  return text;
}

// Copies the header out instead of casting the string's bytes, which need not be aligned for it.
// The file must hold at least a full header.
CdataHeader HeaderOf(const std::string& file) {
  CdataHeader header{};
  std::memcpy(&header, file.data(), sizeof header);
  return header;
}

TEST(CdataTest, RoundTripInBothFormats) {
  TestDataFolder folder;
  folder.Write("src.txt", kText);
  struct Case {
    bool extended;
    int32_t formatId;
    int32_t key;
  };
  // Both formats run with a named key and with an edge value, 0 or -1, so no key is treated as
  // special.
  for (const Case& c : {Case{false, kCdataFormatBasic, kCdataKeyLevelList},
                        Case{true, kCdataFormatExtended, kCdataKeyTuningFile},
                        Case{false, kCdataFormatBasic, 0}, Case{true, kCdataFormatExtended, -1}}) {
    SCOPED_TRACE(c.formatId);
    ASSERT_TRUE(WriteCdataFile("src.txt", "out.scc", c.key, c.extended));
    const std::string file = folder.Read("out.scc");
    // Encoding keeps the length: the file is the header plus exactly as many bytes as the source.
    ASSERT_EQ(file.size(), kCdataHeaderSize + kText.size());
    const CdataHeader header = HeaderOf(file);
    EXPECT_STREQ(header.tag, "CDATA");
    EXPECT_EQ(header.formatId, c.formatId);
    EXPECT_EQ(header.keyWord, c.key);
    const std::string stored = file.substr(kCdataHeaderSize);
    // The checksum covers the body as stored, after encoding, so it can be checked before anything
    // is decoded.
    EXPECT_EQ(header.crc, Crc32(stored.data(), stored.size()));
    EXPECT_NE(stored, kText);
    EXPECT_FALSE(folder.Exists("out.scc.tmp"));
    // Read back through the file layer, also under another case of the name.
    EXPECT_EQ(ReadBody("out.scc"), kText);
    EXPECT_EQ(ReadBody("OUT.SCC"), kText);
  }
}

TEST(CdataTest, VariantsAndKeysGiveDifferentStreams) {
  TestDataFolder folder;
  // With one repeated letter as input, any difference between stored bytes comes from the stream
  // and not from the text.
  folder.Write("src.txt", std::string(600, 'A'));
  ASSERT_TRUE(WriteCdataFile("src.txt", "a", 1234, false));
  ASSERT_TRUE(WriteCdataFile("src.txt", "b", 1234, true));
  ASSERT_TRUE(WriteCdataFile("src.txt", "c", 1235, false));
  // Cuts off the 20-byte header, which differs between these files anyway and would hide equal
  // bodies.
  const std::string a = folder.Read("a").substr(20), b = folder.Read("b").substr(20),
                    c = folder.Read("c").substr(20);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  // The stream depends on the position beyond the key word's four bytes.
  EXPECT_NE(a.substr(0, 4), a.substr(4, 4));
  // Equal blocks here would mean that the stream repeats every 256 bytes.
  EXPECT_NE(a.substr(0, 256), a.substr(256, 256));
}

TEST(CdataTest, DamagedContainersAreRefused) {
  TestDataFolder folder;
  folder.Write("src.txt", kText);
  ASSERT_TRUE(WriteCdataFile("src.txt", "good.scc", kCdataKeyPlaneFile, true));
  const std::string good = folder.Read("good.scc");

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string bodyFlipped = good, crcFlipped = good, tagWrong = good, formatWrong = good;
  // Offset 30 is the eleventh body byte, after the 20 header bytes; 16 lies in the checksum, 0 in
  // the tag and 8 in the format id. Each copy has one defect, so each check has to refuse on its
  // own.
  bodyFlipped[30] ^= 0x01;
  crcFlipped[16] ^= 0x80;
  tagWrong[0] = 'X';
  formatWrong[8] = 2;
  const Case cases[] = {
      {"body byte changed", bodyFlipped},
      {"crc changed", crcFlipped},
      {"wrong tag", tagWrong},
      {"format id 2", formatWrong},
      {"cut short", good.substr(0, 30)},
      {"header only", good.substr(0, 20)},
      {"shorter than the header", good.substr(0, 11)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("bad.scc", c.bytes);
    EXPECT_EQ(ReadBody("bad.scc"), "<null>");
  }
  EXPECT_EQ(ReadBody("missing.scc"), "<null>");
}

TEST(CdataTest, WriterRefusesMissingOrEmptySource) {
  TestDataFolder folder;
  folder.Write("empty.txt", "");
  folder.Write("old.scc", "previous");
  // The target already exists, so this also proves that a refused source leaves the old file
  // untouched.
  EXPECT_FALSE(WriteCdataFile("missing.txt", "old.scc", 1, false));
  EXPECT_FALSE(WriteCdataFile("empty.txt", "old.scc", 1, false));
  EXPECT_EQ(folder.Read("old.scc"), "previous");
}

TEST(CdataTest, TokenizerReadsContainerElsePlainText) {
  TestDataFolder folder;
  folder.Write("src.txt", "width 7\n");
  ASSERT_TRUE(WriteCdataFile("src.txt", "plane.plc", kCdataKeyPlaneFile, false));
  LineTokenizer tokenizer;
  ASSERT_TRUE(TokenizerOpen(&tokenizer, "plane.plc"));
  ASSERT_TRUE(TokenizerReadLine(&tokenizer, true));
  // The tokenizer hands out the line in upper case, so keywords match however the file spells
  // them.
  EXPECT_STREQ(tokenizer.line, "WIDTH 7");

  // With a damaged CRC the same name is read as plain bytes, header and all.
  std::string damaged = folder.Read("plane.plc");
  damaged[16] ^= 1;
  folder.Write("plane.plc", damaged);
  ASSERT_TRUE(TokenizerOpen(&tokenizer, "plane.plc"));
  // The size counts the raw file: 20 header bytes plus the 8 of the source text.
  EXPECT_EQ(tokenizer.size, static_cast<int32_t>(damaged.size()));
  EXPECT_EQ(std::memcmp(tokenizer.text, "CDATA", 5), 0);
  TokenizerClose(&tokenizer);
  EXPECT_EQ(tokenizer.text, nullptr);
  EXPECT_FALSE(TokenizerOpen(&tokenizer, "missing.plc"));
}

}  // namespace
