// One HTTP/1.1 exchange in the background: the caller hands over a server address and a ready-made
// request, a worker thread connects, sends the request byte for byte, reads the response and
// leaves a result code that the caller polls. Every wait is at most 100 ms, so an abort takes
// effect within about that.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/win/socket.h"

namespace Frost {

// What a transfer asks of the application's input recording, installed by the application while
// it exists (this layer sits below it), so that a played-back run sees the recorded results.
class HTTPRecordingHost {
 public:
  virtual ~HTTPRecordingHost() = default;
  virtual bool IsRecording() = 0;
  virtual bool IsPlayingBack() = 0;
  // Playback: when the event due is the recorded result of transfer `transferId`, takes it and
  // gives true; otherwise the recording stays where it was.
  virtual bool TakeRecordedResult(int transferId, int* result, std::string* content) = 0;
  // Recording: writes a result of transfer `transferId` as an event of the current update.
  virtual void RecordResult(int transferId, int result, const std::string& content) = 0;
};

void SetHTTPRecordingHost(HTTPRecordingHost* host);
HTTPRecordingHost* GetHTTPRecordingHost();

class HTTPTransfer {
 public:
  // Result codes.
  static constexpr int kDone = 0;
  static constexpr int kIdle = 1;
  static constexpr int kRunning = 2;
  static constexpr int kNotFound = 3;
  static constexpr int kOtherStatus = 4;
  static constexpr int kAborted = 5;
  static constexpr int kSocketFailure = 6;
  static constexpr int kHostNotFound = 7;
  static constexpr int kConnectFailed = 8;
  static constexpr int kSendFailed = 9;
  // The longest wait of the worker, in ms.
  static constexpr int kWaitSliceMs = 100;

  HTTPTransfer();
  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;
  virtual ~HTTPTransfer();

  // Starts sending `request` unchanged to the server that `address` names.
  void SendRawRequest(const std::string& address, const std::string& request);
  // Resets, takes a new id and parses the address into scheme, host, port and path.
  void PrepareAddress(const std::string& address);
  void StartWorker();
  // Splits an address: the scheme is the text before "//" less its last character, the host runs
  // to the first '/', a ':' in it names the port (80 otherwise), the path is "/" when none.
  static void ParseAddress(const std::string& address, std::string* scheme, std::string* host, int* port,
                           std::string* path);
  // Asks the worker to stop; the result becomes 5. Always true.
  bool Abort();
  // Back to idle, after the worker (if any) has ended.
  void Reset();
  // The result after SyncWithRecording.
  int GetResult();
  void WaitUntilInactive();
  // Recording: a result that changed since last reported is written to the recording.
  // Playback: the recorded result of this transfer, when due, replaces the live one.
  void SyncWithRecording();

  // The response body; read it only once the transfer is no longer active.
  const std::string& GetContent() const { return content_; }
  bool IsActive() const { return active_.load(); }
  int transferId() const { return transferId_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  const std::string& path() const { return path_; }

 private:
  void SetFailure(int code);
  bool WaitForSocket(bool readable, bool writable);
  void RunTransfer();
  void JoinWorker();

  int transferId_ = 0;
  win::SOCKET socket_ = 0;
  std::string request_;
  std::string address_;
  std::string scheme_;
  std::string host_;
  int port_ = 80;
  std::string path_;
  std::string content_;
  std::atomic<bool> active_{false};
  std::atomic<bool> workerRunning_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> aborted_{false};
  std::atomic<int> result_{kIdle};
  int reportedResult_ = kIdle;
  std::thread worker_;
};

}  // namespace Frost
