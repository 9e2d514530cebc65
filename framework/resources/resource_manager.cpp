// Group loading and the three loaders.
#include "framework/resources/resource_manager.h"

#include <algorithm>

#include "framework/audio/sound_manager.h"
#include "framework/display/dd_image.h"
#include "framework/fonts/font_data.h"
#include "framework/fonts/image_font.h"
#include "framework/imagelib/image.h"
#include "framework/imagelib/image_readers.h"
#include "framework/util/string_utils.h"

namespace Frost {
namespace {

// Turns declared records into loaded objects, one record per step. LoadGroup clears the failure
// state, BeginGroup sets the filter and rewinds the three cursors, and StepAny then works through
// images, sounds and fonts until nothing is left or a step fails. A record counts as loaded once
// its image, font or sound id is set, which is what the steps and the Require methods test. Load
// failures go through RecordFailure, and a recorded one blocks further steps until LoadGroup
// clears it.
constexpr size_t kMaxTagList = 1023;

// Takes the new alpha from the lowest byte of alphaSource, not from its alpha byte: pixel
// 0xFF123456 with source 0x00808080 gives 0x80123456.
uint32_t WithAlpha(uint32_t pixel, uint32_t alphaSource) { return (pixel & 0x00FFFFFFu) | ((alphaSource & 0xFFu) << 24); }

}  // namespace

// Defined here because the header only forward-declares DDImage and ImageFont, and a unique_ptr
// needs the complete type to delete its object.
ImageResource::ImageResource() = default;
ImageResource::~ImageResource() = default;
FontResource::FontResource() = default;
FontResource::~FontResource() = default;

// The cursors start at the end, so a step finds nothing to load until BeginGroup rewinds them.
ResourceManager::ResourceManager(ResourceHost* application)
    : imageCursor_(images_.end()), soundCursor_(sounds_.end()), fontCursor_(fonts_.end()), application_(application) {}

ResourceManager::~ResourceManager() {
  // Fonts first: a duplicate or a strip font may use what another record holds.
  fonts_.clear();
  sounds_.clear();
  images_.clear();
}

bool ResourceManager::AddImage(std::unique_ptr<ImageResource> record) {
  // The key is a copy, so it does not depend on the record once that has been moved. A taken
  // identifier keeps its old record, and the new one is destroyed.
  const std::string id = record->id;
  return images_.emplace(id, std::move(record)).second;
}

bool ResourceManager::AddSound(std::unique_ptr<SoundResource> record) {
  const std::string id = record->id;
  return sounds_.emplace(id, std::move(record)).second;
}

bool ResourceManager::AddFont(std::unique_ptr<FontResource> record) {
  const std::string id = record->id;
  return fonts_.emplace(id, std::move(record)).second;
}

// Leaves the failure state alone: a caller that steps by itself after a failure gets false from
// each step until LoadGroup clears it.
void ResourceManager::BeginGroup(const std::string& group) {
  groupFilter_ = group;
  imageCursor_ = images_.begin();
  soundCursor_ = sounds_.begin();
  fontCursor_ = fonts_.begin();
}

bool ResourceManager::LoadGroup(const std::string& group) {
  failureText_.clear();
  failed_ = false;
  BeginGroup(group);
  // Each successful step loads one record. The loop ends both when nothing is left and on failure,
  // so the result comes from failed_.
  while (StepAny()) {
  }
  return !failed_;
}

// Short-circuiting gives the order: sounds start only when no image is left to load, fonts only
// after the sounds. After a failure the later steps return false at once.
bool ResourceManager::StepAny() { return StepImages() || StepSounds() || StepFonts(); }

bool ResourceManager::InGroup(const ResourceRecord& record) const {
  // An empty group name matches all records, so LoadGroup("") is not limited to one group.
  return groupFilter_.empty() || record.group == groupFilter_;
}

bool ResourceManager::StepImages() {
  if (failed_) return false;
  for (; imageCursor_ != images_.end(); ++imageCursor_) {
    ImageResource* record = imageCursor_->second.get();
    if (!InGroup(*record) || record->image != nullptr || record->fromProgram) continue;
    // The cursor stays on this record. The next call finds its image set and moves past it.
    return LoadImageResource(record);
  }
  return false;
}

bool ResourceManager::StepSounds() {
  if (failed_) return false;
  for (; soundCursor_ != sounds_.end(); ++soundCursor_) {
    SoundResource* record = soundCursor_->second.get();
    if (!InGroup(*record) || record->soundId != -1 || record->fromProgram) continue;
    SoundManager* sounds = application_ != nullptr ? application_->GetSoundManager() : nullptr;
    // The id is used up only after a successful load; a failure leaves soundId at -1 and
    // nextSoundId_ unchanged.
    if (sounds == nullptr || !sounds->LoadSoundFile(nextSoundId_, record->path)) {
      return RecordFailure(FormatString("Failed to load sound: %s", record->path.c_str()));
    }
    if (record->defaultVolume >= 0) sounds->SetSoundDefaultVolume(nextSoundId_, record->defaultVolume);
    if (record->defaultPan != 0) sounds->SetSoundDefaultPan(nextSoundId_, record->defaultPan);
    record->soundId = nextSoundId_++;
    return true;
  }
  return false;
}

bool ResourceManager::StepFonts() {
  if (failed_) return false;
  for (; fontCursor_ != fonts_.end(); ++fontCursor_) {
    FontResource* record = fontCursor_->second.get();
    if (!InGroup(*record) || record->font != nullptr || record->fromProgram) continue;
    return LoadFontResource(record);
  }
  return false;
}

bool ResourceManager::LoadImageResource(ImageResource* record) {
  // The reader is asked to look for alpha by itself only when the record names no alpha file of
  // its own.
  const bool lookForAlpha = record->alphaImagePath.empty() && record->alphaGridPath.empty() && record->findAlpha;
  std::unique_ptr<ImageLib::Image> decoded(ImageLib::ReadImage(record->path, lookForAlpha));
  if (decoded == nullptr) return RecordFailure(FormatString("Failed to load image: %s", record->path.c_str()));
  const int width = decoded->Width();
  const int height = decoded->Height();
  // Alpha is merged into the decoded pixels in place, before SetBits hands them to the image.
  if (!record->alphaImagePath.empty() && !ApplyAlphaImage(record, decoded->Pixels(), width, height)) return false;
  if (!record->alphaGridPath.empty() && !ApplyAlphaGrid(record, decoded->Pixels(), width, height)) return false;

  auto image = std::make_unique<DDImage>(application_ != nullptr ? application_->GetDisplayDevice() : nullptr);
  image->SetBits(decoded->Pixels(), width, height);
  if (record->surface) {
    image->UpdateTransparencyFlags();
    // An image with translucent pixels skips this branch and gets no surface here. For the others,
    // hardware acceleration only sets the flag, while without it the surface is made at once.
    if (!image->HasTranslucent()) {
      if (application_ != nullptr && application_->IsHardwareAccelerationOn()) {
        image->bitsFreed = true;
      } else {
        image->CreateSurfaceAndFreeBits();
      }
    }
  }
  if (record->palettize) {
    // With a surface already made, the image is only marked as palettized; otherwise its pixels
    // are converted now.
    if (image->PeekSurface() != nullptr) {
      image->palettized = true;
    } else {
      image->ConvertToPalette();
    }
  }
  // The record can only add hints; those the image already has are kept.
  int32_t hints = image->GetTextureHints();
  if (record->textureHint4) hints |= MemoryImage::kTextureHint4;
  if (record->textureHint8) hints |= MemoryImage::kTextureHint8;
  if (record->textureHint1) hints |= MemoryImage::kTextureHint1;
  image->SetTextureHints(hints);
  if (record->animValues[0] != 0) {
    auto attached = std::make_unique<ImageAttachedRecord>();
    std::copy(std::begin(record->animValues), std::end(record->animValues), attached->values);
    attached->list = record->animList;
    attached->elements = record->animElements;
    attached->lastValue = record->animLast;
    image->SetAttachedRecord(std::move(attached));
  }
  image->SetCelRows(std::max<int32_t>(1, record->celRows));
  image->SetCelColumns(std::max<int32_t>(1, record->celColumns));
  // Set last, so a failure above leaves the record unloaded.
  record->image = std::move(image);
  return true;
}

bool ResourceManager::ApplyAlphaImage(ImageResource* record, uint32_t* pixels, int width, int height) {
  std::unique_ptr<ImageLib::Image> alpha(ImageLib::ReadImage(record->alphaImagePath, false));
  if (alpha == nullptr) return RecordFailure(FormatString("Failed to load image: %s", record->alphaImagePath.c_str()));
  // The merge below walks both images with one index, so their sizes must match exactly.
  if (alpha->Width() != width || alpha->Height() != height) {
    return RecordFailure(FormatString("AlphaImage size mismatch between %s and %s", record->path.c_str(),
                                      record->alphaImagePath.c_str()));
  }
  const uint32_t* source = alpha->Pixels();
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) pixels[i] = WithAlpha(pixels[i], source[i]);
  return true;
}

