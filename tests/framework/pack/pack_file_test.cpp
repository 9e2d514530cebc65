// Reading through the pack file layer: lookup, disk fallback, reads, seeks, sizes and handles.
#include "framework/pack/pack_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "framework/util/game_alloc.h"
#include "pack_test_support.h"

using packtest::Pattern;
using packtest::ReadFile;
using packtest::WriteFile;

namespace {

// Runs the pack file calls against a small archive that the fixture builds, mounts and unmounts
// around its tests, and compares results with the bytes that went in. A name is looked up in the
// mounted archive first and then on disk, so some tests add loose files to show which source
// answered. Handles carry the state between calls: open fills one, reads and seeks move its
// position, close resets it. Mounts live in a slot table outside the fixture, so a test that left
// one behind would shift the slot numbers others expect. Two tests need no archive and check the
// name hash and directory scrambling alone.
const std::string kThirty = Pattern(30, 1);
const std::string kLevel = Pattern(1000, 2);
const std::string kHello = "hello from the archive";

// folder_ is a member, so it exists before SetUp writes the archive and outlives TearDown, which
// unmounts the archive before the folder object is destroyed.
class PackFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order of this list fixes the entry indices 0 to 3 that tests rely on; Hello.txt is entry
    // 2. One name uses "/" and another "\" because the archive keeps separators as given.
    packtest::BuildArchive("TEST.DAT", {{"data/Thirty.bin", kThirty},
                                        {"levels\\AQ01.P00", kLevel},
                                        {"Hello.txt", kHello},
                                        {"Empty.txt", ""}});
    ASSERT_EQ(MountPackFile("TEST.DAT"), 1);
  }
  void TearDown() override {
    // One unmount frees one slot, and a test may have mounted the archive many times, so this
    // repeats until no mount of that name is left.
    while (UnmountPackFile("TEST.DAT") == 1) {
    }
    EXPECT_EQ(packtest::MountedSlots(), 0);
  }

  std::string ReadAll(const char* name) {
    int32_t size = -1;
    unsigned char* bytes = ReadWholeFile(name, &size);
    if (bytes == nullptr) return "<none>";
    std::string text(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
    GameFree(bytes);
    return text;
  }

  packtest::WorkFolder folder_;
};

TEST(PackNameHashTest, IgnoresCaseAndFollowsTheFormula) {
  // With no characters the hash is its starting value, which the one-character cases below build
  // on.
  EXPECT_EQ(PackNameHash(""), 1906579139u);
  // One character: h * 37 + mix(c), for c = 'A' (65).
  const uint32_t c = 65;
  // Shifts bind tighter than ^, so this is the XOR of seven shifted copies of c. All of it is
  // 32-bit unsigned arithmetic that wraps: 1906579139 * 37 becomes 1823951407 before mix is added.
  const uint32_t mix = c ^ c << 3 ^ c << 7 ^ c << 12 ^ c << 15 ^ c << 21 ^ c << 25;
  EXPECT_EQ(PackNameHash("A"), 1906579139u * 37u + mix);
  EXPECT_EQ(PackNameHash("a"), PackNameHash("A"));
  EXPECT_EQ(PackNameHash("levels\\aq01.p00"), PackNameHash("LEVELS\\AQ01.P00"));
  // Case is folded but separators are not, so the two spellings are different names to the archive
  // lookup.
  EXPECT_NE(PackNameHash("levels/AQ01.P00"), PackNameHash("levels\\AQ01.P00"));
  // A byte above 127 counts as a negative character.
  const uint32_t high = 0xFFFFFFE9u;  // (signed char)0xE9 widened
  // 0xE9 is -23 as a signed char, so its upper 24 bits are ones and enter each shifted copy.
  // Widening it as 233 would give another hash for such names.
  const uint32_t highMix =
      high ^ high << 3 ^ high << 7 ^ high << 12 ^ high << 15 ^ high << 21 ^ high << 25;
  EXPECT_EQ(PackNameHash("\xE9"), 1906579139u * 37u + highMix);
}

