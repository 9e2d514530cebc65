// The services: settings through a temporary registry file, registry addressing and failures,
// the command line, volumes and mutes, sounds, URLs, the crash report's part, files into buffers,
// images on the display device, and the application on the real display device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "app_test_support.h"
#include "framework/app/dd_app_display.h"
#include "framework/audio/dsound_manager.h"
#include "framework/crash/crash_text.h"
#include "framework/display/dd_image.h"
#include "framework/graphics/memory_image.h"
#include "framework/imagelib/image_readers.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/shell.h"
#include "support/manual_audio_device.h"

namespace {

class ServicesTest : public AppTest {};

TEST_F(ServicesTest, SettingsRoundTripWithTheirRules) {
  TestApp app;
  ASSERT_TRUE(app.WriteRegistryInteger("MusicVolume", 150));
  ASSERT_TRUE(app.WriteRegistryInteger("SfxVolume", 150));
  ASSERT_TRUE(app.WriteRegistryInteger("Muted", -7));
  ASSERT_TRUE(app.WriteRegistryInteger("ScreenMode", 0));
  ASSERT_TRUE(app.WriteRegistryInteger("PreferredX", 33));
  ASSERT_TRUE(app.WriteRegistryInteger("PreferredY", 44));
  ASSERT_TRUE(app.WriteRegistryInteger("CustomCursors", 1));
  ASSERT_TRUE(app.WriteRegistryInteger("WaitForVSync", 1));
  ASSERT_TRUE(app.WriteRegistryInteger("InProgress", 1));
  app.windowedRequested = false;
  app.LoadSettings();
  EXPECT_TRUE(app.settingsLoaded);
  EXPECT_DOUBLE_EQ(app.musicVolume, 1.0);
  EXPECT_DOUBLE_EQ(SharedMusicVolume, 1.0);
  EXPECT_DOUBLE_EQ(app.sfxVolume, 1.5);
  EXPECT_EQ(app.muteCount, 1);  // any nonzero value is one mute
  EXPECT_TRUE(app.IsMuted());
  EXPECT_TRUE(app.windowedRequested);
  EXPECT_EQ(app.preferredX, 33);
  EXPECT_EQ(app.preferredY, 44);
  EXPECT_TRUE(app.customCursors);
  EXPECT_TRUE(app.waitForVSync);
  EXPECT_FALSE(app.previousRunEndedInOrder);
  int v = 0;
  ASSERT_TRUE(app.ReadRegistryInteger("InProgress", &v));
  EXPECT_EQ(v, 1);

  app.Unmute(false);
  app.musicVolume = 0.29;  // 28.999... percent: saved as 29
  app.SaveSettings();
  const struct {
    const char* name;
    int value;
  } saved[] = {{"MusicVolume", 29}, {"SfxVolume", 150}, {"Muted", 0},        {"ScreenMode", 0},
               {"PreferredX", 33},  {"PreferredY", 44}, {"CustomCursors", 1}, {"InProgress", 0},
               {"WaitForVSync", 1}};
  for (const auto& s : saved) {
    ASSERT_TRUE(app.ReadRegistryInteger(s.name, &v)) << s.name;
    EXPECT_EQ(v, s.value) << s.name;
  }
}

TEST_F(ServicesTest, AbsentOrMistypedSettingsKeepTheirDefaults) {
  TestApp app;
  ASSERT_TRUE(app.WriteRegistryString("MusicVolume", "50"));
  app.windowedRequested = false;
  app.LoadSettings();
  EXPECT_DOUBLE_EQ(app.musicVolume, 0.85);
  EXPECT_DOUBLE_EQ(app.sfxVolume, 0.85);
  EXPECT_EQ(app.muteCount, 0);
  EXPECT_FALSE(app.windowedRequested);
  EXPECT_EQ(app.preferredX, -1);
  EXPECT_FALSE(app.customCursors);
  // A user mute is saved; automatic mutes are not.
  app.Mute(true);
  app.Mute(true);
  app.Mute(false);
  EXPECT_EQ(app.muteCount, 3);
  app.SaveSettings();
  int muted = 0;
  ASSERT_TRUE(app.ReadRegistryInteger("Muted", &muted));
  EXPECT_EQ(muted, 1);
}

TEST_F(ServicesTest, RegistryAddressingAndFailures) {
  TestApp app;
  ASSERT_TRUE(app.WriteRegistryString("Test3D\\Warning", "slow card"));
  win::HKEY key{};
  ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\KivraTests\\App\\Test3D", 0, win::KEY_READ, &key),
            win::ERROR_SUCCESS);
  char text[32] = {};
  win::DWORD size = sizeof(text);
  win::DWORD type = 0;
  EXPECT_EQ(win::RegQueryValueEx(key, "Warning", nullptr, &type, reinterpret_cast<win::BYTE*>(text), &size),
            win::ERROR_SUCCESS);
  win::RegCloseKey(key);
  EXPECT_EQ(type, win::REG_SZ);
  EXPECT_EQ(std::string(text, size), "slow card");
  std::string read;
  EXPECT_TRUE(app.ReadRegistryString("Test3D\\Warning", &read));
  EXPECT_EQ(read, "slow card");

