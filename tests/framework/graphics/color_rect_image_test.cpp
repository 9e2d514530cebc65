/*
 * Checks the arithmetic of Color and Rect, then what the base Image works out without pixels of
 * its own. A RecordingImage turns outlines and spans into lists of filled rectangles that can be
 * compared in order, while SizedImage sets just the inherited width and height, which is enough
 * for dividing an image into cels. Each test builds its own objects, so the tests do not depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/rect.h"
#include "graphics_fixtures.h"

namespace {

using graphics_test::RecordingImage;

// The packed form is alpha, red, green, blue from the top byte down. A packed alpha of 0 is read
// as 255, so 0x00FF8000 is opaque orange and 0 is opaque black; other alphas are kept, as 0x80
// gives 128.
TEST(ColorTest, PackedValues) {
  struct Case {
    uint32_t packed;
    Color expected;
  };
  const Case cases[] = {
      {0x00FF8000u, Color(255, 128, 0, 255)},
      {0x80FF8000u, Color(255, 128, 0, 128)},
      {0xFFFFFFFFu, Color(255, 255, 255, 255)},
      {0u, Color(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Color(c.packed), c.expected) << std::hex << c.packed;
  }
  EXPECT_EQ(Color(255, 128, 0, 128).ToInt(), 0x80FF8000u);
  EXPECT_EQ(Color(), Color::Black);
  EXPECT_NE(Color(255, 255, 255, 254), Color::White);
  EXPECT_EQ(Color(1, 2, 3).alpha, 255);
}

TEST(RectTest, IntersectionKeepsZeroExtentsAndEmptiesNegativeOnes) {
  struct Case {
    Rect a, b, expected;
  };
  // The overlap runs from the larger left edge to the smaller right edge. In the first case both
  // are 10, so the width is 0 and the position is kept; in the second they are 11 and 10, and a
  // negative extent on either axis gives the all-zero rectangle.
  const Case cases[] = {
      {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5)},
      {Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect(0, 0, 0, 0)},
      {Rect(0, 0, 10, 10), Rect(2, 3, 4, 20), Rect(2, 3, 4, 7)},
      {Rect(-5, -5, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 5, 5)},
      // Edges past the int32 range: a rectangle at its end still overlaps what it reaches.
      {Rect(INT32_MAX - 5, 0, 10, 10), Rect(0, 0, 100, 100), Rect(0, 0, 0, 0)},
      {Rect(INT32_MAX - 5, 0, 10, 10), Rect(INT32_MAX - 10, 2, 10, 10), Rect(INT32_MAX - 5, 2, 5, 8)},
      {Rect(0, INT32_MAX, INT32_MAX, INT32_MAX), Rect(0, 0, 100, 100), Rect(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Intersection(c.b), c.expected);
  }
  // A Windows rectangle holds edges, not extents: right is 2 + 10 and bottom is 3 + 20.
  win::RECT r = Rect(2, 3, 10, 20).ToWinRect();
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 23);
}

// The outline of (2, 3, 4, 5) reaches column 6 and row 8. The top and bottom fills are 4 + 1 wide
// and take the corners; the sides start one row lower and are 5 - 1 high, so no corner is filled
// twice. With zero extents the sides get height -1 and are still passed to FillRect.
TEST(ImageTest, DrawRectIsFourFillsCoveringOneMoreEachWay) {
  RecordingImage image;
  image.DrawRect(Rect(2, 3, 4, 5), Color::White, kDrawNormal);
  EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(2, 3, 5, 1), Rect(2, 8, 5, 1), Rect(2, 4, 1, 4),
                                            Rect(6, 4, 1, 4)}));
  image.fills.clear();
  image.DrawRect(Rect(10, 10, 0, 0), Color::White, kDrawNormal);
  EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(10, 10, 1, 1), Rect(10, 10, 1, 1),
                                            Rect(10, 11, 1, -1), Rect(10, 11, 1, -1)}));
}

TEST(ImageTest, FillSpansFillsEachSpanInOrder) {
  RecordingImage image;
  // A span lists its row first, then x and width, and the rows need not be sorted: row 5 is filled
  // before row 2.
  const ScanSpan spans[] = {{5, 1, 3}, {2, 0, 7}};
  image.FillSpans(spans, 2, Color::White, kDrawNormal);
  EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(1, 5, 3, 1), Rect(0, 2, 7, 1)}));
}

class SizedImage : public Frost::Image {
 public:
  SizedImage(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
};

TEST(ImageTest, CelsOfStripsAndNewImage) {
  Frost::Image fresh;
  EXPECT_EQ(fresh.GetWidth(), 0);
  EXPECT_EQ(fresh.GetHeight(), 0);
  EXPECT_EQ(fresh.GetCelRows(), 1);
  EXPECT_EQ(fresh.GetCelColumns(), 1);
  EXPECT_FALSE(fresh.FillPolygon(nullptr, 0, Rect(), Color::White, 0, 0, 0));

  SizedImage horizontal(100, 30);
  horizontal.SetCelColumns(4);
  EXPECT_EQ(horizontal.GetCelRect(3), Rect(75, 0, 25, 30));
  SizedImage vertical(20, 100);
  vertical.SetCelRows(4);
  EXPECT_EQ(vertical.GetCelRect(3), Rect(0, 75, 20, 25));
  SizedImage grid(100, 100);
  grid.SetCelRows(2);
  grid.SetCelColumns(3);  // 100 / 3 leaves one column unused
  // The index moves along both axes at once: cel 1 lies one column right and one row down. In the
  // strips above, the axis with a single cel stays at 0.
  EXPECT_EQ(grid.GetCelRect(1), Rect(33, 50, 33, 50));
  // Zero columns must give a cel width of 0 instead of a division by zero.
  grid.SetCelColumns(0);
  EXPECT_EQ(grid.GetCelWidth(), 0);
}

TEST(ImageTest, CopyAttributesCopiesCelsAndDeepCopiesTheRecord) {
  SizedImage from(10, 10);
  from.SetCelRows(2);
  from.SetCelColumns(5);
  auto record = std::make_unique<ImageAttachedRecord>();
  record->list = {1, 2, 3};
  record->elements = {7};
  from.SetAttachedRecord(std::move(record));
  SizedImage to(4, 4);
  to.CopyAttributes(from);
  EXPECT_EQ(to.GetCelRows(), 2);
  EXPECT_EQ(to.GetCelColumns(), 5);
  EXPECT_EQ(to.GetWidth(), 4);
  ASSERT_NE(to.GetAttachedRecord(), nullptr);
  EXPECT_NE(to.GetAttachedRecord(), from.GetAttachedRecord());
  EXPECT_EQ(to.GetAttachedRecord()->list, (std::vector<int32_t>{1, 2, 3}));

  SizedImage plain(1, 1);
  // Copying from an image without a record removes the one that the target held.
  to.CopyAttributes(plain);
  EXPECT_EQ(to.GetAttachedRecord(), nullptr);
}

}  // namespace
