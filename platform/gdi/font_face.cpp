// Font files through FreeType: one shared face per file, one size per font, glyphs rendered once.
#include "platform/gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/win/cp1252.h"

namespace win::detail {
namespace {

// A glyph bitmap larger than this (a damaged outline) is dropped: the glyph only advances.
constexpr size_t kMaxGlyphPixels = size_t{4} * kMaxEmPixels * kMaxEmPixels;
// The cell height of a font asked for with height 0.
constexpr double kDefaultCellPixels = 16;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
    // Hinting in both directions, so stems sit on whole pixels as the program's text expects
    // (the newer interpreter hints vertically only and leaves stems between pixels).
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(made, "truetype", "interpreter-version", &version);
    return made;
  }();
  return library;
}

// Every face opened so far, by path; shared by the fonts of that file and kept open.
FT_Face SharedFace(const std::string& path) {
  static std::map<std::string, FT_Face> faces;
  if (auto it = faces.find(path); it != faces.end()) return it->second;
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  // Text is CP-1252 turned into code points; a face without a Unicode map keeps its own.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  faces.emplace(path, face);
  return face;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  bool makeBold = false;
  bool makeItalic = false;
  bool mono = false;

  ~Impl() {
    if (size != nullptr) FT_Done_Size(size);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string path) : impl_(std::move(impl)), path_(std::move(path)) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, const LOGFONTA& request, bool makeBold,
                                         bool makeItalic) {
  FT_Face face = SharedFace(path);
  if (face == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->face = face;
  if (FT_New_Size(face, &impl->size) != 0) {
    impl->size = nullptr;
    return nullptr;
  }
  FT_Activate_Size(impl->size);
  impl->makeBold = makeBold;
  impl->makeItalic = makeItalic;
  impl->mono = request.lfQuality == NONANTIALIASED_QUALITY;

  // The cell as the face's own tables give it: the OS/2 clipping ascent and descent where the
  // file has them, else the horizontal header's.
  const double unitsPerEm = face->units_per_EM;
  double ascentUnits = face->ascender;
  double descentUnits = -static_cast<double>(face->descender);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  if (ascentUnits + descentUnits <= 0) {
    ascentUnits = unitsPerEm * 0.8;
    descentUnits = unitsPerEm * 0.2;
  }
  const double cellUnits = ascentUnits + descentUnits;

  // Negative heights ask for the character height, positive ones for the cell height.
  const int64_t height = request.lfHeight;
  double em = height < 0   ? static_cast<double>(-height)
              : height > 0 ? static_cast<double>(height) * unitsPerEm / cellUnits
                           : kDefaultCellPixels * unitsPerEm / cellUnits;
  em = std::clamp(em, 1.0, static_cast<double>(kMaxEmPixels));
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return nullptr;

  const double scale = em / unitsPerEm;
  auto face_ = std::unique_ptr<FontFace>(new FontFace(std::move(impl), path));
  FaceMetrics& m = face_->metrics_;
  m.ascent = Round(ascentUnits * scale);
  m.descent = Round(descentUnits * scale);
  m.emHeight = Round(em);
  const double hheaCell = static_cast<double>(face->ascender) - face->descender;
  const double lineGap = static_cast<double>(face->height) - hheaCell;
  m.externalLeading = std::max(0, Round((lineGap - (cellUnits - hheaCell)) * scale));
  m.maxCharWidth = std::max(0, Round(static_cast<double>(face->bbox.xMax - face->bbox.xMin) * scale));
  m.underlineThickness = std::max(1, Round(face->underline_thickness * scale));
  const double underlineCentre = -static_cast<double>(face->underline_position) * scale;
  m.underlineOffset = std::clamp(Round(underlineCentre - m.underlineThickness / 2.0), 0,
                                 std::max(0, m.descent - m.underlineThickness));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.strikeOutThickness = std::max(1, Round(os2->yStrikeoutSize * scale));
    m.strikeOutOffset = Round(os2->yStrikeoutPosition * scale);
  } else {
    m.strikeOutThickness = m.underlineThickness;
    m.strikeOutOffset = Round(em * 0.3) + m.strikeOutThickness;
  }
  m.fixedPitch = FT_IS_FIXED_WIDTH(face);
  if (makeBold) m.maxCharWidth += std::max(1, Round(em / 24));
  return face_;
}

const Glyph& FontFace::GlyphOf(unsigned char byte) {
  if (glyphs_[byte] != nullptr) return *glyphs_[byte];
  auto glyph = std::make_unique<Glyph>();
  FT_Face face = impl_->face;
  FT_Activate_Size(impl_->size);
  const FT_UInt index = FT_Get_Char_Index(face, CodePointFromCp1252(byte));
  const FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (impl_->mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face, index, flags) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (impl_->makeItalic) FT_GlyphSlot_Oblique(slot);
      if (impl_->makeBold) FT_GlyphSlot_Embolden(slot);
    }
    glyph->advance = std::max<int>(0, static_cast<int>((slot->advance.x + 32) >> 6));
    if (FT_Render_Glyph(slot, impl_->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = slot->bitmap;
      const int w = static_cast<int>(bitmap.width);
      const int h = static_cast<int>(bitmap.rows);
      const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      if (w > 0 && h > 0 && (gray || mono) && bitmap.buffer != nullptr &&
          static_cast<size_t>(w) * static_cast<size_t>(h) <= kMaxGlyphPixels) {
        glyph->width = w;
        glyph->height = h;
        glyph->left = slot->bitmap_left;
        glyph->top = slot->bitmap_top;
        glyph->coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // The pitch steps one row down; an upward bitmap starts at its bottom row.
        const ptrdiff_t pitch = bitmap.pitch;
        const unsigned char* row = pitch >= 0 ? bitmap.buffer : bitmap.buffer + (h - 1) * -pitch;
        for (int y = 0; y < h; ++y, row += pitch) {
          uint8_t* out = glyph->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
          for (int x = 0; x < w; ++x) {
            out[x] = gray ? static_cast<uint8_t>(bitmap.num_grays == 256 ? row[x] : row[x] * 255 / std::max(1, bitmap.num_grays - 1))
                          : static_cast<uint8_t>(((row[x >> 3] >> (7 - (x & 7))) & 1) * 255);
          }
        }
      }
    }
  }
  glyphs_[byte] = std::move(glyph);
  return *glyphs_[byte];
}

}  // namespace win::detail
