// The interface images: loading bar, cursor, dialog skin, buttons, check boxes, slider, rules,
// progress bar, stock icons, ice-axe pointer and map points.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/kivra-art/art_layout.h"
#include "tools/kivra-art/painters.h"

namespace art {

namespace {

const Rgba kInk = FromBytes(20, 35, 80);
const Rgba kRim = FromBytes(225, 240, 255);
// The dialogs' body is opaque: nothing of the screen behind competes with their texts.
const Rgba kFrost = FromBytes(48, 84, 156);

// The dialog frame's columns (left corner, middle, right corner) and rows (top, middle, bottom).
// The dialogs are laid out in middle tiles of 8 x 8 pixels, with room in the top row for the title
// and in the bottom one for the buttons, which stand 65 pixels below the last middle row.
constexpr int kFrameColumnWidth[3] = {28, 8, 28};
constexpr int kFrameRowHeight[3] = {64, 8, 64};
// Rules: a vertical rule is as wide, a horizontal one as high, as these, the line in the middle.
constexpr int kRuleWidth = 40, kRuleHeight = 48;
// The stock icons' medal: its radius, and how far its centre sits above the cel's middle (the
// point the game centres on the slot), with the slot's count under its right side.
constexpr float kStockMedalRadius = 18.0f, kStockMedalRise = 11.0f;

Sdf RingOf(const Sdf& shape, float width) {
  return [=](float x, float y) { return std::fabs(shape(x, y)) - width / 2; };
}

// Copies the rectangle (sx, sy, w, h) of `source` to (dx, dy) of `target`.
void Cut(const Canvas& source, int sx, int sy, int w, int h, Canvas& target, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) std::copy_n(source.At(sx + x, sy + y), 4, target.At(dx + x, dy + y));
  }
}

// A frosted panel with a light rim and a soft edge, the look of every dialog.
void Panel(Canvas& canvas, const Sdf& shape, int x0, int y0, int x1, int y1) {
  canvas.Fill([=](float x, float y) { return shape(x, y) - 1.5f; }, FromBytes(10, 20, 60, 70), x0, y0, x1, y1);
  canvas.Fill(shape, kFrost, x0, y0, x1, y1);
  canvas.Fill(RingOf(shape, 2.0f), WithAlpha(kRim, 0.95f), x0, y0, x1, y1);
  canvas.Fill([=](float x, float y) { return std::fabs(shape(x, y) + 3.0f) - 0.6f; }, FromBytes(120, 170, 240, 120), x0, y0, x1, y1);
}

// A pill button of a whole width, state 0 hover, 1 normal, 2 pressed; cut into caps and middle.
void Button(Canvas& strip, int capWidth, int middleWidth, int height, int part, bool small) {
  const int whole = 2 * capWidth + middleWidth;
  for (int state = 0; state < 3; ++state) {
    Canvas button(whole, height);
    const float inset = small ? 4.0f : 11.0f, top = small ? 3.0f : 6.0f;
    const float dy = state == 2 ? 1.0f : 0.0f;
    const Sdf pill = Box(inset, top + dy, whole - inset, height - top + dy, (height - 2 * top) / 2.0f);
    Rgba high = FromBytes(150, 205, 255), low = FromBytes(40, 95, 200);
    if (state == 0) {
      high = FromBytes(200, 240, 255);
      low = FromBytes(70, 140, 240);
      button.Fill([=](float x, float y) { return pill(x, y) - 3.0f; }, FromBytes(160, 220, 255, 90), 0, 0, whole, height);
    } else if (state == 2) {
      high = FromBytes(90, 140, 220);
      low = FromBytes(25, 60, 150);
    }
    button.Fill(pill, [&](float, float y, float) {
      return Mix(high, low, std::clamp((y - top) / (height - 2 * top), 0.0f, 1.0f));
    }, 0, 0, whole, height);
    button.Fill([=](float x, float y) {
      const float d = pill(x, y);
      return y < height / 2.0f ? std::fabs(d + 2.5f) - 0.8f : 1e3f;
    }, FromBytes(255, 255, 255, 120), 0, 0, whole, height);
    button.Fill(RingOf(pill, 1.4f), kInk, 0, 0, whole, height);
    const int sx = part == 0 ? 0 : (part == 1 ? capWidth : capWidth + middleWidth);
    const int w = part == 1 ? middleWidth : capWidth;
    Cut(button, sx, 0, w, height, strip, 0, state * height);
  }
}

}  // namespace

