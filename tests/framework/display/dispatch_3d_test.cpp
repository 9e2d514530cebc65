// Drawing on the 3D screen image goes to the 3D renderer, except the hardware copy of an opaque
// or keyed surface image drawn plainly; 2D presents with vertical sync: the scan-line split's
// waits, and the fall-back from it.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "display_fixture.h"
#include "framework/display/surface_blit_rows.h"
#include "support/planned_failures.h"

namespace Frost {
namespace {

class RecordingRenderer : public NullD3DRenderer {
 public:
  bool Init(DDInterface*) override { return true; }
  void EndFrame() override { calls.push_back("EndFrame"); }
  bool IsTransformStackEmpty() const override { return transformEmpty; }
  const std::string& GetErrorText() const override { return error; }
  void FillRect(const Rect&, const Color&, int32_t) override { calls.push_back("FillRect"); }
  void Blt(Image*, float, float, const Rect&, const Color&, int32_t, bool linear) override {
    calls.push_back(linear ? "Blt linear" : "Blt");
  }
  void BltAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t) override {
    calls.push_back("BltAtFloat");
  }
  void StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool fast,
                  bool mirror) override {
    calls.push_back(std::string(mirror ? "StretchBlt mirrored" : "StretchBlt") + (fast ? " fast" : " smooth"));
  }
  std::vector<std::string> calls;
  bool transformEmpty = true;
  std::string error;
};

TEST_F(DisplayTest, ThreeDScreenImageDispatch) {
  driver_ = std::make_unique<dd::Driver>(TestDriverConfig(16));
  auto renderer = std::make_unique<RecordingRenderer>();
  RecordingRenderer* r = renderer.get();
  display_ = std::make_unique<DDInterface>(&host_, driver_.get(), std::move(renderer));
  display_->is3D = true;
  ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
  DDImage* screen = display_->GetScreenImage();
  ASSERT_TRUE(screen->IsD3DTarget());
  EXPECT_FALSE(screen->LockSurface());

  auto keyed = Source({0xFF00FF00, 0x00000000}, 2, 1);
  screen->Blt(keyed.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, kDrawNormal);  // no surface yet
  ASSERT_TRUE(keyed->CreateSurfaceFromBits());
  r->calls.clear();
  FillSurface(display_->GetDrawSurface(), 0x001F);
  screen->Blt(keyed.get(), 4, 2, Rect(0, 0, 2, 1), Color::White, kDrawNormal);  // the hardware copy
  EXPECT_TRUE(r->calls.empty());
  EXPECT_EQ(At(display_->GetDrawSurface(), 4, 2), 0x07E0u);
  EXPECT_EQ(At(display_->GetDrawSurface(), 5, 2), 0x001Fu);  // keyed out
  // Any of the other conditions sends it to the renderer.
  screen->Blt(keyed.get(), 0, 0, Rect(0, 0, 2, 1), Color(255, 0, 0), kDrawNormal);
  screen->Blt(keyed.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, kDrawAdditive);
  r->transformEmpty = false;
  screen->Blt(keyed.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, kDrawNormal);
  screen->FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), kDrawNormal);
  // A float blit: whole inside the clip with linear filtering, cut by it through BltAtFloat.
  screen->BltAtFloat(keyed.get(), 10.5f, 3, Rect(0, 0, 2, 1), Rect(0, 0, 160, 120), Color::White, kDrawNormal);
  screen->BltAtFloat(keyed.get(), -0.5f, 3, Rect(0, 0, 2, 1), Rect(0, 0, 160, 120), Color::White, kDrawNormal);
  // Stretches keep the caller's choice of filtering, mirrored ones too.
  for (bool fast : {true, false}) {
    screen->StretchBlt(keyed.get(), Rect(0, 0, 8, 4), Rect(0, 0, 2, 1), Rect(0, 0, 160, 120), Color::White,
                       kDrawNormal, fast);
    screen->StretchBltMirrored(keyed.get(), Rect(0, 0, 8, 4), Rect(0, 0, 2, 1), Rect(0, 0, 160, 120),
                               Color::White, kDrawNormal, fast);
  }
  const std::vector<std::string> expected = {"Blt",
                                             "Blt",
                                             "Blt",
                                             "FillRect",
                                             "Blt linear",
                                             "BltAtFloat",
                                             "StretchBlt fast",
                                             "StretchBlt mirrored fast",
                                             "StretchBlt smooth",
                                             "StretchBlt mirrored smooth"};
  EXPECT_EQ(r->calls, expected);
  // A present ends the frame; a pending 3D error switches 3D off and fails the present.
  r->calls.clear();
  EXPECT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(r->calls, std::vector<std::string>{"EndFrame"});
  r->error = "DrawPrimitive: D3DERR_INVALIDVERTEXTYPE";
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_FALSE(display_->is3D);
}

