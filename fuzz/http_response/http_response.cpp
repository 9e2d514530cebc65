// The HTTP response parser over a response cut into pieces: the first byte chooses the piece size
// (1 to 256, as the transfer receives them), the rest is the response; the peer closes at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/http/http_response_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = static_cast<size_t>(data[0]) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  Frost::HTTPResponseParser parser;
  Frost::HTTPResponseParser::State state = Frost::HTTPResponseParser::State::kMore;
  while (left > 0 && state == Frost::HTTPResponseParser::State::kMore) {
    const size_t n = left < piece ? left : piece;
    state = parser.Feed(bytes, n);
    bytes += n;
    left -= n;
  }
  if (state == Frost::HTTPResponseParser::State::kMore) state = parser.Close();
  if (state == Frost::HTTPResponseParser::State::kMore) std::abort();
  // The body never holds more than was received.
  if (parser.content().size() > size) std::abort();
  if (state == Frost::HTTPResponseParser::State::kFailed && parser.failure() != 3 && parser.failure() != 4 &&
      parser.failure() != 6) {
    std::abort();
  }
  return 0;
}
