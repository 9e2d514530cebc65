// The game's input handlers: dialogs and the name field first, then the menu page, then the
// level map, the HUD stock icons and the playfield.
#include "game/logic/input_handlers.h"

#include <cmath>
#include <cstdint>

#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/command_road.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/name_field.h"
#include "game/interface/player_dialogs.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/interface/tips.h"
#include "game/logic/bonuses.h"
#include "game/logic/decorations.h"
#include "game/logic/game_flow.h"
#include "game/logic/houses.h"
#include "game/logic/level_map.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"

namespace {

// Routes mouse and key events to whichever part of the game is in front. Presses are offered first
// to the splash, title and intro screens, then to the win screen and the level map; what is left
// goes through the name field, dialogs and menu page before it can reach the stock icons or the
// ice. A press that nothing takes disarms the axe and drops the piece selection. Soft drop starts
// with a press on a plane and ends with the next press, release or key press, while mouse motion
// keeps the hover state of the stock icons.
constexpr int kKeyEscape = 27;
constexpr int kKeyPause = 19;
constexpr int kStartCommand = 1020;

constexpr int kStockIconCount = 3;
constexpr int kIconX = 760;
// The order is shared with the stocks array in PressStockIcon, Game.StockHover and the oscillator
// numbers, so they have to change together.
constexpr int kIconY[kStockIconCount] = {560, 480, 400};  // ICE-AXE, FIRE LINE, BOMB
constexpr int kIconHalf = 33;                            // icons are squares of 66 pixels
constexpr int kHousePointX[kHouseCount] = {525, 400, 275};
constexpr int kHousePointY = 525;

// The stock icon under (x, y), -1 for none.
int StockIconAt(int x, int y) {
  for (int i = 0; i < kStockIconCount; ++i) {
    // Half-open on both axes: icon 0 takes x 727 to 792 and y 527 to 592.
    if (x >= kIconX - kIconHalf && x < kIconX + kIconHalf && y >= kIconY[i] - kIconHalf && y < kIconY[i] + kIconHalf) {
      return i;
    }
  }
  return -1;
}

void ClearSoftDrop() {
  Game.SoftDropHeld = 0;
  for (Plane& plane : Game.Planes) plane.softDrop = 0;
}

void WobbleStockIcon(int icon) {
  SpawnStockSparkles(icon);
  StartOscillator(icon, 8.0f, 0.0f, 10.0f);
}

// Splash, title and intro take any press or key. True when the event ends there.
bool HandleOpeningScreens() {
  switch (Game.GameScreen) {
    case kScreenSplash0:
    case kScreenSplash1:
    case kScreenSplash2:
      AdvanceSplash();
      return true;
    case kScreenTitle:
      // Before loading is done the press does nothing: the loading thread still owns the tables.
      if (AppLoadingDone()) LeaveTitle();
      return true;
    case kScreenIntro:
      LeaveIntro();
      return true;
    default:
      return false;
  }
}

void PressLevelMap(int x, int y) {
  if (MenuMouseDown(x, y)) return;
  const int point = FindLevelMapPoint(x, y);
  if (point < 0) return;
  const int reached = Profile.highestLevel[WrapPlayerIndex(Profile.currentPlayer)];
  // Point 0 is open even to a profile that has reached nothing. With reached at 3, points 0 to 2
  // can be chosen and point 3 only plays the refusal sound.
  if (point != 0 && point >= reached) {
    PlayGameSound(8, 0, 1);
    return;
  }
  const SpriteAnimation flash = OneShotAnimation(0.4f);
  SpawnSprite(&flash, 108, static_cast<float>(LevelMapPoints[point].x), static_cast<float>(LevelMapPoints[point].y),
              0.0f, 0.0f, 255, 255, 128, 1, 0.0f);
  // Compared before MapPoint is overwritten: the first press selects a point, and a second press
  // on the same point starts it.
  const bool again = Game.MapPoint == point;
  Game.MapPoint = point;
  PlayGameSound(5, 0, 1);
  if (again) SendCommandToMainWindow(kStartCommand);
}

// A press taken by the focused dialog: the player rows of SELECT PLAYER and the tips of LEVEL RESULTS.
void PressTakenByDialog(const DialogDefinition* dialog, int result, int x, int y) {
  if (dialog == &SelectPlayerDialog) {
    if (x < 250 || x > 549) return;
    for (int row = 0; row < kPlayerCount; ++row) {
      // Rows are 30 pixels apart but 27 tall: row 0 takes y 200 to 226 and row 1 takes 230 to 256,
      // so a press at 228 selects nobody.
      if (y < 200 + 30 * row || y > 226 + 30 * row) continue;
      Profile.currentPlayer = row;
      char name[kNameSize] = {};
      for (int i = 0; i < 20 && Profile.playerNames[row][i] != '\0'; ++i) name[i] = Profile.playerNames[row][i];
      CopyName(PlayerNameBuffer, name);
      ShowSelectPlayerDialog();
      // A row without a usable name asks for one at once, on top of the player list just shown.
      if (CountNameLetters(PlayerNameBuffer) == 0) ShowPlayerNameDialog(0);
      return;
    }
  } else if (dialog == &LevelResultsDialog && result == 1) {
    ShowNextTip();
  }
}

// The selection is dropped even when the stock is empty. The axe only switches its mode here and
// leaves its stock alone, while the other two icons spend one item immediately.
void PressStockIcon(int icon, int x, int y) {
  Game.SelectedKey = kNoPiece;
  Game.SecondKey = kNoPiece;
  int32_t* const stocks[kStockIconCount] = {&Game.StockAxes, &Game.StockFireLines, &Game.StockBombs};
  if (*stocks[icon] <= 0) {
    PlayGameSound(3, 0, 1);
    return;
  }
  if (icon == 0) {
    // While AxeClickTime is running the mode stays as it is, though the sound and the use count
    // still follow.
    if (!(Game.AxeClickTime > 0.0f)) {
      Game.AxeMode = Game.AxeMode ? 0 : 1;
      WobbleStockIcon(0);
    }
    PlayGameSound(14, 0, 1);
    Profile.stockUses += 1;
    return;
  }
  *stocks[icon] -= 1;
  WobbleStockIcon(icon);
  if (Game.BonusClickResetCombo) {
    SpawnMultiplierBurst();
    Game.Combo = Game.StartOneColoredNumber;
  }
  // Icon 1 activates bonus kind 33 and icon 2 kind 34. One item serves every active plane whose
  // finishedTimer is 0: with two such planes the bonus runs twice for a single item.
  const int kind = icon == 1 ? 33 : 34;
  for (int i = 0; i < kMaxPlanes; ++i) {
    const Plane& plane = Game.Planes[i];
    if (plane.active && plane.finishedTimer == 0) ActivateBonus(i, kind, static_cast<float>(x), static_cast<float>(y));
  }
  PlayGameSound(14, 0, 1);
}

// A press on the ice selects or matches a piece; a press on a plane's column above or between the
// ice starts its soft drop. True when a plane took the press.
bool PressPlayfield(int x, int y) {
  const float cellWidth = Game.PieceSizeX * Game.ScreenScaleKX;
  const float cellHeight = Game.PieceSizeY * Game.ScreenScaleKY;
  for (int i = 0; i < kMaxPlanes; ++i) {
    Plane& plane = Game.Planes[i];
    if (!plane.active || x < plane.left || x > plane.right) continue;
    if (!(cellWidth > 0.0f) || !PlaneDimensionsValid(plane)) continue;
    // Rounded by adding 0.5 and truncating toward zero: the span's left margin belongs to column 0.
    const float columnF = std::trunc((static_cast<float>(x) - plane.originX) / cellWidth + 0.5f);
    // originX is the centre of column 0: with originX 100 and cells 40 wide, x 85 gives 0.125 and
    // column 0, x 130 gives 1.25 and column 1. The range is tested as a float, before the
    // conversion to an index.
    if (!(columnF >= 0.0f && columnF < static_cast<float>(plane.width))) continue;
    const int column = static_cast<int>(columnF);
    int row = -1;
    for (int r = 0; r < plane.height; ++r) {
      if (plane.cells[r][column].kind == kCellEmpty) continue;
      // Uses the row's own fallOffset, so a row still falling is hit where it currently is, not at
      // its resting place.
      const float centre = (static_cast<float>(r) + plane.scroll + plane.rows[r].fallOffset) * cellHeight + plane.originY;
      if (std::fabs(centre - static_cast<float>(y)) < Game.PieceSizeY / 2.0f) {
        row = r;
        break;
      }
    }
    if (row >= 0) {
      ClickPlaneCell(plane, i, column, row);
      return true;
    }
    plane.softDrop = 1;
    Game.SoftDropHeld = 0;
    return true;
  }
  return false;
}

void PressGame(int x, int y) {
  if (IsNameEntryActive() && NameEntryMouseDown(x, y)) return;
  ClearSoftDrop();
  for (int32_t& hover : Game.StockHover) hover = 0;

  // Taken before DialogMouseDown so that PressTakenByDialog judges the dialog that had the focus
  // when the press came, even if handling the press moves the focus.
  const DialogDefinition* focused = FocusedDialog;
  if (const int result = DialogMouseDown(x, y)) {
    PressTakenByDialog(focused, result, x, y);
    return;
  }
  // The pause page swallows presses that miss its buttons too, which keeps the ice behind it out
  // of reach.
  if (MenuMouseDown(x, y) || CurrentMenuPage == &PauseMenuPage) return;

  if (CurrentMenuPage == &MainMenuPage && x >= 300 && x <= 499 && y >= 32 && y <= 59) {
    ShowSelectPlayerDialog();
    return;
  }
  // The HUD and the ice exist only while playing; on the menu the last game's planes are not there.
  if (Game.GameScreen != kScreenPlaying) return;
  const int icon = StockIconAt(x, y);
  if (icon >= 0) {
    PressStockIcon(icon, x, y);
    return;
  }
  // The top 25 pixels never reach the ice. With the axe armed and AxeClickTime still running, the
  // press also skips the ice and falls through to disarm the axe.
  if (y >= 25 && (!Game.AxeMode || !(Game.AxeClickTime > 0.0f)) && PressPlayfield(x, y)) return;
  DisarmAxe();
  Game.SelectedKey = kNoPiece;
  Game.SecondKey = kNoPiece;
}

// Leaving pause goes to the in-game page whatever page was current before. Pausing disarms the
// axe, so it is not still armed on return.
void TogglePause() {
  if (CurrentMenuPage == &PauseMenuPage) {
    CurrentMenuPage = &InGameMenuPage;
    MenuStartAnimation(0);
  } else {
    CurrentMenuPage = &PauseMenuPage;
    MenuStartAnimation(1);
    DisarmAxe();
    PlayGameSound(7, 0, 1);
  }
}

}  // namespace

