// Which installed font file draws a face: files are known by their names ("Family-Style.ttf"),
// found under the font folders, so a face name finds its files without opening any.
#pragma once

#include <string>
#include <vector>

namespace win::detail {

// The face that stands in for every face that is not installed.
inline constexpr const char* kFallbackFace = "DejaVu Sans";

struct FontFileChoice {
  std::string path;
  bool bold;    // the file holds the bold style
  bool italic;  // the file holds the italic (or oblique) style
};

// The family key of a face name or a file's family part: its letters and digits, lower case.
std::string FamilyKey(const std::string& name);

// The files to try for a face (the folders' scan is kept for the next call; the caller holds
// the drawing service's lock), best first: the face's file of the style asked for, its regular
// file, its other files, then the same for the fallback face. Empty when nothing is installed.
std::vector<FontFileChoice> FontFileCandidates(const std::vector<std::string>& folders,
                                               const std::string& faceName, bool bold, bool italic);

// The next FontFileCandidates scans the folders again.
void ForgetFontFiles();

}  // namespace win::detail
