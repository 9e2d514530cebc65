// Data buffers of the game and of the readers beneath it.
#pragma once

#include <cstddef>

// GameAlloc returns null when memory is exhausted; GameFree accepts null.
void* GameAlloc(size_t size);
void GameFree(void* buffer);
