// The reader choice by extension, the fixed try order and the separate alpha images.
#include <array>
#include <strings.h>

#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

struct ReaderEntry {
  const char* extension;
  Image* (*read)(const std::string& name);
};

// The order in which a name without extension is tried.
constexpr std::array<ReaderEntry, 5> kReaders = {{{".tga", ReadTgaImage},
                                                  {".jpg", ReadJpegImage},
                                                  {".png", ReadPngImage},
                                                  {".gif", ReadGifImage},
                                                  {".lsc", ReadLscImage}}};

// Index just past the last '/' or '\\'; 0 when there is none.
size_t FileStart(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

Image* ReadColorImage(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot >= FileStart(name);
  const std::string base = hasExtension ? name.substr(0, dot) : name;
  for (const ReaderEntry& reader : kReaders) {
    if (hasExtension && strcasecmp(name.c_str() + dot, reader.extension) != 0) continue;
    if (Image* image = reader.read(base + reader.extension)) return image;
  }
  return nullptr;
}

}  // namespace

Image* ReadImage(const std::string& name, bool lookForAlpha) {
  Image* image = ReadColorImage(name);
  if (!lookForAlpha) return image;
  const size_t fileStart = FileStart(name);
  Image* alpha = ReadColorImage(name.substr(0, fileStart) + "_" + name.substr(fileStart));
  if (alpha == nullptr) alpha = ReadColorImage(name + "_");
  if (alpha == nullptr) return image;
  if (image == nullptr) {
    // The alpha image alone: white, with the alpha from its blue bytes.
    uint32_t* pixels = alpha->Pixels();
    const size_t count = static_cast<size_t>(alpha->Width()) * static_cast<size_t>(alpha->Height());
    for (size_t i = 0; i < count; ++i) pixels[i] = (pixels[i] << 24) | 0xFFFFFFu;
    return alpha;
  }
  if (alpha->Width() == image->Width() && alpha->Height() == image->Height()) {
    uint32_t* pixels = image->Pixels();
    const uint32_t* alphaPixels = alpha->Pixels();
    const size_t count = static_cast<size_t>(image->Width()) * static_cast<size_t>(image->Height());
    for (size_t i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0xFFFFFFu) | (alphaPixels[i] << 24);
  }
  delete alpha;
  return image;
}

}  // namespace ImageLib
