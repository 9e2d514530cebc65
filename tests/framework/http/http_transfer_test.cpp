// The transfer against a scripted server on 127.0.0.1: body forms, status codes, abort, refused
// and unresolvable servers, malformed responses; and the address parser.
#include "framework/http/http_transfer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/http/loopback_server.h"
#include "platform/win/socket.h"
#include "support/wait_for.h"

namespace {

using Frost::HTTPTransfer;

// Polls like the progress window until the transfer leaves the running state.
int WaitForResult(HTTPTransfer& transfer) {
  EXPECT_TRUE(WaitFor("the transfer to end", [&] { return transfer.GetResult() != HTTPTransfer::kRunning; }));
  return transfer.GetResult();
}

const char kRequest[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

TEST(HTTPTransferAddress, ParsesSchemeHostPortAndPath) {
  struct Case {
    const char* address;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"example.test:8080", "", "example.test", 8080, "/"},
      {"http://example.test/x/y.php", "http", "example.test", 80, "/x/y.php"},
      {"example.test", "", "example.test", 80, "/"},
      {"//h:81/", "", "h", 81, "/"},
  };
  for (const Case& c : cases) {
    HTTPTransfer transfer;
    transfer.PrepareAddress(c.address);
    EXPECT_EQ(transfer.scheme(), c.scheme) << c.address;
    EXPECT_EQ(transfer.host(), c.host) << c.address;
    EXPECT_EQ(transfer.port(), c.port) << c.address;
    EXPECT_EQ(transfer.path(), c.path) << c.address;
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kRunning);
  }
}

TEST(HTTPTransferLoopback, ContentLengthInOneBytePiecesEndsWhenTheBodyArrived) {
  std::vector<LoopbackHttpServer::Piece> pieces;
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  for (char c : response) pieces.push_back({std::string(1, c), 2});
  // The server holds the connection open: only the length can end the transfer.
  LoopbackHttpServer server(pieces, LoopbackHttpServer::End::kHoldOpen);
  HTTPTransfer transfer;
  transfer.SendRawRequest(server.address(), kRequest);
  EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kDone);
  transfer.WaitUntilInactive();
  EXPECT_EQ(transfer.GetContent(), "hello");
  EXPECT_EQ(server.received(), kRequest);
}

TEST(HTTPTransferLoopback, BodyForms) {
  struct Case {
    const char* response;
    LoopbackHttpServer::End end;
    int result;
    const char* content;
  };
  const Case cases[] = {
      // Chunked, with blanks after the size.
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a  \r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
       LoopbackHttpServer::End::kHoldOpen, HTTPTransfer::kDone, "abcdefghijklmnopqrstuvwxyz"},
      // Neither length nor chunks: until the server closes.
      {"HTTP/1.1 200 OK\r\nServer: t\r\n\r\nuntil the end", LoopbackHttpServer::End::kClose, HTTPTransfer::kDone,
       "until the end"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnot", LoopbackHttpServer::End::kHoldOpen,
       HTTPTransfer::kNotFound, ""},
      {"HTTP/1.1 302 Found\r\n\r\n", LoopbackHttpServer::End::kHoldOpen, HTTPTransfer::kOtherStatus, ""},
      // A status line too short to hold a status.
      {"HTTP/1.1\r\n\r\n", LoopbackHttpServer::End::kHoldOpen, HTTPTransfer::kOtherStatus, ""},
      // A chunk size that wraps below 0.
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\nabc", LoopbackHttpServer::End::kHoldOpen,
       HTTPTransfer::kSocketFailure, ""},
      // Cut short: a length still owed, a chunk still owed, no header end.
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", LoopbackHttpServer::End::kClose,
       HTTPTransfer::kSocketFailure, "abc"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", LoopbackHttpServer::End::kClose,
       HTTPTransfer::kSocketFailure, "ab"},
      {"HTTP/1.1 200 OK\r\nContent-Le", LoopbackHttpServer::End::kClose, HTTPTransfer::kSocketFailure, ""},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server({{c.response, 0}}, c.end);
    HTTPTransfer transfer;
    transfer.SendRawRequest(server.address(), kRequest);
    // A server that holds the connection open never ends a transfer: its body must.
    EXPECT_EQ(WaitForResult(transfer), c.result) << c.response;
    transfer.WaitUntilInactive();
    EXPECT_EQ(transfer.GetContent(), c.content) << c.response;
  }
}

