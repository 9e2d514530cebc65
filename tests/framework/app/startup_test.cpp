// Start-up and shutdown: window placement, the display's fall-back chain with scripted results,
// the single instance, the missing display library, the main window that cannot be made, the
// hardware-acceleration question at exit, and the destructor waiting for the loading thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "framework/app/app_icon.h"
#include "platform/win/clock.h"
#include "platform/win/display_settings.h"
#include "platform/win/icons.h"
#include "platform/win/instance.h"
#include "platform/win/last_error.h"
#include "support/scoped_env.h"
#include "support/wait_for.h"

namespace {

TEST(WindowPlacement, Table) {
  const win::RECT work{0, 0, 1280, 984};
  struct Case {
    int prefX, prefY;
    int x, y;
  };
  const Case cases[] = {
      {-1, 500, 240, 146},   // centred; y 38.2 % of the free 384 pixels, whatever y holds
      {100, 200, 100, 200},  // inside the work area
      {-50, 2, 4, 4},        // left of and above the work area: 4 pixels in
      {1000, 900, 476, 380}, // past the right and bottom edges: pulled back 4 pixels from them
      {INT32_MAX - 100, INT32_MAX, 476, 380},  // at the int32 end (a damaged setting): pulled back too
  };
  for (const Case& c : cases) {
    const win::POINT p = Frost::PlaceMainWindow(work, 800, 600, c.prefX, c.prefY);
    EXPECT_EQ(p.x, c.x) << c.prefX << "," << c.prefY;
    EXPECT_EQ(p.y, c.y) << c.prefX << "," << c.prefY;
  }
  // A work area that does not start at the origin.
  const win::POINT offset = Frost::PlaceMainWindow(win::RECT{100, 50, 1380, 1034}, 800, 600, -1, -1);
  EXPECT_EQ(offset.x, 340);
  EXPECT_EQ(offset.y, 50 + 146);
}

TEST(ProgramFolder, CutPathsKeepTheWorkingDirectory) {
  EXPECT_EQ(Frost::ProgramFolder("/opt/kivra/kivra", 16, false), "/opt/kivra");
  EXPECT_EQ(Frost::ProgramFolder("C:\\Games\\kivra.exe", 18, false), "C:\\Games");
  EXPECT_EQ(Frost::ProgramFolder("/opt/kivra/kivra", 16, true), "");
  EXPECT_EQ(Frost::ProgramFolder("kivra", 5, false), "");
  EXPECT_EQ(Frost::ProgramFolder("", 0, false), "");
}

class StartupTest : public AppTest {};

TEST_F(StartupTest, WindowedStartPlacesTheWindowAndReadiesEverything) {
  TestApp app;
  app.Init();
  ASSERT_TRUE(app.initialized);
  EXPECT_TRUE(app.windowedActual);
  win::RECT rect{};
  win::GetWindowRect(app.mainWindow, &rect);
  EXPECT_EQ(rect.left, 240);
  EXPECT_EQ(rect.top, 146);
  ASSERT_NE(app.fakeDisplay, nullptr);
  EXPECT_EQ(app.fakeDisplay->lastWindow, app.mainWindow);
  EXPECT_EQ(app.refreshRate, 75);
  ASSERT_NE(app.fakeSound, nullptr);
  EXPECT_EQ(app.fakeSound->effects.back(), 0.85);
  EXPECT_EQ(app.fakeMusic->volumes.back(), 0.85);
  EXPECT_NE(app.builtInCursor1, nullptr);
  EXPECT_NE(app.builtInCursor2, nullptr);
  EXPECT_EQ(reinterpret_cast<Frost::AppBase*>(win::GetWindowLongPtr(app.hiddenWindow, win::GWLP_USERDATA)), &app);
  EXPECT_TRUE(app.exitCodes.empty());
}

// The main window's icon is the data set's image "images/main_icon"; without it the window has
// none and the start goes on.
TEST_F(StartupTest, MainWindowShowsTheIconImageOfTheDataSet) {
  {
    TestApp app;
    app.Init();
    ASSERT_TRUE(app.initialized);
    EXPECT_FALSE(win::GetWindowIcon(app.mainWindow, nullptr));
  }
  // A 2 x 1 true-colour TGA, top row first: pixels in blue, green, red, alpha order.
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = 2;
  tga[14] = 1;
  tga[16] = 32;
  tga[17] = 0x28;
  tga += std::string("\x30\x20\x10\xFF\x00\x00\xFF\xFF", 8);
  WriteTestFile("images/main_icon.tga", tga);
  TestApp app;
  app.Init();
  ASSERT_TRUE(app.initialized);
  win::IconImage icon;
  ASSERT_TRUE(win::GetWindowIcon(app.mainWindow, &icon));
  EXPECT_EQ(icon.width, 2);
  EXPECT_EQ(icon.height, 1);
  EXPECT_EQ(icon.pixels, (std::vector<uint32_t>{0xFF102030u, 0xFFFF0000u}));
  win::SetIconImage(Frost::kMainIconResource, 0, 0, nullptr);
}

TEST_F(StartupTest, WindowThatDoesNotFitStartsFullScreen) {
  metrics.fullScreenClient = {800, 570};
  win::SetDesktopMetrics(&metrics);
  TestApp app;
  app.Init();
  EXPECT_FALSE(app.windowedRequested);
  EXPECT_FALSE(app.windowedActual);
  EXPECT_EQ(app.fakeDisplay->initWindows, std::vector<bool>{false});
}

// Switched to windowed later (options dialog, Alt+Enter), such a window stays full screen too, and
// the player is told; the 3D half of the switch still takes place. Only a full screen that failed
// goes windowed all the same.
TEST_F(StartupTest, SwitchToAWindowThatDoesNotFitKeepsFullScreen) {
  metrics.fullScreenClient = {800, 570};
  win::SetDesktopMetrics(&metrics);
  TestApp app;
  app.Init();
  const win::HWND fullScreen = app.mainWindow;
  app.SetDisplayMode(true, true);
  app.SetWindowedMode(true);
  EXPECT_EQ(app.mainWindow, fullScreen);
  EXPECT_FALSE(app.windowedRequested);
  EXPECT_FALSE(app.windowedActual);
  EXPECT_TRUE(app.fakeDisplay->is3D);
  EXPECT_EQ(app.fakeDisplay->initWindows, (std::vector<bool>{false, false}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("window does not fit on this 800 x 570 screen"), std::string::npos) << boxes[0].text;

  app.fullScreenFailed = true;
  app.SetWindowedMode(true);
  EXPECT_TRUE(app.windowedActual);
  EXPECT_EQ(boxes.size(), 2u);
}

struct ChainCase {
  const char* name;
  bool windowed;
  bool start3D;
  std::deque<int32_t> results;
  std::vector<bool> initModes;  // windowed flag of each display Init
  bool endsWindowed;
  bool ends3D;
  int exitCode;                 // -1: no exit
  const char* boxText;          // null: no box
};

class DisplayChainTest : public AppTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(DisplayChainTest, FallsBackOrFails) {
  const ChainCase& c = GetParam();
  TestApp app;
  app.windowedRequested = c.windowed;
  app.scriptedInits = c.results;
  app.start3D = c.start3D;
  app.Init();
  EXPECT_EQ(app.fakeDisplay->initWindows, c.initModes);
  if (c.exitCode < 0) {
    EXPECT_TRUE(app.exitCodes.empty());
    EXPECT_TRUE(app.initialized);
    EXPECT_EQ(app.windowedActual, c.endsWindowed);
    EXPECT_EQ(app.fakeDisplay->is3D, c.ends3D);
  } else {
    EXPECT_EQ(app.exitCodes, std::vector<int>{c.exitCode});
    EXPECT_FALSE(app.initialized);
  }
  if (c.boxText == nullptr) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.boxText);
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Results, DisplayChainTest,
    ::testing::Values(
        ChainCase{"Ok", true, false, {0}, {true}, true, false, -1, nullptr},
        ChainCase{"ExclusiveRefused", false, false, {4, 0}, {false, true}, true, false, -1, nullptr},
        ChainCase{"ModeChangeFailed", false, false, {5, 0}, {false, true}, true, false, -1, nullptr},
        ChainCase{"WindowedBadDepth", true, false, {6, 0}, {true, false}, false, false, -1, nullptr},
        ChainCase{"BadDepthAfterFailedFullScreen", false, false, {4, 6}, {false, true}, true, false, 1,
                  "Please set your desktop color depth to 16 bit."},
        ChainCase{"D3DFailed", true, true, {7, 0}, {true, true}, true, false, -1, nullptr},
        ChainCase{"OtherFailureWith3D", true, true, {3, 0}, {true, true}, true, false, -1, nullptr},
        ChainCase{"OtherFailureWithout3D", true, false, {3}, {true}, true, false, 1,
                  "Failed to initialize DirectDraw: RESULT_3 step: failure"},
        ChainCase{"ThreeDFailsThenTwoDFails", true, true, {7, 2}, {true, true}, true, false, 1,
                  "Failed to initialize DirectDraw: RESULT_2 step: failure"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// Changing the desktop's mode for full screen: switched to the application's size when the
// display has it and put back at shutdown; kept when the desktop already is that mode at a usable
// depth; without such a mode, full screen on the desktop's own mode.
TEST_F(StartupTest, DesktopModeChangeForFullScreenAndItsRestore) {
  struct Case {
    const char* name;
    win::SIZE screen;
    int bits;
    std::vector<win::SIZE> modes;
    bool switched;  // the desktop shows 800x600 after Init
    int bitsAfter;
    bool flagAfterInit;
  };
  const Case cases[] = {
      {"switched", {1280, 1024}, 32, {{1280, 1024}, {800, 600}}, true, 32, true},
      {"already that mode", {800, 600}, 32, {{800, 600}}, true, 32, true},
      {"unusable depth: 16 bits", {800, 600}, 24, {{800, 600}}, true, 16, true},
      {"no such mode", {1280, 1024}, 32, {{1280, 1024}, {1024, 768}}, false, 32, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    metrics.screen = c.screen;
    metrics.bitsPerPixel = c.bits;
    metrics.displayModes = c.modes;
    win::SetDesktopMetrics(&metrics);
    TestApp app;
    app.changeDesktopDisplayMode = true;
    app.Init();
    ASSERT_TRUE(app.initialized);
    // Full screen either way; the failed switch also drops the windowed request.
    EXPECT_FALSE(app.windowedActual);
    EXPECT_EQ(app.windowedRequested, c.flagAfterInit);
    EXPECT_EQ(app.changeDesktopDisplayMode, c.flagAfterInit);
    win::DEVMODE mode{};
    ASSERT_TRUE(win::EnumDisplaySettings(nullptr, win::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth == 800 && mode.dmPelsHeight == 600, c.switched);
    EXPECT_EQ(static_cast<int>(mode.dmBitsPerPel), c.bitsAfter);
    app.Shutdown();
    ASSERT_TRUE(win::EnumDisplaySettings(nullptr, win::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), c.screen.cx);
    EXPECT_EQ(static_cast<int>(mode.dmBitsPerPel), c.bits);
    EXPECT_FALSE(app.changeDesktopDisplayMode);
  }
}

TEST_F(StartupTest, FallBackToWindowedAlsoStartsTheUpdateTimer) {
  TestApp app;
  app.windowedRequested = false;
  app.scriptedInits = {4, 0};
  app.Init();
  EXPECT_TRUE(app.fullScreenFailed);
  // Alt+Enter no longer switches back to the mode that failed.
  app.HandleMessage(app.mainWindow, win::WM_SYSKEYDOWN, win::VK_RETURN, 0);
  EXPECT_TRUE(app.windowedRequested);
  EXPECT_EQ(app.fakeDisplay->initWindows.size(), 2u);
}

TEST_F(StartupTest, StoredIs3DDecidesAndKeepsTheTestRunning) {
  {
    TestApp writer;
    ASSERT_TRUE(writer.WriteRegistryBool("Is3D", false));
  }
  TestApp app;
  app.choose3DFromTest = true;
  app.start3D = true;
  app.Init();
  EXPECT_FALSE(app.fakeDisplay->is3D);
  EXPECT_FALSE(app.choose3DFromTest);
  EXPECT_TRUE(app.run3DTest);
}

TEST_F(StartupTest, NewTestResultsEraseTheStoredChoice) {
  TestApp app;
  ASSERT_TRUE(app.WriteRegistryBool("Is3D", true));
  app.seams.newDisplay = [&app](Frost::AppBase& owner) {
    app.fakeDisplay = new FakeDisplay(&owner);
    app.fakeDisplay->newTestResults = true;
    return app.fakeDisplay;
  };
  app.Init();
  bool stored = false;
  EXPECT_FALSE(app.ReadRegistryBool("Is3D", &stored));
}

TEST_F(StartupTest, MissingDisplayLibraryShowsTheDirectXBoxAndExitsWithZero) {
  TestApp app;
  app.ddrawModule = nullptr;
  app.Init();
  EXPECT_EQ(app.exitCodes, std::vector<int>{0});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "You need DirectX");
  EXPECT_EQ(boxes[0].text.rfind("This application requires DirectX to run.", 0), 0u);
  EXPECT_EQ(app.mainWindow, nullptr);
}

// A main window that cannot be made (no display) is fatal at start and at a switch of mode: the
// box, exit code 1, and no display device is started without a window.
TEST_F(StartupTest, MainWindowThatCannotBeMadeIsFatal) {
  for (const bool atSwitch : {false, true}) {
    boxes.clear();
    TestApp app;
    app.windowedRequested = true;
    auto real = app.seams.newMainWindow;
    bool fail = !atSwitch;
    app.seams.newMainWindow = [&](win::DWORD exStyle, win::DWORD style, int x, int y, int w, int h) {
      return fail ? nullptr : real(exStyle, style, x, y, w, h);
    };
    app.Init();
    if (atSwitch) {
      ASSERT_TRUE(app.initialized);
      fail = true;
      app.SetWindowedMode(false);  // Alt+Enter
    } else {
      EXPECT_FALSE(app.initialized);
      EXPECT_EQ(app.fakeDisplay, nullptr);
    }
    EXPECT_EQ(app.exitCodes, std::vector<int>{1}) << atSwitch;
    ASSERT_EQ(boxes.size(), 1u) << atSwitch;
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].text.rfind("Failed to create the game window: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(app.mainWindow, nullptr);
  }
}

// The lock files of these tests go to a folder of their own.
class InstanceStartupTest : public StartupTest {
 protected:
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path().string()};
};

TEST_F(InstanceStartupTest, SecondInstanceNotifiesTheFirstSaysSoAndExitsWithZero) {
  const std::string product = "KivraTest" + std::to_string(getpid());
  win::HANDLE first = win::CreateMutex(nullptr, 1, (product + "Mutex").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(win::GetLastError(), 0u);

  TestApp app;
  app.productName = product;
  app.singleInstanceCheck = true;
  testing::internal::CaptureStderr();
  app.Init();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.exitCodes, std::vector<int>{0});
  EXPECT_NE(app.notifyMessage, 0u);
  EXPECT_EQ(app.mainWindow, nullptr);
  EXPECT_NE(said.find(product + " is already running (process " + std::to_string(getpid()) +
                      "): its window is brought to the front"),
            std::string::npos)
      << said;
  win::CloseHandle(first);

  // With the first one gone the same product starts.
  TestApp alone;
  alone.productName = product;
  alone.singleInstanceCheck = true;
  alone.Init();
  EXPECT_TRUE(alone.exitCodes.empty());
  EXPECT_TRUE(alone.initialized);
}

TEST_F(StartupTest, NotifyRestoresAndRaisesTheWindow) {
  TestApp app;
  app.Init();
  app.notifyMessage = win::RegisterWindowMessage("NotifyKivraTest");
  win::ShowWindow(app.mainWindow, win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(app.mainWindow));
  EXPECT_EQ(app.HandleMessage(app.hiddenWindow, app.notifyMessage, 0, 0), 0);
  EXPECT_FALSE(win::IsIconic(app.mainWindow));
}

struct QuestionCase {
  const char* name;
  bool storedIs3D;   // an "Is3D" value exists
  bool testWarned;
  bool endOn3D;
  int answer;
  bool asked;
  int storedAfter;   // -1: no value stored
};

class HardwareQuestionTest : public AppTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(HardwareQuestionTest, AsksOnlyWhenNeeded) {
  const QuestionCase& c = GetParam();
  boxAnswer = c.answer;
  {
    auto app = std::make_unique<TestApp>();
    app->Init();
    ASSERT_TRUE(app->initialized);
    if (c.storedIs3D) app->WriteRegistryBool("Is3D", false);
    app->fakeDisplay->testRan = true;
    app->fakeDisplay->testWarned = c.testWarned;
    app->SetHardwareAcceleration(true, true);
    if (!c.endOn3D) app->SetHardwareAcceleration(false, true);
    EXPECT_TRUE(app->changed3DDuringRun);
  }
  EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u);
  if (c.asked) {
    EXPECT_EQ(boxes[0].caption, " Hardware Acceleration Confirmation");
    EXPECT_EQ(boxes[0].type, win::MB_YESNO | win::MB_ICONQUESTION);
  }
  TestApp reader;
  int stored = -1;
  if (!reader.ReadRegistryInteger("Is3D", &stored)) stored = -1;
  EXPECT_EQ(stored, c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareQuestionTest,
    ::testing::Values(QuestionCase{"WarnedAnsweredNo", false, true, true, win::IDNO, true, -1},
                      QuestionCase{"WarnedAnsweredYes", false, true, true, win::IDYES, true, 1},
                      QuestionCase{"PassedCleanly", false, false, true, win::IDNO, false, 1},
                      QuestionCase{"StoredValueExists", true, true, true, win::IDNO, false, 1},
                      QuestionCase{"SwitchedBackOff", false, true, false, win::IDNO, false, -1}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DestructorWaitsForTheLoadingThreadBeforeDeletingTheDevices) {
  std::atomic<bool> loadingDoneWhenDisplayWent{false};
  std::atomic<bool> displayGone{false};
  {
    TestApp app;
    app.Init();
    app.fakeDisplay->onDestroy = [&] {
      loadingDoneWhenDisplayWent = app.loadingFinished.load();
      displayGone = true;
    };
    // Nothing sleeps on the manual clock from here but the destructor's wait for the loading
    // thread: the loading goes on until the main thread waits for it there, or the display went.
    const uint32_t launched = win::timeGetTime();
    app.loadingBody = [&] {
      EXPECT_TRUE(WaitFor("the destructor to wait for the loading thread",
                          [&] { return win::timeGetTime() != launched || displayGone; }));
      // Still uses the devices while the main thread is already in the destructor.
      EXPECT_FALSE(displayGone);
      EXPECT_NE(app.display, nullptr);
      EXPECT_NE(app.soundManager, nullptr);
    };
    app.LaunchLoadingThread();
  }
  EXPECT_TRUE(loadingDoneWhenDisplayWent);
}

TEST_F(StartupTest, ShutdownOnceRestoresTheModeAndSavesTheSettings) {
  TestApp app;
  app.windowedRequested = false;
  app.Init();
  app.SetMusicVolume(0.5);
  app.Shutdown();
  app.Shutdown();
  EXPECT_EQ(app.fakeMusic->stops, 1);
  EXPECT_EQ(app.fakeDisplay->restores, 1);
  EXPECT_FALSE(win::IsWindowVisible(app.mainWindow));
  int saved = 0;
  ASSERT_TRUE(app.ReadRegistryInteger("MusicVolume", &saved));
  EXPECT_EQ(saved, 50);
  int inProgress = -1;
  ASSERT_TRUE(app.ReadRegistryInteger("InProgress", &inProgress));
  EXPECT_EQ(inProgress, 0);
}

}  // namespace
