// The one fake of the game services for tests: every sound played, text measured and trace line is
// recorded, and each call is passed on to the host that the test gives. Without one, the fake
// answers itself: a text is as wide as its characters' advances and an image has the cels the test
// gives (both 0 unless set, sounds and traces going nowhere, as with no host installed). One
// recording host serves the process; the fixtures install it in front of their own hosts.
#pragma once

#include <functional>
#include <map>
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

  // The host each call is passed on to (null: none, the answers below are given).
  GameServiceHost* inner = nullptr;
  GameServiceRecord record;
  // Without a host behind: each character's advance (null: 0), the cels of the images in `cels`,
  // and `otherCels` for every other image.
  std::function<int(char)> advance;
  std::map<int, int> cels;
  int otherCels = 0;
};

// Installs the recording host as the game's service host, in front of `inner` (null: no host
// behind it; the recording host itself is never put behind itself), its own answers back to none.
// The record is kept. Returns the host, whose answers the test may set.
RecordingServiceHost& InstallRecordingServiceHost(GameServiceHost* inner = nullptr);
// Clears the record and installs the recording host with no host behind it, unless another host
// is installed: that one (an application's own) stays, and its calls are not recorded.
void RecordGameServices();

// Calls recorded since the last ClearGameServiceRecord.
const GameServiceRecord& GameServiceCalls();
void ClearGameServiceRecord();
// Number of times sound `id` was played since the last clear.
int CountPlayedSound(int id);
