// Ice pieces drawn from the shape table's masks, the special objects, bonus pieces and digits.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/logic/shape_table.h"
#include "tools/kivra-art/painters.h"

namespace art {

namespace {

// Paints ice pieces, bonus icons and digits into vertical strips with one cel per row. Pieces take
// their 5 x 5 masks from the game's shape table, which EnsureShapes must fill before it is read;
// PieceShape turns a mask into a distance field, and PaintPiece shades each pixel from it. Icons
// are layered from simple shapes and text, so later fills cover earlier ones.
constexpr int kCell = 20;  // PieceSizeX and PieceSizeY of the tuning

using Mask = unsigned char[5][5];

// Distance to a polyomino whose cells join without inner borders; the outer corners are rounded.
struct PieceShape {
  struct CellBox {
    float x0, y0, x1, y1;
  };
  std::vector<CellBox> boxes;
  float radius = 4.0f;

  // Mask cell [2][2] is centred on (cx, cy). With both at 50, the cell in row 1, column 3 has its
  // left edge at 60 and its top at 20.
  PieceShape(const Mask& mask, float cx, float cy) {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        if (mask[r][c] == 0) continue;
        const float left = cx + (c - 2) * kCell - kCell / 2.0f, top = cy + (r - 2) * kCell - kCell / 2.0f;
        // The bounds are tested before the mask is read, so cells on its rim can ask about
        // neighbours at -1 or 5.
        auto has = [&](int rr, int cc) { return rr >= 0 && rr < 5 && cc >= 0 && cc < 5 && mask[rr][cc] != 0; };
        // Sides with a neighbour reach into it, so the union has no seam; free sides are inset.
        const float grow = radius + 1.0f;
        // With radius 4, a joined side reaches 5 pixels past the border, which hides its rounded
        // corners inside the neighbour. A lone cell is inset by 1 on each side and so measures 18
        // pixels across.
        boxes.push_back({has(r, c - 1) ? left - grow : left + 1, has(r - 1, c) ? top - grow : top + 1,
                         has(r, c + 1) ? left + kCell + grow : left + kCell - 1,
                         has(r + 1, c) ? top + kCell + grow : top + kCell - 1});
      }
    }
  }

  // Signed distance to the nearest rounded box, negative inside. For a lone cell the result is -9
  // at its centre and 0 in the middle of a side. Taking the minimum over the boxes merges them
  // into one outline.
  float Distance(float x, float y) const {
    float best = 1e9f;
    for (const CellBox& b : boxes) {
      const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
      const float qx = std::fabs(x - cx) - ((b.x1 - b.x0) / 2 - radius);
      const float qy = std::fabs(y - cy) - ((b.y1 - b.y0) / 2 - radius);
      const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
      best = std::min(best, d);
    }
    return best;
  }
};

}  // namespace

