// Data buffers.
#include "framework/util/game_alloc.h"

#include <cstdlib>

// Wraps malloc and free; a zero size requests one byte.
void* GameAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void GameFree(void* buffer) { std::free(buffer); }
