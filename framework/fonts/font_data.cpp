// Font data: loading a descriptor or a width file, sharing, error reports.
#include "framework/fonts/font_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/fonts/descriptor_interpreter.h"
#include "framework/fonts/descriptor_syntax.h"
#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"
#include "framework/util/string_utils.h"

namespace Frost {

// Holds what a descriptor or a width file defines and shares it by reference count. A load runs
// once: LoadDescriptor reads the file and passes the bytes to LoadDescriptorText, which runs the
// statements in order through a DescriptorInterpreter working on this object, while LoadWidthFile
// fills a single layer directly. Only a complete success sets loaded_, so after a failure the
// layers made so far remain but IsLoaded stays false. The character map starts as the identity,
// each character drawing its own glyph.
FontData::FontData() {
  for (int i = 0; i < 256; ++i) charMap_[i] = static_cast<unsigned char>(i);
}

FontData::~FontData() = default;

void FontData::Release() {
  // The count starts at zero, so an owner calls AddRef right after creating the object. The object
  // deletes itself here and must not be touched after the caller's last Release.
  if (--referenceCount_ <= 0) delete this;
}

FontLayer* FontData::FindLayer(const std::string& name) const {
  const auto found = layerNames_.find(ToUpperCopy(name));
  return found == layerNames_.end() ? nullptr : found->second;
}

const DataElement* FontData::FindDefine(const std::string& name) const {
  const auto found = defines_.find(ToUpperCopy(name));
  return found == defines_.end() ? nullptr : found->second.get();
}

FontLayer* FontData::AddLayer() {
  // Layers are held by pointer, so their addresses stay valid when the vector grows; layerNames_
  // and the fonts' active layers depend on that.
  layers_.push_back(std::make_unique<FontLayer>());
  layers_.back()->fontData = this;
  return layers_.back().get();
}

void FontData::ShowError(const std::string& message) const {
  if (application_ == nullptr) return;
  std::string text = errorPrefix_ + message;
  if (!errorLocation_.empty()) text += " on " + errorLocation_;
  application_->ShowFatalErrorBox(text);
}

bool FontData::LoadDescriptor(FontHost* application, const std::string& path) {
  if (loaded_) return false;
  application_ = application;
  errorLocation_.clear();
  errorPrefix_ = "Font Descriptor Error in " + path + "\r\n";
  int32_t size = 0;
  unsigned char* text = ReadWholeFile(path.c_str(), &size);
  if (text == nullptr) return false;
  const bool ok = LoadDescriptorText(application, path, text, static_cast<size_t>(size));
  GameFree(text);
  return ok;
}

bool FontData::LoadDescriptorText(FontHost* application, const std::string& path, const unsigned char* text,
                                  size_t size) {
  if (loaded_) return false;
  application_ = application;
  errorLocation_.clear();
  errorPrefix_ = "Font Descriptor Error in " + path + "\r\n";
  sourcePath_ = path;
  const std::vector<DescriptorStatement> statements = SplitDescriptorStatements(text, size);
  DescriptorInterpreter interpreter(*this);
  bool ok = true;
  for (const DescriptorStatement& statement : statements) {
    if (statement.text.empty()) continue;
    // Set before the statement runs so that ShowError can quote its line and text; it is cleared
    // after the loop, and later messages then carry no location.
    errorLocation_ = FormatString("Line %d:\r\n\r\n", statement.line) + statement.text;
    if (!interpreter.Run(statement.text)) {
      ok = false;
      break;
    }
  }
  errorLocation_.clear();
  loaded_ = ok;
  return ok;
}

bool FontData::LoadWidthFile(Image* stripImage, const std::string& path) {
  if (loaded_ || stripImage == nullptr) return false;
  FontLayer* layer = AddLayer();
  layerNames_[""] = layer;
  layer->image = stripImage;
  const int32_t imageHeight = stripImage->GetHeight();
  // The strip's height serves as default height; the ascent set here is replaced by the one in the
  // file.
  layer->ascent = imageHeight;
  layer->defaultHeight = imageHeight;
  std::FILE* file = OpenDiskFile(path.c_str(), "r");
  if (file == nullptr) return false;
  // Whitespace-separated values; a value that is no number ends the list.
  char token[64];
  auto nextInt = [&](int* value) { return std::fscanf(file, "%63s", token) == 1 && ParseInt(token, *value); };
  int spaceWidth = 0;
  int ascent = 0;
  bool ok = nextInt(&spaceWidth) && nextInt(&ascent) && spaceWidth >= 0;
  if (ok) {
    // Values are split at whitespace, so a space could not be named as a character in the pairs;
    // its width therefore comes first.
    layer->chars[static_cast<unsigned char>(' ')].width = spaceWidth;
    layer->ascent = ascent;
    const int32_t imageWidth = stripImage->GetWidth();
    int32_t x = 0;
    int width = 0;
    while (std::fscanf(file, "%63s", token) == 1) {
      const unsigned char character = static_cast<unsigned char>(token[0]);
      if (!nextInt(&width)) break;
      // A negative width would move every later glyph's rectangle to the left of its start.
      if (width < 0) {
        ok = false;
        break;
      }
      // A glyph ends where the strip does: a larger width (a wrapped number among them) would
      // advance the pen by what no image holds.
      width = std::min(width, imageWidth - x);
      // The glyphs lie side by side in the strip, so x is the sum of the widths before. In a strip
      // 100 wide, a glyph at x 90 with width 20 is cut to 10, and those after it get width 0.
      FontLayerChar& entry = layer->chars[character];
      entry.imageRect = Rect(x, 0, width, imageHeight);
      entry.width = width;
      x += width;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  // A letter without a glyph borrows the glyph of its other case.
  for (int c = 'A'; c <= 'Z'; ++c) {
    const int lower = c - 'A' + 'a';
    // One case must have a width and the other none, so the two loops cannot map a pair onto each
    // other.
    if (layer->chars[c].width == 0 && layer->chars[lower].width != 0) charMap_[c] = static_cast<unsigned char>(lower);
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    const int upper = c - 'a' + 'A';
    if (layer->chars[c].width == 0 && layer->chars[upper].width != 0) charMap_[c] = static_cast<unsigned char>(upper);
  }
  loaded_ = true;
  return true;
}

}  // namespace Frost
