// The text menu pages (main menu, pause menu, the level map's START, the in-game MENU): layout of
// their letters, the falling and wobbling animation, hover and press state, and their input.
#pragma once

#include <cstdint>

constexpr int kMenuItemCount = 16;
constexpr int kMenuLetterCount = 64;
constexpr int kMenuLayers = 3;  // 0 normal, 1 pressed, 2 hovered

struct MenuLetter {
  char character[4];              // the letter, then zeros: reads as a one-character string
  float x[kMenuLayers], y[kMenuLayers];
  float xOffset[kMenuLayers];     // always 0
  float yOffset[kMenuLayers];     // the animation
  int32_t falling;
  float phase;                    // rad
  float amplitude;                // pixels
  float timer;                    // s since the last decay step
};
static_assert(sizeof(MenuLetter) == 68);

struct MenuHitBox {
  int32_t left, top, right, bottom;
};

struct MenuItem {
  char text[64];
  int32_t command;
  int32_t xOffset, yOffset;
  MenuLetter letters[kMenuLetterCount];
  MenuHitBox hitBox[kMenuLayers];
};

struct MenuDefinition {
  int32_t fonts[kMenuLayers];
  int32_t itemCount;              // items in use, set from `count`
  int32_t count;
  int32_t firstSelectable;
  int32_t escapeCommand;          // -1 none
  int32_t centreX;
  int32_t firstY;                 // baseline of item 0
  int32_t letterSpacing[kMenuLayers];
  int32_t lineSpacing;
  int32_t hitTop;                 // extra hit height above the baseline
  MenuItem items[kMenuItemCount];
  int32_t pressedOrigin;
  int32_t pressed;                // -1 none
  int32_t hover;                  // -1 none
  int32_t layoutDone;
  int32_t animating;              // letters still falling
  float animationPhase;           // rad
};

extern MenuDefinition MainMenuPage;
extern MenuDefinition PauseMenuPage;
extern MenuDefinition LevelMapPage;
extern MenuDefinition InGameMenuPage;

// The page shown; null for none.
extern MenuDefinition* CurrentMenuPage;

// Restores the four pages to their built-in contents (not laid out), no current page, and forgets
// the last hover-sound tick.
void ResetMenuPages();

void MenuLayout(MenuDefinition* page);
// Lays the current page out if needed and starts (nonzero) or clears (0) the falling letters.
void MenuStartAnimation(int falling);
void MenuUpdateAnimation(float dt);
// What the menu pass does before it draws: layout, and the hover under the pointer when no dialog
// has the focus and the game is not over.
void MenuPrepareDraw();

// Input on the current page; nonzero when consumed.
int MenuMouseDown(int x, int y);
int MenuMouseUp(int x, int y);
int MenuMouseMove(int x, int y);  // always 0
int MenuHandleKey(int key);

int MenuHitTest(MenuDefinition* page, int x, int y);
void MenuUpdateHover(int x, int y);
void MenuHighlightItem(MenuDefinition* page);
void MenuPlayHoverSound();
// The layer an item is drawn in: 1 pressed and hovered, 2 hovered while nothing is pressed, else 0.
int MenuItemLayer(const MenuDefinition* page, int item);
