// Mount table, name lookup and the handle operations of the pack file layer.
#include "framework/pack/pack_file.h"

#include <sys/stat.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "framework/util/char_classes.h"
#include "framework/util/game_alloc.h"

// Mounts archives into a fixed table, finds names in them and reads entries through handles that
// fall back to loose files on disk. Mounting checks the whole directory and unscrambles it into
// memory, so PackOpen can search archives without reading them. It binds a handle either to a slot
// and entry index or to a disk stream, and the later calls branch on which is set. A pack handle
// carries its own position; PackRead and PackSeekFile move the real stream there just before use.
// The table has no lock, so mounts, unmounts and swaps must not overlap lookups or reads.
static_assert(std::endian::native == std::endian::little, "archives are read in place");

namespace {

// Slot order is search order: when two archives hold the same name, the lower slot wins.
PackMountSlot mountTable[kPackMountSlots];

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (ToUpperAscii(static_cast<unsigned char>(*a)) !=
        ToUpperAscii(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  // At least one string has ended here, so this is true only when both have; "map" against "maps"
  // compares 0 with 's' and fails.
  return *a == *b;
}

// Slots have no destructor that closes the stream, so it is closed here before the assignment
// overwrites the pointer; the assignment also frees the directory.
void ClearSlot(PackMountSlot& slot) {
  if (slot.stream != nullptr) std::fclose(slot.stream);
  slot = PackMountSlot{};
}

// The slot of a pack handle that may be read, or null.
const PackMountSlot* ReadableSlot(const PackFileHandle* handle) {
  if (handle->slot < 0 || handle->slot >= kPackMountSlots) return nullptr;
  const PackMountSlot& slot = mountTable[handle->slot];
  // A cleared slot has entryCount 0, so a handle that outlived its archive's unmount fails here
  // while the slot stays free.
  if (handle->entry < 0 || handle->entry >= kPackMaxEntries || handle->entry >= slot.entryCount) {
    return nullptr;
  }
  if (slot.stream == nullptr || slot.directory == nullptr) return nullptr;
  return &slot;
}

// The handle's own stream on the archive, opened on first use. Opening the slot's descriptor
// through /proc gives a new file position even when the archive was renamed or the working
// folder changed since the mount.
std::FILE* HandleStream(PackFileHandle* handle, const PackMountSlot& slot) {
  if (handle->archive != nullptr) return handle->archive;
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fileno(slot.stream));
  std::FILE* stream = std::fopen(procPath, "rb");
  if (stream == nullptr && !slot.path.empty()) stream = std::fopen(slot.path.c_str(), "rb");
  handle->archive = stream;
  return stream;
}

// Byte of the archive at which the handle's position lies.
int64_t ArchiveOffset(const PackMountSlot& slot, const PackFileHandle* handle) {
  // dataStart is 64-bit, so the sum is too. With two entries the data starts at 280 + 2 * 96 =
  // 472; offset 100 and position 5 give byte 577.
  return slot.dataStart + slot.directory[handle->entry].offset + handle->position;
}

// Fills a local slot and moves it into the table only after every check has passed, so a refused
// archive leaves the table as it was.
bool MountInto(PackMountSlot& slot, const char* archiveName) {
  std::string path;
  if (!ResolveDiskPath(archiveName, false, &path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;

  PackMountSlot loaded;
  loaded.stream = file;  // closed by ClearSlot on any failure below
  auto fail = [&loaded]() {
    ClearSlot(loaded);
    return false;
  };

  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return fail();
  loaded.fileSize = info.st_size;

  PackFileHeader header;
  if (std::fread(&header, sizeof header, 1, file) != 1) return fail();
  // Six bytes are compared, so the zero after "MFILE" must match as well.
  if (std::memcmp(header.magic, "MFILE", 6) != 0) return fail();
  if (header.version != kPackVersion) return fail();
  // The count comes from the file, so it is bounded before it sizes the multiplication and the
  // allocation below.
  if (header.entryCount <= 0 || header.entryCount > kPackMaxEntries) return fail();
  const int64_t directoryBytes = int64_t{header.entryCount} * kPackEntrySize;
  // Three entries need 280 + 288 = 568 bytes; a shorter file cannot hold its own directory.
  if (kPackHeaderSize + directoryBytes > loaded.fileSize) return fail();

  loaded.directory.reset(new (std::nothrow) PackDirectoryEntry[header.entryCount]);
  if (loaded.directory == nullptr) return fail();
  if (std::fread(loaded.directory.get(), static_cast<size_t>(directoryBytes), 1, file) != 1) {
    return fail();
  }
  // Must run before any record is examined, since names, offsets and sizes are still scrambled as
  // read.
  ScramblePackDirectory(reinterpret_cast<unsigned char*>(loaded.directory.get()),
                        static_cast<size_t>(directoryBytes));
  loaded.dataStart = kPackHeaderSize + directoryBytes;
  for (int32_t i = 0; i < header.entryCount; ++i) {
    PackDirectoryEntry& entry = loaded.directory[i];
    // A name that does not end inside its field is a damaged record, like a negative offset.
    if (std::memchr(entry.name, '\0', kPackNameSize) == nullptr) return fail();
    if (entry.offset < 0 || entry.size < 0) return fail();
    // Every entry's bytes must lie inside the archive, so no reader asks for bytes that are not
    // there (and no damaged size makes it allocate them).
    if (loaded.dataStart + entry.offset + entry.size > loaded.fileSize) return fail();
    // The stored hash is replaced, so lookups depend only on this PackNameHash. The terminator
    // check above must come first, because hashing runs to the zero byte.
    entry.hash = PackNameHash(entry.name);
  }

  loaded.entryCount = header.entryCount;
  loaded.dataStartCopy = loaded.dataStart;
  if (fseeko(file, loaded.dataStart, SEEK_SET) != 0) return fail();
  loaded.name = archiveName;
  // The absolute path is HandleStream's fallback and survives a change of working folder. When
  // realpath fails the path stays empty and the mount still succeeds.
  if (char* absolute = realpath(path.c_str(), nullptr)) {
    loaded.path = absolute;
    std::free(absolute);
  }
  // Ownership of the open stream passes to the table here; the local copy of the pointer is simply
  // dropped.
  slot = std::move(loaded);
  return true;
}

}  // namespace

// Folds case the same way as SameNameIgnoringCase, so names that compare equal also hash equal.
// Separators are hashed as given. Null yields the starting value, as an empty name does.
uint32_t PackNameHash(const char* name) {
  uint32_t hash = 1906579139u;
  if (name == nullptr) return hash;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    // The folded byte is sign-extended before mixing: 0x80 becomes 0xFFFFFF80. Treating it as
    // unsigned would change the hash of names with bytes above 0x7F.
    const auto c =
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ToUpperAscii(*p))));
    // Shifts bind tighter than the XORs, and the arithmetic wraps at 32 bits. For c = 1 the mixed
    // term is 35688585, with bits 0, 3, 7, 12, 15, 21 and 25 set.
    hash = hash * 37u + (c ^ c << 3 ^ c << 7 ^ c << 12 ^ c << 15 ^ c << 21 ^ c << 25);
  }
  return hash;
}

