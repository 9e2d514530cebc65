// The pack file archive ("MFILE") and the file layer over it: a name is looked up in the mounted
// archives first and opened on disk when no archive holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr int kPackMountSlots = 16;
constexpr int kPackMaxEntries = 65536;

constexpr int32_t kPackVersion = 256;
constexpr size_t kPackNameSize = 64;
// Bytes before the directory; the file data follows the directory.
constexpr int64_t kPackHeaderSize = 280;
constexpr int64_t kPackEntrySize = 96;

// Directory scrambling: byte i is XORed with (i & 0xFF) and with key byte i % 4 below. The
// builder and the reader share these bytes, so an archive is readable by a build that has the same.
inline constexpr unsigned char kPackDirectoryKey0 = 0x5B;
inline constexpr unsigned char kPackDirectoryKey1 = 0xC3;
inline constexpr unsigned char kPackDirectoryKey2 = 0x17;
inline constexpr unsigned char kPackDirectoryKey3 = 0x9E;

// The 280 bytes at the start of an archive (little-endian).
struct PackFileHeader {
  char magic[16];      // "MFILE", zero-padded
  int32_t version;     // kPackVersion
  int32_t entryCount;  // 1..kPackMaxEntries
  unsigned char zero[256];
};
static_assert(sizeof(PackFileHeader) == 280);
static_assert(offsetof(PackFileHeader, magic) == 0);
static_assert(offsetof(PackFileHeader, version) == 16);
static_assert(offsetof(PackFileHeader, entryCount) == 20);
static_assert(offsetof(PackFileHeader, zero) == 24);

// One directory record, as it reads once unscrambled.
struct PackDirectoryEntry {
  char name[kPackNameSize];  // zero-terminated; relative path, either separator, any case
  uint32_t hash;             // PackNameHash(name), recomputed at mount
  int32_t offset;            // bytes from the end of the directory to the file's data
  int32_t size;              // bytes
  unsigned char reserved[20];
};
static_assert(sizeof(PackDirectoryEntry) == 96);
static_assert(offsetof(PackDirectoryEntry, name) == 0);
static_assert(offsetof(PackDirectoryEntry, hash) == 64);
static_assert(offsetof(PackDirectoryEntry, offset) == 68);
static_assert(offsetof(PackDirectoryEntry, size) == 72);
static_assert(offsetof(PackDirectoryEntry, reserved) == 76);

// One mounted archive. A slot is free while `stream` is null.
struct PackMountSlot {
  std::string name;  // the archive name as mounted
  std::string path;  // the file it resolved to on disk
  int32_t entryCount = 0;
  std::unique_ptr<PackDirectoryEntry[]> directory;  // unscrambled, entryCount records
  std::FILE* stream = nullptr;
  int64_t dataStart = 0;  // kPackHeaderSize + entryCount * kPackEntrySize
  int64_t fileSize = 0;
  int64_t dataStartCopy = 0;
};

// One read operation's handle. A disk handle has `disk` set; a pack handle has a slot and an entry
// and reads through a stream of its own on the archive (`archive`, opened on first use), so two
// threads may read the same archive at once.
struct PackFileHandle {
  std::FILE* disk = nullptr;
  std::FILE* archive = nullptr;
  int32_t slot = -1;
  int32_t entry = -1;
  int64_t position = 0;  // bytes from the entry's start
};

// Mounting happens at start-up, before other threads exist; the table takes no lock.
int MountPackFile(const char* archiveName);
int UnmountPackFile(const char* archiveName);
uint32_t PackNameHash(const char* name);
void ScramblePackDirectory(unsigned char* bytes, size_t length);
// Exchanges the whole mount table with `other` (the extractor mounts its archive alone).
void SwapPackMountTable(PackMountSlot (&other)[kPackMountSlots]);
// Slot `index` of the mount table, read-only; null outside 0..kPackMountSlots-1.
const PackMountSlot* PackMountSlotAt(int index);

int PackOpen(const char* name, const char* mode, PackFileHandle* handle);
// Disk handle: the close result (0 done), with the stream cleared. Pack handle: 1, handle reset.
int PackClose(PackFileHandle* handle);
size_t PackRead(void* buffer, size_t itemSize, size_t itemCount, PackFileHandle* handle);
int PackSeek(PackFileHandle* handle, int64_t offset, int origin);
// Seeks like PackSeek and returns a stream positioned at that byte that only this handle moves;
// null on any error. The handle keeps owning the stream (PackClose closes it).
std::FILE* PackSeekFile(PackFileHandle* handle, int64_t offset, int origin);
int64_t PackFileSize(PackFileHandle* handle);
int64_t PackTell(PackFileHandle* handle);

// The whole file in a new GameAlloc buffer (released with GameFree); null on any failure.
unsigned char* ReadWholeFile(const char* name, int32_t* outSize);
bool FileExists(const char* name);
bool DiskFileExists(const char* name);

// Opens a loose file: the name is resolved without regard to case, one path component at a time,
// and "\\" counts as "/". Writing modes create the last component when no match exists.
std::FILE* OpenDiskFile(const char* name, const char* mode);
// The path OpenDiskFile would open: every component resolved (an exact match first, else the first
// case-insensitive match in byte order). With `forWriting`, a last component that matches nothing
// is kept as given. False when a folder (or, for reading, the file) does not resolve.
bool ResolveDiskPath(const char* name, bool forWriting, std::string* resolved);

// Tools: build an archive from a list file; extract every entry of one into a folder.
int BuildPackFile(const char* archiveName, const char* listName);
int ExtractPackFile(const char* archiveName, const char* outputFolder);
