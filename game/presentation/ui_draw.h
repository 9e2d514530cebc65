// Drawing of the game-drawn dialogs and the text menu pages, called by the board. Each draw is first
// built as a list of image and text operations (so what is drawn can be checked without a screen),
// then run through the application's services by index.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/color.h"

struct DialogDefinition;
struct MenuDefinition;

namespace Frost {
class Graphics;
}

// One drawing step: a cel of an ImageTable image, a text in a FontTable font, or a dialog button
// (DrawBigButton or DrawSmallButton).
struct UiDrawOp {
  enum Kind { kImage, kText, kButton } kind = kImage;
  int index = 0;      // image or font index; buttons: the left cap's image (big 210, small 230)
  int cel = 0;        // images and buttons
  int x = 0, y = 0;   // images and buttons: top-left corner; texts: the text point (baseline)
  int spacing = 0;    // texts: extra pixels after each letter
  int tiles = 0;      // buttons: middle tiles
  // Images: drawn `across` times `down` times, row by row, each (stepX, stepY) on from the last.
  int across = 1, down = 1;
  int stepX = 0, stepY = 0;
  Color colour{255, 255, 255};
  bool colourise = false;  // images: modulated by `colour`
  std::string text;
};
using UiDrawList = std::vector<UiDrawOp>;

// The dialog pass: chooses the focus, then draws the dialogs it shows, in order.
void DrawDialogs(Frost::Graphics* g);
void DrawDialog(Frost::Graphics* g, DialogDefinition* dialog);
// A button of a left cap, `middleTiles` middle tiles and a right cap in cel `cel` (0 hover, 1
// normal, 2 pressed); returns its width.
int DrawBigButton(Frost::Graphics* g, int x, int y, int cel, int middleTiles);
int DrawSmallButton(Frost::Graphics* g, int x, int y, int cel, int middleTiles);
// The current menu page; nothing without one.
void DrawMenuPage(Frost::Graphics* g);

// What DrawDialog and DrawMenuPage draw, appended to `out`. Building a dialog writes its button
// widths; building the page runs the menu pass's layout and hover first.
void BuildDialogDrawList(DialogDefinition* dialog, UiDrawList* out);
void BuildMenuPageDrawList(UiDrawList* out);
// Runs the operations on `g` through the application's services (nothing without an application).
void RunUiDrawList(Frost::Graphics* g, const UiDrawList& list);
