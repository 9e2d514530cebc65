// Fuzz harness: the JPEG decoder over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "framework/imagelib/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  delete ImageLib::DecodeJpegImage(data, size);
  return 0;
}
