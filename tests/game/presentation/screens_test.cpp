// Screen drawing into an 800x600 memory image with solid-colour test images: the splash fade, the
// loading bar, the level wipes, the planes' visibility, the map points and their hover text, the
// welcome line, the input routing, the resource-table rules, the application's failure texts and
// what it frees when it goes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "draw_test_support.h"
#include "framework/app/app_test_support.h"
#include "framework/audio/sound_fixtures.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/interface/menus.h"
#include "game/logic/frame_step.h"
#include "game/logic/level_map.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/playfield.h"
#include "game/presentation/screens.h"
#include "support/fake_app_hooks.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

class ScreensTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::memset(&Game, 0, sizeof(Game));
    ResetImageRecords();
    ResetScreenDrawState();
    CurrentMenuPage = nullptr;
    app = std::make_unique<Frost::GameApp>();
    board = std::make_unique<Frost::Board>(app.get());
    screen = std::make_unique<Frost::MemoryImage>(app.get());
    screen->Create(800, 600);
    g = std::make_unique<Frost::Graphics>(screen.get());
  }
  void TearDown() override {
    g.reset();
    screen.reset();
    board.reset();
    app.reset();
    ResetPresentationHooks();
    ResetImageRecords();
    AppTest::TearDown();
  }

  Frost::MemoryImage* Solid(int width, int height, uint32_t argb) {
    auto* image = new Frost::MemoryImage(app.get());
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i) bits[i] = argb;
    image->OnBitsChanged();
    return image;
  }
  // A vertical strip of `cels` cels, cel k filled with red (k + 1) x 40 (CelOf reads it back).
  Frost::MemoryImage* Strip(int width, int celHeight, int cels) {
    auto* image = new Frost::MemoryImage(app.get());
    image->Create(width, celHeight * cels);
    uint32_t* bits = image->GetBits();
    for (int k = 0; k < cels; ++k) {
      for (int i = 0; i < width * celHeight; ++i) bits[k * width * celHeight + i] = 0xFF000000u | static_cast<uint32_t>((k + 1) * 40) << 16;
    }
    image->SetCelRows(cels);
    image->OnBitsChanged();
    return image;
  }
  // Puts `image` into table entry n with its row normalised and its centre offset, as loading does.
  void Put(unsigned n, Frost::MemoryImage* image) {
    ImageRecord& record = ImageRecords[n];
    record.rows = std::max(1, record.rows);
    record.columns = std::max(1, record.columns);
    record.frameCount = record.rows * record.columns;
    image->SetCelRows(record.rows);
    image->SetCelColumns(record.columns);
    Frost::ImageTableEntry& entry = app->imageTable[n];
    entry.image = image;
    entry.record = &record;
    Frost::GameApp::CentreOffset(n, image->GetWidth() / record.columns, image->GetHeight() / record.rows,
                                 &entry.centreX, &entry.centreY);
  }
  // Recording fonts in every font table entry; the texts drawn go to `texts`.
  void RecordTexts() {
    for (Frost::ImageFont*& font : app->fontTable) {
      delete font;
      font = new RecordingFont(&texts);
    }
  }
  uint32_t At(int x, int y) { return screen->GetBits()[y * 800 + x] | 0xFF000000u; }
  // The cel of a Strip drawn at (x, y).
  int CelOf(int x, int y) { return static_cast<int>((((At(x, y) >> 16) & 0xFF) + 20) / 40) - 1; }
  // Within 2 of each channel (the blenders round).
  static bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -2 || d > 2) return false;
    }
    return true;
  }

  std::vector<RecordingFont::Text> texts;
  std::unique_ptr<Frost::GameApp> app;
  std::unique_ptr<Frost::Board> board;
  std::unique_ptr<Frost::MemoryImage> screen;
  std::unique_ptr<Frost::Graphics> g;
};

TEST(ScreenRules, SplashFadeTable) {
  struct Case {
    float t;
    int alpha;
  };
  // Fades of 0.5 s in from and out to white over a show of 3 s; above 0.95 the fade is whole.
  const Case cases[] = {{0.0f, 255}, {0.02f, 255}, {0.25f, 128}, {0.49f, 5}, {0.5f, -1},
                        {1.0f, -1},  {2.5f, -1},   {2.75f, 128}, {3.0f, 255}};
  for (const Case& c : cases) EXPECT_EQ(SplashFadeAlpha(c.t), c.alpha) << "t " << c.t;
}

