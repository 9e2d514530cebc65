// The resource manager over files written in a temporary folder, a display device on the stand-in
// driver and a recording sound manager: group filters, sound ids and defaults, alpha images and
// grids, surfaces, palettes, hints and animation records of loaded images, the kept first
// failure, "!ref:" duplicates and order, font tags, and the lookups that throw.
#include "framework/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/audio/sound_manager.h"
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/display/display_host.h"
#include "framework/fonts/font_host.h"
#include "framework/fonts/image_font.h"
#include "platform/ddraw/driver.h"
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
  ImageLibFontHost fonts{nullptr};
  DDInterface* display = nullptr;
  bool hardwareAcceleration = false;
  DDInterface* GetDisplayDevice() override { return display; }
  bool IsHardwareAccelerationOn() override { return hardwareAcceleration; }
  SoundManager* GetSoundManager() override { return &sounds; }
  FontHost* GetFontHost() override { return &fonts; }
};

class NoRegistryDisplayHost : public DisplayHost {
 public:
  ImageRegistry* GetImageRegistry() override { return nullptr; }
};

// A windowed 16-bit display on the stand-in driver.
class TestDisplay {
 public:
  TestDisplay() : driver_(Config()), device_(&host_, &driver_) {
    EXPECT_EQ(device_.Init(nullptr, true), RESULT_OK) << device_.lastError;
  }
  DDInterface* device() { return &device_; }

 private:
  static dd::DriverConfig Config() {
    dd::DriverConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 240;
    config.desktopBits = 16;
    return config;
  }
  NoRegistryDisplayHost host_;
  dd::Driver driver_;
  DDInterface device_;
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

std::unique_ptr<FontResource> Font(const char* id, const char* path, const char* strip = "", const char* tags = "") {
  auto record = std::make_unique<FontResource>();
  record->id = id;
  record->path = path;
  record->stripImagePath = strip;
  record->tags = tags;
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

// After decoding: an opaque image with the surface option gets its surface and gives up its
// pixels (with hardware acceleration only the flag is set), a translucent one keeps its pixels;
// the palettize option marks a surface image and converts the others; the hints are set; an
// animation record only when its first value is not 0.
TEST(ResourceManager, LoadedImagesTakeTheirOptions) {
  TempWorkDir folder;
  WriteTga("opaque.tga", 2, 2, {0xFF102030, 0xFF405060, 0xFF102030, 0xFF405060});
  WriteTga("translucent.tga", 2, 1, {0x80102030, 0xFF405060});
  TestDisplay display;
  for (bool acceleration : {false, true}) {
    SCOPED_TRACE(acceleration);
    TestHost host;
    host.display = display.device();
    host.hardwareAcceleration = acceleration;
    ResourceManager manager(&host);
    for (const char* name : {"opaque", "translucent"}) {
      auto image = std::make_unique<ImageResource>();
      image->id = name;
      image->path = std::string(name) + ".tga";
      image->surface = true;
      image->palettize = true;
      image->textureHint4 = image->textureHint1 = true;
      image->animList = {5};  // no record: the first value is 0
      manager.AddImage(std::move(image));
    }
    ASSERT_TRUE(manager.LoadGroup("")) << manager.FailureText();
    DDImage* opaque = manager.RequireImage("opaque");
    EXPECT_TRUE(opaque->bitsFreed);
    EXPECT_EQ(opaque->PeekSurface() != nullptr, !acceleration);
    EXPECT_EQ(opaque->PeekBits(), nullptr);  // on the surface, or in palette form
    EXPECT_TRUE(opaque->palettized);
    EXPECT_EQ(opaque->IsPalettized(), acceleration);
    EXPECT_EQ(opaque->GetTextureHints(), MemoryImage::kTextureHint4 | MemoryImage::kTextureHint1);
    EXPECT_EQ(opaque->GetAttachedRecord(), nullptr);
    DDImage* translucent = manager.RequireImage("translucent");
    EXPECT_FALSE(translucent->bitsFreed);
    EXPECT_EQ(translucent->PeekSurface(), nullptr);
    EXPECT_TRUE(translucent->IsPalettized());
    EXPECT_TRUE(translucent->palettized);
    EXPECT_EQ(translucent->GetBits()[0], 0x80102030u);
  }
}

// A reference to a font loaded before it is a duplicate of it; each font's tag list is split at
// blanks, commas, line ends and tabs.
TEST(ResourceManager, ReferenceDuplicatesAnEarlierFontAndTagsAreSplit) {
  TempWorkDir folder;
  WriteTga("strip.tga", 20, 8, std::vector<uint32_t>(160, 0xFFFFFFFF));
  WriteTestFile("strip.txt", "3 7\na 4\nb 5\n");
  TestHost host;
  ResourceManager manager(&host);
  manager.AddFont(Font("a-original", "strip.txt", "strip.tga", "Small"));
  manager.AddFont(Font("b-copy", "!ref:a-original", "", "bold, shadow\tx\r\ny  z,"));
  ASSERT_TRUE(manager.LoadGroup("")) << manager.FailureText();
  ImageFont* first = manager.RequireFont("a-original");
  ImageFont* second = manager.RequireFont("b-copy");
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetFontData(), first->GetFontData());
  EXPECT_EQ(second->StringWidth("ab "), 4 + 5 + 3);
  for (const char* tag : {"SMALL", "BOLD", "SHADOW", "X", "Y", "Z"}) EXPECT_TRUE(second->HasTag(tag)) << tag;
  EXPECT_FALSE(second->HasTag(""));
  EXPECT_FALSE(second->HasTag("SHADOW\tX"));
  EXPECT_FALSE(first->HasTag("BOLD"));
}

TEST(ResourceManager, ReferenceToAFontLaterInTheTableFails) {
  TestHost host;
  ResourceManager manager(&host);
  manager.AddFont(Font("a-copy", "!ref:z-original"));
  manager.AddFont(Font("z-original", "fonts/original.txt"));
  EXPECT_FALSE(manager.LoadGroup(""));
  EXPECT_EQ(manager.FailureText(), "Ref font not found: z-original");
}

}  // namespace
