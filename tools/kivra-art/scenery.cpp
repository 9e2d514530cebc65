// The winter valley: theme backgrounds and overlays, menu, map, splash and title screens, houses,
// their inhabitants, trees, the volcano and the nine location pictures.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/logic/level_map.h"
#include "game/logic/shape_table.h"
#include "tools/kivra-art/art_layout.h"
#include "tools/kivra-art/painters.h"
#include "tools/kivra-art/random.h"

namespace art {

namespace {


// Paints the game's scenery from formulas, without source pictures. A theme number selects a set
// of colours and flags, from which the valley painter builds sky, mountains and hills from back to
// front; backgrounds, the menu, the title and the location cards all start from that valley. The
// strip painters for houses, characters, trees and the volcano stack their cels vertically and
// clip every shape to its own cel. All variation comes from fixed seeds, so equal arguments give
// equal pictures, and within each painter the drawing order decides what covers what.
struct Theme {
  // The sky runs from skyTop down to skyHorizon, mountain rock from far to near by layer.
  // snowShade tints shaded snow, while accent colours the roofs, scarves and hats and does not
  // appear in the valley itself.
  Rgba skyTop, skyHorizon, far, near, snowShade, accent;
  // The sun flag only changes the size, tint and glow of the disc; a theme without it still gets a
  // smaller, cooler disc at the same place.
  bool stars, aurora, sun;
  float light;  // 0 night .. 1 noon: how lit the snow is
};

// Themes by file number 1..9.
Theme ThemeOf(int n) {
  switch (n) {
    case 1: return {FromBytes(40, 110, 210), FromBytes(170, 215, 250), FromBytes(120, 150, 200), FromBytes(80, 110, 170), FromBytes(190, 215, 245), FromBytes(230, 60, 60), false, false, true, 1.0f};
    case 2: return {FromBytes(120, 90, 170), FromBytes(255, 180, 190), FromBytes(170, 130, 170), FromBytes(120, 90, 140), FromBytes(235, 200, 220), FromBytes(240, 120, 160), false, false, true, 0.85f};
    case 3: return {FromBytes(40, 30, 90), FromBytes(190, 110, 170), FromBytes(100, 70, 140), FromBytes(60, 45, 100), FromBytes(170, 150, 210), FromBytes(200, 90, 220), false, false, false, 0.6f};
    case 4: return {FromBytes(60, 25, 50), FromBytes(250, 140, 80), FromBytes(120, 60, 70), FromBytes(70, 40, 55), FromBytes(230, 190, 190), FromBytes(255, 110, 40), false, false, true, 0.7f};
    case 5: return {FromBytes(5, 10, 35), FromBytes(35, 55, 110), FromBytes(30, 40, 80), FromBytes(20, 28, 60), FromBytes(90, 110, 160), FromBytes(250, 210, 90), true, false, false, 0.35f};
    case 6: return {FromBytes(5, 20, 40), FromBytes(30, 90, 100), FromBytes(25, 55, 75), FromBytes(15, 38, 55), FromBytes(110, 160, 170), FromBytes(60, 230, 140), true, true, false, 0.4f};
    case 7: return {FromBytes(70, 130, 200), FromBytes(255, 220, 150), FromBytes(150, 140, 170), FromBytes(100, 100, 140), FromBytes(240, 225, 210), FromBytes(250, 180, 50), false, false, true, 0.95f};
    case 8: return {FromBytes(20, 60, 90), FromBytes(120, 200, 200), FromBytes(60, 110, 130), FromBytes(40, 80, 100), FromBytes(160, 210, 215), FromBytes(40, 200, 200), false, false, false, 0.65f};
    default: return {FromBytes(10, 15, 50), FromBytes(60, 60, 130), FromBytes(45, 45, 95), FromBytes(30, 30, 70), FromBytes(120, 125, 180), FromBytes(150, 160, 255), true, false, false, 0.45f};
  }
}

// A soft step from 0 at e0 to 1 at e1, flat at both ends: Smooth(40, 64, 52) is 0.5. The two edges
// must differ, since their distance is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A snow-laden pine whose trunk foot stands at (x, y), `h` pixels tall.
void Pine(Canvas& canvas, float x, float y, float h, const Rgba& body, const Rgba& snow) {
  const float w = h * 0.42f;
  const int x0 = static_cast<int>(x - w - 2), x1 = static_cast<int>(x + w + 2);
  const int y0 = static_cast<int>(y - h - 2), y1 = static_cast<int>(y + 2);
  // The trunk goes first so that the lowest tier covers its upper end. The box around the tree
  // limits the painting to pixels it can reach.
  canvas.Fill(Box(x - h * 0.04f, y - h * 0.2f, x + h * 0.04f, y, 0.5f), Darker(body, 0.3f), x0, y0, x1, y1);
  for (int tier = 0; tier < 3; ++tier) {
    // The tiers overlap and widen downwards. For h = 100 with the foot at y = 100 they span 0 to
    // 52, 25 to 70 and 50 to 88, with half widths of about 23, 32 and 42, the last just inside the
    // box.
    const float top = y - h + tier * h * 0.25f, bottom = y - h * 0.12f - (2 - tier) * h * 0.18f;
    const float half = w * (0.55f + tier * 0.22f);
    const Sdf tri = Polygon({x, top, x + half, bottom, x - half, bottom});
    canvas.Fill(tri, body, x0, y0, x1, y1);
    // The snow cap shares the tier's tip and has a notch in the middle of its lower edge. Its
    // outer points lie slightly outside the tier's slopes, so the snow overhangs the branches a
    // little.
    const Sdf cap = Polygon({x, top, x + half * 0.55f, top + (bottom - top) * 0.5f, x, top + (bottom - top) * 0.38f,
                             x - half * 0.6f, top + (bottom - top) * 0.55f});
    canvas.Fill(cap, snow, x0, y0, x1, y1);
  }
}

Rgba Lit(const Rgba& snow, float light) { return Mix(Darker(snow, 0.45f), Lighter(snow, 0.3f), light); }

}  // namespace

// Positions are designed for 800 by 600 and scaled by sx and sy, which lets the small location
// cards use the same painter. Each layer is painted over the previous one, so sky, ranges and
// hills must keep this order.
void PaintValley(Canvas& canvas, int theme, uint32_t seed) {
  const Theme t = ThemeOf(theme);
  const int w = canvas.Width(), h = canvas.Height();
  const float sx = w / 800.0f, sy = h / 600.0f;
  // Sky, with sun or moon glow, aurora ribbons and stars.
  const float sunX = 560 * sx, sunY = 130 * sy;
  canvas.FillAll([&](float x, float y) {
    // The gradient ends at design height 330, because mountains and hills cover what lies below.
    // The power holds the top colour longer: halfway down, only about 0.38 of the horizon colour
    // is mixed in.
    const float v = std::clamp(y / (330 * sy), 0.0f, 1.0f);
    Rgba c = Mix(t.skyTop, t.skyHorizon, std::pow(v, 1.4f));
    const float glow = std::exp(-std::hypot(x - sunX, y - sunY) / (120 * sx));
    c = Lighter(c, glow * (t.sun ? 0.55f : 0.25f));
    if (t.aurora) {
      for (int band = 0; band < 2; ++band) {
        // Each ribbon is a bell curve around a waving centre line, at design heights 90 and 150
        // with a swing of 25. The noise varies the brightness along the ribbon between 0.6 and 1
        // of its strength, and the second ribbon is weaker, 0.35 against 0.5.
        const float centre = (90 + band * 60) * sy + std::sin(x / (90 * sx) + band * 2.0f) * 25 * sy;
        const float a = std::exp(-std::pow((y - centre) / (18 * sy), 2.0f)) * (0.5f - band * 0.15f) *
                        (0.6f + 0.4f * Noise1(x / (40 * sx), seed + 7u + static_cast<uint32_t>(band)));
        c = Mix(c, band == 0 ? FromBytes(70, 250, 150) : FromBytes(120, 200, 255), a);
      }
    }
    c.a = 1;
    return c;
  });
  // Only the stars draw from this generator. The mountains below seed their own, so turning stars
  // on or off for a theme leaves the ridges where they are.
  Random random(seed);
  if (t.stars) {
    for (int i = 0; i < 160; ++i) {
      const float x = random.Range(0, static_cast<float>(w)), y = random.Range(0, 300 * sy);
      const float r = random.Range(0.4f, 1.3f);
      canvas.Fill(Circle(x, y, r), FromBytes(255, 255, 240, static_cast<int>(random.Range(120, 255))),
                  static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4, static_cast<int>(y) + 4);
    }
  }
  const float discR = (t.sun ? 26 : 20) * sx;
  canvas.Fill(Circle(sunX, sunY, discR), t.sun ? FromBytes(255, 250, 225, 235) : FromBytes(240, 240, 255, 230),
              static_cast<int>(sunX - 40 * sx), static_cast<int>(sunY - 40 * sy), static_cast<int>(sunX + 40 * sx),
              static_cast<int>(sunY + 40 * sy));
  // Mountain ranges, far then nearer: peaks with straight flanks, a lit and a shaded side, and
  // snow above a ragged snow line.
  for (int layer = 0; layer < 3; ++layer) {
    // Farther ranges stand higher and are taller: the base goes 250, 300, 350 and the height 170,
    // 125, 80. Peaks of the first range therefore top out between design heights 80 and about 174,
    // those of the last between 270 and 314.
    const float base = (250 + layer * 50) * sy, height = (170 - layer * 45) * sy;
    const uint32_t s = seed * 31u + static_cast<uint32_t>(layer) * 977u;
    Random peaks(s);
    struct Peak {
      float x, top, slope;
    };
    std::vector<Peak> list;
    // Peaks start left of the picture and run past its right edge, so that flanks of mountains
    // outside the frame still reach into it.
    for (float x = -60; x < 860; x += peaks.Range(70, 150)) {
      // The braces evaluate their members from left to right, so the height is drawn before the
      // slope. Scaling the slope by sy / sx keeps the shape when the canvas is not 4:3.
      list.push_back({x * sx, base - height * peaks.Range(0.45f, 1.0f), peaks.Range(0.55f, 1.05f) * sy / sx});
    }
    const Rgba rock = Mix(t.far, t.near, layer / 2.0f);
    // Distant snow takes on more of the horizon colour, 0.3 for the far range down to 0.1 for the
    // near one, which gives the impression of haze.
    const Rgba snow = Mix(Lit(t.snowShade, t.light), t.skyHorizon, 0.3f - layer * 0.1f);
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x) / sx;
      float top = base, lit = 0;
      // The highest flank at this column wins, which joins the peaks into one ridge line. A column
      // left of the winning peak's centre is lit, one to the right is shaded, and where no flank
      // rises above the base the column stays at the base and counts as shaded.
      for (const Peak& p : list) {
        const float y = p.top + std::fabs(x - p.x) * p.slope;
        if (y < top) {
          top = y;
          lit = x < p.x ? 1.0f : 0.0f;
        }
      }
      top += (Noise1(fx / 9.0f, s + 2) - 0.5f) * 5 * sy;
      const float snowLine = base - height * 0.42f + (Noise1(fx / 14.0f, s + 5) - 0.5f) * 26 * sy;
      // Every column is filled down to the bottom of the canvas, so no sky can show through
      // between a range and the layers in front of it.
      for (int y = std::max(0, static_cast<int>(top) - 1); y < h; ++y) {
        // Softens the ridge by one pixel: with top at 100.3, row 99 gets 0, row 100 gets 0.7 and
        // row 101 gets 1.
        const float cover = std::clamp(y + 1.0f - top, 0.0f, 1.0f);
        const float depth = (y - top) / height;
        // The lit and shaded flanks differ near the ridge and meet further down.
        const float side = (lit > 0 ? 1.0f : -1.0f) * (1 - Smooth(0.05f, 0.6f, depth));
        // The side value runs from 1 on the lit flank to -1 on the shaded one, so the shaded
        // branches negate it to pass a positive amount: at -0.5 the rock is darkened by 0.07.
        Rgba c = side > 0 ? Lighter(rock, 0.14f * side) : Darker(rock, -0.14f * side);
        c = Mix(c, Darker(rock, 0.15f), std::min(depth, 1.0f) * 0.6f);
        if (y < snowLine) c = side > 0 ? Lighter(snow, 0.15f * side) : Mix(snow, t.snowShade, -0.45f * side);
        c.a = 1;
        canvas.Blend(x, y, c, cover);
      }
    }
  }
  // Snowy hills down to the valley floor, lit from the sun's side.
  for (int layer = 0; layer < 3; ++layer) {
    const float base = (380 + layer * 70) * sy;
    const uint32_t s = seed * 17u + static_cast<uint32_t>(layer) * 331u;
    const Rgba snow = Lit(Mix(t.snowShade, FromBytes(255, 255, 255), 0.3f + layer * 0.2f), t.light);
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x) / sx;
      // A long wave of up to 60 and a short one of up to 18 raise the crest above the base.
      // Dividing by sx beforehand keeps the same hills at any canvas width.
      const float top = base - (Noise1(fx / 160.0f, s) * 60 + Noise1(fx / 50.0f, s + 3) * 18) * sy;
      for (int y = std::max(0, static_cast<int>(top) - 1); y < h; ++y) {
        const float cover = std::clamp(y + 0.5f - top + 0.5f, 0.0f, 1.0f);
        const float shade = Smooth(0, 50 * sy, y - top);
        Rgba c = Mix(Lighter(snow, 0.25f), Mix(snow, t.snowShade, 0.35f), shade);
        c = Mix(c, Darker(c, 0.08f), Fractal2(fx / 30.0f, y / (30.0f * sy), s + 9, 3) * 0.6f);
        c.a = 1;
        canvas.Blend(x, y, c, cover);
      }
      // Pines along the ridge of the hill, nearer ones bigger.
      if (Hash1(x / 7, s + 11) > 0.93f && x % 7 == 0) {
        const Rgba body = Mix(FromBytes(20, 60, 50), t.far, 0.5f - layer * 0.15f);
        // The foot is sunk 6 design pixels below the crest so that the tree does not float on a
        // slope. Heights run from about 17 to 31 on the farthest hill and from about 36 to 68 on
        // the nearest.
        Pine(canvas, static_cast<float>(x), top + 6 * sy, (24 + layer * 14) * sy * (0.7f + Hash1(x, s) * 0.6f), body,
             Lighter(snow, 0.2f));
      }
    }
  }
}

