// Offering a saved game when a game starts: a game in progress saved from the pause page, continued
// from the main menu, plays on exactly as the game that was never left; a damaged save is told, kept
// aside and a new game starts instead.
#include "game/logic/saved_game_offer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow_fixture.h"
#include "framework/util/number_text.h"
#include "game/data/crc32.h"
#include "game/data/player_notices.h"
#include "game/logic/level_map.h"
#include "game/logic/oscillators.h"
#include "support/small_disk.h"
#include "support/user_data_folder.h"

namespace {

constexpr uint32_t kContinueSeed = 90210;
constexpr int kPlayOnFrames = 400;
constexpr const char* kQuestSave = "data/quest0.sav";

// The flow fixture with a level list deep enough to leave and continue a game.
class SavedGameOfferTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Deep enough for a few pairs per level, so there is play left after the save.
    WriteLevelList("QUEST_0.SCC", 3, "HEIGHT 4\n");
  }

  // From the main menu through START QUEST (no save yet) and the level map into level 1, past its
  // intro, with one pair matched so the game has a score.
  void PlayIntoQuestLevel() {
    ShowMainMenu();
    Frames(60);
    ClickMenuItem(MainMenuPage, 0);
    ASSERT_EQ(Game.GameScreen, kScreenLevelMap);
    Click(LevelMapPoints[0].x, LevelMapPoints[0].y);
    ASSERT_EQ(Game.GameScreen, kScreenPlaying);
    ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0; }));
    Frames(10);
    MatchOnePair();
    Frames(30);
  }

  static bool MatchOnePair() {
    PieceKey a = kNoPiece, b = kNoPiece;
    if (!FindAnyPair(&a, &b)) return false;
    ClickKey(a);
    ClickKey(b);
    return true;
  }

  // The block without what differs by design after a continue: the header and CRCs that the save
  // writes, and the decorations, which the continue places afresh.
  struct Digest {
    size_t head, tail;
    bool operator==(const Digest&) const = default;
  };
  static Digest BlockDigest() {
    const auto* bytes = reinterpret_cast<const char*>(&Game);
    const size_t from = offsetof(GameStateBlock, GameMode);
    const size_t decorations = offsetof(GameStateBlock, Decorations);
    const size_t after = decorations + sizeof(Game.Decorations);
    const std::hash<std::string_view> hash;
    return {hash(std::string_view(bytes + from, decorations - from)),
            hash(std::string_view(bytes + after, offsetof(GameStateBlock, CrcA) - after))};
  }

  // Plays on for kPlayOnFrames with the same inputs whatever the state: a pair matched every 20
  // frames, the results closed when they show. One digest per frame.
  std::vector<Digest> PlayOn() {
    std::vector<Digest> trace;
    for (int frame = 0; frame < kPlayOnFrames; ++frame) {
      if (LevelResultsDialog.open) {
        Key(kKeyEnter);
      } else if (frame % 20 == 0) {
        MatchOnePair();
      }
      Frames(1);
      trace.push_back(BlockDigest());
    }
    return trace;
  }

  // The offset of the first byte that BlockDigest covers and the two blocks disagree on.
  static size_t FirstDifference(const GameStateBlock& a, const GameStateBlock& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    const size_t decorations = offsetof(GameStateBlock, Decorations);
    for (size_t i = offsetof(GameStateBlock, GameMode); i < offsetof(GameStateBlock, CrcA); ++i) {
      if (i == decorations) i += sizeof(a.Decorations);
      if (x[i] != y[i]) return i;
    }
    return sizeof(GameStateBlock);
  }
};

