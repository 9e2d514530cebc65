// Every fast drawing path against its reference path, for each form a source image takes in the
// game: plain pixels, palette form, volatile pixels and pixels held on a surface only, drawn into
// memory and onto surfaces of both depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "display_fixture.h"
#include "framework/display/surface_blit_rows.h"
#include "framework/graphics/blit_rows.h"

namespace Frost {
namespace {

enum class Form { kPlain, kPalette, kVolatile, kOnSurface };

const char* FormName(Form form) {
  switch (form) {
    case Form::kPlain:
      return "plain";
    case Form::kPalette:
      return "palette";
    case Form::kVolatile:
      return "volatile";
    case Form::kOnSurface:
      return "on a surface";
  }
  return "";
}

constexpr int32_t kSourceW = 23, kSourceH = 17;         // the source
constexpr int32_t kDestW = 48, kDestH = 36;  // the destination

struct Path {
  const char* name;
  bool surfaceOnly;  // a memory image has no such blit
  std::function<void(Image* dest, Image* source, const Color& color, int32_t mode)> draw;
};

const Rect kClip(1, 2, kDestW - 3, kDestH - 4);

// Each path twice or more: whole, cut by the clip or the destination's edges, and from part of the
// source; the stretches up, down (fewer rows than source rows: the vertical pass first) and across.
const Path kPaths[] = {
    {"blit", false,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->Blt(s, 3, 4, Rect(0, 0, kSourceW, kSourceH), c, m);
       d->Blt(s, kDestW - 9, -5, Rect(2, 1, kSourceW - 3, kSourceH - 2), c, m);
     }},
    {"mirrored blit", true,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->BltMirrored(s, 5, 6, Rect(1, 0, kSourceW - 1, kSourceH), c, m);
     }},
    {"float position", false,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->BltAtFloat(s, 4.5f, 3.25f, Rect(0, 0, kSourceW, kSourceH), kClip, c, m);
       d->BltAtFloat(s, kDestW - 12.75f, 20.6f, Rect(1, 2, kSourceW - 2, kSourceH - 3), kClip, c, m);
     }},
    {"rotated", false,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->BltRotated(s, 12.3f, 9.7f, Rect(0, 0, kSourceW, kSourceH), kClip, c, m, 0.6, kSourceW / 2, kSourceH / 2);
       d->BltRotated(s, 30.0f, 20.0f, Rect(2, 2, kSourceW - 4, kSourceH - 4), kClip, c, m, 3.5, 0, 0);
     }},
    {"smooth stretch", false,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->StretchBlt(s, Rect(-4, 2, 44, 31), Rect(0, 0, kSourceW, kSourceH), kClip, c, m, false);
       d->StretchBlt(s, Rect(20, 3, 25, 6), Rect(1, 0, kSourceW - 1, kSourceH), kClip, c, m, false);
       d->StretchBlt(s, Rect(2, 20, 9, 13), Rect(0, 2, kSourceW, kSourceH - 2), kClip, c, m, false);
     }},
    {"nearest stretch", false,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->StretchBlt(s, Rect(-4, 2, 44, 31), Rect(0, 0, kSourceW, kSourceH), kClip, c, m, true);
       d->StretchBlt(s, Rect(20, 3, 25, 6), Rect(1, 0, kSourceW - 1, kSourceH), kClip, c, m, true);
     }},
    {"mirrored stretch", true,
     [](Image* d, Image* s, const Color& c, int32_t m) {
       d->StretchBltMirrored(s, Rect(3, 1, 37, 29), Rect(0, 0, kSourceW, kSourceH), kClip, c, m, true);
     }},
};

class SourceFormsTest : public DisplayTest {
 protected:
  void TearDown() override {
    UseReferenceSurfaceKernels(false);
    UseReferenceBlitKernels(false);
    DisplayTest::TearDown();
  }

  // A fresh source in the given form (drawing from it may change its form: a surface source reads
  // its pixels back).
  std::unique_ptr<DDImage> MakeSource(Form form) {
    auto image = Source(FewColourSprite(kSourceW, kSourceH, 31, form != Form::kOnSurface), kSourceW, kSourceH);
    switch (form) {
      case Form::kPlain:
        break;
      case Form::kPalette:
        EXPECT_TRUE(image->ConvertToPalette());
        break;
      case Form::kVolatile:
        image->SetVolatile(true);
        break;
      case Form::kOnSurface:
        image->CreateSurfaceAndFreeBits();
        EXPECT_NE(image->PeekSurface(), nullptr);
        EXPECT_EQ(image->PeekBits(), nullptr);
        break;
    }
    return image;
  }

  // The destination's pixels after `path` drew the source: into memory (bits 0) or onto a surface
  // of the display's depth.
  std::vector<uint32_t> Drawn(int32_t bits, const Path& path, Form form, const Color& color, int32_t mode) {
    auto source = MakeSource(form);
    std::vector<uint32_t> out;
    if (bits == 0) {
      std::vector<uint32_t> background(kDestW * kDestH);
      for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint32_t>(i * 2654435761u);
      MemoryImage dest(nullptr);
      dest.SetBits(background.data(), kDestW, kDestH);
      path.draw(&dest, source.get(), color, mode);
      out.assign(dest.GetBits(), dest.GetBits() + kDestW * kDestH);
    } else {
      auto dest = SurfaceImage(kDestW, kDestH, bits == 16 ? 0x5AEB : 0x80336699);
      path.draw(dest.get(), source.get(), color, mode);
      for (int y = 0; y < kDestH; ++y) {
        for (int x = 0; x < kDestW; ++x) out.push_back(At(dest->PeekSurface(), x, y));
      }
    }
    return out;
  }
};

// Where two drawings first differ, or -1.
int FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) return static_cast<int>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

TEST_F(SourceFormsTest, FastPathsDrawWhatTheReferenceDrawsFromEverySourceForm) {
  const Color colors[] = {Color::White, Color(250, 120, 30, 170)};
  for (int32_t bits : {0, 16, 32}) {
    Start(bits == 0 ? 32 : bits);
    const std::vector<uint32_t> untouched =
        Drawn(bits, Path{"none", false, [](Image*, Image*, const Color&, int32_t) {}}, Form::kPlain, Color::White,
              kDrawNormal);
    for (const Path& path : kPaths) {
      if (bits == 0 && path.surfaceOnly) continue;
      for (Form form : {Form::kPlain, Form::kPalette, Form::kVolatile, Form::kOnSurface}) {
        const std::string where = std::string(path.name) + ", " + FormName(form) + ", " +
                                  (bits == 0 ? "memory" : std::to_string(bits) + " bits");
        bool anyDrawn = false;
        for (const Color& color : colors) {
          for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
            std::vector<uint32_t> drawn[2];
            for (bool reference : {true, false}) {
              UseReferenceSurfaceKernels(reference);
              UseReferenceBlitKernels(reference);
              drawn[reference ? 0 : 1] = Drawn(bits, path, form, color, mode);
            }
            anyDrawn = anyDrawn || drawn[0] != untouched;
            const int at = FirstDifference(drawn[1], drawn[0]);
            EXPECT_EQ(at, -1) << where << ", mode " << mode << ", colour " << color.ToInt() << ": pixel "
                              << at % kDestW << "," << at / kDestW;
          }
        }
        EXPECT_TRUE(anyDrawn) << where << ": nothing drawn";
      }
    }
  }
}

}  // namespace
}  // namespace Frost