TEST(ScreenRules, LoadingBarWidths) {
  EXPECT_EQ(LoadingBarFillWidth(5, 120), 18);  // 10 + 5/120 x 210 = 18.75
  EXPECT_EQ(LoadingBarFillWidth(0, 120), 10);
  EXPECT_EQ(LoadingBarFillWidth(-3, 120), 10);
  EXPECT_EQ(LoadingBarFillWidth(60, 120), 115);
  EXPECT_EQ(LoadingBarFillWidth(120, 120), 220);
  EXPECT_EQ(LoadingBarFillWidth(121, 120), -1);  // any count above the total: the whole cel
}

TEST(ScreenRules, WipeAndRevealHeights) {
  EXPECT_EQ(LevelEndRevealHeight(1500), 300);
  EXPECT_EQ(LevelEndRevealHeight(3000), 0);
  EXPECT_EQ(LevelEndRevealHeight(1), 599);
  EXPECT_EQ(LevelStartRevealHeight(3500), -900);
  EXPECT_EQ(LevelStartRevealHeight(1700), 0);
  EXPECT_EQ(LevelStartRevealHeight(1100), 300);
  EXPECT_EQ(LevelStartRevealHeight(501), 600);
  EXPECT_EQ(IntroLinePosition(0.4f), 0);
  EXPECT_EQ(IntroLinePosition(2.0f), 300);
  EXPECT_EQ(IntroLinePosition(3.6f), 600);
}

TEST(ScreenRules, CentreOffsetsTruncateAndSkipBackgroundsAndHighIndexes) {
  struct Case {
    unsigned index;
    int width, height, x, y;
  };
  const Case cases[] = {{0, 5, 7, -2, -3}, {25, 800, 600, -400, -300}, {10, 800, 600, 0, 0},
                        {19, 8, 8, 0, 0},  {20, 9, 9, -4, -4},         {149, 3, 1, -1, 0},
                        {150, 8, 8, 0, 0}, {240, 8, 8, 0, 0}};
  for (const Case& c : cases) {
    int x = 1, y = 1;
    Frost::GameApp::CentreOffset(c.index, c.width, c.height, &x, &y);
    EXPECT_EQ(x, c.x) << c.index;
    EXPECT_EQ(y, c.y) << c.index;
  }
}

// A notice queued on another thread (the score file loads on the loading thread) waits for the main
// thread's next update, which shows it in a box.
TEST_F(ScreensTest, NoticesForThePlayerAreShownInABoxAtTheNextUpdate) {
  TakePlayerNotices();
  std::thread([] { TellPlayer("The score file is damaged."); }).join();
  EXPECT_TRUE(boxes.empty());
  board->Update();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The score file is damaged.");
  EXPECT_EQ(boxes[0].caption, "Kivra");
  EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONWARNING);
  board->Update();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ScreensTest, SplashDrawsTheWhiteFade) {
  app->splashImage = Solid(800, 600, kBlue);
  SplashTime = 0.25f;
  DrawSplashScreen(g.get(), app.get());
  // Alpha 128 white over blue.
  EXPECT_TRUE(Near(At(400, 300), 0xFF8080FFu)) << std::hex << At(400, 300);
  SplashTime = 1.0f;
  DrawSplashScreen(g.get(), app.get());
  EXPECT_TRUE(Near(At(400, 300), kBlue));
}

TEST_F(ScreensTest, LoadingBarFillGrowsWithTheCount) {
  app->splashImage = Solid(800, 600, kBlue);
  app->loadingBarImage = Strip(230, 10, 4);
  Game.GameScreen = kScreenTitle;
  app->loadedCount = 5;
  DrawTitleScreen(g.get(), app.get());
  EXPECT_EQ(CelOf(285 + 17, 470), 1);  // cel 1, 18 pixels wide
  EXPECT_EQ(CelOf(285 + 18, 470), 0);  // cel 0 beyond
  app->loadedCount = 121;
  DrawTitleScreen(g.get(), app.get());
  EXPECT_EQ(CelOf(285 + 229, 470), 1);
  app->loadingDoneFlag = 1;
  win::SetManualClockMs(0);  // the pulse over the done cel is at its darkest... sin(0) + 1: alpha 64
  DrawTitleScreen(g.get(), app.get());
  EXPECT_GT((At(285 + 229, 470) >> 16) & 0xFF, 120u);  // cel 2 (red 120) under the white pulse
}

TEST_F(ScreensTest, LevelEndWipeShowsTheBackgroundFromTheTop) {
  Game.GameScreen = kScreenPlaying;
  app->committedBackground = Solid(800, 600, kRed);
  Put(kImageBackgroundS, Solid(800, 600, kBlue));
  Game.LevelEndTime = 1500;
  DrawLevelBackground(g.get());
  EXPECT_EQ(app->revealHeight, 300);
  EXPECT_TRUE(Near(At(10, 100), kRed));
  EXPECT_TRUE(Near(At(10, 500), kBlue));
}

