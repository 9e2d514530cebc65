// Shape distances, blending and blur of the painters' raster.
#include "tools/kivra-art/canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Drawing surface for the painters: shapes are functions giving a point's signed distance to an
// edge, and Fill turns that distance into per-pixel coverage that Blend composites. Colours come
// in straight, but the canvas stores them premultiplied, so Draw, DrawScaled and Blur can add and
// average channels directly. ToArgb is the step back, dividing the alpha out again as it rounds to
// bytes.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

// Nothing is clamped here: an argument outside 0..255 gives a component outside 0..1.
Rgba FromBytes(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Alpha is interpolated along with the colour, and t is not clamped, so callers keep it within
// 0..1.
Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Lighter(const Rgba& c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Rgba Darker(const Rgba& c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
Rgba WithAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Exact along the shorter axis, too small along the longer one: with rx 20 and ry 10, a point 22
// right of the centre gives (1.1 - 1) * 10 = 1 instead of 2. The sign is still right everywhere.
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance: close enough for anti-aliasing at these sizes.
  const float k = std::min(rx, ry);
  return [=](float x, float y) {
    const float u = (x - cx) / rx, v = (y - cy) / ry;
    return (std::sqrt(u * u + v * v) - 1.0f) * k;
  };
}

// The half sizes are reduced by the radius and the radius is taken off the distance at the end,
// which rounds the corners without growing the box. For 0..10 with radius 2, hx is 3; the point
// (12, 5) has qx 4 and qy -3, giving 4 + 0 - 2 = 2. The min term supplies the negative distance
// inside.
Sdf Box(float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len = dx * dx + dy * dy;
    // Nearest point on the segment as a fraction of its length. When both ends coincide the length
    // is 0 and the capsule becomes a circle instead of dividing by zero.
    const float t = len > 0 ? Clamp01((px * dx + py * dy) / len) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - r;
  };
}

// The size is the distance to the nearest edge, the sign comes from an even-odd crossing count.
// With no points the loop doesn't run and the result is a huge positive distance, so nothing is
// painted.
Sdf Polygon(std::vector<float> points) {
  return [points = std::move(points)](float x, float y) {
    const size_t n = points.size() / 2;
    float best = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline without repeating
    // the first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
      const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const float len = ex * ex + ey * ey;
      const float t = len > 0 ? Clamp01((wx * ex + wy * ey) / len) : 0.0f;
      best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
      // Only edges with one end above y and the other not are counted, so a vertex shared by two
      // edges isn't counted twice and yj - yi can't be zero in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// The cast comes first so that the product is computed in size_t. All zeros means a fully
// transparent canvas.
Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Overwrites instead of blending, so whatever was drawn before is lost; call it first.
void Canvas::FillAll(const std::function<Rgba(float x, float y)>& shader) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba c = shader(x + 0.5f, y + 0.5f);
      float* p = At(x, y);
      p[0] = c.r * c.a;
      p[1] = c.g * c.a;
      p[2] = c.b * c.a;
      p[3] = c.a;
    }
  }
}

// Pixels off the canvas are ignored. The straight colour is premultiplied by a here: white at half
// coverage over opaque black gives 0.5 in each colour and alpha stays 1. The additive branch
// brightens instead and saturates at 1.
void Canvas::Blend(int x, int y, const Rgba& colour, float coverage, bool additive) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = Clamp01(colour.a * coverage);
  if (a <= 0) return;
  float* p = At(x, y);
  if (additive) {
    p[0] = std::min(1.0f, p[0] + colour.r * a);
    p[1] = std::min(1.0f, p[1] + colour.g * a);
    p[2] = std::min(1.0f, p[2] + colour.b * a);
    p[3] = std::min(1.0f, p[3] + a);
    return;
  }
  p[0] = colour.r * a + p[0] * (1 - a);
  p[1] = colour.g * a + p[1] * (1 - a);
  p[2] = colour.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

// The box is clipped to the canvas, but it must also enclose the shape with its soft edge, as
// anything outside it is cut off. The shape is evaluated for each pixel in the box, so a tight box
// is cheaper.
void Canvas::Fill(const Sdf& shape, const Shader& shader, int x0, int y0, int x1, int y1, bool additive) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = shape(px, py);
      // A pixel centre on the edge gets half coverage; half a pixel inside gives full, half a
      // pixel outside none.
      const float coverage = Clamp01(0.5f - d);
      if (coverage <= 0) continue;
      Blend(x, y, shader(px, py, d), coverage, additive);
    }
  }
}