TEST_F(SavedGameOfferTest, ContinuedGamePlaysOnLikeTheGameThatWasNeverLeft) {
  PlayIntoQuestLevel();
  // Leaving through the pause page pays out the flying scores and clears the sprites: the same
  // for the reference, so both runs stand in the same place.
  ClearFlyingTexts();
  ClearSprites();
  ASSERT_GE(Game.Score, 1);
  ASSERT_EQ(Game.GameScreen, kScreenPlaying);
  ASSERT_EQ(FocusedDialog, nullptr);
  const double leftAtMs = Game.ClockNowMs;
  const double resumeMs = leftAtMs + 5000.0;
  auto atLeave = std::make_unique<GameStateBlock>(Game);
  std::vector<Oscillator> oscillators(Oscillators, Oscillators + kOscillatorCount);

  // The reference: five seconds pass unplayed, then the game runs on.
  win::SetManualClockMs(resumeMs);
  SetRandomSeed(kContinueSeed);
  const std::vector<Digest> reference = PlayOn();
  auto referenceEnd = std::make_unique<GameStateBlock>(Game);
  ASSERT_GT(referenceEnd->Score, atLeave->Score);  // the game played on: pairs, levels
  ASSERT_GT(referenceEnd->LevelIndex, atLeave->LevelIndex);

  // The game put back where it was left (the block, and the oscillators that live outside it), left
  // this time through MAIN MENU, and continued from the main menu.
  ClearFlyingTexts();
  ClearSprites();
  win::SetManualClockMs(leftAtMs);
  std::memcpy(&Game, atLeave.get(), sizeof(Game));
  std::copy(oscillators.begin(), oscillators.end(), Oscillators);
  CurrentMenuPage = &InGameMenuPage;
  SendCommandToMainWindow(1102);
  ASSERT_EQ(Game.GameScreen, kScreenMainMenu);
  ASSERT_TRUE(std::filesystem::exists(kQuestSave));
  Frames(60);  // the menu letters land
  ClickMenuItem(MainMenuPage, 0);  // START QUEST
  Frames(1);
  ASSERT_TRUE(ContinueGameDialog.open);
  EXPECT_EQ(FocusedDialog, &ContinueGameDialog);
  EXPECT_EQ(CurrentMenuPage, nullptr);
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);  // nothing starts before the player chooses
  char text[kDialogTextSize] = {};
  DialogGetText(&ContinueGameDialog, 2802, text);
  EXPECT_STREQ(text, "~QUEST MODE~");
  DialogGetText(&ContinueGameDialog, 2803, text);
  EXPECT_EQ(std::string(text), std::string("Level 1-1    Score ") + FormatIntGrouped("", atLeave->Score));

  SendCommandToMainWindow(2800);  // CONTINUE
  ASSERT_EQ(Game.GameScreen, kScreenPlaying);
  // The focus as the dialog pass leaves it once the dialog has closed.
  RecomputeDialogFocus();
  ASSERT_EQ(FocusedDialog, nullptr);
  win::SetManualClockMs(resumeMs);
  SetRandomSeed(kContinueSeed);
  const std::vector<Digest> continued = PlayOn();

  for (int frame = 0; frame < kPlayOnFrames; ++frame) {
    if (continued[frame] == reference[frame]) continue;
    ADD_FAILURE() << "the continued game parts from the reference at frame " << frame << "; at the end they differ "
                  << "first at byte " << FirstDifference(Game, *referenceEnd);
    break;
  }
  EXPECT_EQ(Game.Score, referenceEnd->Score);
  EXPECT_EQ(Game.LevelIndex, referenceEnd->LevelIndex);
  EXPECT_EQ(Profile.gamesContinued, 1);
}

// A save that fails on a full disk leaves the previous save in place, and the player is told the
// game that is offered next: none at first, then the one last saved, which START QUEST offers.
TEST_F(SavedGameOfferTest, SaveOnAFullDiskTellsWhichGameCanBeContinued) {
  SmallDisk disk("disk", 8u << 20);
  if (disk.path().empty()) GTEST_SKIP() << "no tmpfs can be mounted here (user namespaces are not allowed)";
  ScopedUserDataFolder user(disk.path() + "/kivra");
  const std::string save = SavedGamePath(kModeQuest, 0);
  const std::string failed = "Kivra could not save your game to " + ShownPath(save) + " (No space left on device). ";
  // The notices of this game's save (the score file's may come too, and are not this test's).
  const auto gameNotices = [] {
    std::vector<std::string> notices;
    for (const std::string& notice : TakePlayerNotices()) {
      if (notice.find("your game") != std::string::npos) notices.push_back(notice);
    }
    return notices;
  };
  const auto startQuest = [] {
    ShowMainMenu();
    ContinueGameDialog.open = 0;
    Frames(60);
    ClickMenuItem(MainMenuPage, 0);  // START QUEST
  };
  TakePlayerNotices();

  ASSERT_TRUE(disk.Fill());
  PlayIntoQuestLevel();
  SendCommandToMainWindow(1102);  // MAIN MENU: the save fails
  ASSERT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(gameNotices(), std::vector<std::string>{failed + "This game cannot be continued later."});
  startQuest();
  EXPECT_FALSE(ContinueGameDialog.open);

  disk.Free();
  PlayIntoQuestLevel();
  SendCommandToMainWindow(1102);
  ASSERT_TRUE(gameNotices().empty());
  auto saved = std::make_unique<GameStateBlock>();
  const std::string bytes = ReadTestFile(save);
  ASSERT_EQ(bytes.size(), sizeof(GameStateBlock));
  std::memcpy(saved.get(), bytes.data(), sizeof(GameStateBlock));
  const std::string score = FormatIntGrouped("", saved->Score);
  startQuest();
  ASSERT_TRUE(ContinueGameDialog.open);
  SendCommandToMainWindow(2800);  // CONTINUE
  ASSERT_EQ(Game.GameScreen, kScreenPlaying);
  RecomputeDialogFocus();
  for (int frame = 0; frame < kPlayOnFrames && (Game.Score <= saved->Score || LevelResultsDialog.open); ++frame) {
    if (LevelResultsDialog.open) {
      Key(kKeyEnter);
    } else if (frame % 20 == 0) {
      MatchOnePair();
    }
    Frames(1);
  }
  ASSERT_GT(Game.Score, saved->Score);  // played on since the save

  ASSERT_TRUE(disk.Fill());
  CurrentMenuPage = &InGameMenuPage;
  SendCommandToMainWindow(1102);
  ASSERT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(gameNotices(), std::vector<std::string>{failed + "Only its last save (Level 1-1, score " + score +
                                                    ") can be continued later: what was played since then is "
                                                    "lost."});
  EXPECT_EQ(ReadTestFile(save), bytes);
  startQuest();
  ASSERT_TRUE(ContinueGameDialog.open);
  char text[kDialogTextSize] = {};
  DialogGetText(&ContinueGameDialog, 2803, text);
  EXPECT_EQ(std::string(text), "Level 1-1    Score " + score);
  disk.Free();
}

