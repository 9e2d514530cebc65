// CRC-32 (reflected polynomial 0xEDB88320, start all ones, result complemented).
#pragma once

#include <cstddef>
#include <cstdint>

// With upperCase set, each byte is upper-cased (ASCII letters only) before it is counted.
uint32_t Crc32(const void* bytes, size_t length, bool upperCase = false);
