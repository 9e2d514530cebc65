// The framework's path arithmetic over the texts of the input (cut at zero bytes), each text also
// resolved against the next as its base folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/util/path_utils.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> texts = fuzz::SplitAtZeros(data, size);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& path = texts[i];
    if (DirectoryOf(path, true).size() > path.size() || DirectoryOf(path, false).size() > path.size()) std::abort();
    if (StripTrailingSeparator(path).size() > path.size()) std::abort();
    if (EnsureTrailingSeparator(path, true).size() > path.size() + 1) std::abort();
    EnsureTrailingSeparator(path, false);
    ResolvePath(path, texts[(i + 1) % texts.size()]);
  }
  return 0;
}