// Variant t is the overlay, s the frosted valley, and any other letter the plain valley. The seed
// depends on the theme alone, so the frosted picture shows the same hills as the plain one. The
// overlay works in fixed 800 by 600 coordinates and does not scale.
void PaintBackground(Canvas& canvas, int theme, char variant) {
  const uint32_t seed = 1000u + static_cast<uint32_t>(theme) * 7u;
  if (variant == 't') {
    // The overlay over the planes: a frosted band for the counters, a panel for the stock icons,
    // the snow at the foot of the screen and frost in the corners. Everything else is clear.
    const Theme t = ThemeOf(theme);
    canvas.FillAll([&](float x, float y) {
      Rgba c = WithAlpha(Mix(Darker(t.skyTop, 0.4f), FromBytes(10, 20, 50), 0.5f), 0.0f);
      // The band is full down to y = 40 and gone at 64; its strongest alpha is 0.55, so the scene
      // stays visible behind the counters.
      const float band = 1 - Smooth(40, 64, y);
      c.a = band * 0.55f;
      // The larger of two distances-turned-weights serves both top corners at once: 1 in the
      // corner itself, 0 from 150 pixels away, and negative beyond that, where the frost is
      // skipped.
      const float corner = std::max(1 - std::hypot(x, y) / 150.0f, 1 - std::hypot(800 - x, y) / 150.0f);
      if (corner > 0) c = Mix(c, FromBytes(235, 245, 255, 255), corner * 0.6f * (0.7f + 0.3f * Fractal2(x / 9, y / 9, seed)));
      return c;
    });
    // The stock panel runs off the screen's right and bottom edges: the counts beside and below the
    // icons lie inside it. The snow at the foot of the screen stops at its rim, so that the lowest
    // count stands on the panel, not on the snow.
    const layout::Rect& p = layout::kStockPanel;
    const Sdf stock = Box(static_cast<float>(p.left), static_cast<float>(p.top), p.right + 16.0f, p.bottom + 16.0f, 12);
    for (int x = 0; x < 800; ++x) {
      // The snow's edge lies between y = 567 and 584: the slow noise lowers the value by up to 14
      // and the fast one by up to 3.
      const float top = 584 - Noise1(x / 23.0f, seed + 3) * 14 - Noise1(x / 7.0f, seed + 4) * 3;
      for (int y = static_cast<int>(top) - 1; y < 600; ++y) {
        // The shape function is negative inside the panel, so the snow's cover falls to 0 there,
        // and the half-pixel offset makes a smooth edge one pixel wide along the rim.
        const float outsidePanel = std::clamp(stock(x + 0.5f, y + 0.5f) + 0.5f, 0.0f, 1.0f);
        const float cover = std::clamp(y + 1.0f - top, 0.0f, 1.0f) * outsidePanel;
        canvas.Blend(x, y, Mix(FromBytes(250, 253, 255), Lit(t.snowShade, t.light), Smooth(0, 16, y - top)), cover);
      }
    }
    canvas.Fill(stock, FromBytes(200, 225, 255, 70), p.left - 8, p.top - 8, 800, 600);
    // Taking the absolute distance to the edge and subtracting 0.8 turns the filled shape into an
    // outline 1.6 pixels wide. The other panels, the map banner and the location cards draw their
    // rims in the same way.
    canvas.Fill([=](float x, float y) { return std::fabs(stock(x, y)) - 0.8f; }, FromBytes(240, 250, 255, 160), p.left - 8, p.top - 8,
                800, 600);
    return;
  }
  PaintValley(canvas, theme, seed);
  if (variant == 's') {
    // Under the wipes and the help screen: the same valley, frosted.
    canvas.Blur(2);
    const Theme t = ThemeOf(theme);
    Canvas frost(canvas.Width(), canvas.Height());
    // The veil's alpha varies between 0.32 and 0.40 with the noise, so the frost looks uneven. It
    // is built on its own canvas and laid over the blurred valley, so it stays sharp itself.
    frost.FillAll([&](float x, float y) {
      return WithAlpha(Lighter(t.skyHorizon, 0.6f), 0.32f + 0.08f * Fractal2(x / 40, y / 40, seed + 99));
    });
    canvas.Draw(frost, 0, 0);
  }
}

