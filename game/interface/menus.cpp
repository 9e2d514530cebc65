// The four text menu pages: layout, letter animation, hover and press, and their input.
#include "game/interface/menus.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/command_road.h"
#include "game/interface/dialogs.h"
#include "game/interface/effects.h"
#include "game/interface/game_services.h"
#include "game/interface/presentation_hooks.h"

// Builds four static menu pages, turns each item's text into letter positions and hit boxes, and
// runs pointer input and letter motion on the page CurrentMenuPage points to. Layout has to come
// before the rest: MenuStartAnimation and MenuPrepareDraw run it when layoutDone is 0, and hit
// testing and highlighting read the boxes it wrote. MenuUpdateAnimation then moves the letters at
// each step, and a press and release on the same item ends in a command to the main window.
MenuDefinition MainMenuPage;
MenuDefinition PauseMenuPage;
MenuDefinition LevelMapPage;
MenuDefinition InGameMenuPage;
MenuDefinition* CurrentMenuPage = nullptr;

namespace {

constexpr int kSoundMenuPress = 5;
constexpr int kSoundMenuHover = 6;
constexpr float kLandingPhase = 1.5708f;  // a quarter turn: the letter is on its place

// Tick of the last hover sound (ms).
int32_t LastHoverSoundTick = 0;

struct ItemSpec {
  const char* text;
  int command;
  int yOffset;
};

void BuildPage(MenuDefinition& page, const ItemSpec* items, int count, int centreX, int firstY, int lineSpacing,
               int hitTop, int escape) {
  // Also clears layoutDone, so a rebuilt page is laid out again before it is animated or drawn.
  std::memset(&page, 0, sizeof(page));
  page.fonts[0] = 3;
  page.fonts[1] = 4;
  page.fonts[2] = 5;
  page.count = count;
  page.firstSelectable = 0;
  page.escapeCommand = escape;
  page.centreX = centreX;
  page.firstY = firstY;
  // Only the hovered layer is tightened, by 6 pixels per letter; the other two keep the 0 from the
  // memset.
  page.letterSpacing[2] = -6;
  page.lineSpacing = lineSpacing;
  page.hitTop = hitTop;
  for (int i = 0; i < count && i < kMenuItemCount; ++i) {
    std::snprintf(page.items[i].text, sizeof(page.items[i].text), "%s", items[i].text);
    page.items[i].command = items[i].command;
    page.items[i].yOffset = items[i].yOffset;
  }
  page.pressedOrigin = -1;
  page.pressed = -1;
  page.hover = -1;
}

void BuildPages() {
  static const ItemSpec kMain[] = {{"START QUEST", 1002, -40}, {"START ARCADE", 1003, -40}, {"OPTIONS", 1004, 0},
                                   {"SCORES", 1005, 0},        {"HELP", 1006, 0},          {"QUIT", 1008, 0}};
  static const ItemSpec kPause[] = {
      {"CONTINUE", 1100, 0}, {"HELP", 1006, 0}, {"OPTIONS", 1101, 0}, {"MAIN MENU", 1102, 0}};
  static const ItemSpec kMap[] = {{"START", 1020, 0}};
  static const ItemSpec kInGame[] = {{"MENU", 1200, 0}};
  BuildPage(MainMenuPage, kMain, 6, 400, 240, 55, 30, -1);
  BuildPage(PauseMenuPage, kPause, 4, 400, 200, 60, 40, 1100);
  BuildPage(LevelMapPage, kMap, 1, 660, 580, 60, 30, -1);
  BuildPage(InGameMenuPage, kInGame, 1, 110, 580, 60, 30, -1);
}

// Initialising this constant runs BuildPages at start-up, so the pages have their contents before
// ResetMenuPages is ever called.
const bool kPagesBuilt = (BuildPages(), true);

// Keeps loops inside the items array whatever itemCount holds.
int ItemLimit(const MenuDefinition* page) {
  int count = page->itemCount;
  if (count < 0) return 0;
  return count > kMenuItemCount ? kMenuItemCount : count;
}

int LetterCount(const MenuItem& item) { return static_cast<int>(strnlen(item.text, kMenuLetterCount - 1)); }

bool Selectable(const MenuDefinition* page, int item) { return item >= 0 && item >= page->firstSelectable; }

// The offset is the cosine of the phase times the amplitude: amplitude -300 at phase 0 puts the
// letter 300 pixels above its place, and a quarter turn puts it on it. All layers share the
// offset, so a letter does not jump when its item changes layer.
void SetLetterOffsets(MenuLetter& letter, float g) {
  float offset = std::cos(g) * letter.amplitude;
  for (float& y : letter.yOffset) y = offset;
}

}  // namespace

