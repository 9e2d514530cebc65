// Where a recorded frame differs from the last one: the operations the two lists do not have in
// common, lined up in order, however far apart the changes lie.
#include "framework/graphics/draw_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace {

using Frost::DrawList;
using Frost::Graphics;

struct Fill {
  Rect rect;
  uint32_t argb;
};

// A frame of fills: a background, then a row of small boxes, then `extra` where it is asked for.
void Record(DrawList* list, Frost::MemoryImage* target, const std::function<void(Graphics&)>& boxes) {
  list->Clear();
  Graphics g(target);
  g.RecordInto(list, 0);
  g.SetColor(Color(0xFF000000u));
  g.FillRect(0, 0, 200, 100);
  boxes(g);
}

void Box(Graphics& g, int x, uint32_t argb = 0xFF808080u) {
  g.SetColor(Color(argb));
  g.FillRect(x, 10, 4, 4);
}

TEST(DrawListTest, ChangedAreaHoldsOnlyTheOperationsTheListsDoNotShare) {
  struct Case {
    const char* what;
    std::function<void(Graphics&)> last;
    std::function<void(Graphics&)> now;
    Rect changed;
  };
  const Case cases[] = {
      {"the same", [](Graphics& g) { Box(g, 0); Box(g, 100); }, [](Graphics& g) { Box(g, 0); Box(g, 100); }, Rect()},
      {"one recoloured", [](Graphics& g) { Box(g, 0); Box(g, 100); Box(g, 190); },
       [](Graphics& g) { Box(g, 0); Box(g, 100, 0xFFFF0000u); Box(g, 190); }, Rect(100, 10, 4, 4)},
      {"one added at the start, one recoloured at the end",
       [](Graphics& g) { Box(g, 100); Box(g, 190); },
       [](Graphics& g) { Box(g, 0); Box(g, 100); Box(g, 190, 0xFFFF0000u); }, Rect(0, 10, 194, 4)},
      {"one added at the start, one removed at the end, the middle ones kept apart",
       [](Graphics& g) { Box(g, 50); Box(g, 60); Box(g, 180); },
       [](Graphics& g) { Box(g, 0); Box(g, 50); Box(g, 60); }, Rect(0, 10, 184, 4)},
      {"one removed between two kept", [](Graphics& g) { Box(g, 0); Box(g, 100); Box(g, 190); },
       [](Graphics& g) { Box(g, 0); Box(g, 190); }, Rect(100, 10, 4, 4)},
      {"one added at each end of a long kept run",
       [](Graphics& g) { for (int x = 40; x < 160; x += 5) Box(g, x); },
       [](Graphics& g) {
         Box(g, 0, 0xFFFF0000u);
         for (int x = 40; x < 160; x += 5) Box(g, x);
         Box(g, 30, 0xFFFF0000u);
       },
       Rect(0, 10, 34, 4)},
      // Long runs alike are compared in blocks, from the start and from the end.
      {"one recoloured in the middle of a long run",
       [](Graphics& g) { for (int x = 0; x < 200; x += 5) Box(g, x); },
       [](Graphics& g) { for (int x = 0; x < 200; x += 5) Box(g, x, x == 105 ? 0xFFFF0000u : 0xFF808080u); },
       Rect(105, 10, 4, 4)},
      {"one recoloured at each end of a long run",
       [](Graphics& g) { for (int x = 0; x < 200; x += 5) Box(g, x); },
       [](Graphics& g) { for (int x = 0; x < 200; x += 5) Box(g, x, x == 5 || x == 190 ? 0xFFFF0000u : 0xFF808080u); },
       Rect(5, 10, 189, 4)},
  };
  Frost::MemoryImage target(nullptr);
  target.Create(200, 100);
  for (const Case& c : cases) {
    DrawList last;
    DrawList now;
    Record(&last, &target, c.last);
    Record(&now, &target, c.now);
    Rect changed(-1, -1, -1, -1);
    ASSERT_TRUE(now.ChangedArea(last, &changed)) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what << ": " << changed.x << "," << changed.y << " " << changed.width << "x"
                                  << changed.height;
  }
}

}  // namespace