  // The store's refusal is reported.
  std::vector<uint8_t> huge(64 * 1024, 1);
  EXPECT_FALSE(app.WriteRegistryValue("Huge", win::REG_BINARY, huge.data(), static_cast<win::DWORD>(huge.size())));
  EXPECT_TRUE(app.DeleteRegistryValue("Test3D\\Warning"));
  EXPECT_FALSE(app.ReadRegistryString("Test3D\\Warning", &read));

  // A key given with a trailing separator names the same key, for the values and for the 3D test.
  app.registryKey = "KivraTests\\App\\";
  EXPECT_EQ(app.RegistryKeyPath(), "SOFTWARE\\KivraTests\\App");
  EXPECT_EQ(Frost::DDAppDisplay(app).RegistryKeyPath(), "SOFTWARE\\KivraTests\\App");

  app.registryKey.clear();
  EXPECT_EQ(app.RegistryKeyPath(), "");
  int v = 0;
  EXPECT_FALSE(app.WriteRegistryInteger("MusicVolume", 1));
  EXPECT_FALSE(app.ReadRegistryInteger("MusicVolume", &v));
  EXPECT_FALSE(app.DeleteRegistryValue("MusicVolume"));
  // The "RegistryKey" property names the key.
  app.SetStringProperty("RegistryKey", "KivraTests\\Other");
  app.LoadSettings();
  EXPECT_EQ(app.registryKey, "KivraTests\\Other");
}

// Records the tokens the command line gives.
class TokenApp : public TestApp {
 public:
  void HandleCommandLineOption(const std::string& name, const std::string& value) override {
    tokens.push_back(name + "|" + value);
    TestApp::HandleCommandLineOption(name, value);
  }
  std::vector<std::string> tokens;
};

TEST_F(ServicesTest, CommandLineTable) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
    int dataSet;
  };
  const Case cases[] = {
      {"/p2", {"/p2|"}, 2},
      {"/p2=x", {"/p2|x"}, 2},
      {"/P2", {"/P2|"}, -1},
      {"\"a b\" /p1", {"a b|", "|", "/p1|"}, 1},  // the closing quote ends a token, so does the blank
      {"x=1=2", {"x|12"}, -1},
      {"a  b", {"a|", "|", "b|"}, -1},
      {"\"n=v w\"", {"n|v w"}, -1},
      {"/p0 /p3", {"/p0|", "/p3|"}, 3},
  };
  for (const Case& c : cases) {
    TokenApp app;
    app.ParseCommandLineText(c.text);
    EXPECT_EQ(app.tokens, c.tokens) << c.text;
    EXPECT_EQ(app.dataSetNumber, c.dataSet) << c.text;
  }
  // The program's own name (quoted or not) is skipped.
  const char* quoted[] = {"/opt/my games/kivra", "/p2"};
  win::SetCommandLineArguments(2, quoted);
  TokenApp fromProcess;
  fromProcess.ReadCommandLine();
  EXPECT_TRUE(fromProcess.commandLineRead);
  EXPECT_EQ(fromProcess.dataSetNumber, 2);
  const char* bare[] = {"kivra"};
  win::SetCommandLineArguments(1, bare);
  TokenApp none;
  none.ReadCommandLine();
  EXPECT_TRUE(none.tokens.empty());
}