TEST_F(ScreensTest, LevelStartRevealWipesInArcadeAndAtStageSevenOnly) {
  Game.GameScreen = kScreenPlaying;
  app->committedBackground = Solid(800, 600, kRed);
  Put(kImageBackgroundS, Solid(800, 600, kBlue));
  Game.LevelIntroTime = 1100;
  Game.GameMode = kModeArcade;
  DrawLevelBackground(g.get());
  EXPECT_EQ(app->revealHeight, 300);
  EXPECT_TRUE(Near(At(10, 100), kRed));
  EXPECT_TRUE(Near(At(10, 500), kBlue));

  Game.GameMode = kModeQuest;
  Game.StageNumber = 3;
  DrawLevelBackground(g.get());
  EXPECT_EQ(app->revealHeight, 0);
  EXPECT_TRUE(Near(At(10, 500), kRed));
}

TEST_F(ScreensTest, NoPlanesWhilePausedInactiveOrBetweenLevels) {
  EXPECT_TRUE(PlanesShown(true));
  EXPECT_FALSE(PlanesShown(false));
  CurrentMenuPage = &PauseMenuPage;
  EXPECT_FALSE(PlanesShown(true));
  CurrentMenuPage = nullptr;
  Game.LevelFadeTime = 0.1f;
  EXPECT_FALSE(PlanesShown(true));

  // A plane whose finishing fade has run to 0 is cleared only when it is drawn.
  Game.LevelFadeTime = 0.0f;
  Game.GameScreen = kScreenPlaying;
  Game.Planes[0].active = 1;
  Game.Planes[0].finishedTimer = 1000;
  CurrentMenuPage = &PauseMenuPage;
  ApplyScreenDrawRules({true, true});
  EXPECT_EQ(Game.Planes[0].finishedTimer, 1000);
  CurrentMenuPage = nullptr;
  ApplyScreenDrawRules({false, true});
  EXPECT_EQ(Game.Planes[0].finishedTimer, 1000);
  ApplyScreenDrawRules({true, true});
  EXPECT_EQ(Game.Planes[0].finishedTimer, 10000);
}

TEST_F(ScreensTest, MapPointCels) {
  Put(kImageMapPoint, Strip(4, 4, 6));
  Profile.currentPlayer = 9;  // outside 0..7: profile 0 is read, the index is left alone
  Profile.highestLevel[0] = 3;
  Game.MapPoint = 2;
  Game.ClockNowMsRounded = 0;
  DrawLevelMapScreen(g.get());
  auto celAt = [&](int i) { return CelOf(LevelMapPoints[i].x, LevelMapPoints[i].y); };
  EXPECT_EQ(celAt(0), 3);  // reached
  EXPECT_EQ(celAt(2), 1);  // blinking
  EXPECT_EQ(celAt(3), 0);  // locked
  EXPECT_EQ(celAt(6), 4);  // the last stage of a location, locked
  EXPECT_EQ(Profile.currentPlayer, 9);
  Profile.highestLevel[0] = 10;
  DrawLevelMapScreen(g.get());
  EXPECT_EQ(celAt(6), 5);  // the last stage, reached
}

TEST_F(ScreensTest, MapHoverTextNamesTheLevelUnderThePointerOrSaysItIsLocked) {
  RecordTexts();
  ResetPresentationHooks();  // the pointer comes from the fake
  Profile.currentPlayer = 0;
  struct Case {
    int reached, point;
    const char* text;  // null: no hover text
  };
  // Seven stages per location; the first point is never locked.
  const Case cases[] = {{0, 0, "Level 1-1"},  {3, 2, "Level 1-3"},     {3, 3, "Level locked"},
                        {20, 9, "Level 2-3"}, {9, 20, "Level locked"}, {3, -1, nullptr}};
  for (const Case& c : cases) {
    Profile.highestLevel[0] = c.reached;
    if (c.point >= 0) {
      SetAppPointer(LevelMapPoints[c.point].x, LevelMapPoints[c.point].y);
    } else {
      SetAppPointer(400, 100);  // far from every point
    }
    texts.clear();
    DrawLevelMapScreen(g.get());
    ASSERT_EQ(texts.size(), c.text ? 3u : 2u) << c.point;
    if (c.text) {
      EXPECT_EQ(texts[0].text, c.text);
      EXPECT_EQ(texts[0].x, LevelMapPoints[c.point].x + 10);
      EXPECT_EQ(texts[0].y, LevelMapPoints[c.point].y + 25);
      EXPECT_EQ(texts[0].color, Color::White);
    }
    EXPECT_EQ(texts[texts.size() - 2].text, "Choose starting level for your Quest");
    EXPECT_EQ(texts.back().text, "and then press the START button");
  }
}

