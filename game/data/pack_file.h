// The pack file archive ("MFILE") and the file layer over it: a name is looked up in the mounted
// archives first and opened on disk when no archive holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kPackMountSlots = 16;
constexpr int kPackMaxEntries = 65536;

// One read operation's handle. A disk handle has `disk` set; a pack handle has a slot and an entry
// and reads through a stream of its own on the archive (`archive`, opened on first use), so two
// threads may read the same archive at once.
struct PackFileHandle {
  std::FILE* disk = nullptr;
  std::FILE* archive = nullptr;
  int32_t slot = -1;
  int32_t entry = -1;
  int64_t position = 0;
};

int MountPackFile(const char* archiveName);
int UnmountPackFile(const char* archiveName);
uint32_t PackNameHash(const char* name);
void ScramblePackDirectory(unsigned char* bytes, size_t length);

int PackOpen(const char* name, const char* mode, PackFileHandle* handle);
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

// Tools: build an archive from a list file; extract every entry of one into a folder.
int BuildPackFile(const char* archiveName, const char* listName);
int ExtractPackFile(const char* archiveName, const char* outputFolder);
