// The main menu with the welcome line, and the help screen with its live avalanche.
#include <cmath>
#include <cstring>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/logic/tutorial_script.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/playfield.h"
#include "game/presentation/screens.h"
#include "game/presentation/sprite_draw.h"
#include "game/presentation/ui_draw.h"

namespace {
constexpr int kCursorHotSpot = 32;
}  // namespace

void DrawWelcomeLine(Frost::Graphics* g) {
  Frost::GameApp* app = App();
  app->SetFont(g, kFontVag14);
  // The name is the player's own text: drawn as it stands, so that a caret in it is shown rather
  // than taken for a colour code (which would recolour the rest or, near the end, end the line).
  const char* stored = Profile.playerNames[WrapPlayerIndex(Profile.currentPlayer)];
  const std::string line = "Welcome to Kivra, " + std::string(stored, strnlen(stored, kNameSize)) + "!";
  g->SetColor(Color::White);
  g->DrawString(line, 400 - app->StringWidth(kFontVag14, line.c_str()) / 2, 30);
  const char* change = "Click to change player.";
  g->SetColor(Color(255, 255, 0));
  g->DrawStringJustified(change, 400 - app->StringWidth(kFontVag14, change) / 2, 50, 0, Frost::kJustifyLeft);
  g->SetColor(Color::White);
}

void DrawMainMenuScreen(Frost::Graphics* g) {
  App()->DrawImage(g, kImageMenu, 0, 0);
  if (NewPlayerDialog.open || SelectPlayerDialog.open) {
    DrawDialogs(g);
    return;
  }
  if (CurrentMenuPage != nullptr) {
    DrawWelcomeLine(g);
    DrawFlyingTexts(g);
    DrawMenuPage(g);
    DrawSprites(g);
  } else {
    DrawSprites(g);
    DrawFlyingTexts(g);
  }
  DrawDialogs(g);
}

namespace Frost {

void Board::DrawHelpScreen(Graphics* g) {
  if (app->committedBackground == nullptr) return;
  app->DrawImage(g, kImageBackgroundS, 0, 0);
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
  DrawDialogs(g);
  for (int i = 0; i < kMaxPlanes; ++i) {
    if (Game.Planes[i].active) DrawPlaneWithOverlays(g, this, i, false);
  }
  if (app->cursorImages[0] != nullptr) {
    g->DrawImage(app->cursorImages[0], static_cast<int>(std::lround(Tutorial.pointerX)) - kCursorHotSpot,
                 static_cast<int>(std::lround(Tutorial.pointerY)) - kCursorHotSpot);
  }
  DrawFlyingTexts(g);
  DrawSprites(g);
}

}  // namespace Frost
