/*
 * Records each requested back image size and returns a heap-allocated memory image created with
 * that size.
 */
#include "framework/graphics/memory_image.h"
#include "spy_widget.h"

namespace widgets_test {

Frost::Image* FakeHost::CreateBackImage(int width, int height) {
  backImageSizes.emplace_back(width, height);
  auto* image = new Frost::MemoryImage(nullptr);
  image->Create(width, height);
  image->SetTransparencyFlags(false, false);
  return image;
}

}  // namespace widgets_test
