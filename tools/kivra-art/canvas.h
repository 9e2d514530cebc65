// A floating-point RGBA raster with anti-aliased shape filling, the painters' drawing surface.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) colour, 0..1
};

Rgba FromBytes(int r, int g, int b, int a = 255);
Rgba Mix(const Rgba& x, const Rgba& y, float t);
Rgba Lighter(const Rgba& c, float t);  // towards white
Rgba Darker(const Rgba& c, float t);   // towards black
Rgba WithAlpha(const Rgba& c, float a);

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Sdf = std::function<float(float x, float y)>;
using Shader = std::function<Rgba(float x, float y, float d)>;

Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf Box(float x0, float y0, float x1, float y1, float radius);
Sdf Capsule(float ax, float ay, float bx, float by, float r);
// A closed polygon (points as x, y pairs); works for concave ones.
Sdf Polygon(std::vector<float> points);
Sdf Union(Sdf a, Sdf b);

class Canvas {
 public:
  Canvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Premultiplied pixel access.
  float* At(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
  const float* At(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }

  // Fills every pixel with the shader's colour (d is 0).
  void FillAll(const std::function<Rgba(float x, float y)>& shader);
  // Paints a shape over the canvas, anti-aliased by its distance, within the box x0..x1, y0..y1.
  void Fill(const Sdf& shape, const Shader& shader, int x0, int y0, int x1, int y1, bool additive = false);
  void Fill(const Sdf& shape, const Rgba& colour, int x0, int y0, int x1, int y1, bool additive = false);
  // Blends one straight colour over a pixel with the given coverage.
  void Blend(int x, int y, const Rgba& colour, float coverage, bool additive = false);
  // Draws another canvas over this one at (dx, dy), scaled by `alpha`.
  void Draw(const Canvas& source, int dx, int dy, float alpha = 1.0f, bool additive = false);
  // Draws a region of another canvas scaled into the box (bilinear).
  void DrawScaled(const Canvas& source, float dx, float dy, float scale, float alpha = 1.0f);
  // Three box blurs approximating a gaussian of the given radius, on the whole canvas.
  void Blur(int radius);

  // 8-bit straight ARGB, transparent pixels exactly 0.
  std::vector<uint32_t> ToArgb() const;

 private:
  int width_, height_;
  std::vector<float> pixels_;
};

}  // namespace art
