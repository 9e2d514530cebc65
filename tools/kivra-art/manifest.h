// The art sources' tables: the images, fonts and sounds the generator makes (data/art/*.txt).
#pragma once

#include <string>
#include <vector>

namespace art {

struct ImageEntry {
  std::string name;  // file without extension, e.g. "images/figures1"
  int rows = 1, columns = 1;
  int celWidth = 0, celHeight = 0;
  bool palette = false;
  int Width() const { return celWidth * columns; }
  int Height() const { return celHeight * rows; }
};

struct FontEntry {
  std::string name;  // descriptor without extension, e.g. "fonts/BabyC28"
  std::string face;  // "rounded" or "sans"
  int pixels = 0;
  std::string look;
  int tracking = 0;  // pixels added to every advance, split on both sides of the glyph
};

struct SoundEntry {
  int id = 0;
  std::string recipe;
  std::string name;  // without extension; may hold blanks
};

// Each reader returns false with a message naming the file and line on a malformed line.
bool ReadImageTable(const std::string& path, std::vector<ImageEntry>& out, std::string& error);
bool ReadFontTable(const std::string& path, std::vector<FontEntry>& out, std::string& error);
bool ReadSoundTable(const std::string& path, std::vector<SoundEntry>& out, std::string& error);

}  // namespace art
