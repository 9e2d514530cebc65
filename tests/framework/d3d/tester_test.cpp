// The capability test: its five rendered tests on the software device, the registry cache, the
// memory, card-list and driver-date rules, formats and failures.
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "framework/d3d/d3d_state.h"
#include "framework/d3d/d3d_tester.h"
#include "framework/d3d/d3d_fixture.h"
#include "platform/win/registry.h"
#include "support/direct_draw_fixture.h"
#include "support/planned_failures.h"
#include "support/scoped_env.h"

namespace Frost {
namespace {

namespace fs = std::filesystem;

// Each test writes card lists and driver files into its own temporary folder, runs the tester on a
// simulated driver, and compares the texts it reports with those it stored in the registry. Run
// builds a new driver each time but leaves the registry alone, so a second Run in one test can
// answer from the first one's cache. ForgetCache forces a fresh test. Changes to config_ or to the
// list files take effect only if they are made before the next Run.
class TesterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running at the same time out of each
    // other's folders.
    folder_ = fs::temp_directory_path() /
              ("kivra_d3d_tester_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The registry store lies inside the folder just emptied, so no cached result from an earlier
    // test or run is found.
    registry_.emplace("KIVRA_REGISTRY", (folder_ / "registry").string());
    host_.keyPath = "SOFTWARE\\KivraTest";
    config_.desktopWidth = 800;
    config_.desktopHeight = 600;
    config_.desktopBits = 32;
  }
  void TearDown() override {
    registry_.reset();
    fs::remove_all(folder_);
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
  }

  // One run on a fresh driver of the current configuration; returns the tester.
  std::unique_ptr<D3DTester> Run(int32_t minimum = 14, int32_t recommended = 28,
                                 d3d::DeviceConfig device = {}) {
    // This destroys the driver of the previous Run, to which an earlier tester was given a
    // pointer. After another Run, use earlier testers only for the results they hold.
    driver_ = std::make_unique<dd::Driver>(config_);
    dd::Plan(*driver_);  // counts the run's calls
    test_dd::DirectDrawFixture directDraw(*driver_);
    auto tester = std::make_unique<D3DTester>(&host_, driver_.get(), device);
    tester->listDirectory = folder_.string();
    tester->systemDirectory = folder_.string();
    tester->SetVideoMemoryThresholds(minimum, recommended);
    tester->Run(nullptr, directDraw.ddraw);
    return tester;
  }

  // Drops the cached results (their version value), so the next run tests again.
  void ForgetCache() {
    // Only the version value goes; the stored texts stay in the key. A missing key is no error, so
    // this may be called before the first Run.
    win::HKEY key{};
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\KivraTest\\Test3D", 0, win::KEY_ALL_ACCESS,
                          &key) != win::ERROR_SUCCESS) {
      return;
    }
    win::RegDeleteValue(key, "Version");
    win::RegCloseKey(key);
  }

  // A missing key, a missing value and a stored empty text give three different answers, so a
  // check against "" proves that the tester wrote the value.
  std::string Stored(const char* name) {
    win::HKEY key{};
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\KivraTest\\Test3D", 0, win::KEY_ALL_ACCESS,
                          &key) != win::ERROR_SUCCESS) {
      return "<no key>";
    }
    char buffer[4096] = {};
    win::DWORD size = sizeof(buffer);
    const bool read = win::RegGetValue(key, nullptr, name, win::RRF_RT_REG_SZ, nullptr, buffer, &size) ==
                      win::ERROR_SUCCESS;
    win::RegCloseKey(key);
    return read ? buffer : "<none>";
  }

  fs::path folder_;
  std::optional<ScopedEnv> registry_;
  TestD3DHost host_;
  dd::DriverConfig config_;
  // Kept after Run returns so that a test can still read the call counts of that run.
  std::unique_ptr<dd::Driver> driver_;
};

TEST_F(TesterTest, SoftwareDevicePassesTheFiveTestsAndTheResultIsCached) {
  // The odd case and the outer spaces are deliberate: the entry must still match the card name
  // "Software display".
  WriteFile("vhw.dat", "  software DISPLAY  \n");
  auto tester = Run();
  EXPECT_EQ(tester->failureReason, "");
  EXPECT_EQ(tester->warning, "");
  EXPECT_TRUE(tester->HasNewResults());
  EXPECT_TRUE(TestTexture32Bit);
  EXPECT_EQ(dd::Plan(*driver_).Calls("CreateSurface"), 3);  // test surface, two textures
  EXPECT_EQ(Stored("FailureReason"), "");
  EXPECT_EQ(Stored("Warning"), "");

  // The cache stands: no rendering, the same texts, not new.
  auto cached = Run();
  // The count starts at zero with each Run's new driver, so 0 here means that this run created no
  // surface at all.
  EXPECT_EQ(dd::Plan(*driver_).Calls("CreateSurface"), 0);
  EXPECT_FALSE(cached->HasNewResults());
  EXPECT_FALSE(cached->HasWarning());
  // A new recommended threshold invalidates it.
  auto again = Run(14, 32);
  EXPECT_EQ(dd::Plan(*driver_).Calls("CreateSurface"), 3);
  EXPECT_TRUE(again->HasNewResults());
}