TEST(ScramblePackDirectoryTest, IsItsOwnInverseAndUsesPositionAndKey) {
  // Starting from zeros, the scrambled buffer is the XOR stream itself, so each byte can be
  // compared directly with position and key.
  unsigned char bytes[600] = {};
  ScramblePackDirectory(bytes, sizeof bytes);
  const unsigned char key[4] = {kPackDirectoryKey0, kPackDirectoryKey1, kPackDirectoryKey2,
                                kPackDirectoryKey3};
  // These offsets cover all four key bytes, the wrap of the position byte and the last byte.
  // Offset 256 gives 0 ^ key[0], the same as offset 0; offset 599 gives 87 ^ key[3].
  for (size_t i : {0u, 1u, 2u, 3u, 255u, 256u, 599u}) {
    EXPECT_EQ(bytes[i], static_cast<unsigned char>((i & 0xFF) ^ key[i % 4])) << i;
  }
  ScramblePackDirectory(bytes, sizeof bytes);
  for (unsigned char b : bytes) ASSERT_EQ(b, 0);
}

TEST_F(PackFileTest, ArchiveNameIsFoundInAnyCaseWithoutAskingTheDisk) {
  // A loose file of the same name with other contents shows that the archive wins: a lookup that
  // went to disk would return "loose copy".
  WriteFile("Hello.txt", "loose copy");
  for (const char* name : {"Hello.txt", "HELLO.TXT", "hello.txt"}) {
    PackFileHandle handle;
    ASSERT_EQ(PackOpen(name, "rb", &handle), 1) << name;
    EXPECT_EQ(handle.disk, nullptr);
    EXPECT_EQ(handle.slot, 0);
    EXPECT_EQ(handle.entry, 2);
    EXPECT_EQ(PackClose(&handle), 1);
    EXPECT_EQ(ReadAll(name), kHello);
  }
  EXPECT_EQ(ReadAll("LEVELS\\aq01.p00"), kLevel);
  EXPECT_EQ(ReadAll("DATA/THIRTY.BIN"), kThirty);
}

TEST_F(PackFileTest, SeparatorsAreSignificantInsideTheArchive) {
  // The archive holds "levels\AQ01.P00" only; the "/" spelling falls through to a disk that has
  // no such file.
  EXPECT_FALSE(FileExists("levels/AQ01.P00"));
  EXPECT_FALSE(FileExists("data\\Thirty.bin"));
  EXPECT_TRUE(FileExists("levels\\AQ01.P00"));
}

TEST_F(PackFileTest, AbsentNameOpensOnDiskWithTheCallersMode) {
  WriteFile("loose/Only.txt", "on disk");
  PackFileHandle handle;
  ASSERT_EQ(PackOpen("LOOSE\\ONLY.TXT", "rb", &handle), 1);
  EXPECT_NE(handle.disk, nullptr);
  // Slot and entry of -1 together with a non-null disk stream mark a handle that reads from disk.
  EXPECT_EQ(handle.slot, -1);
  EXPECT_EQ(handle.entry, -1);
  PackClose(&handle);
  EXPECT_EQ(ReadAll("loose\\only.txt"), "on disk");

  ASSERT_EQ(PackOpen("loose\\New.txt", "wb", &handle), 1);
  ASSERT_NE(handle.disk, nullptr);
  std::fputs("written", handle.disk);
  // The close has to come before the read below, since the written text may still sit in the
  // stream's buffer. A disk handle closes with 0, an archive handle with 1.
  EXPECT_EQ(PackClose(&handle), 0);
  EXPECT_EQ(ReadFile("loose/New.txt"), "written");

  EXPECT_EQ(PackOpen("missing.txt", "rb", &handle), 0);
  EXPECT_EQ(PackOpen("", "rb", &handle), 0);
  EXPECT_EQ(PackOpen(nullptr, "rb", &handle), 0);
  EXPECT_FALSE(FileExists("missing.txt"));
}

