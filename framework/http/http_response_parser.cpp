// The response parser.
#include "framework/http/http_response_parser.h"

#include <algorithm>
#include <cstdlib>

#include "framework/util/string_utils.h"

namespace Frost {
namespace {

constexpr int kMalformed = 6;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

HTTPResponseParser::State HTTPResponseParser::Fail(int code) {
  state_ = State::kFailed;
  failure_ = code;
  return state_;
}

// False when the line ends the transfer (a status other than 200).
bool HTTPResponseParser::ParseHeaderLine(const std::string& line) {
  if (StartsWith(line, "HTTP/1.")) {
    // A line too short to hold a status counts as a status other than 200.
    if (line.size() < 12) return Fail(4), false;
    const std::string status = line.substr(9, 3);
    if (status == "404") return Fail(3), false;
    if (status != "200") return Fail(4), false;
  } else if (line == "Transfer-Encoding: chunked") {
    chunked_ = true;
  } else if (StartsWith(line, "Transfer-Encoding: ")) {
    if (line.substr(19) != "identity") chunked_ = true;
  } else if (StartsWith(line, "Content-Length: ")) {
    contentLength_ = std::atoi(line.c_str() + 16);
    lengthGiven_ = contentLength_ > 0;
  } else if (line.empty()) {
    headersDone_ = true;
  }
  return true;
}

HTTPResponseParser::State HTTPResponseParser::Feed(const char* data, size_t size) {
  if (state_ != State::kMore) return state_;
  received_ += size;
  if (received_ > kMaxResponseBytes) return Fail(kMalformed);
  // What is left from earlier pieces holds no line end (the search for one stopped there), except
  // perhaps a "\r" at its end: a line is looked for from there on, never through the old bytes
  // again, so a long line arriving in small pieces costs linear time.
  const size_t searchFrom = data_.empty() ? 0 : data_.size() - 1;
  data_.append(data, size);
  size_t p = 0;
  while (state_ == State::kMore) {
    if (!headersDone_) {
      const size_t end = data_.find("\r\n", std::max(p, searchFrom));
      if (end == std::string::npos) break;
      const std::string line = data_.substr(p, end - p);
      p = end + 2;
      if (!ParseHeaderLine(line)) break;
      continue;
    }
    if (chunked_) {
      if (skipAfterChunk_ > 0) {
        const size_t n = std::min(skipAfterChunk_, data_.size() - p);
        p += n;
        skipAfterChunk_ -= n;
        if (skipAfterChunk_ > 0) break;
      }
      if (chunkLeft_ == 0) {
        const size_t end = data_.find("\r\n", std::max(p, searchFrom));
        if (end == std::string::npos) break;
        int chunkSize = 0;
        // A size that does not parse, wraps below 0 or exceeds what a response may hold is
        // malformed; the 0 chunk ends the body.
        if (!ParseInt("0x" + TrimSpaces(data_.substr(p, end - p)), chunkSize) || chunkSize < 0 ||
            static_cast<size_t>(chunkSize) > kMaxResponseBytes) {
          Fail(kMalformed);
          break;
        }
        p = end + 2;
        if (chunkSize == 0) {
          state_ = State::kDone;
          break;
        }
        chunkLeft_ = chunkSize;
      }
      const size_t n = std::min(static_cast<size_t>(chunkLeft_), data_.size() - p);
      content_.append(data_, p, n);
      p += n;
      chunkLeft_ -= static_cast<long long>(n);
      if (chunkLeft_ > 0) break;
      skipAfterChunk_ = 2;
      continue;
    }
    if (contentLength_ < 1) {
      content_.append(data_, p, std::string::npos);
      p = data_.size();
      break;
    }
    const size_t n = std::min(static_cast<size_t>(contentLength_), data_.size() - p);
    content_.append(data_, p, n);
    p += n;
    contentLength_ -= static_cast<int>(n);
    if (contentLength_ == 0) state_ = State::kDone;
    break;
  }
  data_.erase(0, p);
  return state_;
}

HTTPResponseParser::State HTTPResponseParser::Close() {
  if (state_ != State::kMore) return state_;
  if (!headersDone_ || chunked_ || (lengthGiven_ && contentLength_ > 0)) return Fail(kMalformed);
  state_ = State::kDone;
  return state_;
}

}  // namespace Frost