bool PaintInterface(const ImageEntry& e, PaintContext& context, Canvas& canvas) {
  const std::string& n = e.name;
  const int w = e.celWidth, h = e.celHeight;
  if (n == "images/loading") {
    for (int cel = 0; cel < 4; ++cel) {
      const float y0 = static_cast<float>(cel * h);
      const Sdf tube = Box(1, y0 + 3, w - 1.0f, y0 + h - 3.0f, (h - 6) / 2.0f);
      const Sdf inner = Box(10, y0 + 8, w - 10.0f, y0 + h - 8.0f, (h - 16) / 2.0f);
      switch (cel) {
        case 0:
          canvas.Fill(tube, FromBytes(20, 40, 90, 170), 0, cel * h, w, (cel + 1) * h);
          canvas.Fill(RingOf(tube, 1.5f), kRim, 0, cel * h, w, (cel + 1) * h);
          break;
        case 1:
          canvas.Fill(inner, [&](float, float y, float) {
            return Mix(FromBytes(190, 240, 255), FromBytes(40, 140, 240), std::clamp((y - y0 - 8) / (h - 16), 0.0f, 1.0f));
          }, 0, cel * h, w, (cel + 1) * h);
          break;
        case 2:
          canvas.Fill(tube, FromBytes(20, 40, 90, 170), 0, cel * h, w, (cel + 1) * h);
          canvas.Fill(RingOf(tube, 1.5f), kRim, 0, cel * h, w, (cel + 1) * h);
          canvas.Fill(inner, [&](float, float y, float) {
            return Mix(FromBytes(220, 255, 200), FromBytes(60, 190, 110), std::clamp((y - y0 - 8) / (h - 16), 0.0f, 1.0f));
          }, 0, cel * h, w, (cel + 1) * h);
          break;
        default:
          canvas.Fill(tube, [&](float x, float, float) {
            const float u = (x - w / 2.0f) / (w / 2.0f);
            return FromBytes(255, 255, 255, static_cast<int>(230 * (1 - u * u)));
          }, 0, cel * h, w, (cel + 1) * h);
          break;
      }
    }
    return true;
  }
  if (n == "images/cursor_1") {
    // The pointer's tip is the image's centre: the cursor is drawn centred on the pointer.
    const Sdf arrow = Polygon({32, 32, 32, 55, 38, 49.5f, 43.5f, 60, 48, 58, 42.5f, 47.5f, 50, 47});
    canvas.Fill([=](float x, float y) { return arrow(x, y) - 1.6f; }, kInk, 0, 0, w, h);
    canvas.Fill(arrow, [](float x, float y, float) {
      return Mix(FromBytes(255, 255, 255), FromBytes(150, 210, 255), std::clamp((x + y - 64) / 40, 0.0f, 1.0f));
    }, 0, 0, w, h);
    return true;
  }
  if (n.rfind("images/dialogs/dial_", 0) == 0 && n.size() == std::string("images/dialogs/dial_00").size() &&
      n[n.size() - 2] >= '0' && n[n.size() - 2] <= '2' && n.back() >= '0' && n.back() <= '2') {
    // Frame tiles: cut from one panel of a single middle tile between the corners, so that they join
    // seamlessly however often the middle repeats.
    const int r = n[n.size() - 2] - '0', c = n[n.size() - 1] - '0';
    if (w != kFrameColumnWidth[c] || h != kFrameRowHeight[r]) return false;
    const int panelWidth = kFrameColumnWidth[0] + kFrameColumnWidth[1] + kFrameColumnWidth[2];
    const int panelHeight = kFrameRowHeight[0] + kFrameRowHeight[1] + kFrameRowHeight[2];
    Canvas frame(panelWidth, panelHeight);
    Panel(frame,
          Box(layout::kDialogPanelSide, layout::kDialogPanelTop, static_cast<float>(panelWidth - layout::kDialogPanelSide),
              static_cast<float>(panelHeight - layout::kDialogPanelBottom), 7),
          0, 0, panelWidth, panelHeight);
    const int sx = c == 0 ? 0 : kFrameColumnWidth[0] + (c == 2 ? kFrameColumnWidth[1] : 0);
    const int sy = r == 0 ? 0 : kFrameRowHeight[0] + (r == 2 ? kFrameRowHeight[1] : 0);
    Cut(frame, sx, sy, w, h, canvas, 0, 0);
    return true;
  }
  if (n.rfind("images/dialogs/dial_h_", 0) == 0 || n.rfind("images/dialogs/dial_v_", 0) == 0 || n == "images/dialogs/dial_hv") {
    // Rules: a thin light line with a darker groove across the middle of the tile; the caps, which
    // lie over the frame's border, let it fade in away from the rim (below the title for a vertical
    // rule), and the junction crosses both.
    const bool vertical = n.rfind("images/dialogs/dial_v_", 0) == 0;
    const int part = n == "images/dialogs/dial_hv" ? 3 : n.back() - '0';
    if (part == 3 ? (w != kRuleWidth || h != kRuleHeight)
                  : (vertical ? (w != kRuleWidth || h != kFrameRowHeight[part]) : (w != kFrameColumnWidth[part] || h != kRuleHeight))) {
      return false;
    }
    const float lineX = kRuleWidth / 2.0f, lineY = kRuleHeight / 2.0f;
    const float fadeFrom = vertical ? 40.0f : 8.0f, fadeTo = vertical ? 56.0f : 20.0f;
    const auto bump = [](float d, float width) { return std::exp(-std::pow(d / width, 2.0f)); };
    canvas.Fill(Box(0, 0, static_cast<float>(w), static_cast<float>(h), 0), [&](float x, float y, float) {
      const float across = vertical ? x - lineX : y - lineY, along = vertical ? y : x;
      const float length = static_cast<float>(vertical ? h : w);
      float fade = 1;
      if (part == 0) fade = std::clamp((along - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
      if (part == 2) fade = std::clamp((length - along - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
      float a = bump(across, 0.9f) * fade, g = bump(across - 1.5f, 0.8f) * 0.6f * fade;
      if (part == 3) {
        a = std::max(bump(x - lineX, 0.9f), bump(y - lineY, 0.9f));
        g = 0;
      }
      return a >= g ? WithAlpha(kRim, a) : FromBytes(10, 20, 60, static_cast<int>(255 * g));
    }, 0, 0, w, h);
    return true;
  }
  if (n == "images/dialogs/b_l" || n == "images/dialogs/b_m" || n == "images/dialogs/b_r") {
    Button(canvas, 41, 8, h, n == "images/dialogs/b_l" ? 0 : (n == "images/dialogs/b_m" ? 1 : 2), false);
    return true;
  }
  if (n == "images/dialogs/bin_l" || n == "images/dialogs/bin_m" || n == "images/dialogs/bin_r") {
    Button(canvas, 27, 8, h, n == "images/dialogs/bin_l" ? 0 : (n == "images/dialogs/bin_m" ? 1 : 2), true);
    return true;
  }
  if (n == "images/dialogs/cbox_0" || n == "images/dialogs/cbox_1") {
    const Sdf box = Box(2, 2, w - 2.0f, h - 2.0f, 5);
    canvas.Fill(box, FromBytes(15, 35, 90, 200), 0, 0, w, h);
    canvas.Fill(RingOf(box, 1.6f), kRim, 0, 0, w, h);
    if (n == "images/dialogs/cbox_1") {
      const Sdf tick = Union(Capsule(6.5f, 12.5f, 10.5f, 17, 2.2f), Capsule(10.5f, 17, 18, 6.5f, 2.2f));
      canvas.Fill(tick, FromBytes(120, 255, 160), 0, 0, w, h);
    }
    return true;
  }
  if (n == "images/dialogs/control") {
    const Sdf groove = Box(20, h / 2.0f - 4, w - 20.0f, h / 2.0f + 4, 4);
    canvas.Fill(groove, FromBytes(10, 25, 70, 220), 0, 0, w, h);
    canvas.Fill(RingOf(groove, 1.3f), kRim, 0, 0, w, h);
    for (int k = 0; k <= 10; ++k) {
      const float x = 26 + 265 * k / 10.0f;
      canvas.Fill(Box(x - 0.6f, h / 2.0f + 6, x + 0.6f, h / 2.0f + (k % 5 == 0 ? 11 : 9), 0.3f), WithAlpha(kRim, 0.8f), 0, 0, w, h);
    }
    return true;
  }
  if (n == "images/dialogs/b_cont1" || n == "images/dialogs/b_cont0") {
    const bool first = n == "images/dialogs/b_cont1";
    const Sdf knob = Box(3, 2, w - 3.0f, h - 2.0f, 6);
    const Rgba high = first ? FromBytes(210, 240, 255) : FromBytes(255, 240, 200);
    const Rgba low = first ? FromBytes(50, 120, 230) : FromBytes(230, 150, 40);
    canvas.Fill(knob, [&](float, float y, float) { return Mix(high, low, std::clamp(y / h, 0.0f, 1.0f)); }, 0, 0, w, h);
    canvas.Fill(RingOf(knob, 1.4f), kInk, 0, 0, w, h);
    for (int k = -1; k <= 1; ++k) {
      canvas.Fill(Box(6, h / 2.0f + k * 4 - 0.6f, w - 6.0f, h / 2.0f + k * 4 + 0.6f, 0.3f), WithAlpha(kInk, 0.5f), 0, 0, w, h);
    }
    return true;
  }
  if (n == "images/icons/pb_001" || n == "images/icons/pb_000") {
    const Sdf tube = Box(3, 3, w - 3.0f, h - 3.0f, 9);
    const Sdf inner = Box(6, 6, w - 6.0f, h - 6.0f, 6);
    if (n == "images/icons/pb_001") {
      canvas.Fill(tube, FromBytes(15, 30, 80, 150), 0, 0, w, h);
      canvas.Fill(RingOf(tube, 1.6f), kRim, 0, 0, w, h);
    } else {
      canvas.Fill(inner, [&](float x, float y, float) {
        Rgba c = Mix(FromBytes(120, 230, 255), FromBytes(30, 90, 220), std::clamp(y / h, 0.0f, 1.0f));
        return Lighter(c, 0.35f * std::exp(-std::pow((x - w * 0.35f) / 3.0f, 2.0f)));
      }, 0, 0, w, h);
    }
    return true;
  }
  if (n == "images/icons/pb_mark") {
    const Sdf mark = Union(Box(4, h / 2.0f - 2, w - 4.0f, h / 2.0f + 2, 2), Polygon({0, 0, 7, h / 2.0f, 0, static_cast<float>(h)}));
    canvas.Fill([=](float x, float y) { return mark(x, y) - 1.0f; }, kInk, 0, 0, w, h);
    canvas.Fill(mark, FromBytes(255, 220, 80), 0, 0, w, h);
    return true;
  }
  if (n == "images/icons/bonusi") {
    // Stock icons: 0/1 house, 2/3 ice-axe, 4/5 fire line, 6/7 bomb; odd cels are the hovered ones.
    // The game centres a cel on the slot and puts the slot's count below its right side: the
    // medal sits above the middle, so that the count stands under it, clear of its ink.
    static const int iconCel[4] = {1, 2, 3, 15};
    for (int cel = 0; cel < e.rows; ++cel) {
      const bool hover = cel % 2 == 1;
      const float cx = w / 2.0f, cy = cel * h + h / 2.0f - kStockMedalRise;
      const Sdf medal = Circle(cx, cy, kStockMedalRadius);
      if (hover) canvas.Fill(Circle(cx, cy, kStockMedalRadius + 2.5f), FromBytes(180, 230, 255, 110), 0, cel * h, w, (cel + 1) * h);
      canvas.Fill(medal, [&](float, float y, float) {
        return Mix(hover ? FromBytes(190, 235, 255) : FromBytes(140, 190, 245), FromBytes(35, 80, 180),
                   std::clamp((y - cel * h) / h, 0.0f, 1.0f));
      }, 0, cel * h, w, (cel + 1) * h);
      canvas.Fill(RingOf(medal, 1.6f), hover ? FromBytes(255, 255, 255) : kInk, 0, cel * h, w, (cel + 1) * h);
      PaintBonusIcon(canvas, context, iconCel[cel / 2], cx, cy, 30 * kStockMedalRadius / 23.5f);
    }
    return true;
  }
  if (n == "images/icons/iceb") {
    for (int cel = 0; cel < e.rows; ++cel) {
      const float a = -0.5f + cel * 0.35f, cx = w / 2.0f, cy = cel * h + h / 2.0f;
      const float hx = std::cos(a + 2.2f) * 16, hy = std::sin(a + 2.2f) * 16;
      canvas.Fill(Capsule(cx - hx, cy - hy, cx + hx, cy + hy, 3.2f), kInk, 0, cel * h, w, (cel + 1) * h);
      canvas.Fill(Capsule(cx - hx, cy - hy, cx + hx, cy + hy, 2.0f), FromBytes(170, 110, 60), 0, cel * h, w, (cel + 1) * h);
      const float bx = cx - hx, by = cy - hy, px = std::cos(a + 2.2f + 1.5708f) * 11, py = std::sin(a + 2.2f + 1.5708f) * 11;
      const Sdf blade = Polygon({bx - px, by - py, bx + px * 1.2f, by + py * 1.2f, bx + px * 0.6f + hx * 0.2f, by + py * 0.6f + hy * 0.2f});
      canvas.Fill([=](float x, float y) { return blade(x, y) - 1.2f; }, kInk, 0, cel * h, w, (cel + 1) * h);
      canvas.Fill(blade, FromBytes(215, 230, 245), 0, cel * h, w, (cel + 1) * h);
    }
    return true;
  }
  if (n == "images/icons/bonglow") {
    // The glow of a hovered stock icon, drawn centred where the icon is: around its raised medal.
    const float cy = h / 2.0f - kStockMedalRise, r = h / 2.0f - kStockMedalRise;
    canvas.Fill(Circle(w / 2.0f, cy, r), [&](float x, float y, float) {
      const float t = std::clamp(1 - std::hypot(x - w / 2.0f, y - cy) / r, 0.0f, 1.0f);
      return FromBytes(170, 225, 255, static_cast<int>(255 * t * t));
    }, 0, 0, w, h);
    return true;
  }
  if (n == "images/help_cu") {
    const float c = w / 2.0f;
    canvas.Fill(RingOf(Circle(c, c, 15), 3.5f), kInk, 0, 0, w, h);
    canvas.Fill(RingOf(Circle(c, c, 15), 2.0f), FromBytes(255, 230, 90), 0, 0, w, h);
    for (int k = 0; k < 4; ++k) {
      const float dx = (k % 2 == 0 ? 1 : 0) * (k < 2 ? 1 : -1), dy = (k % 2 == 1 ? 1 : 0) * (k < 2 ? 1 : -1);
      const Sdf tick = Capsule(c + dx * 10, c + dy * 10, c + dx * 19, c + dy * 19, 1.6f);
      canvas.Fill(tick, FromBytes(255, 230, 90), 0, 0, w, h);
    }
    return true;
  }
  if (n == "images/main_icon") {
    // The program's icon: two ice pieces on the snow under a dusk sky, in a rounded square.
    const Sdf tile = Box(2, 2, w - 2.0f, h - 2.0f, w * 0.19f);
    canvas.Fill(tile, [&](float, float y, float) {
      return Mix(FromBytes(38, 30, 104), FromBytes(120, 96, 196), std::clamp(y / h, 0.0f, 1.0f));
    }, 0, 0, w, h);
    static const unsigned char bend[5][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}};
    static const unsigned char single[5][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    PaintPiece(canvas, bend, w * 0.34f, h * 0.28f, PieceColour(0), 1.0f);
    PaintPiece(canvas, single, w * 0.66f, h * 0.28f, PieceColour(1), 1.0f);
    const Sdf hill = Ellipse(w * 0.5f, h * 1.18f, w * 0.75f, h * 0.42f);
    const Sdf snow = [=](float x, float y) { return std::max(hill(x, y), tile(x, y)); };
    canvas.Fill(snow, [&](float, float y, float) {
      return Mix(FromBytes(250, 252, 255), FromBytes(175, 200, 240), std::clamp((y - h * 0.76f) / (h * 0.24f), 0.0f, 1.0f));
    }, 0, 0, w, h);
    canvas.Fill(RingOf(tile, 2.0f), kInk, 0, 0, w, h);
    return true;
  }
  if (n == "images/dialogs/mapbut") {
    for (int cel = 0; cel < e.rows; ++cel) {
      const float cx = w / 2.0f, cy = cel * h + h / 2.0f;
      const bool last = cel >= 4;
      const bool reached = cel == 3 || cel == 5, blink = cel == 1 || cel == 2;
      Sdf shape = Circle(cx, cy, 7);
      if (last) {
        std::vector<float> star;
        for (int k = 0; k < 10; ++k) {
          const float a = -1.5708f + k * 3.14159f / 5, r = k % 2 == 0 ? 10.5f : 4.5f;
          star.push_back(cx + std::cos(a) * r);
          star.push_back(cy + std::sin(a) * r);
        }
        shape = Polygon(star);
      }
      if (blink) {
        canvas.Fill(Circle(cx, cy, cel == 1 ? 11.5f : 9.5f), FromBytes(255, 255, 200, cel == 1 ? 160 : 90), 0, cel * h, w, (cel + 1) * h);
      }
      const Rgba body = reached ? (last ? FromBytes(255, 210, 60) : FromBytes(80, 170, 255))
                                : (blink ? FromBytes(255, 250, 210) : FromBytes(150, 155, 170));
      canvas.Fill([=](float x, float y) { return shape(x, y) - 1.5f; }, kInk, 0, cel * h, w, (cel + 1) * h);
      canvas.Fill(shape, [&](float x, float y, float) {
        return Mix(Lighter(body, 0.4f), Darker(body, 0.2f), std::clamp((x - cx + y - cy) / 14 + 0.5f, 0.0f, 1.0f));
      }, 0, cel * h, w, (cel + 1) * h);
    }
    return true;
  }
  return false;
}

}  // namespace art