class VSyncHost : public TestHost {
 public:
  bool GetWaitForVSync() const override { return true; }
  bool GetSoftVSync() const override { return false; }
};

// A windowed display of an application that waits for vertical sync (not paced by sleeping),
// with a white frame of 160 x 120 drawn.
class VSyncDisplayTest : public DisplayTest {
 protected:
  void SetUp() override {
    driver_ = std::make_unique<dd::Driver>(TestDriverConfig(16));
    dd::Plan(*driver_);  // counts the driver's calls from the start
    display_ = std::make_unique<DDInterface>(&vsyncHost_, driver_.get());
    ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
    display_->GetScreenImage()->FillRect(Rect(0, 0, 160, 120), Color(255, 255, 255), kDrawNormal);
  }
  VSyncHost vsyncHost_;
};

TEST_F(VSyncDisplayTest, VerticalSyncFallsBackFromTheScanLineSplit) {
  // No scan lines here: every present waits for the blank and copies the frame whole.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(At(display_->GetPrimary(), 80, 119), 0xFFFFu);
  EXPECT_EQ(dd::Plan(*driver_).Calls("WaitForVerticalBlank"), 5);
}

// The split copies the window's upper half once the beam has passed into its lower half, then
// waits for the beam to leave the window: a line above the one last read in the first wait means a
// new refresh began. Window 160 x 120 at the top of the screen: split line 60, bottom 120.
TEST_F(VSyncDisplayTest, ScanLineSplitWaitsAgainstTheLineLastReadBeforeTheCopy) {
  constexpr dd::HRESULT kOk = dd::DD_OK, kBlank = dd::DDERR_VERTICALBLANKINPROGRESS;
  struct Case {
    const char* name;
    std::deque<dd::ScanLineRead> reads;
    int readsTaken;
  };
  const Case cases[] = {
      {"65 is above the 70 that started the copy", {{kOk, 50}, {kOk, 70}, {kOk, 65}, {kOk, 30}}, 3},
      {"90 is still in the window, 120 is its bottom", {{kOk, 50}, {kOk, 70}, {kOk, 90}, {kOk, 120}, {kOk, 5}}, 4},
      {"after the blank, 10 is above the 50 last read", {{kOk, 50}, {kBlank, 0}, {kOk, 10}, {kOk, 5}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillSurface(display_->GetPrimary(), 0);
    dd::Plan(*driver_).Clear();
    driver_->SetScanLineReads(c.reads);
    ASSERT_TRUE(display_->Redraw(nullptr));
    EXPECT_EQ(dd::Plan(*driver_).Calls("GetScanLine"), c.readsTaken);
    EXPECT_EQ(dd::Plan(*driver_).Calls("WaitForVerticalBlank"), 0);
    EXPECT_EQ(At(display_->GetPrimary(), 80, 0), 0xFFFFu);
    EXPECT_EQ(At(display_->GetPrimary(), 80, 119), 0xFFFFu);
  }
}

// Whole blits with the fast kernels leave the same surface as with the reference kernels.
TEST_F(DisplayTest, FastAndReferenceBlitsAgree) {
  for (int bits : {16, 32}) {
    Start(bits);
    std::mt19937 random(5);
    std::vector<uint32_t> pixels(97 * 41);
    for (uint32_t& p : pixels) {
      const uint32_t pick = random() % 4;
      const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() % 256;
      p = alpha << 24 | (random() & 0xFFFFFF);
    }
    auto source = Source(pixels, 97, 41);
    std::vector<uint32_t> results[2];
    for (int reference = 0; reference < 2; ++reference) {
      UseReferenceSurfaceKernels(reference == 1);
      auto dest = SurfaceImage(120, 60, 0);
      FillSurface(dest->PeekSurface(), 0x5A5A5A5Au & (bits == 16 ? 0xFFFFu : 0xFFFFFFu));
      dest->Blt(source.get(), 3, 2, Rect(0, 0, 97, 41), Color::White, kDrawNormal);
      dest->Blt(source.get(), 20, 15, Rect(5, 5, 80, 30), Color::White, kDrawAdditive);
      dest->BltMirrored(source.get(), 1, 9, Rect(0, 0, 97, 41), Color::White, kDrawNormal);
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) results[reference].push_back(At(dest->PeekSurface(), x, y));
      }
    }
    UseReferenceSurfaceKernels(false);
    EXPECT_EQ(results[0], results[1]) << bits;
  }
}

}  // namespace
}  // namespace Frost
