// What the fonts need of the application: loading a layer's image file, showing a descriptor
// error, the registry that new glyph images join, and copying an image. The application implements
// it; until the display's image loader is in, ImageLibFontHost fills it with memory images.
#pragma once

#include <string>

namespace Frost {

class ImageRegistry;
class MemoryImage;

class FontHost {
 public:
  virtual ~FontHost() = default;
  // The image file (found as the image loader finds any image) as a new image that the caller
  // owns; null when it cannot be read.
  virtual MemoryImage* LoadImageFile(const std::string& path) = 0;
  // A descriptor error, in the fatal error box.
  virtual void ShowFatalErrorBox(const std::string& text) = 0;
  // Where the images the fonts make (rescaled glyphs) register; may be null.
  virtual ImageRegistry* GetImageRegistry() = 0;
  // A new image with the same pixels (or palette form), cels and transparency flags.
  virtual MemoryImage* CopyWholeImage(MemoryImage* image);
};

// A new memory image registered with `registry` (which may be null) holding the same pixels (or
// palette form), cels and transparency flags.
MemoryImage* CopyMemoryImage(MemoryImage* image, ImageRegistry* registry);

// Loads layer images through the image file readers into memory images; errors go to standard
// error.
class ImageLibFontHost : public FontHost {
 public:
  explicit ImageLibFontHost(ImageRegistry* registry) : registry_(registry) {}
  MemoryImage* LoadImageFile(const std::string& path) override;
  void ShowFatalErrorBox(const std::string& text) override;
  ImageRegistry* GetImageRegistry() override { return registry_; }

 private:
  ImageRegistry* registry_;
};

}  // namespace Frost
