// Reads an HTTP/1.x response as its bytes arrive: the status line, the headers that matter
// (Transfer-Encoding, Content-Length), and the body, plain, with a length or chunked. The
// transfer's worker feeds it what it receives; the outcome is a transfer result code.
#pragma once

#include <cstddef>
#include <string>

namespace Frost {

class HTTPResponseParser {
 public:
  enum class State { kMore, kDone, kFailed };
  // The most response bytes taken in; a longer response is a failure.
  static constexpr size_t kMaxResponseBytes = 1 << 20;

  // Appends received bytes and parses as far as they go.
  State Feed(const char* data, size_t size);
  // The peer closed the connection (or receiving failed): a body that runs until the close is
  // complete, anything still owed (header end, length, chunk) is a failure.
  State Close();

  // The result code of a failure: 3 status 404, 4 another status, 6 malformed or cut short.
  int failure() const { return failure_; }
  const std::string& content() const { return content_; }

 private:
  bool ParseHeaderLine(const std::string& line);
  State Fail(int code);

  std::string data_;  // received bytes not yet consumed
  size_t received_ = 0;
  bool headersDone_ = false;
  bool chunked_ = false;
  int contentLength_ = 0;     // remaining Content-Length bytes; below 1: until close
  bool lengthGiven_ = false;  // a positive Content-Length was given
  long long chunkLeft_ = 0;   // bytes of the current chunk still to come
  size_t skipAfterChunk_ = 0;  // the line end after a chunk's data, still to skip
  State state_ = State::kMore;
  int failure_ = 0;
  std::string content_;
};

}  // namespace Frost
