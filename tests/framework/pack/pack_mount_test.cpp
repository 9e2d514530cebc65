// Mounting damaged archives: every broken header or directory is refused and leaves its slot free.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "framework/pack/pack_file.h"
#include "pack_test_support.h"

namespace {

// Plain view of an archive's bytes for patching.
struct ArchiveBytes {
  // Holds the complete file image. The helpers work on it in place, so a test damages a copy and
  // keeps the original.
  std::string bytes;

  // Points into `bytes`, so the pointer is good only until the string is resized or reassigned,
  // and only while a full header is present.
  PackFileHeader* header() { return reinterpret_cast<PackFileHeader*>(bytes.data()); }
  // Runs `change` on the unscrambled directory entry `index` and scrambles the directory again.
  void EditEntry(int index, const std::function<void(PackDirectoryEntry&)>& change) {
    auto* directory = reinterpret_cast<unsigned char*>(bytes.data() + kPackHeaderSize);
    // Taken from the header's current entryCount, so an entry has to be edited before that count
    // is altered. Two entries give 192 bytes.
    const size_t length = static_cast<size_t>(header()->entryCount * kPackEntrySize);
    ScramblePackDirectory(directory, length);
    // Edited as a local copy, because nothing guarantees that an entry's place inside the string
    // is aligned for the struct.
    PackDirectoryEntry entry;
    std::memcpy(&entry, directory + index * kPackEntrySize, sizeof entry);
    change(entry);
    std::memcpy(directory + index * kPackEntrySize, &entry, sizeof entry);
    ScramblePackDirectory(directory, length);
  }
};

// Each test starts with good.dat, an intact archive of two files, in a fresh working folder and
// with its raw bytes in good_. Tests write altered copies as bad.dat. The mount table outlives a
// test, so TearDown releases both names and checks that no slot stays taken.
class PackMountTest : public testing::Test {
 protected:
  void SetUp() override {
    packtest::BuildArchive(
        "good.dat", {{"one.bin", packtest::Pattern(40, 1)}, {"two.bin", packtest::Pattern(50, 2)}});
    good_.bytes = packtest::ReadFile("good.dat");
    // 280 header bytes, two entries of 96 and 40 + 50 data bytes make 562. The positions used in
    // the tests rest on this layout, and a failed assertion here keeps the test body from running.
    ASSERT_EQ(good_.bytes.size(), 280u + 2 * 96 + 90);
  }
  void TearDown() override {
    UnmountPackFile("good.dat");
    UnmountPackFile("bad.dat");
    EXPECT_EQ(packtest::MountedSlots(), 0);
  }

