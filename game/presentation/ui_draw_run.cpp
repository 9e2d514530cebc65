// Runs the dialog and menu drawing operations through the application's services by index.
#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "game/interface/dialog_skin.h"
#include "game/presentation/game_app.h"
#include "game/presentation/ui_draw.h"

void RunUiDrawList(Frost::Graphics* g, const UiDrawList& list) {
  Frost::GameApp* app = GameAppInstance;
  if (g == nullptr || app == nullptr || list.empty()) return;
  // Texts here include player names: a caret in them is a letter, never a colour code.
  const bool colourCodes = g->GetColorCodes();
  g->SetColorCodes(false);
  for (const UiDrawOp& op : list) {
    if (op.kind == UiDrawOp::kImage) {
      g->SetColorizeImages(op.colourise);
      g->SetColor(op.colour);
      if (op.across == 1 && op.down == 1) {
        app->DrawImageCel(g, static_cast<unsigned>(op.index), op.x, op.y, op.cel);
      } else {
        app->DrawImageCelTiled(g, static_cast<unsigned>(op.index), op.x, op.y, op.cel, op.across, op.down, op.stepX,
                               op.stepY);
      }
    } else if (op.kind == UiDrawOp::kButton) {
      if (op.index == kSkinBigButtonLeft) {
        DrawBigButton(g, op.x, op.y, op.cel, op.tiles);
      } else {
        DrawSmallButton(g, op.x, op.y, op.cel, op.tiles);
      }
    } else {
      app->SetFont(g, static_cast<unsigned>(op.index));
      g->SetColor(op.colour);
      TextExtraSpacing = op.spacing;
      g->DrawString(op.text, op.x, op.y);
      TextExtraSpacing = 0;
    }
  }
  g->SetColorizeImages(false);
  g->SetColor(Color(255, 255, 255));
  g->SetColorCodes(colourCodes);
}