TEST(HTTPTransferLoopback, AbortAgainstASilentServer) {
  LoopbackHttpServer server({}, LoopbackHttpServer::End::kHoldOpen);
  HTTPTransfer transfer;
  transfer.SendRawRequest(server.address(), kRequest);
  // Connected and waiting for an answer that never comes: only the abort can end it.
  ASSERT_TRUE(WaitFor("the server to receive the request", [&] { return server.received() == kRequest; }));
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kRunning);
  const auto aborted = std::chrono::steady_clock::now();
  transfer.Abort();
  EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kAborted);
  // The worker waits in slices of about 100 ms, so the stop takes effect at the next one: far
  // sooner than this bound, which only a wait that never looks at the stop would pass.
  EXPECT_LT(std::chrono::steady_clock::now() - aborted, std::chrono::seconds(2));
  transfer.Reset();
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kIdle);
}

TEST(HTTPTransferLoopback, RefusedPortAndUnknownHost) {
  // A port bound and closed without listening refuses.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  HTTPTransfer refused;
  refused.SendRawRequest("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), kRequest);
  EXPECT_EQ(WaitForResult(refused), HTTPTransfer::kConnectFailed);

  win::SetHostResolver([](const std::string&, uint32_t*) { return false; });
  HTTPTransfer unknown;
  unknown.SendRawRequest("http://no-such-host.test/error_report.php", kRequest);
  EXPECT_EQ(WaitForResult(unknown), HTTPTransfer::kHostNotFound);
  win::SetHostResolver(nullptr);
}

}  // namespace

// A recording behind the seam: what was written, and what playback hands out.
class FakeRecording : public Frost::HTTPRecordingHost {
 public:
  struct Entry {
    int id;
    int result;
    std::string content;
    bool operator==(const Entry&) const = default;
  };
  bool IsRecording() override { return recording; }
  bool IsPlayingBack() override { return playing; }
  bool TakeRecordedResult(int transferId, int* result, std::string* content) override {
    if (due.empty() || due.front().id != transferId) return false;
    *result = due.front().result;
    *content = due.front().content;
    due.erase(due.begin());
    return true;
  }
  void RecordResult(int transferId, int result, const std::string& content) override {
    written.push_back({transferId, result, content});
  }
  bool recording = false, playing = false;
  std::vector<Entry> due, written;
};

class HTTPTransferRecording : public ::testing::Test {
 protected:
  void SetUp() override { Frost::SetHTTPRecordingHost(&fake); }
  void TearDown() override { Frost::SetHTTPRecordingHost(nullptr); }
  FakeRecording fake;
};

TEST_F(HTTPTransferRecording, RecordsEachChangedResultOnce) {
  LoopbackHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0, true}});
  fake.recording = true;
  HTTPTransfer transfer;
  transfer.SendRawRequest(server.address(), kRequest);
  // Polled while the server holds its answer, then polled until the end.
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kRunning);
  server.Release();
  EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kDone);
  transfer.WaitUntilInactive();
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
  // The running state goes without the content, the end with it; repeated polls add nothing.
  const std::vector<FakeRecording::Entry> expected = {{transfer.transferId(), HTTPTransfer::kRunning, ""},
                                                      {transfer.transferId(), HTTPTransfer::kDone, "hello"}};
  EXPECT_EQ(fake.written, expected);
}

TEST_F(HTTPTransferRecording, PlaybackTakesOnlyThisTransfersResultAndSendsNothing) {
  fake.playing = true;
  HTTPTransfer transfer;
  // A refused port: a live transfer would end with 8 at once; during playback nothing connects.
  transfer.SendRawRequest("127.0.0.1:1", kRequest);
  const int id = transfer.transferId();
  fake.due = {{id + 1000, HTTPTransfer::kNotFound, "other"}};
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kRunning);
  EXPECT_TRUE(transfer.IsActive());
  EXPECT_EQ(fake.due.size(), 1u);  // another transfer's result stays in the recording

  fake.due = {{id, HTTPTransfer::kRunning, ""}, {id, HTTPTransfer::kDone, "recorded"}};
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kRunning);
  EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kDone);
  transfer.WaitUntilInactive();  // the recorded end ends the transfer
  EXPECT_FALSE(transfer.IsActive());
  EXPECT_EQ(transfer.GetContent(), "recorded");
  EXPECT_TRUE(fake.written.empty());
}
