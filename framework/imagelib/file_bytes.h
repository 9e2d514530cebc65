// Whole-file reads for the image decoders, which always decode from memory so that a decoder can
// never read past its file's end (into the next entry of an archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/imagelib/image.h"

namespace ImageLib {

// The little-endian 16-bit field at `p`.
inline uint16_t Little16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

using Decoder = Image* (*)(const unsigned char* data, size_t size);

// The file read through the pack file layer (archive, then loose files) and decoded.
Image* DecodePackFile(const std::string& name, Decoder decode);
// The loose file (never the archive) read and decoded.
Image* DecodeLooseFile(const std::string& name, Decoder decode);

}  // namespace ImageLib
