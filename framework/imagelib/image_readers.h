// The image file readers: TGA, JPEG, PNG, GIF and LSC files become ImageLib::Image objects. TGA,
// JPEG, PNG and LSC files are read through the pack file layer (archive first, then loose files);
// GIF files only as loose files. Every reader returns a new image that the caller deletes, or null.
#pragma once

#include <cstddef>
#include <string>

#include "framework/imagelib/image.h"

namespace ImageLib {

// Reads `name` by its extension (".tga", ".jpg", ".png", ".gif" or ".lsc", any case), or, without
// one, tries those five in that order. With lookForAlpha, a second image named folder + "_" + file
// (else name + "_") gives the alpha channel from its blue bytes; alone it gives a white image.
Image* ReadImage(const std::string& name, bool lookForAlpha);

Image* ReadTgaImage(const std::string& name);
Image* ReadJpegImage(const std::string& name);
Image* ReadPngImage(const std::string& name);
Image* ReadGifImage(const std::string& name);
Image* ReadLscImage(const std::string& name);

// The decoders behind the readers, over a whole file in memory; nothing is read past `size`.
Image* DecodeTgaImage(const unsigned char* data, size_t size);
Image* DecodeJpegImage(const unsigned char* data, size_t size);
Image* DecodePngImage(const unsigned char* data, size_t size);
Image* DecodeGifImage(const unsigned char* data, size_t size);
Image* DecodeLscImage(const unsigned char* data, size_t size);

}  // namespace ImageLib
