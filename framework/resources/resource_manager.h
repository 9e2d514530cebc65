// Named images, sounds and fonts declared in groups: a group loads on request (stopping at the
// first failure, whose text is kept), and the loaded objects are handed out by identifier.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Frost {

class DDImage;
class DDInterface;
class FontHost;
class ImageFont;
class MemoryImage;
class SoundManager;

// What the manager needs of the application.
class ResourceHost {
 public:
  virtual ~ResourceHost() = default;
  // The display device that images are made on (null: memory images only).
  virtual DDInterface* GetDisplayDevice() = 0;
  virtual bool IsHardwareAccelerationOn() = 0;
  virtual SoundManager* GetSoundManager() = 0;
  // Loads strip images (LoadImageFile) and serves descriptor fonts.
  virtual FontHost* GetFontHost() = 0;
};

struct ResourceRecord {
  virtual ~ResourceRecord() = default;
  std::string group;
  std::string path;
  std::string id;
  // The object is supplied by the program rather than loaded from a file.
  bool fromProgram = false;
};

struct ImageResource : ResourceRecord {
  ImageResource();
  ~ImageResource() override;
  std::string alphaImagePath;
  std::string alphaGridPath;
  bool findAlpha = false;
  bool palettize = false;
  bool textureHint4 = false;
  bool textureHint8 = false;
  bool surface = false;
  bool textureHint1 = false;
  int32_t celRows = 1;
  int32_t celColumns = 1;
  // Copied into the image's attached record when animValues[0] is not 0.
  int32_t animValues[4] = {0, 0, 0, 0};
  std::vector<int32_t> animList;
  std::vector<uint32_t> animElements;
  int32_t animLast = 0;
  std::unique_ptr<DDImage> image;
};

struct SoundResource : ResourceRecord {
  double defaultVolume = -1.0;  // negative: none
  int defaultPan = 0;           // 0: none
  int soundId = -1;             // the sound manager's id once loaded
};

struct FontResource : ResourceRecord {
  FontResource();
  ~FontResource() override;
  // With a strip image the path is its width list; "!ref:<id>" duplicates another font.
  std::string stripImagePath;
  std::unique_ptr<MemoryImage> stripImage;
  std::string tags;  // at most 1023 characters, split at ", \r\n\t"
  std::unique_ptr<ImageFont> font;
};

class ResourceManagerException : public std::exception {
 public:
  explicit ResourceManagerException(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

class ResourceManager {
 public:
  explicit ResourceManager(ResourceHost* application);
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  virtual bool LoadImageResource(ImageResource* record);
  virtual bool LoadFontResource(FontResource* record);
  virtual ~ResourceManager();
  virtual void BeginGroup(const std::string& group);
  virtual bool LoadGroup(const std::string& group);
  // The loaded objects; a missing or unloaded record records a failure and throws
  // ResourceManagerException (only within the framework).
  virtual DDImage* RequireImage(const std::string& id);
  virtual int RequireSound(const std::string& id);
  virtual ImageFont* RequireFont(const std::string& id);

  // Declares a record; false when its identifier is taken.
  bool AddImage(std::unique_ptr<ImageResource> record);
  bool AddSound(std::unique_ptr<SoundResource> record);
  bool AddFont(std::unique_ptr<FontResource> record);

  bool StepAny();
  bool StepImages();
  bool StepSounds();
  bool StepFonts();
  ImageFont* FindFont(const std::string& id);
  // Keeps the first failure's text; always false.
  bool RecordFailure(const std::string& text);
  bool HasFailed() const { return failed_; }
  std::string FailureText() const { return failureText_; }

  bool allowMissingProgramResources = false;

 private:
  bool ApplyAlphaImage(ImageResource* record, uint32_t* pixels, int width, int height);
  bool ApplyAlphaGrid(ImageResource* record, uint32_t* pixels, int width, int height);
  bool InGroup(const ResourceRecord& record) const;

  std::map<std::string, std::unique_ptr<ImageResource>> images_;
  std::map<std::string, std::unique_ptr<SoundResource>> sounds_;
  std::map<std::string, std::unique_ptr<FontResource>> fonts_;
  std::map<std::string, std::unique_ptr<ImageResource>>::iterator imageCursor_;
  std::map<std::string, std::unique_ptr<SoundResource>>::iterator soundCursor_;
  std::map<std::string, std::unique_ptr<FontResource>>::iterator fontCursor_;
  int nextSoundId_ = 0;
  std::string failureText_;
  bool failed_ = false;
  ResourceHost* application_;
  std::string groupFilter_;
};

}  // namespace Frost