// XOR with a mask that depends only on the index is its own inverse, so one call scrambles and a
// second restores. The buffer must start at the directory's first byte, or the indexes no longer
// line up.
void ScramblePackDirectory(unsigned char* bytes, size_t length) {
  static constexpr unsigned char kKey[4] = {kPackDirectoryKey0, kPackDirectoryKey1,
                                            kPackDirectoryKey2, kPackDirectoryKey3};
  if (bytes == nullptr) return;
  for (size_t i = 0; i < length; ++i) {
    bytes[i] ^= static_cast<unsigned char>((i & 0xFF) ^ kKey[i % 4]);
  }
}

// Takes the first free slot and returns 0 when none is left or the archive is refused. A slot
// freed by an unmount is reused first, which can put a later mount ahead of earlier ones in the
// search.
int MountPackFile(const char* archiveName) {
  if (archiveName == nullptr || archiveName[0] == '\0') return 0;
  for (PackMountSlot& slot : mountTable) {
    if (slot.stream == nullptr) return MountInto(slot, archiveName) ? 1 : 0;
  }
  return 0;
}

// Matches the name given at mount, not the resolved path, and clears one slot per call; an archive
// mounted twice needs two calls.
int UnmountPackFile(const char* archiveName) {
  if (archiveName == nullptr) return 0;
  for (PackMountSlot& slot : mountTable) {
    if (slot.stream != nullptr && SameNameIgnoringCase(slot.name.c_str(), archiveName)) {
      ClearSlot(slot);
      return 1;
    }
  }
  return 0;
}

