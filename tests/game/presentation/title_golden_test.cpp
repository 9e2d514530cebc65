// The title screen with its loading bar done, drawn from the real data set (KIVRA.DAT of the build)
// at a fixed clock, compared pixel for pixel with the image kept in golden/. After a deliberate
// change of the drawing or the art, KIVRA_REWRITE_GOLDEN=1 writes the image anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/app/app_test_support.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "game/data/game_state.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "platform/win/clock.h"
#include "support/fake_app_hooks.h"
#include "support/golden_image.h"
#include "support/temp_dir.h"

namespace {

TEST(TitleGoldenTest, TitleWithTheLoadingBarDoneMatchesTheKeptImage) {
  TempWorkDir dir;
  ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
  win::UseManualClock(true);
  win::SetManualClockMs(100000);  // the pulse over the finished bar at a fixed phase
  {
    Frost::GameApp app;
    FakeDisplay display(&app);
    app.display = &display;
    app.splashImage = app.LoadImageFile("images/title");
    app.loadingBarImage = app.LoadImageFile("images/loading");
    ASSERT_NE(app.splashImage, nullptr);
    ASSERT_NE(app.loadingBarImage, nullptr);
    app.loadingBarImage->SetCelRows(4);
    app.loadingBarImage->SetCelColumns(1);
    app.loadingDoneFlag = 1;
    Game.GameScreen = kScreenTitle;

    Frost::MemoryImage screen(nullptr);
    screen.Create(800, 600);
    uint32_t* bits = screen.GetBits();
    for (int i = 0; i < 800 * 600; ++i) bits[i] = 0xFF000000u;
    Frost::Graphics g(&screen);
    DrawTitleScreen(&g, &app);
    EXPECT_EQ(CompareWithGolden(screen.GetBits(), 800, 600, KIVRA_GOLDEN_DIR "/title.png"), "");
    app.DeleteSplashAndLoadingBar();
    app.display = nullptr;
  }
  win::UseManualClock(false);
  ResetPresentationHooks();
  UnmountPackFile(KIVRA_DATA_ARCHIVE);
}

}  // namespace
