// The game services recorded for tests.
#include "support/recording_service_host.h"

#include <utility>

namespace {

// Calls to the game services land in this single object, which notes sounds, texts and traces
// before it passes them to the host behind or answers them itself. Frame counts are answered but
// not noted. The free functions below install it and read its record.
RecordingServiceHost recorder;

// The record keeps the latest calls only, so a long game does not grow it without end.
constexpr size_t kRecordLimit = 4096;

template <typename T>
void Keep(std::vector<T>& list, T value) {
  // A full list of 4096 loses its oldest 2048 before the append and so holds 2049. Dropping half
  // at once keeps the costly shift rare.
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
  if (inner) return inner->StringWidth(font, text);
  int width = 0;
  if (advance) {
    for (const char* c = text; *c != '\0'; ++c) width += advance(*c);
  }
  return width;
}

int RecordingServiceHost::GetFrameCount(int image) {
  if (inner) return inner->GetFrameCount(image);
  const auto found = cels.find(image);
  return found != cels.end() ? found->second : otherCels;
}

void RecordingServiceHost::TraceLog(const char* line) {
  Keep(record.traces, std::string(line));
  if (inner) inner->TraceLog(line);
}

RecordingServiceHost& InstallRecordingServiceHost(GameServiceHost* inner) {
  // Putting the recorder behind itself would make each forwarded call recurse without end, so the
  // host already there stays.
  if (inner != &recorder) recorder.inner = inner;
  recorder.advance = nullptr;
  recorder.cels.clear();
  recorder.otherCels = 0;
  SetGameServiceHost(&recorder);
  return recorder;
}

void RecordGameServices() {
  ClearGameServiceRecord();
  GameServiceHost* installed = GetGameServiceHost();
  // Reinstalling the recorder drops a host left behind it and resets its answers.
  if (installed == nullptr || installed == &recorder) InstallRecordingServiceHost(nullptr);
}

const GameServiceRecord& GameServiceCalls() { return recorder.record; }

void ClearGameServiceRecord() { recorder.record = GameServiceRecord{}; }

int CountPlayedSound(int id) {
  int n = 0;
  for (const PlayedSound& s : recorder.record.sounds) n += s.id == id;
  return n;
}