int HandleLeftPress(int x, int y) {
  if (HandleOpeningScreens()) return 0;
  if (Game.WinScreenTime >= 1) {
    EndGameFromWinScreen();
    return 0;
  }
  if (Game.GameScreen == kScreenLevelMap) {
    PressLevelMap(x, y);
    return 0;
  }
  PressGame(x, y);
  return 0;
}

int HandleLeftRelease(int x, int y) {
  // Soft drop ends before the dialog and the menu are asked, so a release they take cannot leave a
  // plane dropping.
  ClearSoftDrop();
  if (!DialogMouseUp(x, y)) MenuMouseUp(x, y);
  return 0;
}

int HandleRightPress(int, int) {
  if (HandleOpeningScreens()) return 0;
  if (Game.WinScreenTime >= 1) EndGameFromWinScreen();
  return 0;
}

int HandleRightRelease(int, int) { return 0; }

int HandleMouseMotion(int x, int y) {
  // A move taken here returns before the hover state is touched, so the icons keep their last
  // state.
  if (DialogMouseMove(x, y) || MenuMouseMove(x, y)) return 0;

  for (int i = 0; i < kHouseCount; ++i) {
    // House 0 reacts for x 496 to 554 and y 526 to 584. Each move inside renews the request that
    // UpdateHouse clears when its pointer loop wraps.
    if (x > kHousePointX[i] - 30 && x < kHousePointX[i] + 30 && y > kHousePointY && y < kHousePointY + 60) {
      Game.Houses[i].nextState = kHousePointer;
    }
  }

  for (int32_t& hover : Game.StockHover) hover = 0;
  if (CurrentMenuPage == &PauseMenuPage) return 0;
  Game.HudHoverTime += Game.FrameMs;
  const int icon = StockIconAt(x, y);
  if (icon >= 0) {
    Game.StockHover[icon] = 1;
    if (Game.HoveredHudItem != icon) {
      Game.HoveredHudItem = icon;
      Game.HudHoverTime = 0;
    }
    // The held flag lets the wobble start once on entering an icon instead of on each move over
    // it. Entering another icon clears the flag, so coming back wobbles again.
    if (!IsOscillatorHeld(icon)) {
      SetOscillatorHeld(icon, 1);
      StartOscillator(icon, 8.0f, 0.0f, 10.0f);
    }
    for (int other = 0; other < kStockIconCount; ++other) {
      if (other != icon) SetOscillatorHeld(other, 0);
    }
    return 0;
  }
  // Item 3 is the strip above the icons, x 730 to 779 and y 60 to 354; -1 means no item. A change
  // of item restarts the hover time.
  if (x < 730 || x > 779 || y < 60 || y > 354) {
    Game.HoveredHudItem = -1;
    Game.HudHoverTime = 0;
    for (int other = 0; other < kStockIconCount; ++other) SetOscillatorHeld(other, 0);
  } else if (Game.HoveredHudItem != 3) {
    Game.HoveredHudItem = 3;
    Game.HudHoverTime = 0;
  }
  return 0;
}

int HandleKeyPress(int key) {
  if (HandleOpeningScreens()) return 0;
  if (Game.WinScreenTime >= 1) {
    EndGameFromWinScreen();
    return 0;
  }
  Game.SoftDropHeld = 0;
  if (IsNameEntryActive()) NameEntryKeyDown(key);
  for (Plane& plane : Game.Planes) plane.softDrop = 0;
  return 0;
}

// Dialogs and the menu page get the key first. Pausing also needs the playing screen and no
// focused dialog, so Escape cannot pause behind one.
int HandleKeyRelease(int key) {
  if (DialogHandleKey(key) || MenuHandleKey(key)) return 0;
  if (key == kKeyEscape && Game.GameScreen == kScreenLevelMap) {
    ShowMainMenu();
  } else if ((key == kKeyEscape || key == kKeyPause) && Game.GameScreen == kScreenPlaying && FocusedDialog == nullptr) {
    TogglePause();
  } else {
    ClearSoftDrop();
  }
  return 0;
}

int HandleCharInput(int character) {
  if (IsNameEntryActive()) NameEntryKeyChar(character);
  return 0;
}
