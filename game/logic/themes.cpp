// Theme images of a level: ImageTable entries 10, 15, 20 (background), 30 (character strip), 40 and
// 41 (house strips) by ThemeIndex.
#include "game/logic/themes.h"

#include <cstdio>

#include "game/data/game_state.h"
#include "game/interface/presentation_hooks.h"

// Swaps a level's landscape pictures into fixed ImageTable entries, as chosen by the ThemeTable
// row at Game.ThemeIndex. Each loader fetches its row through CurrentTheme, which may correct the
// shared index, then replaces its own entries; LoadThemeImages runs the three in turn. The row's
// place in the table selects the theme, not the number in the image name: index 0 gives bg_04 and
// index 4 gives bg_08.
const ThemeRow ThemeTable[kThemeCount] = {
    {"images/bgnd/bg_04", "images/chars/ch_04", {"images/houses/h_0_4", "images/houses/h_1_4"}, 0},
    {"images/bgnd/bg_01", "images/chars/ch_01", {"images/houses/h_0_1", "images/houses/h_1_1"}, 0},
    {"images/bgnd/bg_03", "images/chars/ch_03", {"images/houses/h_0_3", "images/houses/h_1_3"}, 0},
    {"images/bgnd/bg_06", "images/chars/ch_06", {"images/houses/h_0_6", "images/houses/h_1_6"}, 0},
    {"images/bgnd/bg_08", "images/chars/ch_08", {"images/houses/h_0_8", "images/houses/h_1_8"}, 3},
    {"images/bgnd/bg_07", "images/chars/ch_07", {"images/houses/h_0_7", "images/houses/h_1_7"}, 0},
    {"images/bgnd/bg_09", "images/chars/ch_09", {"images/houses/h_0_9", "images/houses/h_1_9"}, -16},
    {"images/bgnd/bg_02", "images/chars/ch_02", {"images/houses/h_0_2", "images/houses/h_1_2"}, 0},
    {"images/bgnd/bg_05", "images/chars/ch_05", {"images/houses/h_0_5", "images/houses/h_1_5"}, 0},
};

namespace {

constexpr int kBackgroundImage = 10, kBackgroundSImage = 15, kBackgroundTImage = 20;
constexpr int kCharacterImage = 30;
constexpr int kHouseImages[2] = {40, 41};

// The corrected index is written back to the game state, so an index of 9 or -1 becomes 0 for
// later readers too, not just for this lookup.
const ThemeRow& CurrentTheme() {
  if (Game.ThemeIndex >= kThemeCount || Game.ThemeIndex < 0) Game.ThemeIndex = 0;
  return ThemeTable[Game.ThemeIndex];
}

}  // namespace

int LoadThemeBackground() {
  const ThemeRow& theme = CurrentTheme();
  char name[96];
  bool ok = AppReplaceTableImage(kBackgroundImage, theme.background, 0, 0);
  std::snprintf(name, sizeof(name), "%s_s", theme.background);
  // The call stands to the left of && so that this image is still requested when an earlier one
  // failed; theme 0 asks for bg_04, bg_04_s and bg_04_t.
  ok = AppReplaceTableImage(kBackgroundSImage, name, 0, 0) && ok;
  std::snprintf(name, sizeof(name), "%s_t", theme.background);
  ok = AppReplaceTableImage(kBackgroundTImage, name, 0, 0) && ok;
  return ok ? 1 : 0;
}

int LoadThemeCharacter() {
  const ThemeRow& theme = CurrentTheme();
  // The strip takes the cel layout of its table row: 98 by 1.
  if (!AppReplaceTableImage(kCharacterImage, theme.character, 98, 1)) return 0;
  // Reached only once the strip has loaded, so a failed load leaves the entry's offset alone.
  AppSetImageDrawOffsetY(kCharacterImage, theme.characterOffsetY);
  return 1;
}

int LoadThemeHouses() {
  const ThemeRow& theme = CurrentTheme();
  bool ok = true;
  for (int i = 0; i < 2; ++i) ok = AppReplaceTableImage(kHouseImages[i], theme.houses[i], 6, 1) && ok;
  return ok ? 1 : 0;
}

int LoadThemeImages() {
  const int background = LoadThemeBackground();
  const int character = LoadThemeCharacter();
  const int houses = LoadThemeHouses();
  return background & character & houses;
}