void ResetMenuPages() {
  (void)kPagesBuilt;
  BuildPages();
  CurrentMenuPage = nullptr;
  LastHoverSoundTick = 0;
}

void MenuLayout(MenuDefinition* page) {
  if (page == nullptr) return;
  // ItemLimit reads itemCount, so this copy must come first.
  page->itemCount = page->count;
  int limit = ItemLimit(page);
  for (int i = 0; i < limit; ++i) {
    MenuItem& item = page->items[i];
    if (item.text[0] == '\0') continue;
    int y = page->firstY + i * page->lineSpacing;
    int length = LetterCount(item);
    // This also drops any fall or swing in progress.
    std::memset(item.letters, 0, sizeof(item.letters));
    for (int layer = 0; layer < kMenuLayers; ++layer) {
      int font = page->fonts[layer];
      int spacing = page->letterSpacing[layer];
      // Spacing counts only between letters: five letters at -6 take 24 pixels off the width.
      int width = StringWidth(font, item.text) + (length - 1) * spacing;
      int x = page->centreX + item.xOffset - width / 2;
      // For the first main menu item (y 240, yOffset -40, hitTop 30) the box runs from 163 to 208.
      // MenuHitTest reads only layer 0, so the target keeps its size when hovering changes the
      // font.
      item.hitBox[layer] = {x - 15, y + item.yOffset - 7 - page->hitTop, x + width + 5, y + item.yOffset + 8};
      for (int k = 0; k < length; ++k) {
        MenuLetter& letter = item.letters[k];
        letter.character[0] = item.text[k];
        letter.x[layer] = static_cast<float>(x);
        letter.y[layer] = static_cast<float>(y + item.yOffset);
        x += StringWidth(font, letter.character) + spacing;
      }
    }
  }
  page->pressed = -1;
  page->hover = -1;
  page->layoutDone = 1;
}

void MenuStartAnimation(int falling) {
  AppResetUpdateClock(false);
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr) return;
  if (!page->layoutDone) MenuLayout(page);
  page->animating = falling != 0;
  page->itemCount = page->count;
  page->animationPhase = 0.0f;
  int limit = ItemLimit(page);
  for (int i = 0; i < limit; ++i) {
    MenuItem& item = page->items[i];
    int length = LetterCount(item);
    for (int k = 0; k < length; ++k) {
      MenuLetter& letter = item.letters[k];
      if (falling) {
        letter.falling = 1;
        // Brings every letter to about y -100, whatever its line: a letter at 200 gets amplitude
        // -300. The small random phase below makes the letters land at slightly different times.
        letter.amplitude = -letter.y[0] - 100.0f;
        letter.phase = RandomSigned(0.3142f);
      } else {
        letter.falling = 0;
        letter.amplitude = 0.0f;
        letter.phase = 0.0f;
      }
      letter.timer = 0.0f;
      // Applied at once, so a draw before the first update already shows the starting positions.
      SetLetterOffsets(letter, page->animationPhase + letter.phase);
    }
  }
}

void MenuUpdateAnimation(float dt) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr) return;
  // The phase runs at 10 radians per second, so a letter with phase 0 lands after about 0.16 s.
  page->animationPhase += dt * 10.0f;
  bool anyFalling = false, anySwinging = false;
  int limit = ItemLimit(page);
  for (int i = 0; i < limit; ++i) {
    MenuItem& item = page->items[i];
    int length = LetterCount(item);
    for (int k = 0; k < length; ++k) {
      MenuLetter& letter = item.letters[k];
      float g = page->animationPhase + letter.phase;
      if (letter.falling && g >= kLandingPhase) letter.falling = 0;
      if (!letter.falling) {
        letter.timer += dt;
        // Damping starts only after landing, with at most one step per call however long dt is. An
        // amplitude of -300 goes to -264, then about -232, and is under one pixel after 45 steps.
        if (letter.timer > 0.02f) {
          letter.timer = 0.0f;
          letter.amplitude *= 0.88f;
        }
      }
      SetLetterOffsets(letter, g);
      anyFalling = anyFalling || letter.falling;
      anySwinging = anySwinging || std::fabs(letter.amplitude) > 1.0f;
    }
  }
  // Mouse presses and releases are refused until this flag clears, even though the letters may
  // still be swinging.
  if (page->animating && !anyFalling) page->animating = 0;
  // With every amplitude within one pixel the letters are put to rest. Their offsets were already
  // written above, so they reach exactly 0 at the next update.
  if (!anySwinging) {
    for (int i = 0; i < limit; ++i) {
      MenuItem& item = page->items[i];
      int length = LetterCount(item);
      for (int k = 0; k < length; ++k) {
        MenuLetter& letter = item.letters[k];
        letter.falling = 0;
        letter.phase = 0.0f;
        letter.amplitude = 0.0f;
        letter.timer = 0.0f;
      }
    }
  }
}

