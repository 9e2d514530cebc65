// The data set the build made, loaded as the game loads it: every image of the image table from
// KIVRA.DAT through the image file readers (palettized where the table says so), every font through
// its descriptor, and every sound of the sound table from the loose files through the sound
// manager's readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/dsound_manager.h"
#include "framework/fonts/font_data.h"
#include "framework/fonts/font_host.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/memory_image.h"
#include "framework/imagelib/image_readers.h"
#include "framework/pack/pack_file.h"
#include "platform/dsound/audio_device.h"
#include "support/manual_audio_device.h"
#include "tools/art/game_image_table.h"

namespace {

// Works in the build folder with KIVRA.DAT mounted, as the program does beside its data.
class BuiltDataSet : public ::testing::Test {
 protected:
  // The order matters: the old folder is saved before the change, and the pack is mounted after it
  // because its name is relative to the build folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(KIVRA_BUILD_DIR);
    ASSERT_TRUE(MountPackFile("KIVRA.DAT"));
  }
  // Runs even when the mount assertion in SetUp fails, so the working folder is restored for the
  // tests that follow in the same process.
  void TearDown() override {
    UnmountPackFile("KIVRA.DAT");
    std::filesystem::current_path(previous_);
  }

 private:
  // The folder the process was in before SetUp; the working folder is shared by the whole process.
  std::filesystem::path previous_;
};

// A font host whose error box fails the test.
class StrictFontHost : public Frost::ImageLibFontHost {
 public:
  StrictFontHost() : Frost::ImageLibFontHost(nullptr) {}
  // Adds a failure without stopping, so the message is recorded before the test reaches its own
  // IsLoaded assertion.
  void ShowFatalErrorBox(const std::string& text) override { ADD_FAILURE() << text; }
};

TEST_F(BuiltDataSet, EveryImageLoadsFromThePackWithItsCelsAndPalette) {
  for (const GameImageRow& row : kImageTable) {
    SCOPED_TRACE(row.name);
    // The caller owns the image that ReadImage returns, and the unique_ptr frees it at the end of
    // each row.
    std::unique_ptr<ImageLib::Image> file(ImageLib::ReadImage(row.name, true));
    ASSERT_NE(file, nullptr) << "not found in KIVRA.DAT";
    EXPECT_EQ(file->Width() % row.columns, 0);
    EXPECT_EQ(file->Height() % row.rows, 0);
    // The remainder checks alone would pass for an image of size zero, so the cel size is checked
    // as well.
    const int celWidth = file->Width() / row.columns, celHeight = file->Height() / row.rows;
    EXPECT_GT(celWidth, 0);
    EXPECT_GT(celHeight, 0);
    if (row.palette) {
      Frost::MemoryImage image(nullptr);
      image.SetBits(file->Pixels(), file->Width(), file->Height());
      // The conversion must succeed on the pixels as read from the pack, which shows that packing
      // and reading have kept them within 256 colours.
      EXPECT_TRUE(image.ConvertToPalette()) << "more than 256 colours";
      EXPECT_TRUE(image.IsPalettized());
    }
  }
}

TEST_F(BuiltDataSet, ThemeImagesOfEveryThemeMatchTheStartUpSizes) {
  // A missing image is reported here and gives 0 x 0, so the comparisons below can go on without a
  // null pointer.
  auto size = [](const std::string& name) {
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadImage(name, true));
    EXPECT_NE(image, nullptr) << name;
    return image == nullptr ? std::pair<int, int>{0, 0} : std::pair<int, int>{image->Width(), image->Height()};
  };
  const auto bg = size("images/bgnd/bg_01"), ch = size("images/chars/ch_01");
  const auto h0 = size("images/houses/h_0_1"), h1 = size("images/houses/h_1_1");
  for (int n = 1; n <= 9; ++n) {
    const std::string t = std::to_string(n);
    EXPECT_EQ(size("images/bgnd/bg_0" + t), bg) << t;
    EXPECT_EQ(size("images/bgnd/bg_0" + t + "_s"), bg) << t;
    EXPECT_EQ(size("images/bgnd/bg_0" + t + "_t"), bg) << t;
    EXPECT_EQ(size("images/chars/ch_0" + t), ch) << t;
    EXPECT_EQ(size("images/houses/h_0_" + t), h0) << t;
    EXPECT_EQ(size("images/houses/h_1_" + t), h1) << t;
  }
  // The sizes are pairs of width and height, so second is the height, shared by 98 character cels
  // and by 6 house cels.
  EXPECT_EQ(ch.second % 98, 0);
  EXPECT_EQ(h0.second % 6, 0);
}

