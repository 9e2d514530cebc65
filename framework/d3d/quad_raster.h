// Textured, tinted and blended convex polygons (the renderer's quads and clipped fans) drawn onto a
// 16- or 32-bit surface with the surface blitters' row kernels. Pixel centres lie on integers and
// the fill is top-left: a pixel is drawn when its centre lies inside, or on a left or top edge, so
// polygons that share an edge meet without a gap or an overlap. Texels are sampled at pixel
// centres, nearest or bilinear, clamped at the texture's edges.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/display/surface_access.h"
#include "framework/graphics/drawn_span.h"
#include "framework/graphics/native_display.h"
#include "framework/graphics/rect.h"
#include "platform/d3d/d3d_defs.h"

namespace Frost {

// A stretch [x0, x1) of a texture row.
struct TexelRun {
  int32_t x0, x1;
};

// A texture's texels as the quads read them: display colours P (premultiplied, alpha in bits
// 24..31) for nearest sampling, raw ARGB for bilinear (null until needed).
struct QuadTexture {
  const uint32_t* colors = nullptr;
  const uint32_t* argb = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  bool opaque = false;  // no texel below alpha 255
  // Where each row holds texels above alpha 0 (null: everywhere): row y's runs are
  // runs[rowRuns[y]] up to runs[rowRuns[y + 1]], in order, at least 128 texels apart (as
  // FindTexelRuns makes them). A row read in place writes only these, since every blend leaves
  // the target alone under a texel of alpha 0.
  const uint32_t* rowRuns = nullptr;
  const TexelRun* runs = nullptr;
  // When no row holds more than one run: row y's run as a span (0, 0 for a clear row), so that a
  // quad's rows read in place go to the row kernels in one call; null otherwise, and with `runs`.
  const DrawnSpan* spans = nullptr;
  // An opaque texture's texels as 5-6-5 pixels, the low halves of `colors` (null: not made): a
  // plain copy onto a 16-bit target reads these.
  const uint16_t* pixels16 = nullptr;
  // The rectangle that holds every texel above alpha 0 (null: the whole texture): a bilinear
  // sample whose taps all lie outside it is 0, which the row kernels leave alone, so rows are
  // sampled and written only where their taps can reach it.
  const Rect* ink = nullptr;
};

// The runs of `colors` (w by h display colours) that hold a texel above alpha 0, gaps of fewer
// than 128 clear texels kept inside a run (the row kernels pass over those about as fast as a run
// ends and the next begins), and the rectangle around them all (empty when there is none). Both
// lists are left empty when every row is one run of its width.
void FindTexelRuns(const uint32_t* colors, int32_t w, int32_t h, std::vector<uint32_t>* rowRuns,
                   std::vector<TexelRun>* runs, Rect* ink);

// The spans of FindTexelRuns' rows (QuadTexture::spans) when no row holds more than one run; left
// empty otherwise, and when there are no runs.
void SingleRunSpans(const std::vector<uint32_t>& rowRuns, const std::vector<TexelRun>& runs,
                    std::vector<DrawnSpan>* spans);

enum class QuadBlend : uint8_t {
  kOver,  // source alpha, inverse source alpha
  kAdd,   // source alpha, one
  kCopy,  // one, zero (or no blending): the opaque texture or colour written
};

struct QuadDraw {
  const d3d::D3DTLVERTEX* vertices = nullptr;  // a convex polygon, in order around it
  int32_t count = 0;
  const QuadTexture* texture = nullptr;  // null: the diffuse colour alone
  uint32_t diffuse = 0xFFFFFFFF;         // one colour for every vertex
  bool modulateAlpha = true;             // texture alpha times diffuse alpha, else texture alpha
  QuadBlend blend = QuadBlend::kOver;
  bool linear = false;
  Rect clip;  // viewport within the target
};

// The format of a target or texture surface with plain channel masks.
NativeDisplay DisplayOfMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue);

// The display colour P of an ARGB colour on a 5-6-5 (narrow) or X8R8G8B8 target, as the surface
// blitters make it (ToDisplayColor): premultiplied, each channel cut to its width, alpha on top.
inline uint32_t QuadDisplayColor(uint32_t argb, bool narrow) {
  const uint32_t a = argb >> 24, w = a + 1;
  const uint32_t r = (((argb >> 16) & 0xFF) * w) >> 8, g = (((argb >> 8) & 0xFF) * w) >> 8, b = ((argb & 0xFF) * w) >> 8;
  if (narrow) return a << 24 | (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
  return a << 24 | r << 16 | g << 8 | b;
}

// What a draw needs besides the draw: the target, its format and a scratch row.
struct QuadTarget {
  SurfaceAccess access;
  NativeDisplay display;
  std::vector<uint32_t>* scratch = nullptr;
};

// Draws a convex polygon whose texture coordinates are an affine map of its screen positions (any
// parallelogram, rotated or scaled, and the clipper's pieces of one). False, with nothing drawn,
// for any other polygon (concave, or mapped otherwise), which the caller hands on; a polygon
// without area counts as drawn.
bool DrawQuad(const QuadTarget& target, const QuadDraw& draw);

}  // namespace Frost
