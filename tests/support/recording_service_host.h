// The game services recorded for tests: every sound played, text measured and trace line, each call
// passed on to the host that the test gives (without one, sounds and traces go nowhere and widths
// and frame counts are 0, as with no host installed). One recording host serves the process; the
// fixtures install it in front of their own hosts.
#pragma once

#include <string>
#include <vector>

#include "game/interface/game_services.h"

struct PlayedSound {
  int id;
  int loop;
};
struct GameServiceRecord {
  std::vector<PlayedSound> sounds;
  std::vector<std::string> widthTexts;  // texts measured by StringWidth
  std::vector<std::string> traces;
};

class RecordingServiceHost : public GameServiceHost {
 public:
  void PlayGameSound(int id, int loop, int releaseWhenDone) override;
  int StringWidth(int font, const char* text) override;
  int GetFrameCount(int image) override;
  void TraceLog(const char* line) override;

  // The host each call is passed on to (null: none).
  GameServiceHost* inner = nullptr;
  GameServiceRecord record;
};

// Installs the recording host as the game's service host, in front of `inner` (null: no host
// behind it; the recording host itself is never put behind itself). The record is kept.
void InstallRecordingServiceHost(GameServiceHost* inner = nullptr);
// Clears the record and installs the recording host with no host behind it, unless another host
// is installed: that one (an application's own) stays, and its calls are not recorded.
void RecordGameServices();

// Calls recorded since the last ClearGameServiceRecord.
const GameServiceRecord& GameServiceCalls();
void ClearGameServiceRecord();
// Number of times sound `id` was played since the last clear.
int CountPlayedSound(int id);
