// The archive tools: the builder makes an archive from a list of files, the extractor writes every
// entry of one back to disk. Nothing in the game calls them.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"

namespace {

// Builds archives from list files and unpacks them again, on top of the mount table and whole-file
// reader. Building gathers all file data and directory records in memory, then writes header,
// scrambled directory and data in one pass. Extraction swaps in an empty mount table, mounts the
// one archive, and copies its entries out one by one before restoring the table. Problems with
// single files are printed and skipped; limits and archive write errors end the build.
constexpr size_t kMaxListLine = 254;

// Each of the three bytes ends a line by itself, so "\r\n" yields an extra empty line, which
// CollectFiles skips.
bool IsLineEnd(unsigned char c) { return c == 0 || c == '\r' || c == '\n'; }

// fwrite returns 0 for a zero size, so an empty file needs its own case to count as success.
bool WriteBytes(std::FILE* file, const void* bytes, size_t size) {
  return size == 0 || std::fwrite(bytes, size, 1, file) == 1;
}

// Writes the archive beside its final name and renames it into place, so a failed build never
// leaves half an archive under that name.
bool WriteArchive(const char* archiveName, std::vector<PackDirectoryEntry>& directory,
                  const std::vector<unsigned char>& data) {
  std::string target;
  if (!ResolveDiskPath(archiveName, true, &target)) return false;
  const std::string temporary = target + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;

  PackFileHeader header{};
  // The header was zeroed, so the byte after these five is the terminator MountInto compares.
  std::memcpy(header.magic, "MFILE", 5);
  header.version = kPackVersion;
  // The cast can't overflow: CollectFiles stops at kPackMaxEntries records.
  header.entryCount = static_cast<int32_t>(directory.size());
  const size_t directoryBytes = directory.size() * sizeof(PackDirectoryEntry);
  ScramblePackDirectory(reinterpret_cast<unsigned char*>(directory.data()), directoryBytes);
  bool ok = WriteBytes(file, &header, sizeof header) &&
            WriteBytes(file, directory.data(), directoryBytes) &&
            WriteBytes(file, data.data(), data.size());
  // The records were scrambled in place; the same call again gives the caller back its readable
  // directory, whether or not the writes succeeded.
  ScramblePackDirectory(reinterpret_cast<unsigned char*>(directory.data()), directoryBytes);
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

// Builds the list into `directory` and `data`; false when the build must stop.
bool CollectFiles(const unsigned char* list, size_t listSize,
                  std::vector<PackDirectoryEntry>& directory, std::vector<unsigned char>& data) {
  // Each pass either skips one line-end byte or consumes one line. Unreadable files are left out
  // of the archive, but an overlong line or name, too many entries or too much data stops the
  // build.
  size_t i = 0;
  while (i < listSize) {
    if (IsLineEnd(list[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < listSize && !IsLineEnd(list[i])) ++i;
    std::string line(reinterpret_cast<const char*>(list + start), i - start);
    // Checked before comments are recognised and blanks trimmed, so an overlong comment line stops
    // the build too.
    if (line.size() > kMaxListLine) {
      std::printf("String in list too long\n");
      return false;
    }
    // A line that starts with a blank is skipped like a ';' comment. Since the first character is
    // then no blank, the trimming below can't empty the line.
    if (line[0] == ' ' || line[0] == '\t' || line[0] == ';') continue;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();

    // The directory field holds 63 characters and the terminator.
    if (line.size() >= kPackNameSize) {
      std::printf("Name too long for the archive: '%s'\n", line.c_str());
      return false;
    }
    if (directory.size() >= static_cast<size_t>(kPackMaxEntries)) {
      std::printf("Too many files in list\n");
      return false;
    }
    std::printf("Adding %s\n", line.c_str());
    int32_t size = 0;
    // Goes through the mount table, so a file in a mounted archive is taken ahead of a loose one.
    unsigned char* bytes = ReadWholeFile(line.c_str(), &size);
    if (bytes == nullptr) {
      std::printf("Can't read file '%s'\n", line.c_str());
      continue;
    }
    // Entry offsets are 32-bit.
    if (data.size() + static_cast<size_t>(size) >
        static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      std::printf("Archive data too large at '%s'\n", line.c_str());
      GameFree(bytes);
      return false;
    }
    // Zeroing the record terminates the name, which is copied without its zero, and clears the
    // reserved bytes.
    PackDirectoryEntry entry{};
    std::memcpy(entry.name, line.data(), line.size());
    entry.hash = PackNameHash(entry.name);
    // Taken before the bytes are appended: files of 10 and 20 bytes get offsets 0 and 10. A name
    // listed twice gets two records, and PackOpen finds the first.
    entry.offset = static_cast<int32_t>(data.size());
    entry.size = size;
    directory.push_back(entry);
    data.insert(data.end(), bytes, bytes + size);
    GameFree(bytes);
  }
  return true;
}

// An entry name may only name a file below the output folder.
bool IsSafeEntryName(const std::string& name) {
  // Splits on '/' only, so the caller must convert backslashes first. "a/../b" is refused because
  // a whole component is "..", while "a..b" passes.
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Creates every folder of `root` + "/" + `relative` up to its last separator, and `root` itself.
bool MakeDirectories(const std::string& root, const std::string& relative) {
  std::vector<std::string> prefixes;
  // Starting at 1 skips a leading '/', which would otherwise give an empty first prefix.
  size_t slash = root.find('/', 1);
  while (slash != std::string::npos) {
    prefixes.push_back(root.substr(0, slash));
    slash = root.find('/', slash + 1);
  }
  prefixes.push_back(root);
  slash = relative.find('/');
  while (slash != std::string::npos) {
    prefixes.push_back(root + "/" + relative.substr(0, slash));
    slash = relative.find('/', slash + 1);
  }
  // Parents come first because ResolveDiskPath accepts only a last component that doesn't exist
  // yet. Root "out/x" with "a/b/c.txt" makes out, out/x, out/x/a and out/x/a/b; a folder already
  // there is no error.
  for (const std::string& prefix : prefixes) {
    std::string folder;
    if (!ResolveDiskPath(prefix.c_str(), true, &folder)) return false;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Writes one entry's bytes to a new file; a partly written file is removed again.
void WriteEntry(const char* name, const std::string& target, const unsigned char* bytes,
                int32_t size) {
  std::string path;
  std::FILE* file = nullptr;
  if (ResolveDiskPath(target.c_str(), true, &path)) file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::printf("Can't create %s\n", name);
    return;
  }
  bool ok = WriteBytes(file, bytes, static_cast<size_t>(size));
  // Buffered bytes may be written only at the close, so its failure counts as a failed write.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::printf("Can't write %s\n", name);
    std::remove(path.c_str());
  }
}

}  // namespace

// Returns 1 once the archive is in place, even if some listed files could not be read and were
// left out.
int BuildPackFile(const char* archiveName, const char* listName) {
  if (archiveName == nullptr || archiveName[0] == '\0') return 0;
  int32_t listSize = 0;
  unsigned char* list = ReadWholeFile(listName, &listSize);
  if (list == nullptr) {
    std::printf("Can't read file '%s'\n", listName != nullptr ? listName : "");
    return 0;
  }
  std::vector<PackDirectoryEntry> directory;
  std::vector<unsigned char> data;
  bool ok = false;
  // Catching the exception here lets the list buffer be freed below and turns a failed allocation
  // into a plain 0.
  try {
    ok = CollectFiles(list, static_cast<size_t>(listSize), directory, data);
  } catch (const std::bad_alloc&) {
    std::printf("Out of memory\n");
  }
  GameFree(list);
  if (!ok) return 0;
  // An archive without entries is refused by every reader.
  if (directory.empty()) {
    std::printf("No files in list\n");
    return 0;
  }
  if (!WriteArchive(archiveName, directory, data)) {
    std::printf("Can't write %s\n", archiveName);
    return 0;
  }
  return 1;
}

// Returns 0 only when the archive can't be mounted; skipped or failed entries are printed and
// still give 1.
int ExtractPackFile(const char* archiveName, const char* outputFolder) {
  PackMountSlot saved[kPackMountSlots];
  // With the usual archives set aside, ReadWholeFile can't pick up an entry of the same name from
  // one of them. Each return path must swap back.
  SwapPackMountTable(saved);
  if (!MountPackFile(archiveName)) {
    SwapPackMountTable(saved);
    return 0;
  }
  std::string root = outputFolder != nullptr && outputFolder[0] != '\0' ? outputFolder : ".";
  for (char& c : root) {
    if (c == '\\') c = '/';
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();

  // The table was empty, so the mount took slot 0. The slot, and the names pointing into its
  // directory, are valid until the unmount below.
  const PackMountSlot& slot = *PackMountSlotAt(0);
  for (int32_t i = 0; i < slot.entryCount; ++i) {
    const char* name = slot.directory[i].name;
    std::printf("Writing %s ...\n", name);
    // Only this copy has its separators changed; the lookup needs the name as stored, since hash
    // and comparison keep '/' and '\\' apart.
    std::string relative(name);
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    if (!IsSafeEntryName(relative)) {
      std::printf("Unsafe name %s : SKIPPING...\n", name);
      continue;
    }
    const std::string target = root + "/" + relative;
    // Existing files are never overwritten, so of two entries with one name only the first is
    // written.
    if (DiskFileExists(target.c_str())) {
      std::printf("File %s already exist : SKIPPING...\n", name);
      continue;
    }
    int32_t size = 0;
    unsigned char* bytes = ReadWholeFile(name, &size);
    if (bytes == nullptr) {
      std::printf("Can't load %s from resource\n", name);
      continue;
    }
    if (!MakeDirectories(root, relative)) {
      std::printf("Can't create %s\n", name);
    } else {
      WriteEntry(name, target, bytes, size);
    }
    GameFree(bytes);
  }
  // Must come before the swap, while the archive is still in the active table; afterwards its name
  // would be searched among the restored mounts.
  UnmountPackFile(archiveName);
  SwapPackMountTable(saved);
  return 1;
}