TEST_F(ServicesTest, MuteSilencesMusicAndEffectsUntilTheLastUnmute) {
  TestApp app;
  app.Init();
  app.SetSfxVolume(1.5);  // kept as set, applied clamped
  EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 1.5);
  EXPECT_DOUBLE_EQ(app.fakeSound->effects.back(), 1.0);
  app.Mute(false);
  app.Mute(true);
  app.SetMusicVolume(0.4);
  EXPECT_DOUBLE_EQ(app.fakeMusic->volumes.back(), 0.0);
  EXPECT_DOUBLE_EQ(app.fakeSound->effects.back(), 0.0);
  EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.4);
  app.Unmute(true);
  EXPECT_DOUBLE_EQ(app.fakeMusic->volumes.back(), 0.0);
  app.Unmute(false);
  EXPECT_DOUBLE_EQ(app.fakeMusic->volumes.back(), 0.4);
  EXPECT_DOUBLE_EQ(app.fakeSound->effects.back(), 1.0);
  app.Unmute(false);  // nothing below zero
  EXPECT_EQ(app.muteCount, 0);
  EXPECT_EQ(app.autoMuteCount, 0);
}

TEST_F(ServicesTest, SoundsPlayOnceWithAutomaticRelease) {
  TestApp app;
  app.Init();
  app.PlaySound(7);
  app.PlaySoundPanned(9, -300);
  EXPECT_EQ(app.fakeSound->allocated, (std::vector<int>{7, 9}));
  EXPECT_EQ(app.fakeSound->instance.plays, 2);
  EXPECT_FALSE(app.fakeSound->instance.looping);
  EXPECT_TRUE(app.fakeSound->instance.released);
  EXPECT_EQ(app.fakeSound->instance.pan, -300);
}

// The application on a sound manager over the manual device; the device fails to open with
// `failure` when that is given.
struct ManualSoundApp : TestApp {
  explicit ManualSoundApp(const char* failure = nullptr) {
    seams.newSoundManager = [this, failure](win::HWND window, bool songLibrary) -> Frost::SoundManager* {
      Frost::DSoundManager::Seams sound;
      sound.createDevice = [this, failure](dsound::DirectSound** out, std::string* why) {
        if (failure != nullptr) {
          *why = failure;
          return dsound::DSERR_NODRIVER;
        }
        auto device = std::make_unique<dsound::ManualAudioDevice>();
        output = device.get();
        return dsound::DirectSoundCreateOn(std::move(device), out);
      };
      return new Frost::DSoundManager(window, songLibrary, std::move(sound));
    };
  }
  // The main loop's look at the output, once a second for `seconds`.
  void KeepSoundFor(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      win::AdvanceManualClockMs(1000);
      KeepSoundOutputOpen();
    }
  }
  dsound::ManualAudioDevice* output = nullptr;
};

TEST_F(ServicesTest, ALostSoundDeviceIsToldOnceInABoxAndOnStderrAndItsReturnOnStderr) {
  ManualSoundApp app;
  app.Init();
  ASSERT_NE(app.output, nullptr);
  testing::internal::CaptureStderr();
  app.KeepSoundFor(2);
  EXPECT_TRUE(boxes.empty());
  for (int loss = 0; loss < 2; ++loss) {
    app.output->lost = true;
    app.output->opens = false;
    app.KeepSoundFor(4);
    app.output->opens = true;
    app.KeepSoundFor(2);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string told =
      "The sound device was lost (the test output stopped), so KivraTest plays without sound for now. It opens "
      "the device again by itself as soon as one is there.";
  ASSERT_EQ(boxes.size(), 2u);
  for (const RecordedBox& box : boxes) {
    EXPECT_EQ(box.text, told);
    EXPECT_EQ(box.caption, "KivraTest");
    EXPECT_EQ(box.type, win::MB_OK | win::MB_ICONWARNING);
  }
  const std::string lostLine = "KivraTest: " + told + "\n";
  const std::string backLine =
      "KivraTest: the sound device was lost (the test output stopped) and is open again: sound plays again.\n";
  EXPECT_EQ(err, lostLine + backLine + lostLine + backLine);
}

TEST_F(ServicesTest, ASoundDeviceThatDoesNotOpenIsToldOnce) {
  ManualSoundApp app("no audio server");
  app.Init();
  testing::internal::CaptureStderr();
  app.KeepSoundFor(5);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string told =
      "No sound device could be opened (no audio server), so KivraTest plays without sound. Start KivraTest again "
      "once a sound device is there.";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, told);
  EXPECT_EQ(err, "KivraTest: " + told + "\n");
}

