// Effect strips: explosions, smoke, stars, sparkles, snow, flames, mist, glints and the two
// captions. Tinted sprites are white or grey; additive ones are bright on transparent black.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/kivra-art/painters.h"
#include "tools/kivra-art/random.h"

namespace art {

namespace {


// Paints the effect strips by drawing each animation frame into its own cel, stacked from top to
// bottom. PaintEffect picks a recipe by the image's name, and the helpers above it build the
// recurring looks from glows, sparkles and capsules. Most recipes derive a time t from the middle
// of the frame, so it stays strictly between 0 and 1, and steer size and fading with it. The row
// limits y0 and y1 go along with the drawing calls so that no frame spills into its neighbour.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A soft radial glow: colour times a falloff, drawn additively.
void Glow(Canvas& canvas, float cx, float cy, float radius, const Rgba& colour, int y0, int y1) {
  canvas.Fill(Circle(cx, cy, radius), [&](float x, float y, float) {
    const float t = std::clamp(1 - std::hypot(x - cx, y - cy) / radius, 0.0f, 1.0f);
    // Squaring makes the glow drop quickly: halfway out only a quarter of the alpha is left, and
    // it reaches 0 at the radius without a visible rim.
    return WithAlpha(colour, colour.a * t * t);
  }, 0, y0, canvas.Width(), y1, true);
}

// A four-pointed sparkle with a soft core.
void Sparkle(Canvas& canvas, float cx, float cy, float size, float alpha, int y0, int y1, float angle = 0) {
  Glow(canvas, cx, cy, size * 0.55f, FromBytes(255, 255, 255, static_cast<int>(255 * alpha)), y0, y1);
  // Two bars crossing at right angles give the four points.
  for (int k = 0; k < 2; ++k) {
    const float a = angle + k * kPi / 2, dx = std::cos(a) * size, dy = std::sin(a) * size;
    canvas.Fill(Capsule(cx - dx, cy - dy, cx + dx, cy + dy, 0.9f), [&](float x, float y, float) {
      // Each bar fades evenly from the centre to its tips. `size` must be above zero, as it is the
      // divisor.
      const float t = 1 - std::hypot(x - cx, y - cy) / size;
      return FromBytes(255, 255, 255, static_cast<int>(255 * alpha * std::clamp(t, 0.0f, 1.0f)));
    }, 0, y0, canvas.Width(), y1, true);
  }
}

// All parts share grow, which drives them outwards, and fade, which dims and thins them. In the
// middle of the strip t is 0.5, so grow is already 0.75 while fade is 0.5.
void Explosion(const ImageEntry& e, Canvas& canvas, const Rgba& colour, bool ring) {
  for (int f = 0; f < e.rows; ++f) {
    const float t = (f + 0.5f) / e.rows;
    const float grow = 1 - (1 - t) * (1 - t);  // fast at first, then settling
    const int y0 = f * e.celHeight, y1 = y0 + e.celHeight;
    // The reach is 0.46 of the cel's width, just under half, so the burst stays inside the cel at
    // the sides.
    const float cx = e.celWidth / 2.0f, cy = y0 + e.celHeight / 2.0f, max = e.celWidth * 0.46f;
    const float fade = 1 - t;
    Glow(canvas, cx, cy, max * (0.35f + 0.65f * grow), WithAlpha(colour, fade), y0, y1);
    if (ring) {
      const float r = max * (0.25f + 0.7f * grow);
      // The absolute distance to a circle of radius r, less a half thickness, is a band around
      // that circle. The half thickness shrinks from nearly 3 towards 0.5 as the burst fades.
      canvas.Fill([=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - 2.5f * fade - 0.5f; },
                  WithAlpha(Lighter(colour, 0.3f), fade), 0, y0, e.celWidth, y1, true);
    }
    // Ice shards flying out, in the burst's colour with white tips.
    Random shards(77u + static_cast<uint32_t>(ring));
    // The generator starts from the same seed in each frame, so shard k keeps its angle and speed
    // and seems to fly on. Adding or reordering draws changes the whole pattern.
    for (int k = 0; k < 14; ++k) {
      const float a = shards.Range(0, 2 * kPi), speed = shards.Range(0.55f, 1.0f);
      const float d = max * speed * grow;
      const float sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d;
      const float tail = 6 + 6 * fade;
      // The tail runs from the shard back towards the centre, nearly 12 pixels long at first and
      // shrinking towards 6.
      canvas.Fill(Capsule(sx, sy, sx - std::cos(a) * tail, sy - std::sin(a) * tail, 1.6f * fade + 0.6f), WithAlpha(colour, fade),
                  0, y0, e.celWidth, y1, true);
      Sparkle(canvas, sx, sy, 3 + 3 * fade, fade, y0, y1, a);
    }
    // A white flash in the early frames only. Its alpha falls to 0 just at t 0.4, and beyond that
    // the condition keeps it from going negative: at t 0.1 it is 255 * 0.75 = 191.
    if (t < 0.4f) Glow(canvas, cx, cy, max * 0.4f, FromBytes(255, 255, 255, static_cast<int>(255 * (1 - t / 0.4f))), y0, y1);
  }
}

// Draws either cracks or soft puffs, never both. The puffs take three random numbers each from a
// generator seeded anew per frame, so each one keeps its direction while it grows, drifts and
// fades.
void Smoke(const ImageEntry& e, Canvas& canvas, uint32_t seed, bool cracks) {
  for (int f = 0; f < e.rows; ++f) {
    const float t = (f + 0.5f) / e.rows;
    const int y0 = f * e.celHeight, y1 = y0 + e.celHeight;
    const float cx = e.celWidth / 2.0f, cy = y0 + e.celHeight / 2.0f;
    Random random(seed);
    if (cracks) {
      // Ice cracks spreading from the centre, grey so the game can tint them.
      for (int k = 0; k < 7; ++k) {
        float a = random.Range(0, 2 * kPi), x = cx, y = cy;
        // The cracks reach their full length, 0.45 of the cel's width, at t 0.4; after that they
        // only fade.
        const float reach = e.celWidth * 0.45f * std::min(1.0f, t * 2.5f);
        // Walks outwards in steps of 6 pixels and turns by up to half a radian after each, which
        // gives the jagged line. The + 1 in the radius keeps the crack thinning without ever
        // reaching zero width.
        for (float run = 0; run < reach; run += 6) {
          const float nx = x + std::cos(a) * 6, ny = y + std::sin(a) * 6;
          canvas.Fill(Capsule(x, y, nx, ny, 1.1f * (1 - run / (reach + 1))), FromBytes(230, 240, 255, static_cast<int>(255 * (1 - t * 0.7f))),
                      0, y0, e.celWidth, y1);
          x = nx;
          y = ny;
          a += random.Range(-0.5f, 0.5f);
        }
      }
      continue;
    }
    for (int k = 0; k < 7; ++k) {
      const float a = random.Range(0, 2 * kPi), d = random.Range(0.05f, 0.22f) * e.celWidth * (0.4f + t);
      const float r = e.celWidth * random.Range(0.12f, 0.2f) * (0.6f + t);
      // y grows downwards, so subtracting t * 10 lets the puff rise by up to 10 pixels over the
      // strip.
      const float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d - t * 10;
      canvas.Fill(Circle(px, py, r), [&](float x, float y, float) {
        const float q = std::clamp(1 - std::hypot(x - px, y - py) / r, 0.0f, 1.0f);
        // From grey 200 at the rim to 240 in the middle, while the alpha falls to 0 at the rim and
        // towards the end of the strip.
        const int grey = 200 + static_cast<int>(40 * q);
        return FromBytes(grey, grey, grey, static_cast<int>(150 * q * (1 - t)));
      }, 0, y0, e.celWidth, y1);
    }
  }
}

// Snowflakes tumbling through their frames: a six-armed flake, white.
void Flakes(const ImageEntry& e, Canvas& canvas, float size, int arms) {
  for (int f = 0; f < e.rows; ++f) {
    const int y0 = f * e.celHeight, y1 = y0 + e.celHeight;
    const float cx = e.celWidth / 2.0f, cy = y0 + e.celHeight / 2.0f;
    // The strip as a whole turns by a sixth of a circle. A six-armed flake looks the same after
    // that, so the last frame leads back into the first.
    const float spin = f * kPi / 3 / e.rows;
    Glow(canvas, cx, cy, size * 0.8f, FromBytes(255, 255, 255, 150), y0, y1);
    for (int k = 0; k < arms; ++k) {
      const float a = spin + k * 2 * kPi / arms;
      canvas.Fill(Capsule(cx, cy, cx + std::cos(a) * size, cy + std::sin(a) * size, 0.6f), FromBytes(255, 255, 255, 230), 0, y0,
                  e.celWidth, y1, true);
    }
  }
}

}  // namespace

// Returns true once a recipe has matched, false with the canvas untouched for a name it doesn't
// know. The tests run from top to bottom and the first match wins, so an exact name placed below a
// prefix test that covers it is not reached.
bool PaintEffect(const ImageEntry& e, PaintContext& context, Canvas& canvas) {
  const std::string& n = e.name;
  static const char* const colourNames[5] = {"blue", "green", "red", "yellow", "magenta"};
  // c indexes the names and PieceColour alike, so the two must keep the same order.
  for (int c = 0; c < 5; ++c) {
    const std::string base = std::string("images/expls/") + colourNames[c];
    if (n == base || n == base + "1") {
      // The plain name gives a burst without a ring, the name ending in "1" one with it.
      Explosion(e, canvas, Lighter(PieceColour(c), 0.2f), n != base);
      return true;
    }
  }
  if (n == "images/expls/expg_s") {
    Explosion(e, canvas, FromBytes(255, 255, 255), true);
    return true;
  }
  if (n == "images/expls/smoke1" || n == "images/expls/smoke2") {
    Smoke(e, canvas, n == "images/expls/smoke1" ? 11u : 12u, true);
    return true;
  }
  if (n == "images/expls/e5" || n == "images/effects/smoke") {
    Smoke(e, canvas, n == "images/expls/e5" ? 15u : 16u, false);
    return true;
  }
  if (n == "images/stars/mstars1" || n == "images/stars/mstars" || StartsWith(n, "images/stars/star") ||
      n == "images/effects/plight") {
    // Twinkles that swell and shrink over the strip (the game tints and fades them).
    const bool plain = n == "images/stars/stars";
    for (int f = 0; f < e.rows; ++f) {
      // Holding t at 0.5 makes the sine 1, so every frame of this strip shows the same star at
      // full size.
      const float t = plain ? 0.5f : (f + 0.5f) / e.rows;
      const float size = e.celWidth * 0.45f * std::sin(t * kPi);
      // The conditional binds more loosely than ||, so either name gives the turn of an eighth of
      // a circle.
      const float angle = n == "images/stars/star2" || n == "images/stars/star4" ? kPi / 4 : 0;
      // The arms never get shorter than 2 pixels, so the first and last frames still show a dot.
      Sparkle(canvas, e.celWidth / 2.0f, f * e.celHeight + e.celHeight / 2.0f, std::max(2.0f, size), 1.0f, f * e.celHeight,
              (f + 1) * e.celHeight, angle + t * 0.5f);
    }
    return true;
  }
  if (n == "images/stars/fstar") {
    for (int f = 0; f < e.rows; ++f) {
      const float t = (f + 0.5f) / e.rows;
      const float cx = e.celWidth / 2.0f, cy = f * e.celHeight + e.celHeight / 2.0f;
      std::vector<float> star;
      for (int k = 0; k < 10; ++k) {
        // Ten corners alternate between radius 12 and 5, which makes five points, the first
        // straight up but for the turn by t. The radii are in pixels and don't follow the cel's
        // size.
        const float a = -kPi / 2 + k * kPi / 5 + t, r = (k % 2 == 0 ? 12.0f : 5.0f) * (1 - t * 0.5f);
        star.push_back(cx + std::cos(a) * r);
        star.push_back(cy + std::sin(a) * r);
      }
      Glow(canvas, cx, cy, 15, FromBytes(255, 255, 255, static_cast<int>(160 * (1 - t))), f * e.celHeight, (f + 1) * e.celHeight);
      canvas.Fill(Polygon(star), FromBytes(255, 255, 255, static_cast<int>(255 * (1 - t * 0.6f))), 0, f * e.celHeight, e.celWidth,
                  (f + 1) * e.celHeight, true);
    }
    return true;
  }
  if (n == "images/effects/flame") {
    for (int f = 0; f < e.rows; ++f) {
      const int y0 = f * e.celHeight, y1 = y0 + e.celHeight;
      const float cx = e.celWidth / 2.0f, base = y1 - 6.0f;
      // Three nested flames at 1, 0.7 and 0.4 of the size, from red outside to pale yellow inside.
      // They add up, so the middle is the brightest.
      for (int layer = 0; layer < 3; ++layer) {
        const float k = 1 - layer * 0.3f;
        // Adding the layer number puts the layers out of step with each other. The sway repeats
        // after 8 frames and the height after 4, so a strip of 8 loops without a jump.
        const float sway = std::sin(f * kPi / 4 + layer) * 3;
        const float tip = base - (e.celHeight - 6) * k * (0.85f + 0.15f * std::sin(f * kPi / 2 + layer));
        // A round base with a triangle rising from its widest line to the swaying tip.
        const Sdf shape = Union(Circle(cx, base - 10 * k, 11 * k), Polygon({cx - 11 * k, base - 10 * k, cx + sway, tip, cx + 11 * k, base - 10 * k}));
        const Rgba colour = layer == 0 ? FromBytes(255, 90, 20, 200) : (layer == 1 ? FromBytes(255, 170, 40, 220) : FromBytes(255, 245, 180, 240));
        // Adding 1.5 to the distance draws the edge in by that many pixels on all sides.
        canvas.Fill([=](float x, float y) { return shape(x, y) + 1.5f; }, colour, 0, y0, e.celWidth, y1, true);
      }
    }
    return true;
  }
  if (n == "images/effects/m_flash") {
    for (int f = 0; f < e.rows; ++f) {
      const float t = (f + 0.5f) / e.rows;
      const float cy = f * e.celHeight + e.celHeight / 2.0f;
      // The glow widens while the sparkle below shrinks, and both fade out together.
      Glow(canvas, e.celWidth / 2.0f, cy, e.celWidth * 0.48f * (0.4f + 0.6f * t), FromBytes(255, 255, 230, static_cast<int>(255 * (1 - t))),
           f * e.celHeight, (f + 1) * e.celHeight);
      Sparkle(canvas, e.celWidth / 2.0f, cy, e.celWidth * 0.45f * (1 - t * 0.5f), 1 - t, f * e.celHeight, (f + 1) * e.celHeight);
    }
    return true;
  }
  if (n == "images/effects/square") {
    // Glint bands over one cell: cel 0 empty, 1..3 a diagonal sheen at three positions.
    for (int f = 1; f < e.rows; ++f) {
      const int y0 = f * e.celHeight;
      // Frames 1, 2 and 3 shift the band by -7, 0 and 7 pixels, so it sweeps across the middle.
      const float offset = (f - 2) * 7.0f;
      canvas.Fill(Box(2, y0 + 2.0f, e.celWidth - 2.0f, y0 + e.celHeight - 2.0f, 4), [&](float x, float y, float) {
        // u stays the same along lines where x + y is constant, which makes the band diagonal. Its
        // alpha is 220 on the centre line and about 133 where u is 3.
        const float u = (x - e.celWidth / 2.0f) + (y - y0 - e.celHeight / 2.0f) - offset;
        return FromBytes(255, 255, 255, static_cast<int>(220 * std::exp(-u * u / 18)));
      }, 0, y0, e.celWidth, y0 + e.celHeight, true);
    }
    return true;
  }
  if (n == "images/effects/mist1" || n == "images/effects/mist2") {
    const uint32_t seed = n == "images/effects/mist1" ? 21u : 22u;
    for (int f = 0; f < e.rows; ++f) {
      const float t = (f + 0.5f) / e.rows, y0 = static_cast<float>(f * e.celHeight);
      canvas.Fill(Box(0, y0, static_cast<float>(e.celWidth), y0 + e.celHeight, 0), [&](float x, float y, float) {
        const float u = (x - e.celWidth / 2.0f) / (e.celWidth / 2.0f), v = (y - y0 - e.celHeight / 2.0f) / (e.celHeight / 2.0f);
        const float shape = std::clamp(1 - (u * u + v * v), 0.0f, 1.0f);
        // Moving the sample point by t * 3 equals 3 * 18 = 54 pixels over the strip, so the mist
        // drifts inside its fixed oval outline.
        const float n2 = Fractal2(x / 18 + t * 3, (y - y0) / 18, seed, 3);
        // The sine fades the mist in and out again, with its peak in the middle of the strip.
        return FromBytes(255, 255, 255, static_cast<int>(200 * shape * n2 * std::sin(t * kPi)));
      }, 0, f * e.celHeight, e.celWidth, (f + 1) * e.celHeight);
    }
    return true;
  }
  if (n == "images/effects/line") {
    // Three columns: the left cap, the repeating middle and the right cap of a bright line.
    for (int col = 0; col < 3; ++col) {
      const float x0 = static_cast<float>(col * e.celWidth);
      // The shape is limited to one column. Its sides lie on whole pixels, so coverage is full
      // inside and zero next door, and neighbouring columns don't add up at the seams.
      canvas.Fill(Box(x0, 0, x0 + e.celWidth, static_cast<float>(e.celHeight), 0), [&](float x, float y, float) {
        // The line is brightest at mid height; 5 pixels above or below, its alpha is down to 255 /
        // e, about 93.
        const float v = (y - e.celHeight / 2.0f) / 5.0f;
        float a = std::exp(-v * v);
        const float u = (x - x0) / e.celWidth;
        // The left cap is at full strength from its middle on, and the right cap mirrors it, so
        // both join the middle piece at equal brightness.
        if (col == 0) a *= std::clamp(u * 2, 0.0f, 1.0f);
        if (col == 2) a *= std::clamp((1 - u) * 2, 0.0f, 1.0f);
        return FromBytes(255, 255, 255, static_cast<int>(255 * a));
      }, 0, 0, 3 * e.celWidth, e.celHeight, true);
    }
    return true;
  }
  if (n == "images/effects/sf1") { Flakes(e, canvas, 6.5f, 6); return true; }
  if (n == "images/effects/sf2") { Flakes(e, canvas, 5.0f, 6); return true; }
  if (n == "images/effects/sf") { Flakes(e, canvas, 3.5f, 4); return true; }
  if (n == "images/effects/levelc" || n == "images/effects/gameov") {
    const std::string text = n == "images/effects/levelc" ? "LEVEL COMPLETE" : "GAME OVER";
    const float cx = e.celWidth / 2.0f, baseline = e.celHeight * 0.68f;
    // The dark lettering goes down first; the pass below draws the same text over it with a
    // gradient.
    context.text.DrawCentred(canvas, Face::Rounded, 48, cx, baseline, text, [](float, float) { return FromBytes(20, 30, 80, 230); }, 4);
    context.text.DrawCentred(canvas, Face::Rounded, 48, cx, baseline, text, [&](float, float y) {
      // Shades from white at the top of the cel to blue or red at its bottom, by the pixel's
      // height in the cel and not in the letter.
      return Mix(FromBytes(255, 255, 255), n == "images/effects/levelc" ? FromBytes(140, 210, 255) : FromBytes(255, 150, 150),
                 std::clamp(y / e.celHeight, 0.0f, 1.0f));
    });
    return true;
  }
  if (n == "images/effects/nlight" || n == "images/effects/nlighta") {
    const bool white = n == "images/effects/nlighta";
    for (int f = 0; f < e.rows; ++f) {
      const float t = (f + 0.5f) / e.rows;
      const float cx = e.celWidth / 2.0f, cy = f * e.celHeight + e.celHeight / 2.0f;
      if (white) {
        // The sparkle shrinks but keeps at least half its alpha, and the + 2 keeps its size above
        // zero for the division in Sparkle.
        Sparkle(canvas, cx, cy, e.celWidth * 0.2f * (1 - t) + 2, 1 - t * 0.5f, f * e.celHeight, (f + 1) * e.celHeight);
      } else {
        Glow(canvas, cx, cy, e.celWidth * 0.48f * (0.5f + t * 0.5f), FromBytes(255, 255, 255, static_cast<int>(200 * (1 - t))),
             f * e.celHeight, (f + 1) * e.celHeight);
      }
    }
    return true;
  }
  if (n == "images/stars/stars") {
    Sparkle(canvas, e.celWidth / 2.0f, e.celHeight / 2.0f, e.celWidth * 0.45f, 1.0f, 0, e.celHeight);
    return true;
  }
  return false;
}

}  // namespace art
