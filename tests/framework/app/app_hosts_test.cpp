// The application as the crash reporter's host and as the resource manager's host: both exist
// for the application's life and answer from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "framework/app/app_resource_host.h"
#include "framework/crash/crash_capture.h"
#include "framework/crash/crash_report_host.h"
#include "framework/crash/crash_text.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/buffer.h"
#include "platform/dsound/mixer.h"
#include "support/user_data_folder.h"

namespace {

class HostedApp : public TestApp {
 public:
  const char* GetCrashReportAttachment() override { return "last.dmo"; }
  void AddCrashReportFields(Frost::CrashReportFields* fields) override { fields->Add("level", "7"); }
  using TestApp::RecordDemoCommand;
};

class LoadingSoundManager : public FakeSoundManager {
 public:
  bool LoadSoundFile(int id, const std::string& path) override {
    loads.push_back({id, path});
    return true;
  }
  std::vector<std::pair<int, std::string>> loads;
};

class AppHostsTest : public AppTest {};

TEST_F(AppHostsTest, CrashHostAnswersFromTheApplicationWhileItExists) {
  EXPECT_EQ(Frost::GetCrashReportHost(), nullptr);
  {
    HostedApp app;
    app.version = "1.2.3";
    Frost::CrashReportHost* host = Frost::GetCrashReportHost();
    ASSERT_NE(host, nullptr);

    EXPECT_STREQ(host->GetProductName(), "KivraTest");
    EXPECT_STREQ(host->GetProductVersion(), "1.2.3");
    char info[4096], direct[4096];
    Frost::CrashText lines(info, sizeof info), appLines(direct, sizeof direct);
    host->GetCrashReportInfo(&lines);
    app.GetCrashReportInfo(&appLines);
    EXPECT_STREQ(info, direct);
    EXPECT_EQ(std::string(info).rfind("Product: KivraTest\r\nVersion: 1.2.3\r\nTime Loaded: ", 0), 0u) << info;
    EXPECT_NE(std::string(info).find("\r\nFullscreen: "), std::string::npos) << info;
    EXPECT_NE(std::string(info).find("\r\nPrimary ThreadId: "), std::string::npos) << info;

    // The derived application's answers, not the base's.
    EXPECT_STREQ(host->GetCrashReportAttachment(), "last.dmo");
    Frost::CrashReportFields fields{};
    host->AddCrashReportFields(&fields);
    ASSERT_EQ(fields.count, 1);
    EXPECT_STREQ(fields.entries[0].name, "level");
    EXPECT_STREQ(fields.entries[0].value, "7");

    // The clipboard is not the report's while a recording plays back; nothing records now.
    EXPECT_TRUE(host->MayCopyReportToClipboard());
    app.demoPlayback = true;
    EXPECT_FALSE(host->MayCopyReportToClipboard());
    EXPECT_EQ(host->GetRecordingFileName(), nullptr);
  }
  EXPECT_EQ(Frost::GetCrashReportHost(), nullptr);
}

// A recording with no name of its own is "frostapp.dmo" in the user's data folder, made when missing.
TEST_F(AppHostsTest, DefaultRecordingGoesToTheUserDataFolder) {
  const std::filesystem::path user = dir_.path() / "share/kivra";
  ScopedUserDataFolder scoped(user.string());
  TestApp app;
  EXPECT_EQ(app.demoFileName, (user / "frostapp.dmo").string());
  app.demoRecording = true;
  EXPECT_TRUE(app.SaveDemoFile());
  app.demoRecording = false;
  EXPECT_TRUE(std::filesystem::is_regular_file(user / "frostapp.dmo"));

  // A recording that cannot be written (a file stands where its folder would be) is told.
  WriteTestFile(dir_.path() / "taken", "a file");
  app.demoFileName = (dir_.path() / "taken/frostapp.dmo").string();
  app.demoRecording = true;
  EXPECT_FALSE(app.SaveDemoFile());
  app.demoRecording = false;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("The input recording could not be saved to " + app.demoFileName), std::string::npos)
      << boxes[0].text;
}

// What a crash's signal handler sends through the pipe, as the bytes of the file.
std::string RecordingAtCrash(Frost::CrashReportHost* host) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  std::string chunks;
  std::thread reader([&] {
    char piece[4096];
    ssize_t n;
    while ((n = read(fds[0], piece, sizeof piece)) > 0) chunks.append(piece, static_cast<size_t>(n));
  });
  Frost::CrashPipe pipe(fds[1]);
  const bool written = host->WriteRecording(&pipe);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  if (!written) return "not written";
  std::string bytes;
  for (size_t at = 0; at + 4 <= chunks.size();) {
    uint32_t length = 0;
    std::memcpy(&length, chunks.data() + at, 4);
    at += 4;
    bytes.append(chunks, at, length);
    at += length;
  }
  return bytes;
}

