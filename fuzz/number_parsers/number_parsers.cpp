// Every text of the input (cut at zero bytes) through the number parsers of the data readers and
// of the framework; clamped results must lie inside their limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/util/string_utils.h"
#include "fuzz_support.h"
#include "game/data/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::string& text : fuzz::SplitAtZeros(data, size)) {
    int32_t i = 7;
    ParseIntText(text.c_str(), &i);
    uint32_t u = 7;
    ParseUIntText(text.c_str(), &u);
    float f = 7;
    ParseFloatText(text.c_str(), &f);
    int32_t ci = 7;
    ParseIntClamped(text.c_str(), &ci, -20, 511);
    if (ci < -20 || ci > 511) std::abort();
    float cf = 7;
    ParseFloatClamped(text.c_str(), &cf, 0.01f, 10.0f);
    if (!(cf >= 0.01f && cf <= 10.0f)) std::abort();
    int fi = 0;
    ParseInt(text, fi);
    double fd = 0;
    ParseDouble(text, fd);
  }
  return 0;
}