TEST_F(ServicesTest, UrlsOpenOnceAndOnlyOnTheWeb) {
  std::vector<std::string> opened;
  bool accept = true;
  win::SetShellOpener([&](const std::string& url) {
    opened.push_back(url);
    return accept;
  });
  TestApp app;
  app.Init();
  EXPECT_TRUE(app.LaunchUrl("https://example.org/hisco.php?sc=1", false));
  EXPECT_TRUE(app.LaunchUrl("https://example.org/hisco.php?sc=1", false));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(app.urlLaunchPending);
  app.OnUrlLaunched();
  EXPECT_FALSE(app.urlLaunchPending);
  EXPECT_FALSE(app.LaunchUrl("file:///etc/passwd", false));
  EXPECT_FALSE(app.LaunchUrl("; rm -rf /", false));
  EXPECT_EQ(opened.size(), 1u);
  accept = false;
  EXPECT_FALSE(app.LaunchUrl("http://example.org/", false));
  EXPECT_FALSE(app.urlLaunchPending);
  // Leaving the application after the launch counts as launched, and may quit.
  accept = true;
  app.inMainLoop = true;
  ASSERT_TRUE(app.LaunchUrl("http://example.org/index.php", true));
  win::AdvanceManualClockMs(9000);
  app.HandleMessage(app.mainWindow, win::WM_ACTIVATEAPP, 0, 0);
  app.ApplyQueuedMessages();
  EXPECT_FALSE(app.urlLaunchPending);
  EXPECT_TRUE(app.shutDown);
  win::SetShellOpener(nullptr);
}

TEST_F(ServicesTest, UrlStillActiveAfterTwelveSecondsHasFailed) {
  win::SetShellOpener([](const std::string&) { return true; });
  TestApp app;
  app.Init();
  app.inMainLoop = true;
  ASSERT_TRUE(app.LaunchUrl("http://example.org/", false));
  for (int i = 0; i < 1300 && app.urlLaunchPending; ++i) {
    win::AdvanceManualClockMs(10);
    app.HandleMessage(app.mainWindow, win::WM_TIMER, Frost::AppBase::kUpdateTimerId, 0);
    app.ApplyQueuedMessages();
  }
  EXPECT_FALSE(app.urlLaunchPending);
  EXPECT_GT(win::GetTickCount() - app.urlLaunchTime, 12000u);
  win::SetShellOpener(nullptr);
}

TEST_F(ServicesTest, CrashReportInfo) {
  win::SetManualClockMs(1000);
  TestApp app;
  app.productName = "Kivra";
  app.version = "1.0";
  app.primaryThreadId = 0xBEEF;
  win::AdvanceManualClockMs((3600 + 2 * 60 + 3) * 1000.0 + 999);
  char lines[256];
  Frost::CrashText text(lines, sizeof lines);
  app.GetCrashReportInfo(&text);
  EXPECT_STREQ(lines,
               "Product: Kivra\r\nVersion: 1.0\r\nTime Loaded: 01:02:03\r\nFullscreen: No\r\nPrimary ThreadId: BEEF\r\n");
  EXPECT_STREQ(app.GetCrashReportAttachment(), "");
}

TEST_F(ServicesTest, ProductVersionIsTheBuildsForTheProgramOnly) {
  TestApp app;
  char path[1024] = {};
  win::GetModuleFileName(nullptr, path, sizeof(path));
  EXPECT_EQ(app.ReadProductVersion(path), "1.0");
  EXPECT_EQ(app.version, "1.0");
  EXPECT_EQ(app.ReadProductVersion("/usr/lib/other.so"), "");
}

TEST_F(ServicesTest, ReadFileIntoBuffer) {
  TestApp app;
  WriteTestFile(dir_.path() / "report.bin", std::string("ab\0c", 4));
  Frost::Buffer buffer;
  buffer.PutInt32(77);
  ASSERT_TRUE(app.ReadFileIntoBuffer((dir_.path() / "report.bin").string(), &buffer, false));
  ASSERT_EQ(buffer.ByteLength(), 4);
  EXPECT_EQ(std::memcmp(buffer.Data(), "ab\0c", 4), 0);
  EXPECT_FALSE(app.ReadFileIntoBuffer((dir_.path() / "missing").string(), &buffer, false));
}

