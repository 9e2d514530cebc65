// Extracts the input as an archive into a folder of its own, three folders down in the work
// folder; nothing may appear anywhere but in the output folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/pack/pack_file.h"
#include "fuzz_support.h"

namespace {

// The folder holds exactly the names given.
void ExpectOnly(const std::filesystem::path& folder, const std::string& a, const std::string& b) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != a && name != b) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  const std::filesystem::path work = std::filesystem::current_path();
  const std::filesystem::path inner = work / "a" / "b" / "c";
  std::filesystem::create_directories(inner);
  std::filesystem::current_path(inner);
  fuzz::WriteInput("fuzz.dat", data, size);
  ExtractPackFile("fuzz.dat", "out");
  std::filesystem::current_path(work);
  ExpectOnly(work, "a", "a");
  ExpectOnly(work / "a", "b", "b");
  ExpectOnly(work / "a" / "b", "c", "c");
  ExpectOnly(inner, "fuzz.dat", "out");
  std::filesystem::remove_all(work / "a");
  return 0;
}