TEST_F(PackFileTest, ReadDeliversWholeItemsUpToTheEntryEnd) {
  PackFileHandle handle;
  ASSERT_EQ(PackOpen("data/thirty.bin", "rb", &handle), 1);
  unsigned char buffer[64] = {};
  // 40 bytes are asked for and 30 exist, so 30 / 4 = 7 whole items are delivered. The position
  // stops at 28: the two bytes of the incomplete item are not consumed.
  EXPECT_EQ(PackRead(buffer, 4, 10, &handle), 7u);
  EXPECT_EQ(PackTell(&handle), 28);
  EXPECT_EQ(std::memcmp(buffer, kThirty.data(), 28), 0);
  // Two bytes remain, less than one item of 4, so nothing is read and the position stays. The
  // later read with item size 2 can still fetch them.
  EXPECT_EQ(PackRead(buffer, 4, 1, &handle), 0u);
  EXPECT_EQ(PackTell(&handle), 28);

  // Nothing to read for an item size or count of 0.
  EXPECT_EQ(PackRead(buffer, 0, 5, &handle), 0u);
  EXPECT_EQ(PackRead(buffer, 1, 0, &handle), 0u);
  EXPECT_EQ(PackTell(&handle), 28);

  EXPECT_EQ(PackRead(buffer, 2, 5, &handle), 1u);
  EXPECT_EQ(std::memcmp(buffer, kThirty.data() + 28, 2), 0);
  EXPECT_EQ(PackTell(&handle), 30);
  EXPECT_EQ(PackRead(buffer, 1, 1, &handle), 0u);

  // A count whose byte total overflows is lowered to what fits.
  ASSERT_EQ(PackSeek(&handle, 0, 0), 0);
  // 3 times the largest size_t would wrap to a different total. Limiting the count to 30 / 3 = 10
  // items first keeps the copy at 30 bytes, within the 64-byte buffer.
  EXPECT_EQ(PackRead(buffer, 3, std::numeric_limits<size_t>::max(), &handle), 10u);
  PackClose(&handle);
}

TEST_F(PackFileTest, SeekKeepsTheTargetInsideTheEntry) {
  PackFileHandle handle;
  ASSERT_EQ(PackOpen("data/thirty.bin", "rb", &handle), 1);
  // start is reached with an absolute seek, then offset and origin are applied. Origins 0, 1 and 2
  // count from the start, the current position and the end; result is 0 for success and 1 for a
  // refused seek, which must leave the position at start.
  struct Case {
    int64_t start;
    int64_t offset;
    int origin;
    int result;
    int64_t position;
  };
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const Case cases[] = {
      {0, 30, 0, 0, 30},  // exactly the size
      {0, 31, 0, 1, 0},   // one byte further
      {5, -1, 0, 1, 5},   // before the start
      {5, 0, 2, 0, 30},   // from the end
      {5, 1, 2, 1, 5},      {5, -30, 2, 0, 0},
      {10, 5, 1, 0, 15},  // from the current position
      {10, -11, 1, 1, 10},  {10, 20, 1, 0, 30},
      {10, kMax, 1, 1, 10},  // no overflow into a small target
      {10, 0, 3, 1, 10},     // unknown origin
      {10, 0, -1, 1, 10},
  };
  for (const Case& c : cases) {
    // All cases share one handle, so each must first set its own position and not inherit the one
    // before.
    ASSERT_EQ(PackSeek(&handle, c.start, 0), 0);
    EXPECT_EQ(PackSeek(&handle, c.offset, c.origin), c.result)
        << c.start << " " << c.offset << " " << c.origin;
    EXPECT_EQ(PackTell(&handle), c.position) << c.start << " " << c.offset << " " << c.origin;
  }
  PackClose(&handle);
}

