// What a memory image needs of the application: the set of all memory images, the dropping of an
// image's Direct3D textures, and the saturation table of additive drawing. The application
// implements it (registering under the display lock); tests use a stand-in.
#pragma once

#include "framework/graphics/saturation_table.h"

namespace Frost {

class MemoryImage;

class ImageRegistry {
 public:
  virtual ~ImageRegistry() = default;
  // Adds the image to the set of all memory images, under the display lock.
  virtual void RegisterImage(MemoryImage* image) = 0;
  // Removes it under the same lock, then drops its textures.
  virtual void UnregisterImage(MemoryImage* image) = 0;
  // Asks the display device to free the image's textures; nothing without a display device.
  virtual void DropImageTextures(MemoryImage* image) = 0;
  virtual const SaturationTable& GetSaturationTable() const { return kSaturationTable; }
};

}  // namespace Frost
