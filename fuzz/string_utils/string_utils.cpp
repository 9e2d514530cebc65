// The framework's string helpers over the texts of the input (cut at zero bytes): trimming, case
// conversion, case-insensitive search of each text in the next, and formatting through "%s".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/util/string_utils.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> texts = fuzz::SplitAtZeros(data, size);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    if (TrimSpaces(text).size() > text.size()) std::abort();
    if (ToUpperCopy(text).size() != text.size() || ToLowerCopy(text).size() != text.size()) std::abort();
    const std::string& next = texts[(i + 1) % texts.size()];
    const int at = FindIgnoringCase(text.c_str(), next.c_str());
    if (at < -1 || (at >= 0 && static_cast<size_t>(at) + next.size() > text.size())) std::abort();
    if (FormatString("%s|%s", text.c_str(), next.c_str()).size() != text.size() + next.size() + 1) std::abort();
  }
  return 0;
}