TEST_F(BuiltDataSet, EveryFontLoadsWithAGlyphForEachCharacterTheGameDraws) {
  const char* const fonts[11] = {"fonts/BabyC28.txt", "fonts/BabyM16.txt", "fonts/BabyM28.txt", "fonts/Baby36MR.txt",
                                 "fonts/Baby36MP.txt", "fonts/Baby48MO.txt", "fonts/Baby36ya.txt", "fonts/Baby19b.txt",
                                 "fonts/Baby19y.txt", "fonts/VAGRBT14.txt", "fonts/BabyC17.txt"};
  // Declared outside the loop so that it outlives every font that holds its address.
  StrictFontHost host;
  for (const char* name : fonts) {
    SCOPED_TRACE(name);
    Frost::ImageFont font(&host, name);
    ASSERT_TRUE(font.GetFontData()->IsLoaded());
    const auto& layers = font.GetFontData()->GetLayers();
    ASSERT_GE(layers.size(), 2u) << "a shadow, outline or glow layer under the letters";
    for (const auto& layer : layers) {
      ASSERT_NE(layer->image, nullptr);
      // Printable ASCII covers the texts and every character a player name may hold.
      for (int c = ' '; c <= '~'; ++c) {
        // The character code is the index, from 32 to 126, which makes 95 glyphs in each layer.
        // The space is among them, so it too needs a rectangle that isn't empty.
        const Rect& r = layer->chars[c].imageRect;
        EXPECT_GT(r.width, 0) << "no glyph for '" << static_cast<char>(c) << "'";
        EXPECT_GT(r.height, 0) << "no glyph for '" << static_cast<char>(c) << "'";
      }
    }
    for (int c = ' '; c <= '~'; ++c) EXPECT_GT(font.CharWidth(static_cast<char>(c)), 0) << static_cast<char>(c);
    EXPECT_GT(font.GetAscent(), 0);
    // The longer text contains the shorter one, so it must measure wider.
    EXPECT_GT(font.StringWidth("Welcome to Kivra, Ann!"), font.StringWidth("Kivra"));
  }
}

TEST_F(BuiltDataSet, EverySoundOfTheSoundTableLoadsFromTheLooseFiles) {
  const struct {
    int id;
    const char* name;
  } sounds[21] = {{250, "waves/Radoverur"}, {0, "waves/Bonus"}, {1, "waves/Bonus1"}, {2, "waves/Bonus2"}, {3, "waves/Error"},
                  {4, "waves/EventUp"}, {5, "waves/MenuItem"}, {6, "waves/MenuLo"}, {7, "waves/MenuSmoothOpen"},
                  {8, "waves/MessageBad"}, {9, "waves/Metal_Glass_hit"}, {10, "waves/Piece_Click"},
                  {11, "waves/Piece_Click1"}, {12, "waves/Piece_Click2"}, {13, "waves/WarningTamsel"}, {14, "waves/Woo"},
                  {15, "waves/Amb17 oldtime3"}, {16, "waves/Amb18 oldtime4"}, {17, "waves/fire"}, {18, "waves/explosion"},
                  {19, "waves/wind"}};
  Frost::DSoundManager::Seams seams;
  // The manager gets a manual audio device and a clock that stands still at 1000, so the test
  // needs no sound hardware and doesn't depend on real time.
  seams.createDevice = [](dsound::DirectSound** out, std::string*) {
    return dsound::DirectSoundCreateOn(std::make_unique<dsound::ManualAudioDevice>(), out);
  };
  seams.tickCount = [] { return 1000u; };
  // Its address serves as a window handle that isn't null. Being declared before the manager, it
  // is destroyed after it.
  int window = 0;
  Frost::DSoundManager manager(reinterpret_cast<win::HWND>(&window), false, std::move(seams));
  ASSERT_TRUE(manager.HasSoundDevice());
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    // The names have no extension: the same call must find the WAV effects and the Ogg music loop.
    EXPECT_TRUE(manager.LoadSoundFile(s.id, s.name));
    // The size is in bytes, so more than 2000 means over 1000 samples of 16 bits. An odd size
    // would cut a sample in half.
    EXPECT_GT(manager.DataSize(s.id), 2000u);
    EXPECT_EQ(manager.DataSize(s.id) % 2, 0u);
  }
  // The music loop: about a minute of 16-bit samples.
  EXPECT_GT(manager.DataSize(250), 30u * 22050u * 2u);
}

}  // namespace
