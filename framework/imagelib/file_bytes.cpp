// Whole-file reads for the image decoders.
#include "framework/imagelib/file_bytes.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"

namespace ImageLib {

Image* DecodePackFile(const std::string& name, Decoder decode) {
  int32_t size = 0;
  unsigned char* bytes = ReadWholeFile(name.c_str(), &size);
  if (bytes == nullptr) return nullptr;
  Image* image = decode(bytes, static_cast<size_t>(size));
  GameFree(bytes);
  return image;
}

Image* DecodeLooseFile(const std::string& name, Decoder decode) {
  std::FILE* file = OpenDiskFile(name.c_str(), "rb");
  if (file == nullptr) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    // Nothing near this size is an image of the game; stop rather than fill memory.
    if (bytes.size() + n > size_t{1} << 30) {
      std::fclose(file);
      return nullptr;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return nullptr;
  return decode(bytes.data(), bytes.size());
}

}  // namespace ImageLib
