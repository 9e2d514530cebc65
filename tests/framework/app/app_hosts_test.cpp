// The application as the crash reporter's host and as the resource manager's host: both exist
// for the application's life and answer from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app_test_support.h"
#include "framework/app/app_resource_host.h"
#include "framework/crash/crash_report_host.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/buffer.h"
#include "support/user_data_folder.h"

namespace {

class HostedApp : public TestApp {
 public:
  std::string GetCrashReportAttachment() override { return "last.dmo"; }
  void AddCrashReportFields(std::map<std::string, std::string>* fields) override { (*fields)["level"] = "7"; }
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

    EXPECT_EQ(host->GetProductName(), "KivraTest");
    EXPECT_EQ(host->GetProductVersion(), "1.2.3");
    const std::string info = host->GetCrashReportInfo();
    EXPECT_EQ(info, app.GetCrashReportInfo());
    EXPECT_EQ(info.rfind("Product: KivraTest\r\nVersion: 1.2.3\r\n", 0), 0u) << info;

    // The derived application's answers, not the base's.
    EXPECT_EQ(host->GetCrashReportAttachment(), "last.dmo");
    std::map<std::string, std::string> fields;
    host->AddCrashReportFields(&fields);
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"level", "7"}}));

    host->CopyTextToClipboard("report text");
    EXPECT_EQ(win::GetClipboardText(), "report text");

    std::ofstream("attached.bin", std::ios::binary).write("ab\0c", 4);
    Frost::Buffer buffer;
    EXPECT_TRUE(host->ReadFileIntoBuffer("attached.bin", &buffer));
    EXPECT_EQ(buffer.ByteLength(), 4);
    EXPECT_FALSE(host->ReadFileIntoBuffer("missing.bin", &buffer));

    host->HideForExit();
    EXPECT_TRUE(app.hiddenForExit);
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
}

TEST_F(AppHostsTest, CrashHostFinishesARunningRecording) {
  const std::string path = (dir_.path() / "crash.dmo").string();
  TestApp app;
  app.version = "1.0";
  app.StartDemoRecording(path);
  app.updateCount = 20;
  Frost::CrashReportHost* host = Frost::GetCrashReportHost();
  ASSERT_NE(host, nullptr);
  std::string name;
  ASSERT_TRUE(host->FinishRecording(&name));
  EXPECT_EQ(name, path);
  EXPECT_FALSE(app.demoRecording);
  EXPECT_FALSE(app.demoPlayback);

  // The saved file ends with the closing event at the update count of the crash.
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Frost::DemoHeader header;
  Frost::Buffer stream;
  std::string error;
  ASSERT_TRUE(Frost::ReadDemoFile(bytes.data(), bytes.size(), "1.0", &header, &stream, &error)) << error;
  EXPECT_EQ(header.finalUpdateCount, 20u);
  Frost::Buffer expected;
  Frost::DemoEventWriter writer;
  Frost::DemoEvent closing;
  closing.updateCount = 20;
  writer.Write(&expected, closing);
  ASSERT_EQ(stream.ByteLength(), expected.ByteLength());
  EXPECT_TRUE(std::equal(expected.Data(), expected.Data() + expected.ByteLength(), stream.Data()));

  // Nothing is recorded any more; a playback is switched off too, with nothing to attach.
  EXPECT_FALSE(host->FinishRecording(&name));
  app.demoPlayback = true;
  EXPECT_FALSE(host->FinishRecording(&name));
  EXPECT_FALSE(app.demoPlayback);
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