TEST_F(PackFileTest, SeekFileGivesAPositionedStreamOfTheHandlesOwn) {
  PackFileHandle a;
  PackFileHandle b;
  ASSERT_EQ(PackOpen("levels\\AQ01.P00", "rb", &a), 1);
  ASSERT_EQ(PackOpen("Hello.txt", "rb", &b), 1);
  // The returned streams stay tied to their handles: the test never closes them itself and leaves
  // that to PackClose.
  std::FILE* streamA = PackSeekFile(&a, 100, 0);
  // kHello has 22 bytes, so -5 from the end lands on byte 17 and the stream yields the last five.
  std::FILE* streamB = PackSeekFile(&b, -5, 2);
  ASSERT_NE(streamA, nullptr);
  ASSERT_NE(streamB, nullptr);
  EXPECT_NE(streamA, streamB);
  EXPECT_EQ(PackTell(&a), 100);

  char bytes[8] = {};
  ASSERT_EQ(std::fread(bytes, 1, 3, streamA), 3u);
  EXPECT_EQ(std::string(bytes, 3), kLevel.substr(100, 3));
  ASSERT_EQ(std::fread(bytes, 1, 5, streamB), 5u);
  EXPECT_EQ(std::string(bytes, 5), kHello.substr(kHello.size() - 5));
  // Reading the other stream did not move this one.
  ASSERT_EQ(std::fread(bytes, 1, 3, streamA), 3u);
  EXPECT_EQ(std::string(bytes, 3), kLevel.substr(103, 3));

  EXPECT_EQ(PackSeekFile(&a, 1001, 0), nullptr);
  // Six bytes were read through streamA, yet the handle still reports 100: reading the stream
  // directly does not advance the archive handle's position, and neither does the refused seek to
  // 1001.
  EXPECT_EQ(PackTell(&a), 100);

  // A disk handle hands back its own stream.
  WriteFile("loose.bin", "0123456789");
  PackFileHandle disk;
  ASSERT_EQ(PackOpen("LOOSE.BIN", "rb", &disk), 1);
  std::FILE* diskStream = PackSeekFile(&disk, 4, 0);
  ASSERT_EQ(diskStream, disk.disk);
  EXPECT_EQ(std::fgetc(diskStream), '4');
  PackClose(&disk);
  PackClose(&a);
  PackClose(&b);
}

// Both handles name the same entry, so only separate positions can keep them apart. Twenty rounds
// of 7 bytes cover 0 to 139 for one and 500 to 639 for the other, well inside the 1000 bytes, so
// each read must be full.
TEST_F(PackFileTest, InterleavedHandlesReadTheirOwnBytes) {
  PackFileHandle a;
  PackFileHandle b;
  ASSERT_EQ(PackOpen("levels\\AQ01.P00", "rb", &a), 1);
  ASSERT_EQ(PackOpen("LEVELS\\AQ01.P00", "rb", &b), 1);
  ASSERT_EQ(PackSeek(&b, 500, 0), 0);
  std::string gotA;
  std::string gotB;
  char chunk[7];
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(PackRead(chunk, 1, sizeof chunk, &a), sizeof chunk);
    gotA.append(chunk, sizeof chunk);
    ASSERT_EQ(PackRead(chunk, 1, sizeof chunk, &b), sizeof chunk);
    gotB.append(chunk, sizeof chunk);
  }
  EXPECT_EQ(gotA, kLevel.substr(0, 140));
  EXPECT_EQ(gotB, kLevel.substr(500, 140));
  PackClose(&a);
  PackClose(&b);
}

