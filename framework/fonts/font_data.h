// The data of a bitmap font, shared by every copy of an image font: the layers built by a font
// descriptor file (or a strip-font width file), the character map, the defines and the layer
// images. Reference counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/fonts/data_element.h"
#include "framework/fonts/font_host.h"
#include "framework/fonts/font_layer.h"
#include "framework/graphics/memory_image.h"

namespace Frost {

class DescriptorInterpreter;

class FontData {
 public:
  FontData();
  virtual ~FontData();
  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;

  // Reads a font descriptor through the pack file layer and runs its statements; false when the
  // file cannot be read or a statement fails (shown in the application's error box, when there is
  // an application). Refused once loaded.
  bool LoadDescriptor(FontHost* application, const std::string& path);
  // The same over the file's bytes already in memory (no terminator needed); `path` names the file
  // in error texts and is the folder that layer images are resolved against.
  bool LoadDescriptorText(FontHost* application, const std::string& path, const unsigned char* text, size_t size);
  // One layer from a strip image (not owned) and a loose text file of widths: the space's width,
  // the ascent, then pairs of a character and its width. Refused once loaded.
  bool LoadWidthFile(Image* stripImage, const std::string& path);

  void AddRef() { ++referenceCount_; }
  // Deletes the data when the last reference goes.
  void Release();

  bool IsLoaded() const { return loaded_; }
  int32_t GetDefaultPointSize() const { return defaultPointSize_; }
  FontHost* GetApplication() const { return application_; }
  // The character whose glyph is drawn for c.
  unsigned char MapChar(unsigned char c) const { return charMap_[c]; }
  const std::vector<std::unique_ptr<FontLayer>>& GetLayers() const { return layers_; }
  // The layer registered under the name (any case); null when there is none.
  FontLayer* FindLayer(const std::string& name) const;
  // The define of the name (any case); null when there is none.
  const DataElement* FindDefine(const std::string& name) const;

 private:
  friend class DescriptorInterpreter;

  FontLayer* AddLayer();
  // error prefix + message (+ " on " + error location while a statement runs), in the error box.
  void ShowError(const std::string& message) const;

  bool loaded_ = false;
  std::atomic<int32_t> referenceCount_{0};
  FontHost* application_ = nullptr;
  int32_t defaultPointSize_ = 0;
  unsigned char charMap_[256];
  std::map<std::string, std::unique_ptr<MemoryImage>> imageCache_;  // by resolved path
  std::vector<std::unique_ptr<FontLayer>> layers_;  // creation order: drawing and metric order
  std::map<std::string, FontLayer*> layerNames_;    // upper case
  std::string sourcePath_;
  std::string errorPrefix_;
  std::string errorLocation_;
  std::map<std::string, std::unique_ptr<DataElement>> defines_;  // upper case
};

}  // namespace Frost