bool ResourceManager::ApplyAlphaGrid(ImageResource* record, uint32_t* pixels, int width, int height) {
  // Rows or columns below 1 count as one.
  const int columns = std::max<int32_t>(1, record->celColumns);
  const int rows = std::max<int32_t>(1, record->celRows);
  // Integer division drops the remainder: a width of 100 with 3 columns gives cels of 33, and the
  // last pixel column keeps its alpha. The grid image must be exactly one cel in size.
  const int celWidth = width / columns;
  const int celHeight = height / rows;
  std::unique_ptr<ImageLib::Image> grid(ImageLib::ReadImage(record->alphaGridPath, false));
  if (grid == nullptr) return RecordFailure(FormatString("Failed to load image: %s", record->alphaGridPath.c_str()));
  if (grid->Width() != celWidth || grid->Height() != celHeight) {
    return RecordFailure(FormatString("GridAlphaImage size mismatch between %s and %s", record->path.c_str(),
                                      record->alphaGridPath.c_str()));
  }
  const uint32_t* source = grid->Pixels();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      for (int y = 0; y < celHeight; ++y) {
        // Start of line y within this cel. In a 64-pixel-wide image with 32 x 32 cels, row 1,
        // column 1, y 0 starts at 32 * 64 + 32 = 2080.
        uint32_t* line = pixels + static_cast<size_t>(row * celHeight + y) * width + column * celWidth;
        for (int x = 0; x < celWidth; ++x) line[x] = WithAlpha(line[x], source[static_cast<size_t>(y) * celWidth + x]);
      }
    }
  }
  return true;
}