TEST_F(SavedGameOfferTest, DamagedSaveStartsANewGameInstead) {
  PlayIntoQuestLevel();
  SendCommandToMainWindow(1102);
  ASSERT_EQ(Game.GameScreen, kScreenMainMenu);
  const std::string good = ReadTestFile(kQuestSave);
  ASSERT_EQ(good.size(), sizeof(GameStateBlock));

  // A plane 16 columns wide, with both CRCs made right again: intact on disk, impossible in play.
  std::string widePlane = good;
  {
    auto block = std::make_unique<GameStateBlock>();
    std::memcpy(block.get(), widePlane.data(), sizeof(GameStateBlock));
    block->Planes[0].width = kPlaneColumns;
    block->CrcA = Crc32(block.get(), offsetof(GameStateBlock, CrcA));
    block->CrcB = Crc32(block.get(), offsetof(GameStateBlock, CrcB));
    std::memcpy(widePlane.data(), block.get(), sizeof(GameStateBlock));
  }
  std::string flipped = good;
  flipped[offsetof(GameStateBlock, Planes) + 1000] ^= 0x10;

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a byte flipped in a plane", flipped},
      {"cut short", good.substr(0, good.size() - 1)},
      {"a plane too wide, CRCs intact", widePlane},
  };
  TakePlayerNotices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteTestFile(kQuestSave, c.bytes);
    std::filesystem::remove(std::string(kQuestSave) + ".bad");
    ShowMainMenu();
    ContinueGameDialog.open = 0;
    Frames(60);
    ClickMenuItem(MainMenuPage, 0);  // START QUEST
    EXPECT_FALSE(ContinueGameDialog.open);
    EXPECT_EQ(Game.GameScreen, kScreenLevelMap);  // a new Quest game: the map, point 0
    EXPECT_EQ(CurrentMenuPage, &LevelMapPage);
    EXPECT_EQ(Game.MapPoint, 0);
    EXPECT_EQ(std::memcmp(&SpareGame, &Game, sizeof(Game)), 0);  // no part of the file stays behind
    // The file is kept aside before the new game's first save could replace it, and told.
    EXPECT_FALSE(std::filesystem::exists(kQuestSave));
    EXPECT_EQ(ReadTestFile(std::string(kQuestSave) + ".bad"), c.bytes);
    const std::vector<std::string> notices = TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("The saved game " + ShownPath(kQuestSave) + " is damaged"), std::string::npos);
    EXPECT_NE(notices[0].find("It was kept as " + ShownPath(std::string(kQuestSave) + ".bad")), std::string::npos);
  }

  // The intact save is still offered.
  WriteTestFile(kQuestSave, good);
  ShowMainMenu();
  Frames(60);
  ClickMenuItem(MainMenuPage, 0);
  EXPECT_TRUE(ContinueGameDialog.open);
}

}  // namespace