void PaintMenuBackground(Canvas& canvas, PaintContext& context) {
  PaintValley(canvas, 3, 3001);
  // The panel holds every item of the menu page, the first one's letters included; the logo stands
  // above it, below the welcome line.
  const layout::Rect& p = layout::kMainMenuPanel;
  const Sdf panel = Box(static_cast<float>(p.left), static_cast<float>(p.top), static_cast<float>(p.right),
                        static_cast<float>(p.bottom), 26);
  // The translucent panel goes down before its rim, and both before the logo. The clip box leaves
  // 10 pixels on each side, enough for the rim that straddles the edge.
  canvas.Fill(panel, FromBytes(20, 20, 60, 110), p.left - 10, p.top - 10, p.right + 10, p.bottom + 10);
  canvas.Fill([=](float x, float y) { return std::fabs(panel(x, y)) - 1.0f; }, FromBytes(220, 235, 255, 150), p.left - 10,
              p.top - 10, p.right + 10, p.bottom + 10);
  const int size = layout::kMainMenuLogoPixels, baseline = layout::kMainMenuLogoBaseline;
  const float top = static_cast<float>(layout::kMainMenuLogo.top);
  // The dark copy is drawn first and shifted 2 pixels right and down, so that the bright letters
  // after it appear to cast a shadow.
  context.text.DrawCentred(canvas, Face::Rounded, size, 402, baseline + 2.0f, "KIVRA",
                           [](float, float) { return FromBytes(20, 25, 70, 200); }, 4);
  context.text.DrawCentred(canvas, Face::Rounded, size, 400, static_cast<float>(baseline), "KIVRA", [=](float, float y) {
    // The letters run from white at the logo's top to pale blue at its baseline; the clamp keeps
    // strokes outside that span at the end colours.
    return Mix(FromBytes(255, 255, 255), FromBytes(140, 200, 255), std::clamp((y - top) / (baseline - top), 0.0f, 1.0f));
  });
}

