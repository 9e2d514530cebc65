// The resource manager over files written in a temporary folder and a recording sound manager:
// group filters, sound ids and defaults, alpha images and grids, the kept first failure, "!ref:"
// order, and the lookups that throw.
#include "framework/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/audio/sound_manager.h"
#include "framework/display/dd_image.h"
#include "support/temp_dir.h"

namespace {

using namespace Frost;

class RecordingSounds : public SoundManager {
 public:
  std::vector<std::string> loaded;
  std::vector<std::pair<int, double>> volumes;
  std::vector<std::pair<int, int>> pans;
  bool HasSoundDevice() override { return true; }
  bool LoadSoundFile(int id, const std::string& basePath) override {
    if (basePath == "missing") return false;
    loaded.push_back(std::to_string(id) + ":" + basePath);
    return true;
  }
  void UnloadSound(int) override {}
  void SetEffectsVolume(double) override {}
  bool SetSoundDefaultVolume(int id, double volume) override { return volumes.push_back({id, volume}), true; }
  bool SetSoundDefaultPan(int id, int pan) override { return pans.push_back({id, pan}), true; }
  SoundInstance* AllocateInstance(int) override { return nullptr; }
  void UnloadAllSounds() override {}
  void DeleteAllInstances() override {}
  double GetSystemWaveVolume() override { return 1.0; }
  void SetSystemWaveVolume(double) override {}
  void ReservedOperation() override {}
  void AttachToWindow(win::HWND, bool) override {}
  void StopAllInstances() override {}
  bool IsSoundIdPlaying(int) override { return false; }
  void StopSoundId(int) override {}
};

class TestHost : public ResourceHost {
 public:
  RecordingSounds sounds;
  DDInterface* GetDisplayDevice() override { return nullptr; }
  bool IsHardwareAccelerationOn() override { return false; }
  SoundManager* GetSoundManager() override { return &sounds; }
  FontHost* GetFontHost() override { return nullptr; }
};

std::unique_ptr<SoundResource> Sound(const char* id, const char* group, const char* path, double volume = -1,
                                     int pan = 0) {
  auto record = std::make_unique<SoundResource>();
  record->id = id;
  record->group = group;
  record->path = path;
  record->defaultVolume = volume;
  record->defaultPan = pan;
  return record;
}

// An uncompressed 32-bit top-left TGA whose pixel i is pixels[i] (ARGB).
void WriteTga(const char* path, int width, int height, const std::vector<uint32_t>& pixels) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(width), bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height), bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;
  for (uint32_t p : pixels) {
    for (int shift : {0, 8, 16, 24}) bytes += static_cast<char>(p >> shift);
  }
  WriteTestFile(path, bytes);
}

TEST(ResourceManager, GroupsSoundIdsAndDefaults) {
  TestHost host;
  ResourceManager manager(&host);
  ASSERT_TRUE(manager.AddSound(Sound("a", "menu", "sounds/a", 0.5, -300)));
  ASSERT_TRUE(manager.AddSound(Sound("b", "game", "sounds/b")));
  ASSERT_TRUE(manager.AddSound(Sound("c", "menu", "sounds/c")));
  EXPECT_FALSE(manager.AddSound(Sound("c", "menu", "sounds/other")));
  // Only the exact group name counts.
  EXPECT_TRUE(manager.LoadGroup("men"));
  EXPECT_TRUE(host.sounds.loaded.empty());
  EXPECT_TRUE(manager.LoadGroup("menu"));
  EXPECT_EQ(host.sounds.loaded, (std::vector<std::string>{"0:sounds/a", "1:sounds/c"}));
  EXPECT_EQ(host.sounds.volumes, (std::vector<std::pair<int, double>>{{0, 0.5}}));
  EXPECT_EQ(host.sounds.pans, (std::vector<std::pair<int, int>>{{0, -300}}));
  // Every group; loaded records are not loaded again.
  EXPECT_TRUE(manager.LoadGroup(""));
  EXPECT_EQ(host.sounds.loaded.back(), "2:sounds/b");
  EXPECT_EQ(host.sounds.loaded.size(), 3u);
  EXPECT_EQ(manager.RequireSound("c"), 1);
}

