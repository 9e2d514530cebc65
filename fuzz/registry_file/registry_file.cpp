// Fuzz harness of the settings store's file reader: any bytes parse without a fault, and what the
// parse kept writes out and parses back to the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/registry_file.h"

namespace {

bool Same(const std::vector<win::RegistryKeyRecord>& a, const std::vector<win::RegistryKeyRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].values.size() != b[i].values.size()) return false;
    for (size_t k = 0; k < a[i].values.size(); ++k) {
      const auto& x = a[i].values[k];
      const auto& y = b[i].values[k];
      if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t skipped = 0;
  const auto keys = win::ParseRegistryFile(text, &skipped);
  size_t skippedAgain = 0;
  const auto again = win::ParseRegistryFile(win::FormatRegistryFile(keys), &skippedAgain);
  if (skippedAgain != 0 || !Same(keys, again)) std::abort();
  return 0;
}
