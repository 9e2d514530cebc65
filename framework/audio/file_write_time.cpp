// Last-write times as FILETIME values, from stat.
#include <sys/stat.h>

#include "framework/audio/sound_readers.h"

namespace Frost {

uint64_t GetFileWriteTime(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDifference = 11644473600ull;
  return (static_cast<uint64_t>(info.st_mtim.tv_sec) + kEpochDifference) * 10000000ull +
         static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
}

}  // namespace Frost
