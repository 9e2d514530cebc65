// The game services recorded for tests.
#include "support/recording_service_host.h"

#include <utility>

namespace {

RecordingServiceHost recorder;

// The record keeps the latest calls only, so a long game does not grow it without end.
constexpr size_t kRecordLimit = 4096;

template <typename T>
void Keep(std::vector<T>& list, T value) {
  if (list.size() >= kRecordLimit) list.erase(list.begin(), list.begin() + kRecordLimit / 2);
  list.push_back(std::move(value));
}

}  // namespace

void RecordingServiceHost::PlayGameSound(int id, int loop, int releaseWhenDone) {
  Keep(record.sounds, PlayedSound{id, loop});
  if (inner) inner->PlayGameSound(id, loop, releaseWhenDone);
}

int RecordingServiceHost::StringWidth(int font, const char* text) {
  Keep(record.widthTexts, std::string(text));
  return inner ? inner->StringWidth(font, text) : 0;
}

int RecordingServiceHost::GetFrameCount(int image) { return inner ? inner->GetFrameCount(image) : 0; }

void RecordingServiceHost::TraceLog(const char* line) {
  Keep(record.traces, std::string(line));
  if (inner) inner->TraceLog(line);
}

void InstallRecordingServiceHost(GameServiceHost* inner) {
  if (inner != &recorder) recorder.inner = inner;
  SetGameServiceHost(&recorder);
}

void RecordGameServices() {
  ClearGameServiceRecord();
  GameServiceHost* installed = GetGameServiceHost();
  if (installed == nullptr || installed == &recorder) InstallRecordingServiceHost(nullptr);
}

const GameServiceRecord& GameServiceCalls() { return recorder.record; }

void ClearGameServiceRecord() { recorder.record = GameServiceRecord{}; }

int CountPlayedSound(int id) {
  int n = 0;
  for (const PlayedSound& s : recorder.record.sounds) n += s.id == id;
  return n;
}
