// Untextured primitives (lines, filled rectangles, filled convex polygons) and the software
// polygon clipper that textured quads share.
#include <cstdint>

#include "framework/d3d/d3d_interface.h"

namespace Frost {

namespace {

// Draws lines, rectangles and convex polygons without a texture, and clips polygons in software.
// Each draw method first opens the frame with BeginFrame and gives up if that fails, then sets the
// blend, places its points by the top matrix of the transform stack (unchanged when the stack is
// empty) and draws with texture stage 0 cleared. A polygon with a clip rectangle goes on to
// DrawClippedPolygon, whose four passes hand the vertices back and forth between two lists. Failed
// device calls are recorded through CheckResult and do not stop the method.
Vector3 Place(const std::vector<Matrix3x3>& stack, float x, float y) {
  if (stack.empty()) return {x, y, 1.0f};
  return stack.back().Transform(x, y, 1.0f);
}

}  // namespace

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                            int32_t drawMode) {
  if (!BeginFrame()) return;
  SetBlendForDrawMode(drawMode);
  const uint32_t diffuse = PackDiffuse(color);
  const Vector3 a = Place(transformStack, static_cast<float>(x1), static_cast<float>(y1));
  const Vector3 b = Place(transformStack, static_cast<float>(x2), static_cast<float>(y2));
  // The third vertex adds a half-pixel tail after the end point, because Direct3D leaves out the
  // last pixel of a line. The tail is added after placement, so the matrix does not scale it.
  D3DVertex vertices[3] = {MakeVertex(a.x, a.y, diffuse), MakeVertex(b.x, b.y, diffuse),
                           MakeVertex(b.x + 0.5f, b.y + 0.5f, diffuse)};
  CheckResult(device_->SetTexture(0, nullptr), "SetTexture NULL");
  CheckResult(device_->DrawPrimitive(d3d::D3DPT_LINESTRIP, d3d::kTLVertexFormat, vertices, 3, 0),
              "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  if (!BeginFrame()) return;
  SetBlendForDrawMode(drawMode);
  const uint32_t diffuse = PackDiffuse(color);
  // Direct3D 7 puts pixel centres on whole coordinates, so the edges move back by half a pixel: x
  // 10 with width 5 spans 9.5 to 14.5 and covers pixels 10 to 14.
  const float x0 = static_cast<float>(rect.x) - 0.5f;
  const float y0 = static_cast<float>(rect.y) - 0.5f;
  const float x1 = x0 + static_cast<float>(rect.width);
  const float y1 = y0 + static_cast<float>(rect.height);
  // Corner order is top left, bottom left, top right, bottom right, as a two-triangle strip needs;
  // another order would fold the rectangle.
  const float xs[4] = {x0, x0, x1, x1};
  const float ys[4] = {y0, y1, y0, y1};
  D3DVertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = Place(transformStack, xs[i], ys[i]);
    vertices[i] = MakeVertex(p.x, p.y, diffuse);
  }
  CheckResult(device_->SetTexture(0, nullptr), "SetTexture NULL");
  CheckResult(device_->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, d3d::kTLVertexFormat, vertices, 4, 0),
              "DrawPrimitive (Rect)");
}

bool D3DInterface::FillPolygon(const Point* points, int32_t count, const Rect* clip,
                               const Color& color, int32_t drawMode, int32_t offsetX,
                               int32_t offsetY) {
  // False means nothing was drawn. Once the frame is open the result is true, even if clipping
  // leaves nothing or the device reports a failure.
  if (count < 3 || points == nullptr || !BeginFrame()) return false;
  SetBlendForDrawMode(drawMode);
  CheckResult(device_->SetTexture(0, nullptr), "SetTexture NULL");
  const uint32_t diffuse = PackDiffuse(color);
  D3DVertexList polygon;
  polygon.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const Vector3 p = Place(transformStack, static_cast<float>(points[i].x + offsetX),
                            static_cast<float>(points[i].y + offsetY));
    polygon.PushBack(MakeVertex(p.x, p.y, diffuse));
  }
  // The fan starts at the first point, so the outline must be convex. The texture was cleared
  // above because the clipper draws with whatever is selected.
  if (clip != nullptr) {
    DrawClippedPolygon(this, *clip, polygon);
  } else {
    CheckResult(device_->DrawPrimitive(d3d::D3DPT_TRIANGLEFAN, d3d::kTLVertexFormat,
                                       polygon.Data(), static_cast<dd::DWORD>(count), 0),
                "DrawPrimitive (FillPoly)");
  }
  return true;
}

