// The response parser alone: chunk sizes that wrap or pass the cap, the response cap, and a body
// that runs until the close.
#include "framework/http/http_response_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Frost::HTTPResponseParser;
using State = HTTPResponseParser::State;

TEST(HTTPResponseParser, ChunkSizesAndTheResponseCap) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  struct Case {
    std::string response;
    State state;
    int failure;
  } cases[] = {
      {chunked + "80000000\r\n", State::kFailed, 6},
      {chunked + "200000\r\n", State::kFailed, 6},  // 2 MiB: more than a response may hold
      {chunked + "1a;name=value\r\n", State::kFailed, 6},
      {chunked + "3\r\nabc\r\n0\r\nTrailer: x\r\n", State::kDone, 0},
      {"HTTP/1.1 200 OK\r\n\r\n" + std::string(HTTPResponseParser::kMaxResponseBytes, 'x'), State::kFailed, 6},
  };
  for (const Case& c : cases) {
    HTTPResponseParser parser;
    EXPECT_EQ(parser.Feed(c.response.data(), c.response.size()), c.state) << c.response.substr(0, 60);
    EXPECT_EQ(parser.failure(), c.failure) << c.response.substr(0, 60);
  }
  HTTPResponseParser untilClose;
  const std::string open = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nbody";
  EXPECT_EQ(untilClose.Feed(open.data(), open.size()), State::kMore);
  EXPECT_EQ(untilClose.Close(), State::kDone);
  EXPECT_EQ(untilClose.content(), "body");
}

TEST(HTTPResponseParser, LinesSplitAcrossPiecesAtEveryByte) {
  // Each piece size splits the lines somewhere else, "\r" and "\n" of a line end included; a long
  // header line arrives over many pieces.
  const std::string response = "HTTP/1.1 200 OK\r\nX-Long: " + std::string(3000, 'x') + "\r\r\n" +
                               "Transfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n" +
                               "3\r\n\r\r\n\r\n0\r\n\r\n";
  for (size_t piece : {1, 2, 3, 7, 256}) {
    SCOPED_TRACE(piece);
    HTTPResponseParser parser;
    State state = State::kMore;
    for (size_t at = 0; at < response.size() && state == State::kMore; at += piece) {
      state = parser.Feed(response.data() + at, std::min(piece, response.size() - at));
    }
    EXPECT_EQ(state, State::kDone);
    EXPECT_EQ(parser.content(), "abcdefghijklmnopqrstuvwxyz\r\r\n");
  }
}

}  // namespace
