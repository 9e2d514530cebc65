// The icon image read from the data set and handed to the window layer.
#include "framework/app/app_icon.h"

#include <cstdio>
#include <memory>

#include "framework/imagelib/image_readers.h"
#include "platform/win/icons.h"

namespace Frost {

bool LoadIconImage(const char* resource, const char* image) {
  std::unique_ptr<ImageLib::Image> read(ImageLib::ReadImage(image, false));
  if (read == nullptr) {
    std::fprintf(stderr, "The window icon %s could not be read from the data set; the desktop's own icon is shown.\n",
                 image);
    return false;
  }
  return win::SetIconImage(resource, read->Width(), read->Height(), read->Pixels());
}

}  // namespace Frost