// Layers go from ground to lettering: snowfield and lake, mountains, pines, trail, then the name
// banner. All coordinates assume an 800 by 600 canvas, like the stage points the trail follows.
void PaintMap(Canvas& canvas, PaintContext& context) {
  const uint32_t seed = 4242;
  // Snowfields seen from above, with a frozen lake and rocky patches.
  canvas.FillAll([&](float x, float y) {
    const float n = Fractal2(x / 90, y / 90, seed, 5);
    Rgba c = Mix(FromBytes(236, 244, 252), FromBytes(190, 210, 235), n);
    // The distance to the ellipse is measured at a height shifted by up to 12 pixels of noise,
    // which makes the shore irregular. Negative means inside: the blue deepens over the first 40
    // units, and a pale rim follows for 4 units outside.
    const float lake = Ellipse(610, 470, 120, 60)(x, y + Noise1(x / 30, seed) * 12);
    if (lake < 0) c = Mix(FromBytes(150, 200, 235), FromBytes(110, 165, 215), std::clamp(-lake / 40, 0.0f, 1.0f));
    else if (lake < 4) c = Mix(c, FromBytes(240, 250, 255), 1 - lake / 4);
    const float rock = Fractal2(x / 40 + 11, y / 40 + 5, seed + 2, 4);
    if (rock > 0.7f && lake > 8) c = Mix(c, FromBytes(150, 165, 195), std::clamp((rock - 0.7f) * 6, 0.0f, 0.5f));
    // Zero over the middle of the map, then rising towards the edges once the scaled distance from
    // the centre passes 0.6.
    const float vignette = std::clamp(std::hypot((x - 400) / 420, (y - 300) / 330) - 0.6f, 0.0f, 1.0f);
    c = Darker(c, vignette * 0.35f);
    // Dusk at the map's edges, deepest at the sides where the sparkles fly out (white and added
    // to the screen, they are seen on dark ground only), and behind the instructions at the top.
    const float side = 1 - Smooth(0, 95, std::min(x, 800 - x)), rim = 0.55f * (1 - Smooth(0, 55, std::min(y, 600 - y)));
    const float note = 0.6f * (1 - Smooth(-6, 16, Box(14, 10, 332, 64, 14)(x, y)));
    // The strongest of the three dusks counts, not their sum, so a spot that is both near the edge
    // and behind the instructions is not darkened twice.
    const float dusk = std::max({side * side * (0.85f + 0.15f * Fractal2(x / 25, y / 25, seed + 7, 3)), rim, note});
    c = Mix(c, FromBytes(40, 60, 116), 0.82f * dusk);
    c.a = 1;
    return c;
  });
  // Mountains and pine clusters away from the trail.
  Random random(seed);
  // Larger than the painted lake, 72 against 60 in half height, which allows for the 12 pixels by
  // which the noise moves the shore.
  const Sdf lakeShape = Ellipse(610, 470, 135, 72);
  // Decorations keep clear of the trail and lake, the instructions, the name label and START.
  const layout::Rect& l = layout::kMapLabel;
  const Sdf lettering = Union(Union(Box(14, 10, 332, 64, 0), Box(static_cast<float>(l.left), static_cast<float>(l.top),
                                                                  static_cast<float>(l.right), static_cast<float>(l.bottom), 0)),
                              Box(586, 536, 736, 600, 0));
  // True when a decoration would come too close. Shape distances are negative inside, so a place
  // on the lake or under the lettering is refused as well. The trail test measures to the stage
  // points, not to the lines between them, and an x of 0 ends the list.
  auto nearTrail = [&](float x, float y, float margin) {
    if (lakeShape(x, y) < margin * 0.5f) return true;
    if (lettering(x, y) < margin * 0.6f) return true;
    for (int i = 0; i < kLevelMapPointSlots && LevelMapPoints[i].x != 0; ++i) {
      if (std::hypot(LevelMapPoints[i].x - x, LevelMapPoints[i].y - y) < margin) return true;
    }
    return false;
  };
  for (int i = 0; i < 46; ++i) {
    // All three values are drawn before the test, so a refused mountain uses up as many draws as a
    // painted one and the later ones keep their places when the margins change.
    const float x = random.Range(20, 780), y = random.Range(20, 580), s = random.Range(22, 40);
    if (nearTrail(x, y, s + 18)) continue;
    const Sdf body = Polygon({x, y - s, x + s, y + s * 0.5f, x - s, y + s * 0.5f});
    // Left of the summit the rock is lighter than right of it, which matches light falling from
    // the left.
    canvas.Fill(body, [&](float px, float, float) { return px < x ? FromBytes(120, 130, 160) : FromBytes(85, 95, 130); },
                static_cast<int>(x - s - 2), static_cast<int>(y - s - 2), static_cast<int>(x + s + 2), static_cast<int>(y + s));
    canvas.Fill(Polygon({x, y - s, x + s * 0.38f, y - s * 0.43f, x, y - s * 0.55f, x - s * 0.4f, y - s * 0.4f}),
                FromBytes(250, 252, 255), static_cast<int>(x - s), static_cast<int>(y - s - 2), static_cast<int>(x + s), static_cast<int>(y));
  }
  for (int i = 0; i < 120; ++i) {
    const float x = random.Range(10, 790), y = random.Range(10, 590), s = random.Range(10, 17);
    if (nearTrail(x, y, 22)) continue;
    Pine(canvas, x, y, s, FromBytes(30, 80, 65), FromBytes(240, 248, 255));
  }
  // The trail through the 63 stages.
  for (int i = 0; i + 1 < kLevelMapPointSlots && LevelMapPoints[i + 1].x != 0; ++i) {
    const float ax = LevelMapPoints[i].x, ay = LevelMapPoints[i].y;
    const float bx = LevelMapPoints[i + 1].x, by = LevelMapPoints[i + 1].y;
    const float length = std::hypot(bx - ax, by - ay);
    // Dots are 7 pixels apart and stop 4 short of the next point, where the next stretch starts
    // its own: a stretch of 20 has dots at 0.2, 7.2 and 14.2. Two points at the same place give
    // length 0, so the loop does not run and nothing is divided by it.
    for (float t = 0.2f; t < length - 4; t += 7) {
      const float x = ax + (bx - ax) * t / length, y = ay + (by - ay) * t / length;
      canvas.Fill(Circle(x, y, 1.8f), FromBytes(110, 80, 60, 200), static_cast<int>(x) - 3, static_cast<int>(y) - 3,
                  static_cast<int>(x) + 4, static_cast<int>(y) + 4);
    }
  }
  // The map's name on a frosted banner in the top right corner, away from the START button.
  const Sdf banner = Box(static_cast<float>(l.left), static_cast<float>(l.top), static_cast<float>(l.right),
                         static_cast<float>(l.bottom), 12);
  canvas.Fill(banner, FromBytes(245, 250, 255, 215), l.left - 2, l.top - 2, l.right + 2, l.bottom + 2);
  canvas.Fill([=](float x, float y) { return std::fabs(banner(x, y)) - 0.8f; }, FromBytes(60, 80, 130, 200), l.left - 2, l.top - 2,
              l.right + 2, l.bottom + 2);
  context.text.DrawCentred(canvas, Face::Rounded, layout::kMapLabelPixels, (l.left + l.right) / 2.0f,
                           static_cast<float>(layout::kMapLabelBaseline), "Valley of Kivra",
                           [](float, float) { return FromBytes(50, 70, 125); });
}