void Canvas::Fill(const Sdf& shape, const Rgba& colour, int x0, int y0, int x1, int y1, bool additive) {
  Fill(shape, [&](float, float, float) { return colour; }, x0, y0, x1, y1, additive);
}

void Canvas::Draw(const Canvas& source, int dx, int dy, float alpha, bool additive) {
  for (int y = 0; y < source.height_; ++y) {
    for (int x = 0; x < source.width_; ++x) {
      const float* s = source.At(x, y);
      if (s[3] <= 0) continue;
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      float* p = At(tx, ty);
      const float a = s[3] * alpha;
      if (additive) {
        // The source colour already carries its own alpha, so it is scaled by `alpha` alone;
        // multiplying by a would apply the pixel's alpha twice.
        for (int c = 0; c < 3; ++c) p[c] = std::min(1.0f, p[c] + s[c] * alpha);
        p[3] = std::min(1.0f, p[3] + a);
      } else {
        for (int c = 0; c < 3; ++c) p[c] = s[c] * alpha + p[c] * (1 - a);
        p[3] = a + p[3] * (1 - a);
      }
    }
  }
}

void Canvas::DrawScaled(const Canvas& source, float dx, float dy, float scale, float alpha) {
  const int w = static_cast<int>(source.width_ * scale), h = static_cast<int>(source.height_ * scale);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int tx = static_cast<int>(dx) + x, ty = static_cast<int>(dy) + y;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      // Box filter over the source pixels that this target pixel covers.
      const int sx0 = static_cast<int>(x / scale), sy0 = static_cast<int>(y / scale);
      // At least one source pixel is taken. At scale 0.5, target pixel 3 averages source 6 and 7;
      // at scale 3, target pixel 4 would span 1 to 1, so the max makes it read source pixel 1.
      const int sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / scale));
      const int sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / scale));
      float acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = sy0; sy < sy1 && sy < source.height_; ++sy) {
        for (int sx = sx0; sx < sx1 && sx < source.width_; ++sx) {
          const float* s = source.At(sx, sy);
          for (int c = 0; c < 4; ++c) acc[c] += s[c];
          ++n;
        }
      }
      if (n == 0) continue;
      float* p = At(tx, ty);
      const float a = acc[3] / n * alpha;
      // Averaging premultiplied values keeps the colour of transparent pixels out of the result.
      for (int c = 0; c < 3; ++c) p[c] = acc[c] / n * alpha + p[c] * (1 - a);
      p[3] = a + p[3] * (1 - a);
    }
  }
}

void Canvas::Blur(int radius) {
  if (radius <= 0) return;
  std::vector<float> line(static_cast<size_t>(std::max(width_, height_)) * 4);
  // One box pass along `count` pixels that lie `step` pixels apart from `first`.
  auto pass = [&](float* first, int count, size_t step) {
    // The pass writes its result in place, so it reads from a copy; otherwise later pixels would
    // average already blurred ones.
    for (int i = 0; i < count; ++i) std::copy_n(first + i * step, 4, &line[static_cast<size_t>(i) * 4]);
    for (int i = 0; i < count; ++i) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = std::max(0, i - radius); k <= std::min(count - 1, i + radius); ++k) {
        for (int c = 0; c < 4; ++c) acc[c] += line[static_cast<size_t>(k) * 4 + c];
      }
      // Divides by the full window even where it is cut off at the border, so the outside counts
      // as transparent. With radius 2, the first pixel of an even line of 1 becomes 3 / 5 = 0.6.
      for (int c = 0; c < 4; ++c) first[i * step + c] = acc[c] / (2 * radius + 1);
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height_; ++y) pass(At(0, y), width_, 4);
    for (int x = 0; x < width_; ++x) pass(At(x, 0), height_, static_cast<size_t>(width_) * 4);
  }
}

std::vector<uint32_t> Canvas::ToArgb() const {
  std::vector<uint32_t> out(static_cast<size_t>(width_) * height_);
  for (size_t i = 0; i < out.size(); ++i) {
    const float* p = &pixels_[i * 4];
    // Rounded to the nearest byte. Testing the rounded value also keeps the division by p[3] below
    // away from zero.
    const int a = static_cast<int>(Clamp01(p[3]) * 255.0f + 0.5f);
    if (a == 0) {
      out[i] = 0;
      continue;
    }
    auto channel = [&](float v) {
      return static_cast<uint32_t>(std::min(255.0f, Clamp01(v / p[3]) * 255.0f + 0.5f));
    };
    out[i] = static_cast<uint32_t>(a) << 24 | channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
  }
  return out;
}

}  // namespace art
