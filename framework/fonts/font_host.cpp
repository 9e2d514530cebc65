// The fonts' application services and the stand-in that loads through the image file readers.
#include "framework/fonts/font_host.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/imagelib/image_readers.h"

namespace Frost {

// Copies memory images and loads layer images from disk for the fonts. Both ways build the new
// image under a unique_ptr and release it only at the end, so an early return frees it and the
// caller owns what it gets.
MemoryImage* FontHost::CopyWholeImage(MemoryImage* image) { return CopyMemoryImage(image, GetImageRegistry()); }

MemoryImage* CopyMemoryImage(MemoryImage* image, ImageRegistry* registry) {
  if (image == nullptr) return nullptr;
  auto copy = std::make_unique<MemoryImage>(registry);
  const int32_t width = image->GetWidth();
  const int32_t height = image->GetHeight();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Pixels are read one at a time through PixelAt, so a palettized source is first copied in full
  // colour and turned back into palette form as the last step.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = image->PixelAt(i);
  copy->SetBits(pixels.data(), width, height);
  copy->CopyAttributes(*image);
  if (image->FlagsForced()) copy->SetTransparencyFlags(image->HasTransparent(), image->HasTranslucent());
  if (image->IsPalettized()) copy->ConvertToPalette();
  return copy.release();
}

MemoryImage* ImageLibFontHost::LoadImageFile(const std::string& path) {
  std::unique_ptr<ImageLib::Image> file(ImageLib::ReadImage(path, true));
  if (file == nullptr) return nullptr;
  auto image = std::make_unique<MemoryImage>(registry_);
  image->SetBits(file->Pixels(), file->Width(), file->Height());
  // An image that holds no pixels after SetBits counts as a failed load.
  if (image->PeekBits() == nullptr) return nullptr;
  return image.release();
}

void ImageLibFontHost::ShowFatalErrorBox(const std::string& text) {
  std::fprintf(stderr, "FATAL ERROR: %s\n", text.c_str());
}

}  // namespace Frost
