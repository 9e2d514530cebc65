// The landscape theme of a level: background, character strip and house strips by ThemeIndex.
#pragma once

#include <cstdint>

constexpr int kThemeCount = 9;

struct ThemeRow {
  const char* background;   // image name without extension; "_s" and "_t" name its two companions
  const char* character;    // character strip
  const char* houses[2];    // two house strips
  int32_t characterOffsetY; // draw offset y of the character strip
};

extern const ThemeRow ThemeTable[kThemeCount];

// Each wraps ThemeIndex to 0 when it is 9 or more and replaces its ImageTable entries; 1 when every
// image it replaces loaded.
int LoadThemeBackground();
int LoadThemeCharacter();
int LoadThemeHouses();
// The AND of the three (all three always run).
int LoadThemeImages();
