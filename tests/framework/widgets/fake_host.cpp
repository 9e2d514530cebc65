#include "spy_widget.h"

namespace widgets_test {

Frost::Image* FakeHost::CreateBackImage(int width, int height) {
  backImageSizes.emplace_back(width, height);
  auto* image = new Frost::Image;
  image->width_ = width;
  image->height_ = height;
  return image;
}

}  // namespace widgets_test