TEST_F(ScreensTest, WelcomeLineShowsCaretsOfTheNameAsTheyAre) {
  RecordTexts();
  Profile.currentPlayer = 2;
  // Unescaped, the first would turn the rest red and the second would end the line early.
  for (const char* name : {"Ann^FF0000^", "Bo^"}) {
    CopyName(Profile.playerNames[2], name);
    texts.clear();
    DrawWelcomeLine(g.get());
    const std::string line = std::string("Welcome to Kivra, ") + name + "!";
    ASSERT_EQ(texts.size(), 2u) << name;
    EXPECT_EQ(texts[0].text, line);  // one piece, carets shown
    EXPECT_EQ(texts[0].color, Color::White);
    EXPECT_EQ(texts[0].x, 400 - 10 * static_cast<int>(line.size()) / 2);
    EXPECT_EQ(texts[0].y, 30);
    EXPECT_EQ(texts[1].text, "Click to change player.");
    EXPECT_STREQ(Profile.playerNames[2], name);
  }
}

TEST_F(ScreensTest, DestroyingTheApplicationReleasesThePieceFrames) {
  app->display = new FakeDisplay(app.get());  // makes the frames; the application deletes it
  Put(kImageFigures5, Strip(12, 12, kPentominoFrames));
  CutPentominoFrames();
  ASSERT_NE(PentominoFrameTable.frames[0], nullptr);
  // The frames are registered with the application and must go before it does.
  g.reset();
  screen.reset();
  board.reset();
  app.reset();
  for (Frost::MemoryImage* frame : PentominoFrameTable.frames) EXPECT_EQ(frame, nullptr);
}

TEST_F(ScreensTest, InputRoutingTable) {
  struct Case {
    int code;
    bool left, right, middle;
  };
  const Case cases[] = {{1, true, false, false}, {2, true, false, false}, {-1, false, true, false},
                        {-2, false, true, false}, {3, false, false, true}};
  for (const Case& c : cases) {
    Frost::Board b(app.get());
    b.MousePressed(40, 50, c.code);
    EXPECT_EQ(b.leftHeld, c.left) << c.code;
    EXPECT_EQ(b.rightHeld, c.right) << c.code;
    EXPECT_EQ(b.middleHeld, c.middle) << c.code;
    EXPECT_EQ(Game.PointerX, 40);
    b.MouseReleased(41, 51, c.code);
    EXPECT_FALSE(b.leftHeld || b.rightHeld || b.middleHeld);
  }
  board->MouseMoved(12, 34);
  EXPECT_EQ(board->mouseX, 12);
  EXPECT_EQ(Game.PointerY, 34);
}

TEST_F(ScreensTest, DrawByIndexAddsCentreAndDrawOffsets) {
  Put(kImageLocationFirst, Solid(10, 10, kGreen));  // draw offset (62, 478)
  EXPECT_EQ(app->DrawImageCel(g.get(), kImageLocationFirst, 0, 0, 0), 1);
  EXPECT_TRUE(Near(At(62, 478), kGreen));
  EXPECT_FALSE(Near(At(61, 477), kGreen));
  Put(kImageMenu, Solid(20, 20, kRed));  // centred
  app->DrawImageCel(g.get(), kImageMenu, 100, 100, 0);
  EXPECT_TRUE(Near(At(90, 90), kRed));
  EXPECT_FALSE(Near(At(89, 89), kRed));
  Put(kImageLine, Solid(30, 5, kBlue));  // 3 columns
  EXPECT_EQ(app->GetCelWidth(kImageLine), 10);
  EXPECT_EQ(app->DrawImageCel(g.get(), 300, 0, 0, 0), 0);  // out of range
  EXPECT_EQ(app->DrawImageCel(g.get(), 7, 0, 0, 0), 0);    // not loaded
}

