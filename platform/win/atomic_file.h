// Whole-file replacement that never leaves a half-written file under the target's name.
#pragma once

#include <cstddef>

namespace win {

// Writes `size` bytes to a new "<path>.tmp" in the target's folder (one left by an interrupted save
// is removed first, unread), flushes them to disk, renames the temporary file over `path` and
// flushes the folder. True only when every step succeeded; on any failure the temporary file is
// removed, whatever stood at `path` before is left as it was, and errno holds the failed step's
// error.
bool WriteFileAtomically(const char* path, const void* data, size_t size);

// Creates the folder `path` (one level) when it does not exist yet. True when it exists afterwards.
bool EnsureFolder(const char* path);

}  // namespace win