// No vhw.dat is written here, so the allow list cannot accept the software card as it does in the
// test above.
TEST_F(TesterTest, UnlistedStandInCardWarnsAndTheWarningIsCached) {
  auto tester = Run();
  EXPECT_EQ(tester->failureReason, "");
  EXPECT_EQ(tester->warning, "Unsupported video card: Software display");
  EXPECT_EQ(Stored("Warning"), "Unsupported video card: Software display");
  auto cached = Run();
  EXPECT_EQ(cached->warning, "Unsupported video card: Software display");
  EXPECT_FALSE(cached->HasNewResults());
}

TEST_F(TesterTest, TooLittleVideoMemoryFailsBeforeTheCacheAndIsStored) {
  config_.videoMemoryBytes = 8u * 1024u * 1024u;  // + 800 x 600 x 4 = 9 MB
  auto tester = Run();
  EXPECT_EQ(tester->failureReason, "Not enough video memory.");
  EXPECT_TRUE(tester->HasNewResults());
  EXPECT_EQ(Stored("FailureReason"), "Not enough video memory.");
  // Adding the desktop's 1,920,000 bytes passes 2^32. A 32-bit sum would wrap to 871,424 bytes,
  // less than 1 MB, and fail the 14 MB minimum.
  config_.videoMemoryBytes = 0xFFF00000u;  // near 4 GB: no wrap-around
  // Listing the card keeps the unsupported card warning away, so the last check can expect the
  // memory warning alone.
  WriteFile("vhw.dat", "software display\n");
  ForgetCache();
  EXPECT_EQ(Run()->failureReason, "");
  // 20 MB plus about 1.8 MB for the desktop lies between the minimum of 14 and the recommended 28,
  // which gives a warning and no failure.
  config_.videoMemoryBytes = 20u * 1024u * 1024u;
  ForgetCache();
  EXPECT_EQ(Run()->warning, "Low video memory.");
}

TEST_F(TesterTest, CardListsAndDriverDateDecideSupport) {
  D3DTester tester;
  tester.listDirectory = folder_.string();
  tester.driverYear = 2005;
  // The blank first line must be skipped: taken as an empty entry it would be contained in every
  // card name and block the Radeon 9000 below too.
  WriteFile("vhwb.dat", "\n   radeon 7000 \n");
  EXPECT_FALSE(tester.IsCardSupported("ATI RADEON 7000 SERIES"));
  EXPECT_TRUE(tester.IsCardSupported("ATI RADEON 9000"));  // no allow list: the date decides
  // Once an allow list exists, a card missing from it is refused even though the driver year of
  // 2005 was enough before.
  WriteFile("vhw.dat", "GeForce\n");
  EXPECT_FALSE(tester.IsCardSupported("ATI RADEON 9000"));
  EXPECT_TRUE(tester.IsCardSupported("NVIDIA GeForce 2"));
  fs::remove(folder_ / "vhw.dat");
  fs::remove(folder_ / "vhwb.dat");
  // With both lists gone the year decides: 2001 is too old unless the name contains NVIDIA or ATI,
  // and 2002 is enough for any of these names.
  tester.driverYear = 2001;
  EXPECT_FALSE(tester.IsCardSupported("Some card"));
  EXPECT_TRUE(tester.IsCardSupported("Some NVIDIA card"));
  EXPECT_TRUE(tester.IsCardSupported("ATI Rage"));
  tester.driverYear = 2002;
  EXPECT_TRUE(tester.IsCardSupported("Some card"));
}

