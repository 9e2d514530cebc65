// Finding font files by face name: a recursive scan of the font folders, keyed by file name.
#include "platform/gdi/font_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace win::detail {
namespace {

bool forgetScan = false;

// A folder tree of more entries than this is not walked further (a font folder holds hundreds).
constexpr int kMaxEntries = 50000;

struct FontFile {
  std::string path;
  std::string family;  // FamilyKey of the part before the last '-'
  bool bold;
  bool italic;
  bool plain;  // the style names no other weight or width ("Light", "Condensed", ...)
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsFontExtension(const std::string& extension) {
  const std::string e = Lower(extension);
  return e == ".ttf" || e == ".otf" || e == ".ttc";
}

// Removes every occurrence of `word` from `text`; whether there was one.
bool TakeWord(std::string* text, const std::string& word) {
  bool found = false;
  for (size_t at = text->find(word); at != std::string::npos; at = text->find(word)) {
    text->erase(at, word.size());
    found = true;
  }
  return found;
}

FontFile Describe(const std::filesystem::path& path) {
  const std::string stem = path.stem().string();
  const size_t dash = stem.rfind('-');
  FontFile file;
  file.path = path.string();
  file.family = FamilyKey(dash == std::string::npos ? stem : stem.substr(0, dash));
  std::string style = dash == std::string::npos ? std::string() : FamilyKey(stem.substr(dash + 1));
  file.bold = TakeWord(&style, "bold");
  // Both words are taken out of the style, so that "italic oblique" leaves nothing behind.
  const bool italic = TakeWord(&style, "italic");
  const bool oblique = TakeWord(&style, "oblique");
  file.italic = italic || oblique;
  for (const char* plainWord : {"regular", "roman", "book", "normal"}) TakeWord(&style, plainWord);
  file.plain = style.empty();
  return file;
}

std::vector<FontFile> Scan(const std::vector<std::string>& folders) {
  std::vector<FontFile> files;
  int entries = 0;
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (++entries > kMaxEntries) break;
      std::error_code kindError;
      if (!it->is_regular_file(kindError) || !IsFontExtension(it->path().extension().string())) continue;
      files.push_back(Describe(it->path()));
    }
  }
  std::sort(files.begin(), files.end(), [](const FontFile& a, const FontFile& b) { return a.path < b.path; });
  return files;
}

// The family's files in order of preference: the style asked for, then regular, then the rest.
void AddFamily(const std::vector<FontFile>& files, const std::string& family, bool bold, bool italic,
               std::vector<FontFileChoice>* out) {
  std::vector<const FontFile*> ranked;
  for (const FontFile& file : files) {
    if (file.family == family) ranked.push_back(&file);
  }
  auto rank = [&](const FontFile* f) {
    if (f->plain && f->bold == bold && f->italic == italic) return 0;
    if (f->plain && !f->bold && !f->italic) return 1;
    if (f->plain && f->bold == bold) return 2;
    return f->plain ? 3 : 4;
  };
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](const FontFile* a, const FontFile* b) { return rank(a) < rank(b); });
  for (const FontFile* f : ranked) out->push_back(FontFileChoice{f->path, f->bold, f->italic});
}

}  // namespace

void ForgetFontFiles() { forgetScan = true; }

std::string FamilyKey(const std::string& name) {
  std::string key;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

std::vector<FontFileChoice> FontFileCandidates(const std::vector<std::string>& folders,
                                               const std::string& faceName, bool bold, bool italic) {
  // The last scan, kept until the folders change or ForgetFontFiles.
  static std::vector<std::string> scannedFolders;
  static std::vector<FontFile> files;
  static bool scanned = false;
  if (!scanned || scannedFolders != folders || forgetScan) {
    files = Scan(folders);
    scannedFolders = folders;
    scanned = true;
    forgetScan = false;
  }
  std::vector<FontFileChoice> choices;
  const std::string family = FamilyKey(faceName);
  const std::string fallback = FamilyKey(kFallbackFace);
  if (!family.empty() && family != fallback) AddFamily(files, family, bold, italic, &choices);
  AddFamily(files, fallback, bold, italic, &choices);
  return choices;
}

}  // namespace win::detail
