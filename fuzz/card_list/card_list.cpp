// Fuzz harness of the card-list reader of the 3D capability test: any list file is read to its
// end without a fault, and a list that holds the description itself on a line matches it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/d3d/d3d_tester.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string description = "ATI RADEON 7000 SERIES";
  if (std::FILE* list = fmemopen(text.data(), text.size() == 0 ? 1 : text.size(), "r")) {
    Frost::CardListMatches(list, description);
    std::fclose(list);
  }
  text += "\nradeon 7000\n";
  std::FILE* listed = fmemopen(text.data(), text.size(), "r");
  if (listed == nullptr) return 0;
  const bool matched = Frost::CardListMatches(listed, description);
  std::fclose(listed);
  if (!matched) std::abort();
  return 0;
}
