// The 3D display's textured quads from every form a source image takes there (plain pixels,
// palette form, volatile pixels; in 3D no image keeps a surface: the display reads them back when
// it starts): each form draws what the same pixels draw in plain form, at both depths, through
// every blit of the screen image.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/d3d/d3d_fixture.h"
#include "framework/display/dd_image.h"
#include "framework/display/display_fixture.h"

namespace Frost {
namespace {

enum class Form { kPlain, kPalette, kVolatile };

constexpr int32_t kW = 23, kH = 17;

using Draw = std::function<void(Image* screen, Image* source)>;

const Rect kClip(2, 1, 150, 110);
const struct {
  const char* name;
  Draw draw;
} kDraws[] = {
    {"blit", [](Image* d, Image* s) { d->Blt(s, 7, 5, Rect(0, 0, kW, kH), Color::White, kDrawNormal); }},
    {"tinted additive blit",
     [](Image* d, Image* s) { d->Blt(s, 150, 100, Rect(1, 2, kW - 1, kH - 2), Color(250, 120, 30, 170), kDrawAdditive); }},
    {"mirrored blit", [](Image* d, Image* s) { d->BltMirrored(s, 40, 8, Rect(0, 0, kW, kH), Color::White, kDrawNormal); }},
    {"float position",
     [](Image* d, Image* s) { d->BltAtFloat(s, 70.5f, 6.25f, Rect(0, 0, kW, kH), kClip, Color::White, kDrawNormal); }},
    {"rotated",
     [](Image* d, Image* s) {
       d->BltRotated(s, 100.3f, 30.7f, Rect(0, 0, kW, kH), kClip, Color::White, kDrawNormal, 0.6, kW / 2, kH / 2);
     }},
    {"smooth stretch",
     [](Image* d, Image* s) {
       d->StretchBlt(s, Rect(5, 40, 47, 31), Rect(0, 0, kW, kH), kClip, Color::White, kDrawNormal, false);
     }},
    {"nearest stretch",
     [](Image* d, Image* s) {
       d->StretchBlt(s, Rect(60, 50, 13, 9), Rect(0, 0, kW, kH), kClip, Color(90, 200, 255, 128), kDrawNormal, true);
     }},
    {"mirrored stretch",
     [](Image* d, Image* s) {
       d->StretchBltMirrored(s, Rect(90, 60, 40, 40), Rect(0, 0, kW, kH), kClip, Color::White, kDrawNormal, true);
     }},
};

// Its images drop their textures through the renderer when they go, as the application's do.
class Host3D : public TestHost {
 public:
  ImageRegistry* GetImageRegistry() override { return &registry; }
  DroppingRegistry registry;
};

class SourceForms3DTest : public ::testing::Test {
 protected:
  void Start(int bits) {
    images_.clear();
    display_.reset();
    driver_ = std::make_unique<dd::Driver>(TestDriverConfig(bits));
    auto owned = std::make_unique<D3DInterface>();
    host_.registry.renderer = owned.get();
    display_ = std::make_unique<DDInterface>(&host_, driver_.get(), std::move(owned));
    display_->is3D = true;
    ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK) << display_->lastError;
  }
  void TearDown() override {
    images_.clear();
    display_.reset();
  }

  // A source in the given form.
  DDImage* MakeSource(Form form) {
    DDImage* image = Keep(FewColourSprite(kW, kH, 8));
    if (form == Form::kPalette) {
      EXPECT_TRUE(image->ConvertToPalette());
    } else if (form == Form::kVolatile) {
      image->SetVolatile(true);
    }
    return image;
  }

  // The draw surface after `draw` on a cleared screen.
  std::vector<uint32_t> Drawn(const Draw& draw, DDImage* source) {
    Image* screen = display_->GetScreenImage();
    screen->FillRect(Rect(0, 0, 160, 120), Color(40, 60, 80), kDrawNormal);
    draw(screen, source);
    EXPECT_TRUE(display_->Redraw(nullptr));
    dd::Surface* target = display_->GetDrawSurface();
    const int bytes = static_cast<int>(target->Format().dwRGBBitCount / 8);
    std::vector<uint32_t> out;
    for (int y = 0; y < target->Height(); ++y) {
      for (int x = 0; x < target->Width(); ++x) {
        uint32_t v = 0;
        std::memcpy(&v, target->Bits() + y * target->Pitch() + x * bytes, static_cast<size_t>(bytes));
        out.push_back(v);
      }
    }
    return out;
  }

  DDImage* Keep(const std::vector<uint32_t>& pixels) {
    // Each source is a new image: no texture of an earlier draw stands in for its own.
    images_.push_back(std::make_unique<DDImage>(display_.get()));
    images_.back()->SetBits(pixels.data(), kW, kH);
    return images_.back().get();
  }

  Host3D host_;
  std::unique_ptr<dd::Driver> driver_;
  std::unique_ptr<DDInterface> display_;
  std::vector<std::unique_ptr<DDImage>> images_;
};

TEST_F(SourceForms3DTest, EveryFormDrawsWhatItsPixelsDrawInPlainForm) {
  const char* const names[] = {"plain", "palette", "volatile"};
  for (int bits : {16, 32}) {
    Start(bits);
    const std::vector<uint32_t> cleared = Drawn([](Image*, Image*) {}, nullptr);
    for (const auto& d : kDraws) {
      const std::vector<uint32_t> expected = Drawn(d.draw, MakeSource(Form::kPlain));
      EXPECT_NE(expected, cleared) << d.name << ", " << bits << " bits: nothing drawn";
      for (Form form : {Form::kPalette, Form::kVolatile}) {
        const std::vector<uint32_t> drawn = Drawn(d.draw, MakeSource(form));
        const std::string where = std::string(d.name) + ", " + names[static_cast<int>(form)] + ", " +
                                  std::to_string(bits) + " bits";
        EXPECT_TRUE(drawn == expected) << where;
      }
    }
  }
}

}  // namespace
}  // namespace Frost