// Number 0 is the title picture over the valley and returns early. Numbers 1 to 3 are text pages
// that pick their wording by number - 1, so nothing above 3 may be passed.
void PaintSplash(Canvas& canvas, PaintContext& context, int number) {
  if (number == 0) {
    PaintValley(canvas, 1, 2001);
    canvas.Fill(Box(250, 450, 550, 520, 16), FromBytes(20, 30, 70, 110), 240, 440, 560, 530);
    context.text.DrawCentred(canvas, Face::Rounded, 110, 403, 233, "KIVRA", [](float, float) { return FromBytes(20, 30, 80, 190); }, 6);
    context.text.DrawCentred(canvas, Face::Rounded, 110, 400, 230, "KIVRA", [](float, float y) {
      return Mix(FromBytes(255, 255, 255), FromBytes(120, 190, 255), std::clamp((y - 150) / 90, 0.0f, 1.0f));
    });
    context.text.DrawCentred(canvas, Face::Rounded, 26, 400, 285, "the ice avalanche",
                             [](float, float) { return FromBytes(30, 60, 120, 230); }, 2);
    context.text.DrawCentred(canvas, Face::Rounded, 26, 400, 285, "the ice avalanche",
                             [](float, float) { return FromBytes(255, 255, 255); });
    return;
  }
  static const char* const lines[3][2] = {
      {"ORVANE", "presents"}, {"a winter puzzle", "of ice and little houses"}, {"pictures, letters and sounds", "made by our own generators"}};
  canvas.FillAll([&](float x, float y) {
    Rgba c = Mix(FromBytes(12, 20, 60), FromBytes(40, 70, 140), std::clamp(y / 600, 0.0f, 1.0f));
    c = Lighter(c, 0.25f * std::exp(-std::hypot(x - 400, y - 300) / 260));
    c.a = 1;
    return c;
  });
  // Each page has its own seed, so the falling flakes differ from page to page.
  Random random(500u + static_cast<uint32_t>(number));
  for (int i = 0; i < 90; ++i) {
    const float x = random.Range(0, 800), y = random.Range(0, 600), r = random.Range(1, 3.5f);
    canvas.Fill(Circle(x, y, r), FromBytes(255, 255, 255, static_cast<int>(random.Range(60, 200))), static_cast<int>(x) - 5,
                static_cast<int>(y) - 5, static_cast<int>(x) + 6, static_cast<int>(y) + 6);
  }
  if (number == 1) {
    // A six-armed snowflake emblem above the name.
    for (int k = 0; k < 6; ++k) {
      // The arms are 60 degrees apart. Each carries two twigs that leave it at 36 of its 60
      // pixels, turned about 40 degrees to either side.
      const float a = k * kPi / 3, dx = std::cos(a), dy = std::sin(a);
      canvas.Fill(Capsule(400, 190, 400 + dx * 60, 190 + dy * 60, 4), FromBytes(200, 230, 255), 320, 110, 480, 270);
      for (int side = -1; side <= 1; side += 2) {
        const float b = a + side * 0.7f, bx = 400 + dx * 36, by = 190 + dy * 36;
        canvas.Fill(Capsule(bx, by, bx + std::cos(b) * 20, by + std::sin(b) * 20, 3), FromBytes(200, 230, 255), 320, 110, 480, 270);
      }
    }
    canvas.Fill(Circle(400, 190, 9), FromBytes(255, 255, 255), 380, 170, 420, 210);
  } else {
    // A row of ice pieces, one of each colour.
    EnsureShapes();
    static const int shapes[5] = {4, 60, 40, 88, 20};
    // The shape table is prepared by the call above before it is read here. The five pieces stand
    // 115 pixels apart, from x = 170 to 630, which centres the row on 400.
    for (int k = 0; k < 5; ++k) PaintPiece(canvas, ShapeTable[shapes[k]].mask, 170.0f + k * 115, 190, PieceColour(k));
  }
  const int big = number == 1 ? 72 : 40;
  context.text.DrawCentred(canvas, Face::Rounded, big, 400, number == 1 ? 340 : 320, lines[number - 1][0],
                           [](float, float) { return FromBytes(235, 245, 255); });
  context.text.DrawCentred(canvas, Face::Rounded, 28, 400, number == 1 ? 390 : 370, lines[number - 1][1],
                           [](float, float) { return FromBytes(160, 200, 245); });
  if (number == 3) {
    context.text.DrawCentred(canvas, Face::Sans, 14, 400, 560, "Letters rendered from the free fonts Comfortaa and DejaVu Sans",
                             [](float, float) { return FromBytes(130, 160, 210); });
  }
}

