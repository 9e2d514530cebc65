// The transfer's worker on non-blocking sockets with waits of at most 100 ms.
#include "framework/http/http_transfer.h"

#include <atomic>
#include <cstdlib>
#include <system_error>

#include "framework/http/http_response_parser.h"
#include <chrono>
#include "platform/win/fault_hook.h"

namespace Frost {
namespace {

// Shared by every transfer in the process. Recorded results are matched by id, so a played-back
// run must take ids in the same number and order as the recorded one. PrepareAddress takes two,
// one through Reset and one itself: a lone transfer built with id 1 sends its first request under
// id 3.
std::atomic<int> nextTransferId{1};

int TakeTransferId() { return nextTransferId.fetch_add(1); }

std::atomic<HTTPRecordingHost*> recordingHost{nullptr};

}  // namespace

void SetHTTPRecordingHost(HTTPRecordingHost* host) { recordingHost = host; }
HTTPRecordingHost* GetHTTPRecordingHost() { return recordingHost.load(); }

HTTPTransfer::HTTPTransfer() : transferId_(TakeTransferId()) {}

// The worker uses this object's members, and destroying a std::thread that is still joinable
// terminates the program, so the join has to follow the abort.
HTTPTransfer::~HTTPTransfer() {
  Abort();
  JoinWorker();
}

void HTTPTransfer::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void HTTPTransfer::SendRawRequest(const std::string& address, const std::string& request) {
  PrepareAddress(address);
  // Stored after PrepareAddress, whose Reset clears it, and before the worker starts consuming it.
  request_ = request;
  StartWorker();
}

void HTTPTransfer::PrepareAddress(const std::string& address) {
  Reset();
  transferId_ = TakeTransferId();
  address_ = address;
  result_ = kRunning;

  ParseAddress(address, &scheme_, &host_, &port_, &path_);
}

void HTTPTransfer::ParseAddress(const std::string& address, std::string* scheme, std::string* host, int* port,
                                std::string* path) {
  size_t hostStart = 0;
  const size_t slashes = address.find("//");
  scheme->clear();
  if (slashes != std::string::npos) {
    *scheme = address.substr(0, slashes == 0 ? 0 : slashes - 1);
    hostStart = slashes + 2;
  }
  const size_t pathStart = address.find('/', hostStart);
  if (pathStart == std::string::npos) {
    *host = address.substr(hostStart);
    *path = "/";
  } else {
    *host = address.substr(hostStart, pathStart - hostStart);
    *path = address.substr(pathStart);
  }
  *port = 80;
  const size_t colon = host->find(':');
  if (colon != std::string::npos) {
    *port = std::atoi(host->c_str() + colon + 1);
    host->resize(colon);
  }
}

void HTTPTransfer::StartWorker() {
  JoinWorker();
  active_ = true;
  // A played-back run takes the result from the recording.
  if (HTTPRecordingHost* host = GetHTTPRecordingHost(); host != nullptr && host->IsPlayingBack()) return;
  // Set before the thread exists; set afterwards, it could overwrite the false that a quick worker
  // stores at its end.
  workerRunning_ = true;
  try {
    worker_ = std::thread([this] {
      win::PrepareThreadForFaults();
      RunTransfer();
    });
  } catch (const std::system_error&) {
    SetFailure(kSocketFailure);
    workerRunning_ = false;
    active_ = false;
  }
}

// Does not wait: the worker stores kAborted only as it ends. aborted_ is set before stop_, so a
// worker that leaves its loops because of stop_ also finds aborted_ set.
bool HTTPTransfer::Abort() {
  aborted_ = true;
  stop_ = true;
  return true;
}

void HTTPTransfer::Reset() {
  if (workerRunning_) {
    Abort();
    WaitUntilInactive();
  }
  // Needed even when the worker has finished, since its thread stays joinable. The flags below are
  // cleared only after this, or a running worker could miss the stop.
  JoinWorker();
  result_ = kIdle;
  reportedResult_ = kIdle;
  transferId_ = TakeTransferId();
  content_.clear();
  stop_ = false;
  aborted_ = false;
  address_.clear();
  request_.clear();
  path_.clear();
}

int HTTPTransfer::GetResult() {
  SyncWithRecording();
  // While recording, the result the recording holds, so that a played-back run sees the same.
  if (HTTPRecordingHost* host = GetHTTPRecordingHost(); host != nullptr && host->IsRecording()) {
    return reportedResult_;
  }
  return result_.load();
}

void HTTPTransfer::WaitUntilInactive() {
  while (active_) {
    // During playback nothing else clears active_, so without this call the loop would not end.
    SyncWithRecording();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void HTTPTransfer::SyncWithRecording() {
  HTTPRecordingHost* host = GetHTTPRecordingHost();
  if (host == nullptr) return;
  if (host->IsPlayingBack()) {
    int result = kRunning;
    std::string content;
    if (host->TakeRecordedResult(transferId_, &result, &content)) {
      result_ = result;
      content_ = std::move(content);
      reportedResult_ = result;
      // No worker runs during playback: a recorded end ends the transfer.
      if (result != kRunning) active_ = false;
    }
  }
  if (host->IsRecording()) {
    // A failure such as 7 is stored while the worker is still cleaning up; it is held back here
    // and recorded by a later call.
    const int result = result_.load();
    // The content is the worker's until it has ended, so an end is recorded once it has.
    if (result == reportedResult_ || (result != kRunning && workerRunning_)) return;
    host->RecordResult(transferId_, result, result == kRunning ? std::string() : content_);
    reportedResult_ = result;
  }
}

// A later code replaces an earlier one: a socket error while connecting is first 6, then 8.
void HTTPTransfer::SetFailure(int code) {
  stop_ = true;
  result_ = code;
}

// False means a socket error only. A stop also gives true, so callers check stop_ themselves.
bool HTTPTransfer::WaitForSocket(bool readable, bool writable) {
  while (!stop_) {
    const int ready = win::WaitSocket(socket_, readable, writable, kWaitSliceMs);
    if (ready == win::SOCKET_ERROR) {
      SetFailure(kSocketFailure);
      return false;
    }
    if (ready > 0) return true;
  }
  return true;
}

void HTTPTransfer::RunTransfer() {
  win::WSAStartup(0x0101, nullptr);
  socket_ = win::CreateTcpSocket();
  if (socket_ == win::INVALID_SOCKET) {
    SetFailure(kSocketFailure);
  } else {
    win::SetSocketNonBlocking(socket_, true);
  }

  // After any failure nothing more is tried: straight to the end.
  uint32_t address = 0;
  if (!stop_ && !win::ResolveHostIPv4(host_, &address)) SetFailure(kHostNotFound);
  if (!stop_ && win::ConnectSocket(socket_, address, static_cast<uint16_t>(port_)) != 0) {
    // A non-blocking connect normally reports this while still pending; the socket turns writable
    // once connected.
    if (win::WSAGetLastError() != win::WSAEWOULDBLOCK) {
      SetFailure(kConnectFailed);
    } else if (!WaitForSocket(false, true)) {
      SetFailure(kConnectFailed);
    }
  }
  while (!stop_ && !request_.empty()) {
    if (!WaitForSocket(false, true) || stop_) break;
    const int sent = win::SendSocket(socket_, request_.data(), static_cast<int>(request_.size()));
    if (sent < 1) {
      SetFailure(kSendFailed);
      break;
    }
    // A send may take only part: 600 of 1000 bytes leaves 400 for the next round.
    request_.erase(0, static_cast<size_t>(sent));
  }

  HTTPResponseParser parser;
  while (!stop_) {
    if (!WaitForSocket(true, false) || stop_) break;
    char piece[256];
    const int received = win::RecvSocket(socket_, piece, sizeof piece);
    const HTTPResponseParser::State state =
        received < 1 ? parser.Close() : parser.Feed(piece, static_cast<size_t>(received));
    if (state == HTTPResponseParser::State::kFailed) SetFailure(parser.failure());
    if (state != HTTPResponseParser::State::kMore) break;
  }
  content_ = parser.content();

  if (socket_ != win::INVALID_SOCKET && socket_ != 0) win::closesocket(socket_);
  socket_ = 0;
  win::WSACleanup();
  if (aborted_) {
    SetFailure(kAborted);
  } else {
    int running = kRunning;
    // Only a result still at kRunning becomes kDone, so a failure stored earlier survives.
    result_.compare_exchange_strong(running, kDone);
  }
  // Cleared before active_, so whoever sees the transfer inactive can already record its result
  // and content.
  workerRunning_ = false;
  active_ = false;
}

}  // namespace Frost
