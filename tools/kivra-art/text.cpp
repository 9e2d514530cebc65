// FreeType glyph rendering.
#include "tools/kivra-art/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Text is drawn by turning each byte of a string into a coverage bitmap with FreeType and blending
// it onto a canvas through a colour shader. The Typesetter opens both fonts once and keeps them in
// State; callers check Ok() before using it. Glyph feeds both TextWidth and Draw, so measured and
// drawn advances agree, and DrawCentred relies on that. Draw passes glyphs through Dilate when
// they must be thickened. The order of these paths matters, since a Face value is used as the
// index.
const char* const kFacePaths[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

// The null defaults let the destructor clean up after a constructor that stopped halfway.
struct Typesetter::State {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  std::string error;
};

// Failure does not throw: the first problem is stored in error and the remaining steps are
// skipped, which makes Ok() false.
Typesetter::Typesetter() : state_(std::make_unique<State>()) {
  if (FT_Init_FreeType(&state_->library) != 0) {
    state_->error = "FreeType did not start";
    return;
  }
  for (int i = 0; i < 2; ++i) {
    if (FT_New_Face(state_->library, kFacePaths[i], 0, &state_->faces[i]) != 0) {
      state_->error = std::string("cannot open the font ") + kFacePaths[i];
      return;
    }
  }
}

// Faces go first because FT_Done_FreeType also destroys faces still open, and releasing one after
// that would touch freed memory.
Typesetter::~Typesetter() {
  for (FT_Face face : state_->faces) {
    if (face != nullptr) FT_Done_Face(face);
  }
  if (state_->library != nullptr) FT_Done_FreeType(state_->library);
}

bool Typesetter::Ok() const { return state_->error.empty(); }
const std::string& Typesetter::Error() const { return state_->error; }

GlyphBitmap Typesetter::Glyph(Face which, int pixels, char character) {
  GlyphBitmap out;
  FT_Face face = state_->faces[static_cast<int>(which)];
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  // The cast stops bytes above 127 from turning negative. Each byte is looked up as one code
  // point, 0 to 255, with no UTF-8 decoding.
  if (FT_Load_Char(face, static_cast<unsigned char>(character), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
    return out;
  }
  const FT_GlyphSlot slot = face->glyph;
  out.width = static_cast<int>(slot->bitmap.width);
  out.height = static_cast<int>(slot->bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // Advances are in 1/64 pixel, and adding 32 rounds to nearest: 672, or 10.5 pixels, becomes 11.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // The pixels are copied out because the next load reuses the slot. Rows are pitch bytes
      // apart, which can differ from the width.
      out.coverage[static_cast<size_t>(y) * out.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
    }
  }
  return out;
}

// Both values round up to whole pixels. FreeType's descender is normally negative, so it is
// negated: -300 becomes 5. The face must have opened, as it is dereferenced here.
LineMetrics Typesetter::Metrics(Face which, int pixels) {
  FT_Face face = state_->faces[static_cast<int>(which)];
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  LineMetrics m;
  m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  m.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  return m;
}

int Typesetter::TextWidth(Face face, int pixels, const std::string& text) {
  int width = 0;
  for (char c : text) width += Glyph(face, pixels, c).advance;
  return width;
}

void Typesetter::Draw(Canvas& canvas, Face face, int pixels, float x, float y, const std::string& text,
                      const std::function<Rgba(float x, float y)>& shader, float grow) {
  float pen = x;
  for (char c : text) {
    GlyphBitmap g = Glyph(face, pixels, c);
    // The margin gives Dilate room to spread: a grow of 1.5 adds 2 pixels per side. grow must not
    // be negative.
    const int pad = static_cast<int>(std::ceil(grow));
    const int w = g.width + 2 * pad, h = g.height + 2 * pad;
    std::vector<float> cover(static_cast<size_t>(w) * h, 0.0f);
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        cover[static_cast<size_t>(gy + pad) * w + gx + pad] = g.coverage[static_cast<size_t>(gy) * g.width + gx];
      }
    }
    if (grow > 0) cover = Dilate(cover, w, h, grow);
    const int ox = static_cast<int>(std::lround(pen)) + g.left - pad;
    // y is the baseline, and top is the bitmap's height above it. Subtracting pad keeps the glyph
    // in place whatever the margin.
    const int oy = static_cast<int>(std::lround(y)) - g.top - pad;
    for (int gy = 0; gy < h; ++gy) {
      for (int gx = 0; gx < w; ++gx) {
        const float a = cover[static_cast<size_t>(gy) * w + gx];
        if (a <= 0) continue;
        // The shader gets canvas coordinates at pixel centres, so a gradient runs across the whole
        // text instead of restarting at each glyph.
        canvas.Blend(ox + gx, oy + gy, shader(ox + gx + 0.5f, oy + gy + 0.5f), a);
      }
    }
    pen += static_cast<float>(g.advance);
  }
}

void Typesetter::DrawCentred(Canvas& canvas, Face face, int pixels, float cx, float y, const std::string& text,
                             const std::function<Rgba(float x, float y)>& shader, float grow) {
  Draw(canvas, face, pixels, cx - TextWidth(face, pixels, text) / 2.0f, y, text, shader, grow);
}

// Each output pixel takes the strongest weighted coverage within reach. Results go to a separate
// array because neighbours still need the original values.
std::vector<float> Dilate(const std::vector<float>& coverage, int width, int height, float radius) {
  std::vector<float> out(coverage.size(), 0.0f);
  const int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy) {
        const int sy = y + dy;
        if (sy < 0 || sy >= height) continue;
        for (int dx = -r; dx <= r; ++dx) {
          const int sx = x + dx;
          if (sx < 0 || sx >= width) continue;
          // Weight falls off over the last pixel of the radius, which keeps the edge smooth.
          const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // With radius 1.5, a neighbour 1 pixel away counts fully, a diagonal one about 0.59 and
          // one 2 pixels away not at all.
          const float weight = std::clamp(radius + 0.5f - distance, 0.0f, 1.0f);
          best = std::max(best, coverage[static_cast<size_t>(sy) * width + sx] * weight);
        }
      }
      out[static_cast<size_t>(y) * width + x] = best;
    }
  }
  return out;
}

}  // namespace art