// Houses: cels 0/1 house 1, 2/3 house 2, 4/5 house 0; odd cels are crushed under the ice.
void PaintHouses(const ImageEntry& entry, Canvas& canvas, int theme, bool second) {
  const Theme t = ThemeOf(theme);
  // Windows glow only in the first set of houses and in dim themes: 3, 4, 5, 6, 8 and 9 lie below
  // 0.75, while 1, 2 and 7 are bright enough to leave them dark.
  const bool lit = t.light < 0.75f && !second;
  for (int cel = 0; cel < entry.rows; ++cel) {
    const int design = cel / 2;
    const bool ruined = cel % 2 == 1;
    // The base line sits at 82 percent of the cel's height, which leaves room below it for the
    // snow drifts.
    const float cx = entry.celWidth / 2.0f, base = cel * entry.celHeight + entry.celHeight * 0.82f;
    const float halfW = 30.0f + design * 4, wallH = 34.0f + design * 6;
    const Rgba wall = design == 0 ? FromBytes(170, 110, 70) : (design == 1 ? FromBytes(220, 200, 170) : FromBytes(150, 120, 100));
    const Rgba roof = Mix(t.accent, FromBytes(120, 40, 40), 0.45f);
    const Rgba snow = second ? FromBytes(225, 235, 250) : FromBytes(250, 252, 255);
    const int y0 = cel * entry.celHeight, y1 = y0 + entry.celHeight;
    // Clipping to the cel matters because the cels adjoin in one strip; an overhanging roof or
    // drift would otherwise appear in the neighbouring picture.
    auto fill = [&](const Sdf& shape, const Rgba& colour) { canvas.Fill(shape, colour, 0, y0, entry.celWidth, y1); };
    // The ground drift the house stands in.
    fill(Ellipse(cx, base + 2, halfW + 18, 9), snow);
    // A ruin shares only the ground drift with the whole house. It keeps the same width and base,
    // so the broken walls take the place of the standing ones when the game swaps the cels.
    if (ruined) {
      fill(Polygon({cx - halfW, base, cx - halfW + 6, base - wallH * 0.45f, cx - 4, base - wallH * 0.3f, cx + 8, base - wallH * 0.55f,
                    cx + halfW, base - wallH * 0.25f, cx + halfW, base}), Darker(wall, 0.35f));
      fill(Polygon({cx - halfW - 6, base - 6, cx + 4, base - wallH * 0.8f, cx + halfW + 8, base - 14, cx + halfW, base - 4}),
           Darker(roof, 0.3f));
      for (int k = 0; k < 5; ++k) {
        // Five ice blocks are spread evenly from the left wall to the right one, every second one
        // 8 pixels higher so that they look tumbled.
        const float x = cx - halfW + k * halfW * 0.5f, y = base - 6 - (k % 2) * 8;
        fill(Box(x - 7, y - 7, x + 7, y + 7, 3), FromBytes(200, 230, 255, 210));
      }
      fill(Ellipse(cx, base + 1, halfW + 14, 6), snow);
      continue;
    }
    fill(Box(cx - halfW, base - wallH, cx + halfW, base, 2), wall);
    // Log lines or timber frame, by design.
    for (int k = 1; k < 5; ++k) {
      const float y = base - wallH * k / 5.0f;
      fill(Box(cx - halfW, y - 0.6f, cx + halfW, y + 0.6f, 0.3f), Darker(wall, 0.25f));
    }
    const Rgba window = lit ? FromBytes(255, 210, 110) : FromBytes(90, 110, 150);
    fill(Box(cx - halfW * 0.7f, base - wallH * 0.7f, cx - halfW * 0.25f, base - wallH * 0.35f, 1.5f), window);
    fill(Box(cx + halfW * 0.25f, base - wallH * 0.7f, cx + halfW * 0.7f, base - wallH * 0.35f, 1.5f), window);
    fill(Box(cx - 6, base - wallH * 0.55f, cx + 6, base, 2), Darker(wall, 0.45f));
    if (lit) {
      // Subtracting 4 from the distance grows the window's outline by 4 pixels on every side, and
      // the low alpha makes a faint halo.
      fill([&](float x, float y) { return Box(cx - halfW * 0.7f, base - wallH * 0.7f, cx - halfW * 0.25f, base - wallH * 0.35f, 1.5f)(x, y) - 4; },
           FromBytes(255, 200, 100, 50));
    }
    // Taller designs also get steeper roofs: the ridge is 60 pixels above the base for design 0
    // and 84 for design 2.
    const float peak = base - wallH - 26 - design * 6;
    fill(Polygon({cx - halfW - 8, base - wallH + 2, cx, peak, cx + halfW + 8, base - wallH + 2}), roof);
    // The snow follows the roof's upper edge slightly outside it, while its lower edge rises to 9
    // pixels below the ridge, so a triangle of roof stays visible underneath.
    fill(Polygon({cx - halfW - 9, base - wallH + 1, cx, peak - 2, cx + halfW + 9, base - wallH + 1, cx + halfW * 0.6f, base - wallH - 4,
                  cx, peak + 9, cx - halfW * 0.6f, base - wallH - 5}), snow);
    fill(Box(cx + halfW * 0.45f, peak + 2, cx + halfW * 0.45f + 8, base - wallH - 6, 1), Darker(wall, 0.3f));
    // A second drift, painted last, hides the straight lower edge of wall and door.
    fill(Ellipse(cx, base + 3, halfW + 16, 6), snow);
  }
}

namespace {

struct Pose {
  float hop = 0;      // pixels up
  float squash = 0;   // 0 standing .. 1 flat
  float tilt = 0;     // radians
  float armLeft = 0.3f, armRight = 0.3f;  // radians above horizontal
  float look = 0;     // eyes, -1 left .. 1 right
  bool sad = false, blink = false;
};

// Maps a frame number to a pose. Frame 0 matches no branch and keeps the resting defaults. In each
// range t runs from 0 to 1, so the first and last frames hit the end poses exactly.
Pose PoseOf(int frame) {
  Pose p;
  if (frame >= 1 && frame <= 29) {  // cheer: two jumps with arms up
    const float t = (frame - 1) / 28.0f;
    // The absolute value turns one full sine wave into two jumps of up to 10 pixels, and the
    // figure is back on the ground in both the first and the last frame.
    p.hop = std::fabs(std::sin(t * 2 * kPi)) * 10;
    p.armLeft = p.armRight = 1.1f + 0.3f * std::sin(t * 4 * kPi);
  } else if (frame >= 30 && frame < 40) {  // fidget: looks around
    const float t = (frame - 30) / 9.0f;
    p.look = std::sin(t * 2 * kPi);
    p.tilt = 0.12f * std::sin(t * 2 * kPi);
  } else if (frame >= 40 && frame < 50) {  // knocked over by the ice, melting down
    const float t = (frame - 40) / 9.0f;
    // The lean grows and returns to 0 by the last frame, while squash ends at 0.9 and the arms at
    // -0.5. These are the values of the sad heap that follows, so the two sequences join without a
    // jump.
    p.tilt = -0.6f * std::sin(t * kPi);
    p.squash = t * 0.9f;
    p.armLeft = p.armRight = 1.3f * (1 - t) - 0.5f * t;
    p.sad = true;
  } else if (frame >= 50 && frame < 60) {  // a sad heap by the ruin, shivering
    p.squash = 0.9f;
    p.tilt = 0.04f * ((frame % 2) ? 1 : -1);
    p.armLeft = p.armRight = -0.5f;
    p.sad = true;
  } else if (frame >= 60 && frame <= 80) {  // built up again, with a hop
    const float t = (frame - 60) / 20.0f;
    // The figure is back at full height halfway, at frame 70, and only then begins its hop.
    p.squash = 0.9f * std::max(0.0f, 1 - t * 2);
    p.hop = t > 0.5f ? std::sin((t - 0.5f) * 2 * kPi) * 8 : 0;
    p.armLeft = p.armRight = t > 0.5f ? 1.2f : -0.3f;
  } else if (frame > 80 && frame <= 89) {  // waves at the pointer
    // The arm repeats every four frames: 1.3, 1.8, 1.3, 0.8 radians.
    p.armRight = 1.3f + 0.5f * std::sin((frame - 81) * kPi / 2);
    p.look = 0.6f;
  } else if (frame >= 90) {
    // The eyes are closed in frames 92, 93, 96 and 97 and open in the rest of this range.
    p.blink = frame % 4 < 2;
  }
  return p;
}

}  // namespace

