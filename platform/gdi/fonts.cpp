// Font objects: creation from a LOGFONTA, the copy of the request, deletion, the font file search.
#include <algorithm>
#include <cstring>

#include "platform/gdi/font_files.h"
#include "platform/gdi/gdi_state.h"

namespace win {
namespace detail {
namespace {

const std::vector<std::string>& DefaultFontFolders() {
  static const std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
  return folders;
}

// Walks the candidates from best to worst and keeps the first that opens, so an unreadable file
// only moves the search on, at last to the fallback face. Null when none opens.
std::unique_ptr<FontFace> Realise(GdiState& state, const LOGFONTA& request) {
  // FW_SEMIBOLD is 600, so a weight of 500 still looks for a regular file.
  const bool bold = request.lfWeight >= FW_SEMIBOLD;
  const bool italic = request.lfItalic != 0;
  const std::string face(request.lfFaceName, strnlen(request.lfFaceName, LF_FACESIZE));
  const std::vector<std::string>& folders = state.fontFolders.empty() ? DefaultFontFolders() : state.fontFolders;
  for (const FontFileChoice& choice : FontFileCandidates(folders, face, bold, italic)) {
    // A style is synthesised only where the file lacks it: a bold request opens a bold file as it
    // is, but emboldens the outline of a regular one.
    if (auto made = FontFace::Open(choice.path, request, bold && !choice.bold, italic && !choice.italic)) {
      return made;
    }
  }
  return nullptr;
}

GdiFont* NewFont(GdiState& state, const LOGFONTA& request) {
  auto* font = new GdiFont;
  font->logFont = request;
  // The request may fill the whole array with no terminator; the stored copy always ends in one.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  // The face may be null here. The font is registered anyway, so its handle stays valid and can be
  // selected and deleted.
  font->face = Realise(state, font->logFont);
  state.fonts.insert(font);
  return font;
}

}  // namespace

GdiState& State() {
  // Allocated once and never deleted, so calls made during program exit still find the mutex and
  // the sets.
  static GdiState* state = new GdiState;
  return *state;
}

DeviceContext* LiveContext(GdiState& state, HDC dc) {
  auto* context = static_cast<DeviceContext*>(dc);
  // The handle is only compared with the registered pointers and not dereferenced, so a stale or
  // foreign value is harmless to look up.
  return state.contexts.count(context) != 0 ? context : nullptr;
}

GdiFont* LiveFont(GdiState& state, HGDIOBJ object) {
  auto* font = static_cast<GdiFont*>(object);
  return state.fonts.count(font) != 0 ? font : nullptr;
}

DeviceContext* NewContext(GdiState& state) {
  // Made with the first context and shared by all later ones. It keeps the file found then, even
  // if SetFontFolders changes the folders afterwards.
  if (state.defaultFont == nullptr) {
    LOGFONTA request{};
    request.lfHeight = 16;
    request.lfWeight = FW_NORMAL;
    std::strncpy(request.lfFaceName, kFallbackFace, LF_FACESIZE - 1);
    state.defaultFont = NewFont(state, request);
    // Makes DeleteObject refuse this font even when no context has it selected.
    state.defaultFont->builtIn = true;
  }
  auto* dc = new DeviceContext;
  dc->font = state.defaultFont;
  ++dc->font->selections;
  state.contexts.insert(dc);
  return dc;
}

// The caller holds the lock and passes a live context. The font itself is not deleted, but giving
// back its selection lets DeleteObject accept it again.
void DeleteContext(GdiState& state, DeviceContext* dc) {
  --dc->font->selections;
  state.contexts.erase(dc);
  delete dc;
}

}  // namespace detail

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName) {
  LOGFONTA request{};
  request.lfHeight = height;
  request.lfWidth = width;
  request.lfEscapement = escapement;
  request.lfOrientation = orientation;
  request.lfWeight = weight;
  // Compared with 0 before narrowing, since a plain cast would turn a flag such as 0x100 into 0.
  request.lfItalic = static_cast<BYTE>(italic != 0);
  request.lfUnderline = static_cast<BYTE>(underline != 0);
  request.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  request.lfCharSet = static_cast<BYTE>(charSet);
  request.lfOutPrecision = static_cast<BYTE>(outPrecision);
  request.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  request.lfQuality = static_cast<BYTE>(quality);
  request.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null name leaves the zeroed array empty, and an empty name matches only the fallback face.
  // Copying one byte less than the array keeps its final zero.
  if (faceName != nullptr) std::strncpy(request.lfFaceName, faceName, LF_FACESIZE - 1);
  // The lock is taken in there, so it must not be held here.
  return CreateFontIndirectA(&request);
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
  if (logFont == nullptr) return nullptr;
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return detail::NewFont(state, *logFont);
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  GdiFont* font = detail::LiveFont(state, object);
  if (font == nullptr) return 0;
  if (buffer == nullptr) return static_cast<int>(sizeof(LOGFONTA));
  // A negative size copies nothing, and a larger one stops at the end of the structure.
  const int copied = std::clamp(size, 0, static_cast<int>(sizeof(LOGFONTA)));
  std::memcpy(buffer, &font->logFont, static_cast<size_t>(copied));
  return copied;
}

BOOL DeleteObject(HGDIOBJ object) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  GdiFont* font = detail::LiveFont(state, object);
  // A selected font is still pointed to by its context, so another must be selected, or the
  // context ended, before this succeeds.
  if (font == nullptr || font->builtIn || font->selections > 0) return 0;
  state.fonts.erase(font);
  delete font;
  return 1;
}

std::string GetFontFilePath(HFONT font) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  GdiFont* live = detail::LiveFont(state, font);
  // Returns a copy of the path, which stays valid after the lock is released and the font deleted.
  return live != nullptr && live->face != nullptr ? live->face->Path() : std::string();
}

void SetFontFolders(const std::vector<std::string>& folders) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.fontFolders = folders;
  // Forces a new scan even when the same folders are set again, so files added since are found.
  // The flag it sets has no lock of its own and relies on the one held here.
  detail::ForgetFontFiles();
}

}  // namespace win
