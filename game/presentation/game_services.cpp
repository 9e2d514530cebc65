// Application services for the game logic, forwarded to the installed host and recorded.
#include "game/presentation/game_services.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {
GameServiceHost* serviceHost = nullptr;
GameServiceRecord record;

// The record keeps the latest calls only, so a long game does not grow it without end.
constexpr size_t kRecordLimit = 4096;

template <typename T>
void Keep(std::vector<T>& list, T value) {
  if (list.size() >= kRecordLimit) list.erase(list.begin(), list.begin() + kRecordLimit / 2);
  list.push_back(std::move(value));
}
}  // namespace

void SetGameServiceHost(GameServiceHost* host) { serviceHost = host; }
GameServiceHost* GetGameServiceHost() { return serviceHost; }

void PlayGameSound(int id, int loop, int releaseWhenDone) {
  Keep(record.sounds, PlayedSound{id, loop});
  if (serviceHost) serviceHost->PlayGameSound(id, loop, releaseWhenDone);
}

int StringWidth(int font, const char* text) {
  Keep(record.widthTexts, std::string(text ? text : ""));
  return serviceHost ? serviceHost->StringWidth(font, text ? text : "") : 0;
}

int GetFrameCount(int image) { return serviceHost ? serviceHost->GetFrameCount(image) : 0; }

void TraceLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Keep(record.traces, std::string(line));
  if (serviceHost) serviceHost->TraceLog(line);
}

const GameServiceRecord& GameServiceCalls() { return record; }

void ClearGameServiceRecord() { record = GameServiceRecord{}; }

int CountPlayedSound(int id) {
  int n = 0;
  for (const PlayedSound& s : record.sounds) n += s.id == id;
  return n;
}