// A little snow person for each house, 98 frames.
void PaintCharacters(const ImageEntry& entry, Canvas& canvas, int theme) {
  const Theme t = ThemeOf(theme);
  const Rgba scarf = t.accent, snow = FromBytes(245, 250, 255), shade = FromBytes(190, 210, 235), ink = FromBytes(30, 30, 45);
  for (int frame = 0; frame < entry.rows; ++frame) {
    const Pose p = PoseOf(frame);
    const int y0 = frame * entry.celHeight, y1 = y0 + entry.celHeight;
    // The game draws each theme's characters at its own height (3 pixels lower for theme 8, 16
    // higher for theme 9): the feet move the other way, so every theme's people stand on the snow
    // at the same place, 22 pixels below the strip's centre.
    const float themeOffset = theme == 8 ? 3.0f : (theme == 9 ? -16.0f : 0.0f);
    // Screen y grows downwards, so subtracting the hop lifts the feet. For theme 9 the offset of
    // -16 places them 16 pixels lower.
    const float cx = entry.celWidth / 2.0f, foot = y0 + entry.celHeight / 2.0f + 22.0f - themeOffset - p.hop;
    // The flattest pose, squash 0.9, keeps about half of the height.
    const float squash = 1 - p.squash * 0.55f;
    const float c = std::cos(p.tilt), s = std::sin(p.tilt);
    // Pose space: x to the right, y up from the feet; rotated by the tilt about the feet.
    auto at = [&](float x, float y, float& ox, float& oy) {
      // Height is squashed before the rotation, so the figure shrinks along its own axis even when
      // it leans. A positive tilt leans it to the right. Only positions pass through here; the
      // radii of the balls stay as they are, so a squashed figure sinks into itself.
      y *= squash;
      ox = cx + x * c + y * s;
      oy = foot - (y * c - x * s);
    };
    auto fill = [&](float x, float y, float r, const Rgba& colour) {
      float ox, oy;
      at(x, y, ox, oy);
      canvas.Fill(Circle(ox, oy, r), [&](float px, float py, float) {
        // Shades each ball from the upper left to the lower right, with the shift of 0.3 putting
        // its middle at three tenths of the way.
        return Mix(colour, Mix(colour, shade, 0.6f), std::clamp((px - ox + py - oy) / (2 * r) + 0.3f, 0.0f, 1.0f));
      }, 0, y0, entry.celWidth, y1);
    };
    auto stick = [&](float x, float y, float angle, float length) {
      float ax, ay, bx, by;
      at(x, y, ax, ay);
      // The sideways part is mirrored for a shoulder left of the middle, so the same angle raises
      // either arm outwards.
      at(x + std::cos(angle) * length * (x < 0 ? -1 : 1), y + std::sin(angle) * length, bx, by);
      canvas.Fill(Capsule(ax, ay, bx, by, 1.3f), FromBytes(110, 70, 40), 0, y0, entry.celWidth, y1);
    };
    stick(-9, 16, p.armLeft, 12);
    stick(9, 16, p.armRight, 12);
    fill(0, 9, 10, snow);
    fill(0, 25, 8, snow);
    float hx, hy;
    at(0, 25, hx, hy);
    // Scarf, hat, face.
    float sx0, sy0, sx1, sy1;
    at(-7, 19, sx0, sy0);
    at(7, 19, sx1, sy1);
    canvas.Fill(Capsule(sx0, sy0, sx1, sy1, 2.2f), scarf, 0, y0, entry.celWidth, y1);
    float tx, ty;
    at(5, 15, tx, ty);
    canvas.Fill(Capsule(sx1 - 2, sy1, tx, ty, 1.8f), scarf, 0, y0, entry.celWidth, y1);
    float bx0, by0, bx1, by1;
    at(-7, 31, bx0, by0);
    at(7, 31, bx1, by1);
    canvas.Fill(Capsule(bx0, by0, bx1, by1, 1.5f), Darker(scarf, 0.35f), 0, y0, entry.celWidth, y1);
    fill(0, 35, 5, Darker(scarf, 0.2f));
    fill(0, 40, 2.2f, snow);
    // A full look to one side moves the eyes 1.5 pixels. Nose and mouth are placed from the same
    // value, so the whole face turns together.
    const float eye = p.look * 1.5f;
    for (int side = -1; side <= 1; side += 2) {
      float ex, ey;
      at(side * 3.0f + eye, 27, ex, ey);
      if (p.blink) canvas.Fill(Capsule(ex - 1.2f, ey, ex + 1.2f, ey, 0.6f), ink, 0, y0, entry.celWidth, y1);
      else canvas.Fill(Circle(ex, ey, 1.2f), ink, 0, y0, entry.celWidth, y1);
    }
    float nx, ny;
    at(eye + 1, 24, nx, ny);
    canvas.Fill(Polygon({nx - 1, ny - 1.2f, nx + 5, ny, nx - 1, ny + 1.2f}), FromBytes(255, 140, 40), 0, y0, entry.celWidth, y1);
    float mx, my;
    at(eye, 21.5f, mx, my);
    const float curve = p.sad ? -1.2f : 1.2f;
    // The mouth is a thin parabola, my - curve * u * u. With y growing downwards, a positive curve
    // lifts the corners by 1.2 pixels into a smile and a negative one lowers them. Beyond the
    // corners a large distance ends the line.
    canvas.Fill([=](float x, float y) {
      const float u = (x - mx) / 3.2f;
      return std::fabs(u) > 1 ? 1e3f : std::fabs(y - (my + curve * (1 - u * u) - curve)) - 0.55f;
    }, ink, 0, y0, entry.celWidth, y1);
  }
}

// Decorations: pairs of pines and firs, from near (large) to far (small).
void PaintTrees(const ImageEntry& entry, Canvas& canvas) {
  for (int cel = 0; cel < entry.rows; ++cel) {
    // Integer division gives both cels of a pair the same size: cels 0 and 1 use 1.0, cels 2 and 3
    // use 0.96.
    const float scale = 1.0f - (cel / 2) * 0.04f;
    const float foot = cel * entry.celHeight + entry.celHeight - 6.0f;
    const float cx = entry.celWidth / 2.0f;
    canvas.Fill(Ellipse(cx, foot, 20 * scale, 4 * scale), FromBytes(220, 232, 248, 200), 0, cel * entry.celHeight,
                entry.celWidth, (cel + 1) * entry.celHeight);
    // Even cels hold one tall pine. Odd cels hold two smaller ones side by side, the right one in
    // front because it is drawn later.
    if (cel % 2 == 0) {
      Pine(canvas, cx, foot, 68 * scale, FromBytes(28, 78, 62), FromBytes(245, 250, 255));
    } else {
      Pine(canvas, cx - 9 * scale, foot, 50 * scale, FromBytes(40, 90, 70), FromBytes(245, 250, 255));
      Pine(canvas, cx + 10 * scale, foot, 40 * scale, FromBytes(30, 70, 60), FromBytes(245, 250, 255));
    }
  }
}