// Streams and directories change owner with their slots, so the caller must swap back or close
// what it received.
void SwapPackMountTable(PackMountSlot (&other)[kPackMountSlots]) {
  for (int i = 0; i < kPackMountSlots; ++i) std::swap(mountTable[i], other[i]);
}

const PackMountSlot* PackMountSlotAt(int index) {
  if (index < 0 || index >= kPackMountSlots) return nullptr;
  return &mountTable[index];
}

// Overwrites the handle without closing it, so a handle in use must go through PackClose first.
// The mode matters only for a disk file: a name found in an archive gives a read handle whatever
// mode was asked for.
int PackOpen(const char* name, const char* mode, PackFileHandle* handle) {
  if (name == nullptr || name[0] == '\0' || handle == nullptr) return 0;
  *handle = PackFileHandle{};
  const uint32_t hash = PackNameHash(name);
  for (int s = 0; s < kPackMountSlots; ++s) {
    const PackMountSlot& slot = mountTable[s];
    if (slot.stream == nullptr || slot.directory == nullptr) continue;
    for (int32_t e = 0; e < slot.entryCount; ++e) {
      const PackDirectoryEntry& entry = slot.directory[e];
      // The hash rejects most entries cheaply; the name comparison settles collisions.
      if (entry.hash == hash && SameNameIgnoringCase(entry.name, name)) {
        handle->slot = s;
        handle->entry = e;
        return 1;
      }
    }
  }
  handle->disk = OpenDiskFile(name, mode);
  return handle->disk != nullptr ? 1 : 0;
}

// Success is 0 for a disk handle but 1 for a pack handle, so callers can't test the result without
// knowing the kind.
int PackClose(PackFileHandle* handle) {
  if (handle == nullptr) return 0;
  if (handle->disk != nullptr) {
    const int result = std::fclose(handle->disk);
    handle->disk = nullptr;
    return result;
  }
  if (handle->archive != nullptr) std::fclose(handle->archive);
  handle->archive = nullptr;
  handle->slot = -1;
  handle->entry = -1;
  // A negative position makes PackRead return 0 and PackTell return -1 on a closed pack handle.
  handle->position = -1;
  return 1;
}

// Reads whole items and stops at the entry's end, returning the number of items read.
size_t PackRead(void* buffer, size_t itemSize, size_t itemCount, PackFileHandle* handle) {
  if (buffer == nullptr || handle == nullptr || itemSize == 0 || itemCount == 0) return 0;
  if (handle->disk != nullptr) return std::fread(buffer, itemSize, itemCount, handle->disk);

  const PackMountSlot* slot = ReadableSlot(handle);
  if (slot == nullptr || handle->position < 0) return 0;
  const int64_t size = slot->directory[handle->entry].size;
  if (handle->position >= size) return 0;
  const auto remaining = static_cast<uint64_t>(size - handle->position);
  // Dividing avoids overflow in itemSize * itemCount. With 10 bytes left and 4-byte items, at most
  // 2 are read and the last 2 bytes stay unread.
  if (itemCount > remaining / itemSize) itemCount = static_cast<size_t>(remaining / itemSize);
  if (itemCount == 0) return 0;

  std::FILE* stream = HandleStream(handle, *slot);
  if (stream == nullptr) return 0;
  // Needed on every read: PackSeek changes only the handle's position, and a caller of
  // PackSeekFile may have moved this stream.
  if (fseeko(stream, ArchiveOffset(*slot, handle), SEEK_SET) != 0) return 0;
  const size_t items = std::fread(buffer, itemSize, itemCount, stream);
  handle->position += static_cast<int64_t>(items * itemSize);
  return items;
}