TEST_F(AppHostsTest, CrashHostWritesTheRunningRecordingAsFinishingItWouldSaveIt) {
  const std::string path = (dir_.path() / "crash.dmo").string();
  HostedApp app;
  app.version = "1.0";
  app.StartDemoRecording(path);
  app.demo.header.markers.push_back({"start", 2});
  // Events whose bits end inside a byte, and a gap of more than 15 updates before the crash.
  app.updateCount = 3;
  app.RecordDemoCommand(Frost::kDemoKeyDown, false, 65);
  app.updateCount = 40;
  Frost::CrashReportHost* host = Frost::GetCrashReportHost();
  ASSERT_NE(host, nullptr);
  ASSERT_STREQ(host->GetRecordingFileName(), path.c_str());
  const std::string atCrash = RecordingAtCrash(host);
  // The recording itself goes on untouched.
  EXPECT_TRUE(app.demoRecording);
  EXPECT_EQ(app.demo.stream.BitLength(), 4 + 1 + 5 + 8);

  // The same bytes as the file that finishing the recording saves.
  ASSERT_TRUE(app.FinishDemoRecording());
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(atCrash, saved);
  Frost::DemoHeader header;
  Frost::Buffer stream;
  std::string error;
  ASSERT_TRUE(Frost::ReadDemoFile(reinterpret_cast<const uint8_t*>(atCrash.data()), atCrash.size(), "1.0", &header,
                                  &stream, &error))
      << error;
  EXPECT_EQ(header.finalUpdateCount, 40u);
  ASSERT_EQ(header.markers.size(), 1u);
  EXPECT_EQ(header.markers[0].name, "start");
  // Once recording was closed, no closing event is added, as FinishDemoRecording adds none.
  app.demo.recordingClosed = true;
  app.updateCount = 41;
  const std::string closed = RecordingAtCrash(host);
  ASSERT_TRUE(app.FinishDemoRecording());
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(closed, std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()));
  app.demoRecording = false;
  EXPECT_EQ(host->GetRecordingFileName(), nullptr);
  EXPECT_EQ(RecordingAtCrash(host), "not written");
}

class AppHostsDeathTest : public AppTest {};

// In a child process: the silence is for the rest of the process.
void SilenceThenRender() {
  HostedApp app;
  Frost::GetCrashReportHost()->SilenceForCrash();
  dsound::Mixer mixer;
  dsound::Voice voice;
  voice.samples = std::make_shared<dsound::SampleData>();
  voice.samples->bytes.assign(4096, 0x7F);
  voice.playing = true;
  mixer.Add(&voice);
  int16_t out[64];
  mixer.Render(out, 32);
  std::_Exit(std::all_of(out, out + 64, [](int16_t v) { return v == 0; }) ? 0 : 1);
}

TEST_F(AppHostsDeathTest, CrashHostSilencesEverySound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SilenceThenRender(), ::testing::ExitedWithCode(0), "");
}

TEST_F(AppHostsTest, ResourceManagerLivesWithTheApplicationAndLoadsThroughIt) {
  TestApp app;
  ASSERT_NE(app.resourceManager, nullptr);
  LoadingSoundManager* sound = nullptr;
  app.seams.newSoundManager = [&sound](win::HWND, bool) { return sound = new LoadingSoundManager(); };
  app.Init();
  ASSERT_TRUE(app.initialized);
  ASSERT_NE(sound, nullptr);

  // The fake display is no DirectDraw device, so images would be memory images only.
  Frost::ResourceHost* host = app.resourceHost.get();
  EXPECT_EQ(host->GetDisplayDevice(), nullptr);
  EXPECT_FALSE(host->IsHardwareAccelerationOn());
  EXPECT_EQ(host->GetSoundManager(), sound);
  EXPECT_EQ(host->GetFontHost(), static_cast<Frost::FontHost*>(&app));

  auto record = std::make_unique<Frost::SoundResource>();
  record->id = "CLICK";
  record->path = "sounds/click";
  Frost::SoundResource* click = record.get();
  ASSERT_TRUE(app.resourceManager->AddSound(std::move(record)));
  EXPECT_TRUE(app.resourceManager->LoadGroup(""));
  EXPECT_EQ(sound->loads, (std::vector<std::pair<int, std::string>>{{click->soundId, "sounds/click"}}));
  EXPECT_EQ(app.resourceManager->RequireSound("CLICK"), click->soundId);
}

}  // namespace