void MenuPrepareDraw() {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr) return;
  if (!page->layoutDone) MenuLayout(page);
  // Hover is refreshed here as well as on mouse moves, so it is right when the page changes under
  // a pointer that stays still.
  if (FocusedDialog == nullptr && Game.GameOverTime == 0) MenuUpdateHover(Game.PointerX, Game.PointerY);
}

int MenuHitTest(MenuDefinition* page, int x, int y) {
  if (page == nullptr) return -1;
  int limit = ItemLimit(page);
  for (int i = 0; i < limit; ++i) {
    const MenuHitBox& box = page->items[i].hitBox[0];
    // Edges are inclusive, and the lower index wins where boxes overlap.
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return i;
  }
  return -1;
}

int MenuMouseDown(int x, int y) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr || page->animating) return 0;
  int item = MenuHitTest(page, x, y);
  if (!Selectable(page, item)) return 0;
  page->pressedOrigin = item;
  page->pressed = item;
  // An item that is already hovered was highlighted when the pointer reached it, so pressing it
  // adds no burst or sound.
  if (item != page->hover) {
    page->hover = item;
    MenuHighlightItem(page);
    PlayGameSound(kSoundMenuPress);
  }
  return 1;
}

int MenuMouseUp(int x, int y) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr || page->animating) return 0;
  int item = MenuHitTest(page, x, y);
  int origin = page->pressedOrigin;
  // The release must be on the item that was pressed. pressedOrigin keeps its value after a
  // release, so `pressed`, which goes back to -1, is what rules out a release without a press. A
  // release elsewhere cancels the press but is still consumed.
  if (Selectable(page, item) && item == page->pressed && origin >= 0 && origin < kMenuItemCount) {
    page->pressed = -1;
    // The handler may change the current page before this returns; this page stays as it is.
    SendCommandToMainWindow(page->items[origin].command);
    PlayGameSound(kSoundMenuPress);
  } else {
    page->pressed = -1;
  }
  return 1;
}

int MenuMouseMove(int x, int y) {
  MenuUpdateHover(x, y);
  return 0;
}

// Escape (27) works while letters are still falling, unlike the mouse.
int MenuHandleKey(int key) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr || key != 27 || page->escapeCommand == -1) return 0;
  SendCommandToMainWindow(page->escapeCommand);
  return 1;
}

void MenuUpdateHover(int x, int y) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr) return;
  int item = MenuHitTest(page, x, y);
  if (!Selectable(page, item)) {
    // Leaving an item forgets it, so coming back highlights it and asks for the sound again.
    page->hover = -1;
  } else if (item != page->hover) {
    page->hover = item;
    MenuHighlightItem(page);
    MenuPlayHoverSound();
  }
}

// Needs `hover` set beforehand. The 10 pixels add to any swing still running, and the burst of 15
// sprites is centred on the item's hit box, in the look CurrentBurst holds.
void MenuHighlightItem(MenuDefinition* page) {
  if (page == nullptr || page->hover < 0 || page->hover >= kMenuItemCount) return;
  MenuItem& item = page->items[page->hover];
  int length = LetterCount(item);
  for (int k = 0; k < length; ++k) item.letters[k].amplitude += 10.0f;
  const MenuHitBox& box = item.hitBox[0];
  float halfWidth = static_cast<float>(box.right - box.left) * 0.5f;
  float halfHeight = static_cast<float>(box.bottom - box.top) * 0.5f;
  SpawnParticleBurst(static_cast<float>(box.left) + halfWidth, static_cast<float>(box.top) + halfHeight, halfWidth,
                     halfHeight, 0.0f, 1.0f, 15);
}

void MenuPlayHoverSound() {
  // The sum below is done in 64 bits so that a tick near the int32 maximum cannot overflow.
  int32_t now = Game.ClockNowMsRounded;
  // Silent within 10 ms of the last hover sound; a clock that went back plays again.
  if (now <= LastHoverSoundTick || static_cast<int64_t>(now) > static_cast<int64_t>(LastHoverSoundTick) + 10) {
    PlayGameSound(kSoundMenuHover);
    LastHoverSoundTick = now;
  }
}

// While one item is held and the pointer is over another, both are drawn in layer 0.
int MenuItemLayer(const MenuDefinition* page, int item) {
  if (page == nullptr) return 0;
  if (page->pressed == item && page->hover == item) return 1;
  if (page->hover == item && page->pressed == -1) return 2;
  return 0;
}