// One translucent ice polyomino with its bevel, outline and glint, anchored at (cx, cy).
void PaintPiece(Canvas& canvas, const unsigned char (&mask)[5][5], float cx, float cy, const Rgba& colour, float bodyAlpha) {
  const PieceShape shape(mask, cx, cy);
  // An empty mask has no outline, so nothing is drawn.
  if (shape.boxes.empty()) return;
  float glintX = 0, glintY = 0;
  bool glint = false;
  // The glint sits near the top-left corner of the first filled cell in reading order, so a piece
  // gets just one however many cells it has.
  for (int r = 0; r < 5 && !glint; ++r) {
    for (int c = 0; c < 5 && !glint; ++c) {
      if (mask[r][c] == 0) continue;
      glintX = cx + (c - 2) * kCell - kCell / 2.0f + 6.0f;
      glintY = cy + (r - 2) * kCell - kCell / 2.0f + 5.5f;
      glint = true;
    }
  }
  const Rgba outline = Darker(colour, 0.6f);
  // The scanned square is 120 pixels wide. The mask reaches 50 pixels from its centre, which
  // leaves a margin of about 10 on each side.
  const int x0 = static_cast<int>(cx) - 3 * kCell, y0 = static_cast<int>(cy) - 3 * kCell;
  for (int y = y0; y < y0 + 6 * kCell; ++y) {
    for (int x = x0; x < x0 + 6 * kCell; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = shape.Distance(px, py);
      // Softens the edge over one pixel: a distance of -0.5 gives full coverage, 0 gives half and
      // 0.5 gives none.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      // Position inside the cell, 0..1 from its top-left corner.
      const float lx = std::fmod(px - (cx - kCell / 2.0f) + 100 * kCell, static_cast<float>(kCell)) / kCell;
      // fmod keeps the sign of its first argument, so 100 cells are added to keep it positive left
      // of or above the centre cell. At 15 pixels above cy this gives 1995, remainder 15, or 0.75
      // of the cell.
      const float ly = std::fmod(py - (cy - kCell / 2.0f) + 100 * kCell, static_cast<float>(kCell)) / kCell;
      Rgba c = Mix(Lighter(colour, 0.28f), Darker(colour, 0.12f), ly);
      // A soft bright band along the diagonal where lx + ly is 0.7, repeated in each cell.
      c = Lighter(c, 0.22f * std::exp(-std::pow((lx + ly - 0.7f) * 4.0f, 2.0f)));
      c.a = bodyAlpha;
      const float depth = -d;
      if (depth < 3.5f) {
        // Differences of the distance across one pixel give the outward direction of the nearest
        // edge. Edges facing up or left get a positive light value and are lightened, the opposite
        // ones are darkened. The bevel is at full strength down to a depth of 1.5 and gone at 3.5.
        const float nx = shape.Distance(px + 0.5f, py) - shape.Distance(px - 0.5f, py);
        const float ny = shape.Distance(px, py + 0.5f) - shape.Distance(px, py - 0.5f);
        const float len = std::hypot(nx, ny);
        const float light = len > 0 ? (-nx - ny) / (len * 1.41421f) : 0.0f;
        const float weight = std::clamp((3.5f - depth) / 2.0f, 0.0f, 1.0f);
        const Rgba bevel = light > 0 ? Lighter(colour, 0.6f * light) : Darker(colour, 0.45f * -light);
        c = Mix(c, WithAlpha(bevel, 1.0f), weight);
      }
      // Mixed in after the bevel so that the outline wins at the rim: full to a depth of 0.5, gone
      // at 1.4.
      if (depth < 1.4f) c = Mix(c, WithAlpha(outline, 1.0f), std::clamp((1.4f - depth) / 0.9f, 0.0f, 1.0f));
      if (glint) {
        const float g = std::hypot((px - glintX) / 2.8f, (py - glintY) / 2.0f);
        if (g < 1.5f) c = Mix(c, FromBytes(255, 255, 255), std::clamp(1.5f - g, 0.0f, 1.0f) * 0.95f);
      }
      canvas.Blend(x, y, c, coverage);
    }
  }
}

namespace {

// The first shape of the table with this cell count and picture, or -1.
int ShapeForPicture(int cells, int picture) {
  // The search ends before the special shapes, which PaintSpecials reaches by index instead.
  for (int i = 0; i < kFirstSpecialShape; ++i) {
    if (ShapeTable[i].cellCount == cells && ShapeTable[i].picture == picture) return i;
  }
  return -1;
}

}  // namespace

// Both strip painters that read ShapeTable call this first; the static flag makes repeated calls
// cheap.
void EnsureShapes() {
  static bool built = false;
  if (!built) {
    InitGameTables();
    built = true;
  }
}

// Indices of 5 and above wrap round, so 7 gives the third colour. The index must not be negative.
Rgba PieceColour(int index) {
  static const Rgba colours[5] = {FromBytes(43, 123, 255), FromBytes(39, 215, 94), FromBytes(255, 56, 70),
                                  FromBytes(251, 245, 80), FromBytes(246, 83, 254)};
  return colours[index % 5];
}

void PaintFigures(const ImageEntry& entry, PaintContext&, Canvas& canvas, int cells) {
  EnsureShapes();
  for (int cel = 0; cel < entry.rows; ++cel) {
    // Rows run through five colours for each picture: row 13 is picture 2 in colour 3.
    const int shape = ShapeForPicture(cells, cel / 5);
    if (shape < 0) continue;  // a picture no shape uses stays empty
    PaintPiece(canvas, ShapeTable[shape].mask, entry.celWidth / 2.0f,
               cel * entry.celHeight + entry.celHeight / 2.0f, PieceColour(cel % 5));
  }
}