TEST_F(TesterTest, DriverYearComesOnlyFromARegularFile) {
  // The recording device draws nothing, so these runs fail their rendered tests, yet the driver
  // year is still filled in.
  auto yearOf = [&](const std::string& driverFile) {
    config_.driverFile = driverFile;
    ForgetCache();
    return Run(14, 28, d3d::DeviceConfig{.backend = d3d::RecordingBackend::Make})->driverYear;
  };
  WriteFile("old.drv", "x");
  std::tm when{};
  // Years count from 1900 and months from 0, so this is 1 June 2001. A date far from New Year
  // gives the same year in every time zone.
  when.tm_year = 2001 - 1900;
  when.tm_mon = 5;
  when.tm_mday = 1;
  const utimbuf times{timegm(&when), timegm(&when)};
  ASSERT_EQ(::utime((folder_ / "old.drv").c_str(), &times), 0);
  EXPECT_EQ(yearOf("old.drv"), 2001);
  // A bare name is looked up in the system directory, while a full path is used as it stands.
  EXPECT_EQ(yearOf((folder_ / "old.drv").string()), 2001);
  EXPECT_EQ(yearOf("missing.drv"), 0);
  fs::create_directories(folder_ / "folder.drv");
  EXPECT_EQ(yearOf("folder.drv"), 0);
  EXPECT_EQ(yearOf(""), 0);  // the system folder itself is no driver file
}

TEST_F(TesterTest, TextureFormatsAndDeviceFailuresGiveTheirTexts) {
  WriteFile("vhw.dat", "software display\n");
  d3d::DeviceConfig only4444;
  only4444.textureFormats = {d3d::Argb4444Format()};
  auto sixteen = Run(14, 28, only4444);
  EXPECT_EQ(sixteen->failureReason, "");
  EXPECT_EQ(sixteen->warning, "A8R8G8B8 texture format not supported.");
  EXPECT_FALSE(TestTexture32Bit);

  ForgetCache();
  d3d::DeviceConfig none;
  // R5G6B5 has no alpha channel, so neither of the two usable formats is left and the run fails
  // instead of warning.
  none.textureFormats = {d3d::Rgb565TextureFormat()};
  EXPECT_EQ(Run(14, 28, none)->failureReason, "A4R4G4B4 and A8R8G8B8 texture formats not supported.");

  ForgetCache();
  EXPECT_EQ(Run(14, 28, d3d::DeviceConfig{.backend = d3d::RecordingBackend::Make})->failureReason,
            "Alpha blend Not Supported");  // a device that draws nothing

  ForgetCache();
  // The same device gave the alpha blend text at 32 bits, so the depth must be refused before the
  // first rendered test.
  config_.desktopBits = 24;
  EXPECT_EQ(Run(14, 28, d3d::DeviceConfig{.backend = d3d::RecordingBackend::Make})->failureReason,
            "Can't test 24-bit mode.");
}

TEST_F(TesterTest, FailedStepsBecomeDXErrorTexts) {
  config_.desktopBits = 32;
  // Run would replace the driver and lose the planned failure, so this test builds the driver and
  // the tester by hand.
  driver_ = std::make_unique<dd::Driver>(config_);
  dd::Plan(*driver_).Fail("CreateDevice", 1, dd::DDERR_OUTOFVIDEOMEMORY);
  test_dd::DirectDrawFixture directDraw(*driver_);
  ASSERT_NE(directDraw.ddraw, nullptr);
  D3DTester tester(&host_, driver_.get());
  tester.listDirectory = folder_.string();
  tester.SetVideoMemoryThresholds(14, 28);
  tester.Run(nullptr, directDraw.ddraw);
  EXPECT_EQ(tester.failureReason, "DXError - CreateDevice: DDERR_OUTOFVIDEOMEMORY");

  dd::DriverConfig noEx = config_;
  noEx.hasDirectDrawCreateEx = false;
  dd::Driver bare(noEx);
  // The null host and null interface show that this check comes before either of them is needed.
  D3DTester without(nullptr, &bare);
  without.Run(nullptr, nullptr);
  EXPECT_EQ(without.failureReason, "No DirectDrawCreateEx");
}

TEST(D3DTestImageTest, ChecksAllowSmallErrorsAndWarnOnNonUniformBlocks) {
  D3DTestImage image;
  image.Create(100, 100);
  image.Fill(0xFF80007F);  // red 128, blue 127: distance 1 from 0x7F007F
  EXPECT_EQ(image.CheckUniform(0x7F007F), 0);
  // This pixel has exactly the expected colour but differs from its neighbours, so the block is no
  // longer uniform and the result is 1, a warning.
  image.At(3, 4) = 0xFF7F007F;
  EXPECT_EQ(image.CheckUniform(0x7F007F), 1);
  // Red is off by 127 and blue by 128, far beyond the tolerance, and the failure outranks the
  // warning already present.
  image.At(5, 5) = 0xFF0000FF;
  EXPECT_EQ(image.CheckUniform(0x7F007F), -1);
  // The distance is a sum of squares: red differs by 3, giving 9. The alpha bytes 00 and FF do not
  // count.
  EXPECT_EQ(ColorDistance(0x00101010, 0xFF131010), 9);
}

}  // namespace
}  // namespace Frost
