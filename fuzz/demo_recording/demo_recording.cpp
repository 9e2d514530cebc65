// Fuzz harness of the input recording reader: any bytes either are refused with a message or give
// a header and an event stream that reads to its end or to a reported damage, every event's data
// no longer than the input. The whole input is also read as a bare event stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/demo_file.h"

namespace {

void ReadEvents(Frost::Buffer* stream, size_t inputSize) {
  Frost::DemoEventReader reader;
  Frost::DemoEvent event;
  std::string error;
  int32_t last = 0;
  Frost::DemoEventReader::Result result;
  while ((result = reader.Next(stream, &event, &error)) == Frost::DemoEventReader::kEvent) {
    if (event.data.size() > inputSize || event.updateCount < last) std::abort();
    last = event.updateCount;
  }
  if (result == Frost::DemoEventReader::kDamaged && error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kPrefix = "This demo file appears to be for '";
  Frost::DemoHeader header;
  Frost::Buffer stream;
  std::string error;
  bool ok = Frost::ReadDemoFile(data, size, std::string(), &header, &stream, &error);
  // Read again as the version the file names, to reach the rest.
  if (!ok && error.rfind(kPrefix, 0) == 0) {
    ok = Frost::ReadDemoFile(data, size, error.substr(kPrefix.size()), &header, &stream, &error);
  }
  if (ok) {
    if (header.versionText.size() > Frost::kDemoMaxVersionText || header.markers.size() > size) std::abort();
    ReadEvents(&stream, size);
  } else if (error.empty()) {
    std::abort();
  }
  Frost::Buffer bare;
  bare.Assign(data, static_cast<int>(size));
  ReadEvents(&bare, size);
  return 0;
}