TEST(ResourceManager, FirstFailureIsKeptAndLookupsThrowIt) {
  TempWorkDir folder;
  TestHost host;
  ResourceManager manager(&host);
  auto image = std::make_unique<ImageResource>();
  image->id = "picture";
  image->path = "no-such-image.tga";
  manager.AddImage(std::move(image));
  manager.AddSound(Sound("s", "", "missing"));
  EXPECT_FALSE(manager.LoadGroup(""));
  EXPECT_TRUE(manager.HasFailed());
  EXPECT_EQ(manager.FailureText(), "Failed to load image: no-such-image.tga");
  try {
    manager.RequireSound("s");
    FAIL() << "no exception";
  } catch (const ResourceManagerException& e) {
    EXPECT_STREQ(e.what(), "Failed to load image: no-such-image.tga");
  }
  EXPECT_THROW(manager.RequireFont("none"), ResourceManagerException);
  // A new group load starts clean.
  EXPECT_TRUE(manager.LoadGroup("other"));
  EXPECT_FALSE(manager.HasFailed());
  EXPECT_EQ(manager.FailureText(), "");
  // A program resource that is missing is allowed when so set.
  auto programImage = std::make_unique<ImageResource>();
  programImage->id = "given";
  programImage->fromProgram = true;
  manager.AddImage(std::move(programImage));
  manager.allowMissingProgramResources = true;
  EXPECT_EQ(manager.RequireImage("given"), nullptr);
}

TEST(ResourceManager, AlphaImageAndAlphaGrid) {
  TempWorkDir folder;
  // A 4x2 image of two 2x2 cels; the grid gives each cel's alpha.
  WriteTga("cels.tga", 4, 2, std::vector<uint32_t>(8, 0xFF102030));
  WriteTga("grid.tga", 2, 2, {0xFF000011, 0xFF000022, 0xFF000033, 0xFF000044});
  WriteTga("wide.tga", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  TestHost host;
  ResourceManager manager(&host);
  auto grid = std::make_unique<ImageResource>();
  grid->id = "grid";
  grid->path = "cels.tga";
  grid->alphaGridPath = "grid.tga";
  grid->celColumns = 2;
  grid->animValues[0] = 3;
  grid->animList = {7};
  manager.AddImage(std::move(grid));
  auto alpha = std::make_unique<ImageResource>();
  alpha->id = "whole";
  alpha->path = "cels.tga";
  alpha->alphaImagePath = "wide.tga";
  manager.AddImage(std::move(alpha));
  ASSERT_TRUE(manager.LoadGroup("")) << manager.FailureText();
  DDImage* cels = manager.RequireImage("grid");
  const uint32_t* bits = cels->GetBits();
  EXPECT_EQ(bits[0], 0x11102030u);
  EXPECT_EQ(bits[3], 0x22102030u);
  EXPECT_EQ(bits[6], 0x33102030u);
  EXPECT_EQ(cels->GetCelColumns(), 2);
  ASSERT_NE(cels->GetAttachedRecord(), nullptr);
  EXPECT_EQ(cels->GetAttachedRecord()->values[0], 3);
  EXPECT_EQ(cels->GetAttachedRecord()->list, std::vector<int32_t>{7});
  EXPECT_EQ(manager.RequireImage("whole")->GetBits()[7], 0x08102030u);

  // Cel counts below 1 count as one: the grid must then match the whole image.
  ResourceManager second(&host);
  auto zero = std::make_unique<ImageResource>();
  zero->id = "zero";
  zero->path = "cels.tga";
  zero->alphaGridPath = "grid.tga";
  zero->celRows = 0;
  zero->celColumns = 0;
  second.AddImage(std::move(zero));
  EXPECT_FALSE(second.LoadGroup(""));
  EXPECT_EQ(second.FailureText(), "GridAlphaImage size mismatch between cels.tga and grid.tga");
}

TEST(ResourceManager, ReferenceToAFontLaterInTheTableFails) {
  TestHost host;
  ResourceManager manager(&host);
  auto reference = std::make_unique<FontResource>();
  reference->id = "a-copy";
  reference->path = "!ref:z-original";
  manager.AddFont(std::move(reference));
  auto original = std::make_unique<FontResource>();
  original->id = "z-original";
  original->path = "fonts/original.txt";
  manager.AddFont(std::move(original));
  EXPECT_FALSE(manager.LoadGroup(""));
  EXPECT_EQ(manager.FailureText(), "Ref font not found: z-original");
}

}  // namespace
