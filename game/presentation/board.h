// The game's only widget, covering the whole window: each draw runs the game's frame step and then
// draws the screen that GameScreen chooses; input is stored and forwarded to the game's handlers.
//
// Files: board.cpp (the widget and the screen dispatch), screens_title.cpp (splash and title),
// screens_map.cpp (intro, level map, win texts, map sparkles), screens_playing.cpp (level background,
// wipes, fades, theme overlay, volcano), screens_menu.cpp (welcome line, help screen).
#pragma once

#include "framework/app/button_listener.h"
#include "framework/widgets/widget.h"
#include "game/data/plane.h"

namespace Frost {

class GameApp;
class Graphics;

class Board : public Widget, public ButtonListener {
 public:
  explicit Board(GameApp* app);
  ~Board() override;

  void AttachedToManager(WidgetManager* manager) override;
  void DetachedFromManager(WidgetManager* manager) override;
  void Draw(Graphics* g) override;
  void Update() override;
  void CharInput(int character) override;
  void KeyPressed(int key) override;
  void KeyReleased(int key) override;
  void MouseMoved(int x, int y) override;
  void MousePressed(int x, int y, int clickCode) override;
  void MouseReleased(int x, int y, int clickCode) override;
  void MouseDragged(int x, int y) override;
  void IgnoreButtonEventSixth(int id) override { (void)id; }

  // ---- Screens (screens_*.cpp) ---------------------------------------------------------
  void DrawThemeOverlay(Graphics* g);
  void DrawHelpScreen(Graphics* g);

  // ---- Playfield (playfield drawing) --------------------------------------------------------
  void DrawChromeSweep(Graphics* g, Plane* plane, float phase);
  void DrawSelectionGlint(Graphics* g, Plane* plane, float phase, PieceKey key);
  void DrawFireLine(Graphics* g, Plane* plane, float y);
  void DrawHouses(Graphics* g);
  void DrawHouseCharacters(Graphics* g);

  GameApp* app;
  int mouseX = 0;  // the last position seen by a move or drag
  int mouseY = 0;
  bool leftHeld = false;
  bool rightHeld = false;
  bool middleHeld = false;
  int steppedUpdate = -1;  // the update count of the last game step (recorded runs step once per update)
};

}  // namespace Frost