// Returns 0 when done and 1 on error. For a pack handle origins 0, 1 and 2 count from the start,
// the current position and the end, and a refused seek leaves the position unchanged.
int PackSeek(PackFileHandle* handle, int64_t offset, int origin) {
  if (handle == nullptr) return 1;
  if (handle->disk != nullptr) return fseeko(handle->disk, offset, origin) == 0 ? 0 : 1;

  const PackMountSlot* slot = ReadableSlot(handle);
  if (slot == nullptr) return 1;
  const int64_t size = slot->directory[handle->entry].size;
  int64_t base = 0;
  if (origin == 1) {
    base = handle->position;
  } else if (origin == 2) {
    base = size;
  } else if (origin != 0) {
    return 1;
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) return 1;
  // The end itself is allowed. In a 100-byte entry, origin 2 with offset -20 gives 80, while
  // offset 1 gives 101 and is refused.
  if (target < 0 || target > size) return 1;
  handle->position = target;
  return 0;
}

// For a pack handle the stream spans the whole archive, so the caller must stop at the entry's
// size itself; end of file comes too late. Reading from it does not advance the handle's position.
std::FILE* PackSeekFile(PackFileHandle* handle, int64_t offset, int origin) {
  if (PackSeek(handle, offset, origin) != 0) return nullptr;
  if (handle->disk != nullptr) return handle->disk;
  const PackMountSlot* slot = ReadableSlot(handle);
  if (slot == nullptr) return nullptr;
  std::FILE* stream = HandleStream(handle, *slot);
  if (stream == nullptr) return nullptr;
  if (fseeko(stream, ArchiveOffset(*slot, handle), SEEK_SET) != 0) return nullptr;
  return stream;
}

// A disk file is measured by seeking to its end and back, so the caller's position is kept. Errors
// give 0, the same as an empty file.
int64_t PackFileSize(PackFileHandle* handle) {
  if (handle == nullptr) return 0;
  if (handle->disk != nullptr) {
    const off_t here = ftello(handle->disk);
    if (here < 0 || fseeko(handle->disk, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(handle->disk);
    fseeko(handle->disk, here, SEEK_SET);
    return end < 0 ? 0 : end;
  }
  const PackMountSlot* slot = ReadableSlot(handle);
  if (slot == nullptr) return 0;
  return slot->directory[handle->entry].size;
}

int64_t PackTell(PackFileHandle* handle) {
  if (handle == nullptr) return -1;
  if (handle->disk != nullptr) return ftello(handle->disk);
  return handle->position;
}

// Sets *outSize to zero first and fills it only on success, so a failed call leaves 0 there. A
// short read counts as failure and frees the buffer.
unsigned char* ReadWholeFile(const char* name, int32_t* outSize) {
  if (outSize != nullptr) *outSize = 0;
  PackFileHandle handle;
  if (!PackOpen(name, "rb", &handle)) return nullptr;
  const int64_t size = PackFileSize(&handle);
  // The size is handed back as an int: a larger loose file is no game data.
  if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
    PackClose(&handle);
    return nullptr;
  }
  auto* buffer = static_cast<unsigned char*>(GameAlloc(static_cast<size_t>(size)));
  if (buffer == nullptr) {
    PackClose(&handle);
    return nullptr;
  }
  if (size > 0 &&
      PackRead(buffer, 1, static_cast<size_t>(size), &handle) != static_cast<size_t>(size)) {
    GameFree(buffer);
    PackClose(&handle);
    return nullptr;
  }
  PackClose(&handle);
  if (outSize != nullptr) *outSize = static_cast<int32_t>(size);
  return buffer;
}

bool FileExists(const char* name) {
  PackFileHandle handle;
  if (!PackOpen(name, "rb", &handle)) return false;
  PackClose(&handle);
  return true;
}

// Bypasses the mounted archives, unlike FileExists.
bool DiskFileExists(const char* name) {
  std::FILE* file = OpenDiskFile(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}