void PaintSpecials(const ImageEntry& entry, PaintContext&, Canvas& canvas, bool figures) {
  EnsureShapes();
  const int first = figures ? kFirstFigureShape : kFirstSpecialShape;
  const Rgba colour = figures ? FromBytes(120, 80, 220) : FromBytes(150, 215, 245);
  for (int cel = 0; cel < entry.rows; ++cel) {
    const int shape = first + cel;
    // Rows past the end of the chosen group stay empty, so the levels strip does not run on into
    // the figure shapes.
    if (shape >= kShapeCount || (!figures && shape >= kFirstFigureShape)) continue;
    PaintPiece(canvas, ShapeTable[shape].mask, entry.celWidth / 2.0f, cel * entry.celHeight + entry.celHeight / 2.0f,
               colour, 0.95f);
  }
}

void PaintBonuses(const ImageEntry& entry, PaintContext& context, Canvas& canvas) {
  // Bonus pieces are square tetrominoes: the anchor is the block's lower left cell.
  static const Mask block = {{0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  const float cx = entry.celWidth / 2.0f, cy = entry.celHeight / 2.0f;
  // The block is drawn in the first row only; the later rows hold an icon without a block.
  PaintPiece(canvas, block, cx, cy, FromBytes(200, 228, 255), 0.8f);
  for (int cel = 1; cel < entry.rows; ++cel) {
    // The block fills columns 2 and 3 of rows 1 and 2, so its middle lies half a cell right of and
    // above the anchor. The icon is moved there.
    PaintBonusIcon(canvas, context, cel, cx + kCell / 2.0f, cel * entry.celHeight + cy - kCell / 2.0f, 30.0f);
  }
}

void PaintDigits(const ImageEntry& entry, PaintContext& context, Canvas& canvas) {
  static const char* const glyphs = "0123456789-:x";
  // The terminator ends the loop after 13 glyphs, before anything past the string is read. Rows 10
  // to 12 are "-", ":" and "x".
  for (int cel = 0; cel < entry.rows && glyphs[cel] != '\0'; ++cel) {
    const std::string text(1, glyphs[cel]);
    const float top = static_cast<float>(cel * entry.celHeight);
    // Placing the baseline 11 pixels under the row's middle centres the 30 pixel glyph by eye:
    // with rows of 40 pixels, row 2 gets 111.
    const float baseline = top + entry.celHeight * 0.5f + 11.0f;
    const float cx = entry.celWidth / 2.0f;
    // The dark pass goes first so that the white-to-blue glyph lies on top of it.
    context.text.DrawCentred(canvas, Face::Rounded, 30, cx, baseline, text,
                             [](float, float) { return FromBytes(20, 40, 90); }, 2.2f);
    context.text.DrawCentred(canvas, Face::Rounded, 30, cx, baseline, text, [&](float, float y) {
      return Mix(FromBytes(255, 255, 255), FromBytes(170, 215, 255), std::clamp((y - top) / entry.celHeight, 0.0f, 1.0f));
    });
  }
}

// Draws one icon around (cx, cy), with offsets in the 30 pixel layout multiplied by s. Any cel
// outside 1 to 13 gets the default picture.
void PaintBonusIcon(Canvas& canvas, PaintContext& context, int cel, float cx, float cy, float size) {
  const float s = size / 30.0f;  // the shapes below are laid out for a 30 pixel icon
  // The fill area extends a full size to each side, twice the icon's width, because some parts
  // reach beyond 15 layout units. A shape that went past it would be cut off.
  const int bx0 = static_cast<int>(cx - size), by0 = static_cast<int>(cy - size);
  const int bx1 = static_cast<int>(cx + size), by1 = static_cast<int>(cy + size);
  auto fill = [&](const Sdf& shape, const Rgba& colour) { canvas.Fill(shape, colour, bx0, by0, bx1, by1); };
  // Takes x and y offsets in turn, x being added to cx and y to cy. With s at 1 and the centre at
  // (50, 50), the pair 0, -14 becomes (50, 36).
  auto P = [&](std::initializer_list<float> pts) {
    std::vector<float> v;
    int i = 0;
    for (float p : pts) v.push_back((i++ % 2 == 0 ? cx : cy) + p * s);
    return Polygon(v);
  };
  const Rgba dark = FromBytes(25, 30, 60);
  // Sets the baseline 0.36 of the text size below cy, which puts the characters' middle near the
  // centre: about 8 units for size 22.
  auto label = [&](const std::string& text, const Rgba& colour, int pixels) {
    context.text.DrawCentred(canvas, Face::Rounded, static_cast<int>(pixels * s), cx, cy + pixels * s * 0.36f, text,
                             [&](float, float) { return dark; }, 2.0f * s);
    context.text.DrawCentred(canvas, Face::Rounded, static_cast<int>(pixels * s), cx, cy + pixels * s * 0.36f, text,
                             [&](float, float) { return colour; });
  };
  // A flame is a circle with a triangle on top, ox and oy shift it in layout units, and k scales
  // its size.
  auto flame = [&](float ox, float oy, float k) {
    const Sdf outer = Union(Circle(cx + ox * s, cy + (oy + 4) * s, 8 * k * s),
                            P({ox - 8 * k, oy + 2, ox, oy - 14 * k, ox + 8 * k, oy + 2}));
    // Subtracting from a distance grows the shape evenly, which leaves a dark rim 1.5 units wide
    // around the fill drawn next.
    fill([=](float x, float y) { return outer(x, y) - 1.5f * s; }, dark);
    fill(outer, FromBytes(255, 120, 30));
    fill(Union(Circle(cx + ox * s, cy + (oy + 6) * s, 4.5f * k * s), P({ox - 4.5f * k, oy + 5, ox, oy - 5 * k, ox + 4.5f * k, oy + 5})),
         FromBytes(255, 230, 90));
  };
  switch (cel) {
    case 1: {  // house repair
      fill(Box(cx - 10 * s, cy - 3 * s, cx + 10 * s, cy + 12 * s, 1.5f * s), FromBytes(250, 235, 200));
      fill(P({-14, -2, 0, -14, 14, -2}), FromBytes(210, 50, 50));
      fill(Box(cx - 3 * s, cy + 3 * s, cx + 3 * s, cy + 12 * s, 1 * s), FromBytes(120, 70, 40));
      // This bar and the next cross at (10, -12.5) and form a green plus beside the roof.
      fill(Box(cx + 5 * s, cy - 14 * s, cx + 15 * s, cy - 11 * s, 1 * s), FromBytes(60, 220, 90));
      fill(Box(cx + 8.5f * s, cy - 17.5f * s, cx + 11.5f * s, cy - 7.5f * s, 1 * s), FromBytes(60, 220, 90));
      break;
    }
    case 2: {  // ice-axe
      fill(Capsule(cx - 9 * s, cy + 12 * s, cx + 6 * s, cy - 9 * s, 3.2f * s), dark);
      fill(Capsule(cx - 9 * s, cy + 12 * s, cx + 6 * s, cy - 9 * s, 2 * s), FromBytes(170, 110, 60));
      fill(P({-6, -12, 12, -14, 16, -8, 9, -6}), FromBytes(60, 70, 90));
      fill(P({-5, -11, 11, -13, 14, -8.5, 8.5, -7}), FromBytes(210, 225, 240));
      break;
    }
    case 3: flame(0, 0, 1.0f); break;  // fire line
    case 4:                            // slow down
    case 5: {                          // speed up
      // The sign flips the two chevrons: since y grows downwards, 1 makes them point down and -1
      // up.
      const float dir = cel == 4 ? 1.0f : -1.0f;
      const Rgba colour = cel == 4 ? FromBytes(80, 170, 255) : FromBytes(255, 90, 70);
      for (int k = 0; k < 2; ++k) {
        const float oy = (k * 10 - 6) * dir;
        fill(P({-12, oy - 5 * dir, 0, oy + 5 * dir, 12, oy - 5 * dir, 12, oy - 1 * dir, 0, oy + 9 * dir, -12, oy - 1 * dir}), colour);
      }
      break;
    }
    case 6: {  // freeze
      // All dark spokes are drawn before the light ones; in a single loop, a later dark spoke
      // would cut across the light ones at the centre.
      for (int k = 0; k < 3; ++k) {
        const float a = k * 3.14159f / 3 + 3.14159f / 2;
        const float dx = std::cos(a) * 13 * s, dy = std::sin(a) * 13 * s;
        fill(Capsule(cx - dx, cy - dy, cx + dx, cy + dy, 2.6f * s), dark);
      }
      for (int k = 0; k < 3; ++k) {
        const float a = k * 3.14159f / 3 + 3.14159f / 2;
        const float dx = std::cos(a) * 13 * s, dy = std::sin(a) * 13 * s;
        fill(Capsule(cx - dx, cy - dy, cx + dx, cy + dy, 1.5f * s), FromBytes(200, 245, 255));
        for (int end = -1; end <= 1; end += 2) {
          const float ex = cx + end * dx * 0.62f, ey = cy + end * dy * 0.62f;
          for (int side = -1; side <= 1; side += 2) {
            // The half turn for the opposite end makes both twigs lean outwards there as well, 0.8
            // radians to either side of the spoke.
            const float b = a + (end > 0 ? 0 : 3.14159f) + side * 0.8f;
            fill(Capsule(ex, ey, ex + std::cos(b) * 5 * s, ey + std::sin(b) * 5 * s, 1.2f * s), FromBytes(200, 245, 255));
          }
        }
      }
      break;
    }
    case 7: {  // score bonus
      std::vector<float> star;
      for (int k = 0; k < 10; ++k) {
        // Ten corners, 36 degrees apart, alternate between radius 14 and 6. Starting at minus a
        // quarter turn puts the first tip at the top.
        const float a = -3.14159f / 2 + k * 3.14159f / 5, r = (k % 2 == 0 ? 14.0f : 6.0f) * s;
        star.push_back(cx + std::cos(a) * r);
        star.push_back(cy + std::sin(a) * r);
      }
      const Sdf shape = Polygon(star);
      fill([=](float x, float y) { return shape(x, y) - 1.5f * s; }, dark);
      fill(shape, FromBytes(255, 215, 60));
      break;
    }
    case 8: label("x2", FromBytes(255, 220, 80), 22); break;   // score multiplier
    case 9: label("?", FromBytes(220, 150, 255), 28); break;   // wildcard
    case 10: {                                                 // rainbow
      for (int k = 0; k < 5; ++k) {
        // The radii run 13, 10.8, 8.6, 6.4 and 4.2. Each band is 2.4 units thick but only 2.2 from
        // the next, so no gap shows between them.
        const float r = (13 - k * 2.2f) * s;
        const Sdf arc = [=](float x, float y) {
          // The large distance below the arc's centre line cuts the ring down to its upper half.
          return y > cy + 4 * s ? 1e3f : std::fabs(std::hypot(x - cx, y - (cy + 4 * s)) - r) - 1.2f * s;
        };
        fill(arc, PieceColour(k));
      }
      break;
    }
    case 11: {  // info
      fill(Circle(cx, cy, 13 * s), dark);
      fill(Circle(cx, cy, 11.5f * s), FromBytes(70, 150, 255));
      label("i", FromBytes(255, 255, 255), 20);
      break;
    }
    // The smaller flame comes first, so the larger one stands in front of it.
    case 12: flame(-5, 2, 0.8f); flame(5, 0, 1.0f); break;  // big fire
    case 13: {                                               // quake
      fill(P({-14, -4, -5, -10, -1, -2, 6, -8, 14, 2, 5, 0, 1, 9, -6, 3}), dark);
      fill(P({-11, -4, -5, -7, -1, 0, 6, -5, 11, 1, 5, -2, 1, 6, -6, 1}), FromBytes(200, 140, 80));
      break;
    }
    default: {  // bomb
      fill(Circle(cx - 2 * s, cy + 3 * s, 11 * s), FromBytes(30, 30, 40));
      fill(Circle(cx - 6 * s, cy - 1 * s, 3 * s), FromBytes(120, 120, 140));
      fill(Capsule(cx + 5 * s, cy - 6 * s, cx + 10 * s, cy - 12 * s, 1.5f * s), FromBytes(160, 120, 70));
      fill(Circle(cx + 11 * s, cy - 13 * s, 3.5f * s), FromBytes(255, 200, 60));
      fill(Circle(cx + 11 * s, cy - 13 * s, 1.8f * s), FromBytes(255, 255, 220));
      break;
    }
  }
}

}  // namespace art
