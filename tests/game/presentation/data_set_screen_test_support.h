// Fixture of the tests that draw screens from the real data set (KIVRA.DAT of the build): a folder of
// its own to work in, the archive mounted, the game's application object with its images and fonts
// loaded, and an 800 by 600 memory image to draw into. The dialogs and menu pages are reset after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"
#include "support/golden_image.h"
#include "support/playing_screen.h"
#include "support/temp_dir.h"

class DataSetScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempWorkDir>();
    std::filesystem::create_directory("data");
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
    scene_ = std::make_unique<PlayingScreen>();
    std::string error;
    ASSERT_TRUE(scene_->Load(&error)) << error;
    screen_.Create(800, 600);
  }
  // Quest level `level` stepped `frames` frames past its intro, over a black screen, with no
  // flying text (the level's caption would cross the pages) and nothing under the pointer: as
  // the golden images of the pages and dialogs were drawn.
  void StartQuestLevelOnBlack(int level, int frames) {
    std::string error;
    ASSERT_TRUE(scene_->StartQuestLevel(level, frames, &error)) << error;
    ClearScreen();
    ClearFlyingTexts();
    PointerAway();
  }
  void ClearScreen() {
    uint32_t* bits = screen_.GetBits();
    for (int i = 0; i < 800 * 600; ++i) bits[i] = 0xFF000000u;
    screen_.OnBitsChanged();
  }
  static void PointerAway() {
    Game.PointerX = -100;
    Game.PointerY = -100;
  }
  void TearDown() override {
    ResetDialogs();
    ResetMenuPages();
    scene_.reset();
    UnmountPackFile(KIVRA_DATA_ARCHIVE);
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    dir_.reset();
  }

  std::unique_ptr<TempWorkDir> dir_;
  std::unique_ptr<PlayingScreen> scene_;
  Frost::MemoryImage screen_{nullptr};
};

// The options dialog's music and sound sliders and its full-screen box, as the dialog shows them.
inline void SetOptionsValues(int music, int sound, int fullScreen) {
  DialogSetValue(&OptionsDialog, 2010, music);
  DialogSetValue(&OptionsDialog, 2011, sound);
  DialogSetValue(&OptionsDialog, 2020, fullScreen);
}
// The options dialog's OK button under the pointer.
inline void HoverOptionsOk() {
  for (int i = 0; i < kDialogControlCount; ++i) {
    if (OptionsDialog.controls[i].kind == kControlBigButton && OptionsDialog.controls[i].command == 2000) {
      OptionsDialog.hoverControl = i;
    }
  }
}

// The real playing screen of a Quest level, the golden images' level, over a black screen.
class QuestLevelScreenTest : public DataSetScreenTest {
 protected:
  static constexpr int kLevel = 3;
  static constexpr int kFramesInPlay = 25;

  void SetUp() override {
    DataSetScreenTest::SetUp();
    if (HasFatalFailure()) return;
    StartQuestLevelOnBlack(kLevel, kFramesInPlay);
  }
  std::string Compare(const char* name) {
    return CompareWithGolden(screen_.GetBits(), 800, 600, std::string(KIVRA_GOLDEN_DIR "/") + name);
  }
};
