// The registry and file services as recordings see them: while recording, each result is written
// as an event; during playback the recorded result is returned in place of the live one.
#include <algorithm>
#include <cstring>

#include "framework/app/app_base.h"

namespace Frost {

bool AppBase::ReadRegistryValue(const std::string& name, win::DWORD* type, uint8_t* buffer, win::DWORD* length) {
  if (demoPlayback) {
    DemoEvent event;
    if (TakeDemoServiceEvent(kDemoRegistryRead, &event)) {
      if (!event.flag) return false;
      // The recorded value never runs past the caller's buffer.
      if (length == nullptr || event.data.size() > *length) return false;
      if (type != nullptr) *type = static_cast<win::DWORD>(event.value);
      if (buffer != nullptr && !event.data.empty()) std::memcpy(buffer, event.data.data(), event.data.size());
      *length = static_cast<win::DWORD>(event.data.size());
      return true;
    }
  }
  const win::DWORD capacity = length != nullptr ? *length : 0;
  const bool found = ReadRegistryValueLive(name, type, buffer, length);
  if (demoRecording) {
    DemoEvent event;
    event.command = kDemoRegistryRead;
    event.flag = found && length != nullptr && type != nullptr;
    if (event.flag) {
      event.value = static_cast<int32_t>(*type);
      if (buffer != nullptr) event.data.assign(buffer, buffer + std::min(*length, capacity));
    }
    RecordDemoServiceEvent(std::move(event));
  }
  return found;
}

bool AppBase::WriteRegistryValue(const std::string& name, win::DWORD type, const uint8_t* data, win::DWORD length) {
  if (demoPlayback) {
    // Playback leaves the player's settings as they are.
    DemoEvent event;
    if (TakeDemoServiceEvent(kDemoRegistryWrite, &event)) return event.flag;
  }
  const bool written = WriteRegistryValueLive(name, type, data, length);
  if (demoRecording) RecordDemoCommand(kDemoRegistryWrite, written);
  return written;
}

bool AppBase::ReadFileIntoBuffer(const std::string& path, Buffer* buffer, bool notRecorded) {
  if (notRecorded) return ReadFileIntoBufferLive(path, buffer);
  if (demoPlayback) {
    DemoEvent event;
    if (TakeDemoServiceEvent(kDemoFileRead, &event)) {
      buffer->Reset();
      if (event.flag) buffer->Assign(event.data.data(), static_cast<int>(event.data.size()));
      return event.flag;
    }
  }
  const bool found = ReadFileIntoBufferLive(path, buffer);
  if (demoRecording) {
    DemoEvent event;
    event.command = kDemoFileRead;
    event.flag = found;
    if (found) event.data.assign(buffer->Data(), buffer->Data() + buffer->ByteLength());
    RecordDemoServiceEvent(std::move(event));
  }
  return found;
}

bool AppBase::TakeDemoHttpResult(int transferId, int* result, std::string* content) {
  if (!demoPlayback || demo.playback != DemoState::Playback::kPlaying) return false;
  // Only the event due, and only when it is this transfer's: another transfer's waits for it.
  if (!PeekDemoEvent() || demo.pending.command != kDemoHttpResult || demo.pending.updateCount > updateCount ||
      demo.pending.value != transferId) {
    return false;
  }
  DemoEvent event;
  if (!TakeDemoServiceEvent(kDemoHttpResult, &event)) return false;
  *result = event.result;
  content->assign(event.data.begin(), event.data.end());
  return true;
}

void AppBase::RecordDemoHttpResult(int transferId, int result, const std::string& content) {
  if (!demoRecording) return;
  DemoEvent event;
  event.command = kDemoHttpResult;
  event.value = transferId;
  event.result = std::clamp(result, 0, 255);
  event.data.assign(content.begin(), content.end());
  RecordDemoServiceEvent(std::move(event));
}

}  // namespace Frost