TEST_F(ServicesTest, ImagesRegisterAndCopyRegions) {
  TestApp app;
  app.Init();
  const size_t before = app.images.size();
  {
    Frost::MemoryImage source(&app);
    EXPECT_EQ(app.images.size(), before + 1);
    std::vector<uint32_t> pixels(20 * 20);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    source.SetBits(pixels.data(), 20, 20);
    std::unique_ptr<Frost::MemoryImage> copy(app.CopyImageRegion(&source, Rect(10, 10, 5, 5)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 5);
    EXPECT_EQ(copy->GetHeight(), 5);
    std::unique_ptr<Frost::MemoryImage> whole(app.CopyWholeImage(&source));
    ASSERT_EQ(whole->GetWidth(), 20);
    // The region is the whole copy's pixels from (10, 10) on, drawn the same way.
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(copy->GetBits()[y * 5 + x], whole->GetBits()[(10 + y) * 20 + 10 + x]);
    }
    EXPECT_NE(copy->GetBits()[0], whole->GetBits()[0]);
  }
  EXPECT_EQ(app.images.size(), before);
  EXPECT_EQ(app.LoadImageFile((dir_.path() / "missing").string()), nullptr);
  // A 2x1 true-colour TGA, top row first: blue then red pixels (bytes in B, G, R, A order).
  const char ff = static_cast<char>(0xFF);
  const char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28, ff, 0, 0, ff, 0, 0, ff, ff};
  WriteTestFile("pic.tga", std::string(tga, sizeof(tga)));
  std::unique_ptr<Frost::MemoryImage> loaded(app.LoadImageFile("pic"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetWidth(), 2);
  EXPECT_EQ(loaded->GetBits()[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(loaded->GetBits()[1] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(app.images.count(loaded.get()), 1u);
  // The widget layer's back image has its transparency flags forced off.
  std::unique_ptr<Frost::Image> back(app.CreateBackImage(64, 32));
  auto* backImage = dynamic_cast<Frost::MemoryImage*>(back.get());
  ASSERT_NE(backImage, nullptr);
  EXPECT_TRUE(backImage->FlagsForced());
  EXPECT_FALSE(backImage->HasTransparent());
}

// A loose 1x1 GIF, plain and interlaced, loaded as the game names it: the decoded pixels become
// the image's own array, with room for the memory image's guard word past the pixel.
TEST_F(ServicesTest, LoadsAOnePixelGif) {
  TestApp app;
  app.Init();
  for (const char flags : {'\0', '\x40'}) {
    SCOPED_TRACE(flags == 0 ? "plain" : "interlaced");
    // Screen 1x1 with a 2-entry colour table, one image of 1x1, minimum code size 2 and the codes
    // clear (4), index 1 and end (5) at 3 bits each.
    std::string gif("GIF89a\1\0\1\0\x80\0\0" "\0\0\0" "\x11\x22\x33" ",\0\0\0\0\1\0\1\0", 28);
    gif += flags;
    gif += std::string("\2\2\x4C\x01\0;", 6);
    WriteTestFile("images/dot.gif", gif);
    std::unique_ptr<Frost::MemoryImage> loaded(app.LoadImageFile("images/dot"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetWidth(), 1);
    ASSERT_EQ(loaded->GetHeight(), 1);
    EXPECT_EQ(loaded->GetBits()[0], 0xFF112233u);
  }
}

// A PNG that the reader takes but that is wider than a memory image may be (65,537 x 1, one bit a
// pixel) loads as nothing, not as an image without pixels that would draw nothing unannounced.
TEST_F(ServicesTest, ImageTooWideForMemoryIsNotLoaded) {
  TestApp app;
  app.Init();
  const std::string png(
      "\x89PNG\r\n\x1a\n"
      "\0\0\0\x0dIHDR\0\1\0\1\0\0\0\1\1\0\0\0\0\xac\xcb\xb5\x4b"
      "\0\0\0\x1fIDAT\x78\xda\xed\xc1\x01\x09\0\0\0\x02\xa0\xfe\x9f\xae\x1d\x81\x9a\x02\0\0\0\0\0\0\0\xff\x06"
      "\xd7\x84\xe2\xd1\xe1\x53\x8a\x61"
      "\0\0\0\0IEND\xae\x42\x60\x82",
      88);
  WriteTestFile("images/wide.png", png);
  std::unique_ptr<ImageLib::Image> decoded(ImageLib::ReadImage("images/wide", false));
  ASSERT_NE(decoded, nullptr);
  ASSERT_EQ(decoded->Width(), 65537);
  EXPECT_EQ(app.LoadImageFile("images/wide"), nullptr);
}

TEST_F(ServicesTest, FatalBoxAndMessageBoxes) {
  TestApp app;
  app.Init();
  boxAnswer = win::IDYES;
  EXPECT_EQ(app.ShowMessageBox("Quit?", "Kivra", win::MB_YESNO), win::IDYES);
  app.ShowFatalErrorBox("There was an error loading images");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "FATAL ERROR");
  EXPECT_EQ(boxes[1].type, win::MB_OK | win::MB_ICONERROR);
  EXPECT_TRUE(app.exitCodes.empty());  // the caller ends the process, not the box
}

// The application on the real display device and presenter, headless.
TEST_F(ServicesTest, RunsOnTheDirectDrawDisplay) {
  TestApp app;
  app.seams.newDisplay = [](Frost::AppBase& owner) { return Frost::NewDefaultAppDisplay(owner); };
  app.Init();
  ASSERT_TRUE(app.initialized) << (boxes.empty() ? "" : boxes[0].text);
  auto* display = dynamic_cast<Frost::DDAppDisplay*>(app.display);
  ASSERT_NE(display, nullptr);
  ASSERT_NE(app.display->ScreenImage(), nullptr);
  EXPECT_NE(dynamic_cast<Frost::DDImage*>(app.display->ScreenImage()), nullptr);
  // Draw passes lock the screen's surface through the application.
  EXPECT_TRUE(app.LockScreenSurface(app.display->ScreenImage()));
  app.UnlockScreenSurface(app.display->ScreenImage());
  app.forcePresent = true;
  EXPECT_TRUE(app.DrawIfNeeded());
  EXPECT_FALSE(app.displayRetrying);
  // Switching to full screen re-creates the window and re-initialises the device.
  app.SetWindowedMode(false);
  EXPECT_FALSE(app.windowedActual);
  EXPECT_TRUE(app.exitCodes.empty());
  ASSERT_NE(app.display->ScreenImage(), nullptr);
  std::unique_ptr<Frost::MemoryImage> image(app.CopyWholeImage(static_cast<Frost::MemoryImage*>(
      dynamic_cast<Frost::DDImage*>(app.display->ScreenImage()))));
  EXPECT_NE(dynamic_cast<Frost::DDImage*>(image.get()), nullptr);
}

// Ends the test program with a failure when its scope is still running after the limit, so that a
// deadlock fails its test rather than hanging the run.
class HangWatchdog {
 public:
  HangWatchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
          std::fprintf(stderr, "%s: still running after %lld s, deadlocked\n", what,
                       static_cast<long long>(limit.count()));
          std::_Exit(1);
        }) {}
  ~HangWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// The loading thread makes and deletes images while the main thread initialises the display again
// (a mode switch, a lost surface), which makes and deletes the display's own images inside it.
TEST_F(ServicesTest, ImagesComeAndGoWhileTheDisplayIsInitialisedAgain) {
  TestApp app;
  app.seams.newDisplay = [](Frost::AppBase& owner) { return Frost::NewDefaultAppDisplay(owner); };
  app.width = 160;  // a small screen keeps each initialisation short
  app.height = 120;
  app.Init();
  ASSERT_TRUE(app.initialized);
  const size_t before = app.images.size();
  constexpr int kRounds = 40;
  std::atomic<bool> stop{false};
  std::atomic<int> made{0};
  int failedInits = 0;
  {
    HangWatchdog watchdog(std::chrono::seconds(60), "images made during display initialisation");
    std::thread loader([&] {
      while (!stop) {
        std::unique_ptr<Frost::Image> image(app.CreateBackImage(16, 16));
        if (image != nullptr) ++made;
      }
    });
    while (made == 0) std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
      const int before = made;
      if (app.display->Init(app.mainWindow, app.windowedActual) != Frost::kDisplayOk) ++failedInits;
      app.DropImageDisplayCaches();
      // The lock need not be fair: the loader, which keeps making images, gets its turn before the
      // next initialisation, so that every round meets one of its images under way.
      while (made == before) std::this_thread::yield();
    }
    stop = true;
    loader.join();
  }
  EXPECT_EQ(failedInits, 0);
  EXPECT_GT(made.load(), kRounds);
  EXPECT_EQ(app.images.size(), before);
  EXPECT_NE(app.display->ScreenImage(), nullptr);
}

}  // namespace
