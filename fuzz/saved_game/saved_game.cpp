// Saved games: the input changes a real saved game (a Quest game in play on the built data set),
// the file is offered as the game offers it, and a block that passes is continued and played for
// a second of game time by the headless player.
//
// Input: byte 0 holds flags (bit 0: the rest is the whole file as it stands; bit 1: keep the size
// and CRC fields as the patches leave them). Otherwise the rest is a list of patches, each a 24-bit
// offset into the block, a length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/pack/pack_file.h"
#include "fuzz_support.h"
#include "game/data/crc32.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/logic/game_flow.h"
#include "tests/support/autoplayer.h"

namespace {

constexpr int kPlayedFrames = 25;

Autoplayer& Player() {
  static Autoplayer player;
  return player;
}

// The saved game that every input starts from.
const std::string& BaseFile() {
  static const std::string base = [] {
    if (MountPackFile(KIVRA_DATA_ARCHIVE) == 0) {
      std::fprintf(stderr, "cannot mount %s\n", KIVRA_DATA_ARCHIVE);
      std::abort();
    }
    std::filesystem::create_directory("data");
    Autoplayer::PrepareFreshGame(1);
    if (!Player().StartGameAt(kModeQuest, 1)) std::abort();
    for (int i = 0; i < 150; ++i) Player().Step();
    if (Game.Score < 1) Game.Score = 1;
    if (SaveGame() != 1) std::abort();
    return ReadTestFile(SavedGamePath(Game.GameMode, Profile.currentPlayer));
  }();
  return base;
}

uint32_t Crc(const std::string& bytes, size_t end) { return Crc32(bytes.data(), end); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  const std::string& base = BaseFile();
  const uint8_t flags = size > 0 ? data[0] : 0;
  std::string file;
  if (flags & 1) {
    file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    file = base;
    for (size_t i = 1; i + 4 <= size;) {
      const size_t offset = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % file.size();
      size_t length = data[i + 3];
      i += 4;
      if (length > size - i) length = size - i;
      if (length > file.size() - offset) length = file.size() - offset;
      std::memcpy(file.data() + offset, data + i, length);
      i += length;
    }
    if (!(flags & 2)) {
      const int32_t blockSize = kGameStateBlockSize;
      std::memcpy(file.data() + offsetof(GameStateBlock, BlockSize), &blockSize, sizeof blockSize);
      const uint32_t crcA = Crc(file, offsetof(GameStateBlock, CrcA));
      std::memcpy(file.data() + offsetof(GameStateBlock, CrcA), &crcA, sizeof crcA);
      const uint32_t crcB = Crc(file, offsetof(GameStateBlock, CrcB));
      std::memcpy(file.data() + offsetof(GameStateBlock, CrcB), &crcB, sizeof crcB);
    }
  }

  Autoplayer::PrepareFreshGame(1);
  Game.GameMode = kModeQuest;
  const std::string path = SavedGamePath(kModeQuest, Profile.currentPlayer);
  WriteTestFile(path, file);
  if (ReadSavedGameIntoSpare()) {
    ContinueSavedGame();
    for (int i = 0; i < kPlayedFrames; ++i) Player().Step();
  }
  // A damaged file was kept aside and told.
  std::remove(path.c_str());
  std::remove((path + ".bad").c_str());
  TakePlayerNotices();
  return 0;
}