bool ResourceManager::LoadFontResource(FontResource* record) {
  FontHost* fonts = application_ != nullptr ? application_->GetFontHost() : nullptr;
  std::unique_ptr<ImageFont> font;
  if (!record->stripImagePath.empty()) {
    MemoryImage* strip = fonts != nullptr ? fonts->LoadImageFile(record->stripImagePath) : nullptr;
    if (strip == nullptr) {
      return RecordFailure(FormatString("Failed to load image: %s", record->stripImagePath.c_str()));
    }
    // The record owns the strip, and the font is built on the same pointer, so the strip has to
    // outlive the font. FontResource declares stripImage before font, which destroys the font
    // first.
    record->stripImage.reset(strip);
    font = std::make_unique<ImageFont>(strip, record->path);
  } else if (record->path.rfind("!ref:", 0) == 0) {
    // Skips the five characters of "!ref:". The target must already be loaded, and fonts load in
    // identifier order, so a target in the same group needs an identifier that sorts before this
    // one.
    const std::string target = record->path.substr(5);
    ImageFont* other = FindFont(target);
    if (other == nullptr) return RecordFailure("Ref font not found: " + target);
    font.reset(static_cast<ImageFont*>(other->Duplicate()));
  } else {
    if (fonts == nullptr) return RecordFailure(FormatString("Failed to load font: %s", record->path.c_str()));
    font = std::make_unique<ImageFont>(fonts, record->path);
  }
  // Checks all three ways of making a font in one place, before the record takes it over.
  if (font->GetFontData() == nullptr || !font->GetFontData()->IsLoaded()) {
    return RecordFailure(FormatString("Failed to load font: %s", record->path.c_str()));
  }
  const std::string tags = record->tags.substr(0, kMaxTagList);
  size_t start = 0;
  while (start < tags.size()) {
    // Each separator ends a tag, so "a, b" yields "a", an empty piece that is skipped, and "b".
    const size_t end = tags.find_first_of(", \r\n\t", start);
    const std::string tag = tags.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!tag.empty()) font->AddTag(tag);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  record->font = std::move(font);
  return true;
}

DDImage* ResourceManager::RequireImage(const std::string& id) {
  const auto found = images_.find(id);
  if (found != images_.end()) {
    if (found->second->image != nullptr) return found->second->image.get();
    // A program-supplied record that is still empty yields null here when the flag permits it, so
    // callers must then expect null. Without the flag it is reported like an unknown identifier.
    if (found->second->fromProgram && allowMissingProgramResources) return nullptr;
  }
  RecordFailure(FormatString("Image resource not found: %s", id.c_str()));
  throw ResourceManagerException(FailureText());
}

int ResourceManager::RequireSound(const std::string& id) {
  const auto found = sounds_.find(id);
  if (found != sounds_.end()) {
    if (found->second->soundId != -1) return found->second->soundId;
    // Here -1 stands for a permitted but missing sound, the same value that marks an unloaded
    // record.
    if (found->second->fromProgram && allowMissingProgramResources) return -1;
  }
  RecordFailure(FormatString("Sound resource not found: %s", id.c_str()));
  throw ResourceManagerException(FailureText());
}

ImageFont* ResourceManager::RequireFont(const std::string& id) {
  const auto found = fonts_.find(id);
  if (found != fonts_.end()) {
    if (found->second->font != nullptr) return found->second->font.get();
    if (found->second->fromProgram && allowMissingProgramResources) return nullptr;
  }
  RecordFailure(FormatString("Font resource not found: %s", id.c_str()));
  throw ResourceManagerException(FailureText());
}

// Returns null both for an unknown identifier and for a font not yet loaded, and records no
// failure; the caller decides whether that is an error.
ImageFont* ResourceManager::FindFont(const std::string& id) {
  const auto found = fonts_.find(id);
  return found == fonts_.end() ? nullptr : found->second->font.get();
}

bool ResourceManager::RecordFailure(const std::string& text) {
  // Later failures leave the first text in place. The constant false lets loaders report and
  // return in one statement.
  if (!failed_) {
    failed_ = true;
    failureText_ = text;
  }
  return false;
}

}  // namespace Frost
