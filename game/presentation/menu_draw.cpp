// The menu pass: each item of the current page drawn letter by letter in the font of its layer
// (normal, pressed or hovered), each letter at its place plus its fall or swing.
#include "game/interface/menus.h"
#include "game/presentation/ui_draw.h"

void BuildMenuPageDrawList(UiDrawList* out) {
  MenuDefinition* page = CurrentMenuPage;
  if (page == nullptr || out == nullptr) return;
  MenuPrepareDraw();
  const int limit = page->itemCount < 0 ? 0 : page->itemCount > kMenuItemCount ? kMenuItemCount : page->itemCount;
  for (int i = 0; i < limit; ++i) {
    const int layer = MenuItemLayer(page, i);
    for (const MenuLetter& letter : page->items[i].letters) {
      if (letter.character[0] == '\0') continue;
      UiDrawOp& op = out->emplace_back();
      op.kind = UiDrawOp::kText;
      op.index = page->fonts[layer];
      op.x = static_cast<int>(letter.x[layer] + letter.xOffset[layer]);
      op.y = static_cast<int>(letter.y[layer] + letter.yOffset[layer]);
      op.text.assign(1, letter.character[0]);
    }
  }
}

void DrawMenuPage(Frost::Graphics* g) {
  UiDrawList list;
  // Built again every frame: room for the letters of a page of several items.
  list.reserve(128);
  BuildMenuPageDrawList(&list);
  RunUiDrawList(g, list);
}