float ClipCoordinate(const D3DVertex& vertex, int coordinate) {
  switch (coordinate) {
    case 0: return vertex.x;
    case 1: return vertex.y;
    case 2: return vertex.z;
    case 3: return vertex.u;
    default: return vertex.v;
  }
}

D3DVertex InterpolateVertex(const D3DVertex& a, const D3DVertex& b, float t) {
  // Fields not interpolated below, such as z, keep the value of a.
  D3DVertex out = a;
  out.x = a.x + t * (b.x - a.x);
  out.y = a.y + t * (b.y - a.y);
  out.u = a.u + t * (b.u - a.u);
  out.v = a.v + t * (b.v - a.v);
  if (a.diffuse != b.diffuse) {
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a.diffuse >> shift) & 0xFF);
      const int cb = static_cast<int>((b.diffuse >> shift) & 0xFF);
      // Channels are blended one byte at a time so none carries into its neighbour, and the
      // fraction is cut off: 0 to 255 at t 0.5 gives 127.
      const int c = static_cast<int>(static_cast<float>(ca) + t * static_cast<float>(cb - ca));
      color |= (static_cast<uint32_t>(c) & 0xFF) << shift;
    }
    out.diffuse = color;
  }
  return out;
}

namespace {

template <typename Inside>
void ClipPass(const D3DVertexList& in, D3DVertexList* out, int coordinate, float bound,
              Inside inside) {
  // The output is emptied before the input is read, so the two must be different lists.
  out->Clear();
  const int32_t n = in.Count();
  if (n < 2) return;
  for (int32_t i = 0; i < n; ++i) {
    // Edges run from the previous vertex to the current one, and the first edge starts at the last
    // vertex, which closes the polygon.
    const D3DVertex& a = in[i == 0 ? n - 1 : i - 1];
    const D3DVertex& b = in[i];
    const float ca = ClipCoordinate(a, coordinate);
    const float cb = ClipCoordinate(b, coordinate);
    const bool aIn = inside(ca);
    const bool bIn = inside(cb);
    if (aIn && bIn) {
      out->PushBack(b);
    } else if (aIn != bIn) {
      // The end points lie on different sides, so cb - ca is not zero. With bound 10, ca 4 and cb
      // 16, t is 0.5. An edge coming in adds the crossing and then b; one going out adds just the
      // crossing.
      out->PushBack(InterpolateVertex(a, b, (bound - ca) / (cb - ca)));
      if (bIn) out->PushBack(b);
    }
  }
}

}  // namespace

void ClipPolygonBelow(const D3DVertexList& in, D3DVertexList* out, int coordinate, float bound) {
  ClipPass(in, out, coordinate, bound, [bound](float c) { return c >= bound; });
}

void ClipPolygonAbove(const D3DVertexList& in, D3DVertexList* out, int coordinate, float bound) {
  ClipPass(in, out, coordinate, bound, [bound](float c) { return c < bound; });
}

void DrawClippedPolygon(D3DInterface* renderer, const Rect& clip, const D3DVertexList& polygon) {
  D3DVertexList first;
  D3DVertexList second;
  // The kept range is half open: for x 10 and width 5, a vertex at 10 stays and one at 15 counts
  // as outside, though crossings are placed at 15. After the fourth pass the result is in second.
  ClipPolygonBelow(polygon, &first, 0, static_cast<float>(clip.x));
  ClipPolygonBelow(first, &second, 1, static_cast<float>(clip.y));
  ClipPolygonAbove(second, &first, 0, static_cast<float>(clip.x + clip.width));
  ClipPolygonAbove(first, &second, 1, static_cast<float>(clip.y + clip.height));
  if (second.Count() <= 2) return;
  renderer->CheckResult(renderer->GetDevice()->DrawPrimitive(
                            d3d::D3DPT_TRIANGLEFAN, d3d::kTLVertexFormat, second.Data(),
                            static_cast<dd::DWORD>(second.Count()), 0),
                        "DrawPrimitive (Tri) 2");
}

}  // namespace Frost
