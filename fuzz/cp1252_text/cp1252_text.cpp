// Fuzz harness of the UTF-8 reader behind typed text and the clipboard: any bytes convert without
// a fault, and what comes out converts back and forth unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = win::Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(data), size));
  if (text.size() > size) std::abort();
  if (win::Utf8ToCp1252(win::Cp1252ToUtf8(text)) != text) std::abort();
  return 0;
}