TEST_F(PackFileTest, TwoThreadsReadOneArchiveAtOnce) {
  // The thread reports through ok, which the test reads only after join. Each round opens and
  // closes its own handle, so opens, reads and closes of the two threads can overlap.
  auto reader = [](const char* name, const std::string* expected, bool* ok) {
    *ok = true;
    for (int round = 0; round < 200 && *ok; ++round) {
      PackFileHandle handle;
      if (PackOpen(name, "rb", &handle) != 1) {
        *ok = false;
        break;
      }
      std::string got;
      char chunk[13];
      size_t n;
      while ((n = PackRead(chunk, 1, sizeof chunk, &handle)) > 0) got.append(chunk, n);
      // Half of the rounds read through the positioned stream instead.
      if (round % 2 == 1) {
        // The handle stands at the entry's end after the loop above, so this seeks back to 0 and
        // the bytes already gathered are dropped.
        std::FILE* stream = PackSeekFile(&handle, 0, 0);
        got.clear();
        while (stream != nullptr && got.size() < expected->size() &&
               (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
          got.append(chunk, n);
        }
        // A chunk of 13 can run beyond the entry if the stream holds more bytes: for 30 expected
        // bytes, three chunks may give 39. The surplus is cut before comparing.
        got.resize(std::min(got.size(), expected->size()));
      }
      PackClose(&handle);
      *ok = got == *expected;
    }
  };
  bool okLevel = false;
  bool okThirty = false;
  std::thread first(reader, "levels\\AQ01.P00", &kLevel, &okLevel);
  std::thread second(reader, "data/Thirty.bin", &kThirty, &okThirty);
  first.join();
  second.join();
  EXPECT_TRUE(okLevel);
  EXPECT_TRUE(okThirty);
}

TEST_F(PackFileTest, CloseLeavesNoStreamBehind) {
  PackFileHandle pack;
  ASSERT_EQ(PackOpen("Hello.txt", "rb", &pack), 1);
  ASSERT_NE(PackSeekFile(&pack, 0, 0), nullptr);
  EXPECT_EQ(PackClose(&pack), 1);
  EXPECT_EQ(pack.archive, nullptr);
  EXPECT_EQ(pack.slot, -1);
  EXPECT_EQ(pack.entry, -1);
  // A closed archive handle has position -1, while a closed disk handle, further down, has
  // position 0.
  EXPECT_EQ(pack.position, -1);
  char byte;
  // A closed handle can still be passed in: reads deliver nothing, seeks fail, the size is 0 and a
  // repeated close returns 1 again.
  EXPECT_EQ(PackRead(&byte, 1, 1, &pack), 0u);
  EXPECT_NE(PackSeek(&pack, 0, 0), 0);
  EXPECT_EQ(PackFileSize(&pack), 0);
  EXPECT_EQ(PackClose(&pack), 1);

  WriteFile("loose.bin", "abc");
  PackFileHandle disk;
  ASSERT_EQ(PackOpen("loose.bin", "rb", &disk), 1);
  ASSERT_EQ(PackSeek(&disk, 1, 0), 0);
  EXPECT_EQ(PackClose(&disk), 0);
  EXPECT_EQ(disk.disk, nullptr);
  EXPECT_EQ(disk.slot, -1);
  EXPECT_EQ(disk.entry, -1);
  EXPECT_EQ(disk.position, 0);
  EXPECT_EQ(PackRead(&byte, 1, 1, &disk), 0u);
  EXPECT_EQ(PackSeekFile(&disk, 0, 0), nullptr);
  PackClose(&disk);  // a second close finds nothing to close
}

TEST_F(PackFileTest, SizesOfEntriesAndDiskFiles) {
  PackFileHandle handle;
  ASSERT_EQ(PackOpen("levels\\aq01.p00", "rb", &handle), 1);
  EXPECT_EQ(PackFileSize(&handle), 1000);
  PackClose(&handle);

  WriteFile("loose.bin", Pattern(77, 3));
  ASSERT_EQ(PackOpen("loose.bin", "rb", &handle), 1);
  // Moving off the start first makes the later position check meaningful, as measuring a stream's
  // size by seeking would otherwise lose the place.
  ASSERT_EQ(PackSeek(&handle, 10, 0), 0);
  EXPECT_EQ(PackFileSize(&handle), 77);
  EXPECT_EQ(PackTell(&handle), 10);  // the stream's position is kept
  PackClose(&handle);

  // Built by hand, without PackOpen, to show that a slot or entry number that matches nothing
  // gives size 0. Only slot 0 is mounted here, and its valid entries are 0 to 3.
  PackFileHandle invalid;
  invalid.slot = 3;  // a free slot
  invalid.entry = 0;
  EXPECT_EQ(PackFileSize(&invalid), 0);
  invalid.slot = 0;
  invalid.entry = 4;  // past the entry count
  EXPECT_EQ(PackFileSize(&invalid), 0);
  invalid.slot = 16;
  invalid.entry = 0;
  EXPECT_EQ(PackFileSize(&invalid), 0);
  EXPECT_EQ(PackFileSize(nullptr), 0);
}

TEST_F(PackFileTest, WholeFileReads) {
  int32_t size = -1;
  unsigned char* empty = ReadWholeFile("EMPTY.TXT", &size);
  // An empty entry still gives a non-null buffer that must be freed; null is kept for failure.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(size, 0);
  GameFree(empty);

  WriteFile("Loose.txt", "disk bytes");
  EXPECT_EQ(ReadAll("LOOSE.TXT"), "disk bytes");
  WriteFile("empty_disk.txt", "");
  EXPECT_EQ(ReadAll("empty_disk.txt"), "");

  // Set to -1 again so that the 0 below proves the failed call wrote the size.
  size = -1;
  EXPECT_EQ(ReadWholeFile("missing.txt", &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(PackFileTest, ExistenceInArchiveAndOnDisk) {
  EXPECT_TRUE(FileExists("hello.txt"));
  // DiskFileExists looks past the archive, whereas FileExists accepts either source.
  EXPECT_FALSE(DiskFileExists("hello.txt"));
  WriteFile("disk.txt", "x");
  EXPECT_TRUE(FileExists("DISK.TXT"));
  EXPECT_TRUE(DiskFileExists("DISK.TXT"));
  EXPECT_FALSE(DiskFileExists(""));
}

TEST_F(PackFileTest, UnmountMatchesTheNameWithoutCase) {
  EXPECT_EQ(UnmountPackFile("other.dat"), 0);
  EXPECT_EQ(UnmountPackFile("test.dat"), 1);
  EXPECT_TRUE(packtest::SlotFree(0));
  EXPECT_FALSE(FileExists("Hello.txt"));
  EXPECT_EQ(UnmountPackFile("TEST.DAT"), 0);
}

TEST_F(PackFileTest, SeventeenthMountFails) {
  // Counting starts at 1 because SetUp already holds one slot. Mounting the same archive again is
  // allowed and takes another slot each time.
  for (int i = 1; i < kPackMountSlots; ++i) ASSERT_EQ(MountPackFile("TEST.DAT"), 1) << i;
  EXPECT_EQ(packtest::MountedSlots(), kPackMountSlots);
  EXPECT_EQ(MountPackFile("TEST.DAT"), 0);
  // A freed slot is taken again by the next mount.
  ASSERT_EQ(UnmountPackFile("TEST.DAT"), 1);
  // With several mounts of one name, the unmount released slot 0, the lowest, and the next mount
  // fills that same slot.
  EXPECT_TRUE(packtest::SlotFree(0));
  EXPECT_EQ(MountPackFile("test.dat"), 1);
  EXPECT_FALSE(packtest::SlotFree(0));
}

TEST_F(PackFileTest, ArchiveIsReadAfterTheWorkingFolderChanges) {
  std::filesystem::create_directory("elsewhere");
  // The archive was mounted by a relative name that no longer resolves from here, so reads must
  // not depend on the current folder.
  std::filesystem::current_path("elsewhere");
  EXPECT_EQ(ReadAll("HELLO.TXT"), kHello);
  // Restores the folder for the teardown. The check above is an EXPECT, so this line runs even
  // when it fails.
  std::filesystem::current_path("..");
}

}  // namespace
