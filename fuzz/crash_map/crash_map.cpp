// The crash report's map annotator: the input up to its first zero byte is the map, the rest the
// report whose section:offset tokens are annotated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/crash/crash_report_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string map = input.substr(0, split);
  std::string report = split == std::string::npos ? std::string("0001:00001010 0002:00000000") : input.substr(split + 1);
  const std::string before = report;
  Frost::AnnotateWithMapFile(report, map);
  // Without a single usable map line nothing changes.
  if (map.find(':') == std::string::npos && report != before) std::abort();
  return 0;
}