  // Constructed before SetUp and destroyed after TearDown, so the relative names in both resolve
  // inside the temporary folder.
  packtest::WorkFolder folder_;
  ArchiveBytes good_;
};

TEST_F(PackMountTest, BuiltArchiveHasTheDocumentedLayout) {
  EXPECT_EQ(std::memcmp(good_.header()->magic, "MFILE\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(good_.header()->version, 256);
  EXPECT_EQ(good_.header()->entryCount, 2);
  for (unsigned char b : good_.header()->zero) ASSERT_EQ(b, 0);
  // Used only to read: the callback changes nothing, and scrambling again restores the stored
  // bytes.
  good_.EditEntry(1, [](PackDirectoryEntry& entry) {
    EXPECT_STREQ(entry.name, "two.bin");
    EXPECT_EQ(entry.hash, PackNameHash("TWO.BIN"));
    // Offsets count from the end of the directory, not from the start of the file. one.bin fills 0
    // to 39, so two.bin begins at 40, which is file position 280 + 192 + 40 = 512.
    EXPECT_EQ(entry.offset, 40);
    EXPECT_EQ(entry.size, 50);
    for (unsigned char b : entry.reserved) EXPECT_EQ(b, 0);
  });
  EXPECT_EQ(good_.bytes.substr(280 + 192 + 40), packtest::Pattern(50, 2));
}

TEST_F(PackMountTest, DamagedArchivesAreRefusedAndLeaveTheSlotFree) {
  struct Case {
    const char* what;
    std::function<void(ArchiveBytes&)> damage;
  };
  const Case cases[] = {
      {"wrong magic", [](ArchiveBytes& a) { a.header()->magic[4] = 'F'; }},
      {"magic with a longer word", [](ArchiveBytes& a) { a.header()->magic[5] = 'S'; }},
      {"version 255", [](ArchiveBytes& a) { a.header()->version = 255; }},
      {"count 0", [](ArchiveBytes& a) { a.header()->entryCount = 0; }},
      {"negative count", [](ArchiveBytes& a) { a.header()->entryCount = -1; }},
      {"count above the limit", [](ArchiveBytes& a) { a.header()->entryCount = 65537; }},
      {"count that overflows 32 bits",
       [](ArchiveBytes& a) { a.header()->entryCount = 0x7FFFFFFF; }},
      {"directory longer than the file", [](ArchiveBytes& a) { a.header()->entryCount = 5; }},
      {"file cut inside the directory", [](ArchiveBytes& a) { a.bytes.resize(280 + 150); }},
      {"file cut inside the header", [](ArchiveBytes& a) { a.bytes.resize(100); }},
      {"empty file", [](ArchiveBytes& a) { a.bytes.clear(); }},
      {"negative offset",
       [](ArchiveBytes& a) { a.EditEntry(1, [](PackDirectoryEntry& e) { e.offset = -1; }); }},
      {"negative size",
       [](ArchiveBytes& a) { a.EditEntry(0, [](PackDirectoryEntry& e) { e.size = -40; }); }},
      // Entries whose bytes run past the archive: the size alone, the offset alone, the two
      // near the int limit, and the last entry one byte too long.
      {"size of 2 GiB",
       [](ArchiveBytes& a) { a.EditEntry(0, [](PackDirectoryEntry& e) { e.size = 0x7FFFFFFF; }); }},
      {"offset past the end",
       [](ArchiveBytes& a) { a.EditEntry(0, [](PackDirectoryEntry& e) { e.offset = 0x7FFFFFF0; }); }},
      {"offset and size near the int limit",
       [](ArchiveBytes& a) {
         // Added in 32 bits, these two give 0xFFFFFFEF, which is -17 as a signed value and would
         // pass a plain "end is within the file" comparison.
         a.EditEntry(1, [](PackDirectoryEntry& e) {
           e.offset = 0x7FFFFFF0;
           e.size = 0x7FFFFFFF;
         });
       }},
      {"last entry one byte long", [](ArchiveBytes& a) { a.bytes.pop_back(); }},
      {"unterminated name",
       [](ArchiveBytes& a) {
         // Fills the whole field, leaving no closing zero byte at which a string function would
         // stop.
         a.EditEntry(1, [](PackDirectoryEntry& e) { std::memset(e.name, 'A', sizeof e.name); });
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case, so that each refusal is due to one kind of damage.
    ArchiveBytes bad = good_;
    c.damage(bad);
    packtest::WriteFile("bad.dat", bad.bytes);
    EXPECT_EQ(MountPackFile("bad.dat"), 0) << c.what;
    EXPECT_TRUE(packtest::SlotFree(0)) << c.what;
    // SlotFree looks only at the stream, so a directory left behind by a refusal needs its own
    // check.
    EXPECT_EQ(PackMountSlotAt(0)->directory, nullptr) << c.what;
  }
  // The untouched bytes still mount, into the slot the refusals left free.
  packtest::WriteFile("bad.dat", good_.bytes);
  EXPECT_EQ(MountPackFile("bad.dat"), 1);
  EXPECT_FALSE(packtest::SlotFree(0));
}

// An archive of `count` empty entries named "e", written byte by byte.
std::string ArchiveOfEmptyEntries(int32_t count) {
  // The zero fill supplies everything not set below: the rest of the magic, the end of each name,
  // and a hash, offset and size of 0. With sizes of 0 the file can end right after the directory.
  std::string bytes(static_cast<size_t>(kPackHeaderSize + count * kPackEntrySize), '\0');
  auto* header = reinterpret_cast<PackFileHeader*>(bytes.data());
  std::memcpy(header->magic, "MFILE", 5);
  header->version = kPackVersion;
  header->entryCount = count;
  for (int32_t i = 0; i < count; ++i)
    bytes[static_cast<size_t>(kPackHeaderSize + i * kPackEntrySize)] = 'e';
  ScramblePackDirectory(reinterpret_cast<unsigned char*>(bytes.data() + kPackHeaderSize),
                        static_cast<size_t>(count * kPackEntrySize));
  return bytes;
}

TEST_F(PackMountTest, DirectoryOfAtMost65536EntriesMounts) {
  // Here the file is as long as its count of 65,537 demands, so only the limit on the count can
  // refuse it.
  packtest::WriteFile("bad.dat", ArchiveOfEmptyEntries(kPackMaxEntries + 1));
  EXPECT_EQ(MountPackFile("bad.dat"), 0);
  EXPECT_TRUE(packtest::SlotFree(0));
  packtest::WriteFile("bad.dat", ArchiveOfEmptyEntries(kPackMaxEntries));
  ASSERT_EQ(MountPackFile("bad.dat"), 1);
  EXPECT_EQ(PackMountSlotAt(0)->entryCount, kPackMaxEntries);
  PackFileHandle handle;
  ASSERT_EQ(PackOpen("E", "rb", &handle), 1);
  // All entries share one name, so index 0 shows that the first match wins.
  EXPECT_EQ(handle.entry, 0);
  EXPECT_EQ(PackFileSize(&handle), 0);
  PackClose(&handle);
}

TEST_F(PackMountTest, MissingFileOrFolderIsNoArchive) {
  EXPECT_EQ(MountPackFile("absent.dat"), 0);
  // On Linux, fopen can open a folder for reading and only the read itself fails, so this takes
  // another path than an absent name.
  std::filesystem::create_directory("folder.dat");
  EXPECT_EQ(MountPackFile("folder.dat"), 0);
  EXPECT_EQ(MountPackFile(""), 0);
  EXPECT_EQ(MountPackFile(nullptr), 0);
  EXPECT_EQ(packtest::MountedSlots(), 0);
}

}  // namespace
