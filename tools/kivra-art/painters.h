// The painters: each fills the whole strip of one image entry, cel by cel.
#pragma once

#include "tools/kivra-art/canvas.h"
#include "tools/kivra-art/manifest.h"
#include "tools/kivra-art/text.h"

namespace art {

inline constexpr float kPi = 3.14159265f;

struct PaintContext {
  Typesetter& text;
};

// Paints `entry` into `canvas` (already sized to the strip). False for a name no painter knows.
bool PaintImage(const ImageEntry& entry, PaintContext& context, Canvas& canvas);

// The five piece colours in colour index order.
Rgba PieceColour(int index);
// One ice piece of a 5 x 5 mask whose centre cell is centred on (cx, cy); cells are 20 pixels.
void PaintPiece(Canvas& canvas, const unsigned char (&mask)[5][5], float cx, float cy, const Rgba& colour,
                float bodyAlpha = 0.9f);
// Builds the game's shape table once (its masks are the pieces' pictures).
void EnsureShapes();

// Painters by family (pieces.cpp, scenery.cpp, effects.cpp, interface.cpp).
void PaintFigures(const ImageEntry& entry, PaintContext& context, Canvas& canvas, int cells);
void PaintSpecials(const ImageEntry& entry, PaintContext& context, Canvas& canvas, bool figures);
void PaintBonuses(const ImageEntry& entry, PaintContext& context, Canvas& canvas);
void PaintDigits(const ImageEntry& entry, PaintContext& context, Canvas& canvas);
// A small icon of bonus kind cel (1..15) centred at (cx, cy), about `size` pixels across.
void PaintBonusIcon(Canvas& canvas, PaintContext& context, int cel, float cx, float cy, float size);

void PaintBackground(Canvas& canvas, int theme, char variant);  // variant 0, 's' or 't'
void PaintMenuBackground(Canvas& canvas, PaintContext& context);
void PaintMap(Canvas& canvas, PaintContext& context);
void PaintSplash(Canvas& canvas, PaintContext& context, int number);  // 1..3; 0 is the title
void PaintHouses(const ImageEntry& entry, Canvas& canvas, int theme, bool second);
void PaintCharacters(const ImageEntry& entry, Canvas& canvas, int theme);
void PaintTrees(const ImageEntry& entry, Canvas& canvas);
void PaintVolcano(const ImageEntry& entry, Canvas& canvas, bool erupting);
void PaintLocation(const ImageEntry& entry, PaintContext& context, Canvas& canvas, int location);
// The painted winter valley (shared by the themes, menu and splash screens).
void PaintValley(Canvas& canvas, int theme, uint32_t seed);

bool PaintEffect(const ImageEntry& entry, PaintContext& context, Canvas& canvas);
bool PaintInterface(const ImageEntry& entry, PaintContext& context, Canvas& canvas);

}  // namespace art