// The volcano of the first theme, top left of the screen; it smokes, and erupts after a match.
void PaintVolcano(const ImageEntry& entry, Canvas& canvas, bool erupting) {
  for (int frame = 0; frame < entry.rows; ++frame) {
    const int y0 = frame * entry.celHeight, y1 = y0 + entry.celHeight;
    const float base = y1 - 8.0f, peakY = y0 + 96.0f, cx = 110;
    // Runs from 0 up to just below 1 over the strip, so the last frame leads back into the first.
    const float phase = frame / static_cast<float>(entry.rows);
    auto fill = [&](const Sdf& shape, const Rgba& colour, bool additive = false) {
      canvas.Fill(shape, colour, 0, y0, entry.celWidth, y1, additive);
    };
    // Smoke puffs rising and widening in a loop.
    for (int k = 0; k < 4; ++k) {
      // The four puffs are a quarter of the loop apart and wrap around. Their alpha reaches 0 as t
      // nears 1, so the jump back to the crater is not seen.
      const float t = std::fmod(phase + k / 4.0f, 1.0f);
      const float py = peakY - 8 - t * 80, px = cx + 6 + t * 30 + std::sin(t * 6 + k) * 5;
      const float r = 8 + t * 16;
      const int grey = erupting ? 80 : 150;
      fill(Circle(px, py, r), FromBytes(grey, grey - 10, grey - 10, static_cast<int>(170 * (1 - t))));
    }
    // The cone fades out towards its foot, so that it settles into the mountains behind it.
    canvas.Fill(Polygon({cx - 100, base, cx - 22, peakY, cx + 22, peakY, cx + 110, base}), [&](float, float y, float) {
      return FromBytes(70, 45, 50, static_cast<int>(255 * (1 - Smooth(base - 50, base, y))));
    }, 0, y0, entry.celWidth, y1);
    fill(Polygon({cx - 30, peakY + 18, cx - 22, peakY, cx + 22, peakY, cx + 32, peakY + 20, cx + 10, peakY + 12, cx - 8, peakY + 22}),
         FromBytes(235, 230, 240));
    // A translucent lighter strip over the left flank gives the cone its lit side. It fades with
    // the same heights as the cone, so it does not remain visible where the mountain has vanished.
    canvas.Fill(Polygon({cx - 100, base, cx - 22, peakY, cx - 5, peakY, cx - 60, base}), [&](float, float y, float) {
      return FromBytes(95, 65, 70, static_cast<int>(140 * (1 - Smooth(base - 50, base, y))));
    }, 0, y0, entry.celWidth, y1);
    // At rest the glow breathes between 0.30 and 0.60 once per loop; an eruption holds it at full
    // strength.
    const float glow = erupting ? 1.0f : 0.45f + 0.15f * std::sin(phase * 2 * kPi);
    fill(Ellipse(cx, peakY + 1, 20, 5), FromBytes(255, 120, 40, static_cast<int>(255 * glow)));
    if (erupting) {
      // Only the sparks' colour comes from this generator, so they flicker from frame to frame,
      // while their paths follow from k and the phase and stay smooth.
      Random random(900u + static_cast<uint32_t>(frame));
      for (int k = 0; k < 14; ++k) {
        const float t = std::fmod(phase * 2 + k / 14.0f, 1.0f);
        const float vx = (k % 7 - 3) * 14.0f, vy = 120 + (k % 5) * 15.0f;
        // Each spark is thrown up and pulled back: the slowest climbs about 22 pixels above the
        // rim, the fastest about 51. Doubling the phase lets every spark fly twice per loop.
        const float px = cx + vx * t, py = peakY - vy * t + 160 * t * t;
        fill(Circle(px, py, 3.5f - t * 2), FromBytes(255, 160 + random.Below(80), 50), true);
      }
      fill(Polygon({cx - 8, peakY, cx + 8, peakY, cx + 30, peakY + 60, cx + 18, peakY + 62}), FromBytes(255, 110, 30, 200));
    }
  }
}

void PaintLocation(const ImageEntry& entry, PaintContext& context, Canvas& canvas, int location) {
  // Locations are numbered from 1, and each theme is used for exactly one of them.
  static const int themeOfLocation[9] = {4, 1, 3, 6, 8, 7, 9, 2, 5};
  const int w = entry.celWidth, h = entry.celHeight;
  // The valley is painted on a canvas of its own and then copied through the card's shape, which
  // leaves the corners outside the rounded edge untouched.
  Canvas scene(w, h);
  PaintValley(scene, themeOfLocation[location - 1], 7000u + static_cast<uint32_t>(location));
  // A rounded card with a frosted rim, the location's village and its number.
  const Sdf card = Box(3, 3, w - 3.0f, h - 3.0f, 14);
  canvas.Fill(card, [&](float x, float y, float) {
    // The clamp keeps the lookup inside the scene whatever coordinate the fill passes in.
    const float* p = scene.At(std::clamp(static_cast<int>(x), 0, w - 1), std::clamp(static_cast<int>(y), 0, h - 1));
    return Rgba{p[0], p[1], p[2], 1.0f};
  }, 0, 0, w, h);
  for (int k = 0; k < 3; ++k) {
    // Three huts stand at 30, 50 and 70 percent of the width, the middle one 6 pixels higher.
    // Sizes are in pixels, so they do not scale with the card.
    const float hx = w * (0.3f + k * 0.2f), hy = h * 0.82f - (k % 2) * 6;
    canvas.Fill(Box(hx - 7, hy - 8, hx + 7, hy, 1), FromBytes(150, 100, 70), 0, 0, w, h);
    canvas.Fill(Polygon({hx - 9, hy - 7, hx, hy - 16, hx + 9, hy - 7}), FromBytes(250, 252, 255), 0, 0, w, h);
    canvas.Fill(Box(hx - 2, hy - 6, hx + 2, hy - 2, 0.5f), FromBytes(255, 210, 110), 0, 0, w, h);
  }
  canvas.Fill([&](float x, float y) { return std::fabs(card(x, y)) - 1.6f; }, FromBytes(240, 248, 255, 230), 0, 0, w, h);
  const std::string number = std::to_string(location);
  // A dark copy under the white digits keeps the number readable on bright skies.
  context.text.Draw(canvas, Face::Rounded, 22, 12, 28, number, [](float, float) { return FromBytes(20, 30, 70, 200); }, 2);
  context.text.Draw(canvas, Face::Rounded, 22, 12, 28, number, [](float, float) { return FromBytes(255, 255, 255); });
}

}  // namespace art