TEST_F(ScreensTest, WorkImageIsNeverLostOrLeftDangling) {
  FakeDisplay display(app.get());
  app->display = &display;
  Put(kImageBackground, Solid(40, 30, kRed));
  app->MakeWorkImage(kImageBackground);
  app->MakeWorkImage(kImageBackground);  // the uncommitted copy is deleted, not leaked
  app->TintWorkImageRect(30, 20, 0, 0);  // corners in either order
  app->CommitWorkImage();
  ASSERT_NE(app->committedBackground, nullptr);
  EXPECT_EQ(app->committedBackground, app->workImage);
  const uint32_t* bits = app->committedBackground->GetBits();
  EXPECT_TRUE(Near(bits[0], 0xFFFF8080u)) << std::hex << bits[0];  // border: white half over red
  EXPECT_TRUE(Near(bits[10 * 40 + 10], 0xFF9B4680u)) << std::hex << bits[410];  // inside: (55, 140, 255) half over red
  app->MakeWorkImage(kImageBackground);  // deletes the committed one, which was the work image too
  EXPECT_EQ(app->committedBackground, nullptr);
  ASSERT_NE(app->workImage, nullptr);
  app->MakeWorkImage(200);  // not loaded: no work image
  EXPECT_EQ(app->workImage, nullptr);
  app->CommitWorkImage();
  EXPECT_EQ(app->committedBackground, nullptr);
  app->display = nullptr;
}

TEST_F(ScreensTest, MissingImageAndFontTexts) {
  // No display: the first table image does not load.
  EXPECT_FALSE(app->LoadTableImages());
  ASSERT_EQ(boxes.size(), 1u);
  // The system's text, then the file that failed.
  EXPECT_EQ(boxes[0].text,
            "There was an error loading images\n\n\"images/figures1\" could not be read: it is missing from the "
            "data set or damaged. Reinstall the game.");
  EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
  EXPECT_TRUE(app->fatalErrorShown);
  EXPECT_TRUE(app->exitRequest);
  // Rows below 1 became 1 on the way.
  EXPECT_EQ(ImageRecords[0].frameCount, 5);

  EXPECT_FALSE(app->LoadTableFonts());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text.substr(0, boxes[1].text.find('\n')), "There was an error loading fonts");
  EXPECT_NE(boxes[1].text.find("\"fonts/BabyC28.txt\" could not be read"), std::string::npos);
  EXPECT_EQ(app->fontTable[0], nullptr);
  EXPECT_EQ(app->loadingDoneFlag.load(), 0);
}

// Without any of its sounds the game goes on silent and says so once, naming the folder: the
// loading thread queues it and the main thread's update shows the box. A folder that still holds
// one sound that loads says nothing of the others, which are only silent.
TEST_F(ScreensTest, NoSoundLoadedIsToldOnceNamingTheFolder) {
  const std::string folder = (dir_.path() / "waves").string();
  const std::string silent = ", so Kivra plays without sound. Reinstall the game to get its sounds back.";
  const struct {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    std::string notice;
  } cases[] = {
      {"no folder", {}, "The sound folder " + folder + " is missing" + silent},
      {"only damaged files",
       {{"waves/Bonus.wav", "RIFF...."}, {"waves/Radoverur.ogg", "OggS"}},
       "None of the sounds in " + folder + " could be loaded (they are missing or damaged)" + silent},
      {"one good sound", {{"waves/Error.wav", MonoWave(std::vector<int16_t>(400, 1000))}}, ""},
  };
  ManualSound sound;
  app->soundManager = sound.manager.get();
  TakePlayerNotices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : c.files) WriteTestFile(name, bytes);
    boxes.clear();
    testing::internal::CaptureStderr();
    std::thread loading([this] { app->LoadTableSounds(); });
    loading.join();
    EXPECT_TRUE(boxes.empty());
    board->Update();
    board->Update();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.notice.empty()) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(err, "");
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.notice);
    EXPECT_EQ(boxes[0].caption, kPlayerNoticeCaption);
    EXPECT_EQ(err, "kivra: " + c.notice + "\n");
  }
  app->PlayGameSound(3, false, true);  // the one good sound, "waves/Error"
  EXPECT_TRUE(app->IsSoundPlaying(3));
  app->soundManager = nullptr;
  app->musicLoopReady = false;
}

TEST_F(ScreensTest, MusicLoopIsNotAskedForBeforeItsRowWasLoaded) {
  FakeSoundManager* sounds = new FakeSoundManager();
  app->soundManager = sounds;
  app->PlayGameSound(kSoundMusicLoop, true, false);
  EXPECT_TRUE(sounds->allocated.empty());
  app->LoadTableSounds();
  EXPECT_TRUE(app->musicLoopReady.load());
  EXPECT_EQ(app->loadedCount.load(), 5 + 21);
  app->PlayGameSound(kSoundMusicLoop, true, false);
  EXPECT_EQ(sounds->allocated.size(), 1u);
  app->soundManager = nullptr;
  delete sounds;
}

}  // namespace
