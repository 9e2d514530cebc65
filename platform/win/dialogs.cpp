// Message boxes through SDL's message box, their text fitted to the screen; the clipboard through
// SDL's clipboard.
#include "platform/win/dialogs.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/win/box_process.h"
#include "platform/win/box_quit.h"
#include "platform/win/box_text.h"
#include "platform/win/cp1252.h"
#include "platform/win/session_end.h"
#include "platform/win/sdl_window.h"
#include "platform/win/video_start.h"
#include "platform/win/window_internal.h"

namespace win {
namespace {

MessageBoxHandler handler;

struct ButtonSet {
  std::vector<int> ids;
  std::vector<const char*> labels;
  int escape;  // the answer of Escape
};

ButtonSet ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}, IDABORT};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, IDCANCEL};
    case MB_YESNO: return {{IDYES, IDNO}, {"Yes", "No"}, IDNO};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, {"Retry", "Cancel"}, IDCANCEL};
    default: return {{IDOK}, {"OK"}, IDOK};
  }
}

size_t DefaultIndex(UINT type, size_t count) {
  size_t index = (type & MB_DEFMASK) >> 8;
  return index < count ? index : 0;
}

// A box's caption and text as one line of stderr.
void PrintBox(const std::string& title, const std::string& body) {
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(body).c_str());
  std::fflush(stderr);
}

// Whether a box can be shown: a display that shows windows, and no quit signal yet (the boxes of a
// process that is asked to end take their default answers).
bool BoxCanBeShown() { return detail::WindowsCanBeSeen() && !QuitSignalled(); }

// Shows an SDL box of the given buttons, its text wrapped to fit the screen; false when SDL could
// not show it or a quit signal closed it, else the button id chosen in *answer (-1 for a box closed
// without a button). A text too long for the screen's height is shown cut short, and a text cut
// short or not fitted goes whole to stderr unless `*onStderr` says it is there already; *onStderr
// then says so.
bool ShowSdlBox(HWND owner, Uint32 icon, const std::string& title, const std::string& body,
                const std::vector<SDL_MessageBoxButtonData>& buttons, bool* onStderr, int* answer) {
  std::vector<std::string> labels;
  for (const SDL_MessageBoxButtonData& button : buttons) labels.emplace_back(button.text);
  void* window = GetSdlWindow(owner);
  bool keepOwner = true;
  const detail::FittedBoxText fitted = detail::FitBoxToScreen(Cp1252ToUtf8(body), labels, window, &keepOwner);
  // A box cut short, or one that could not be fitted, leaves the whole text to stderr.
  if ((fitted.cut || !fitted.fits) && !*onStderr) {
    PrintBox(title, body);
    *onStderr = true;
  }
  const std::string utf8Title = Cp1252ToUtf8(title);
  SDL_MessageBoxData data{};
  data.flags = icon | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = keepOwner ? static_cast<SDL_Window*>(window) : nullptr;
  data.title = utf8Title.c_str();
  data.message = fitted.text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  *answer = -1;
  const detail::BoxQuitWatch watch;
  const detail::BoxProcessOutcome own = detail::ShowBoxInItsOwnProcess(&data, answer);
  if (own != detail::BoxProcessOutcome::kNotUsed) return own == detail::BoxProcessOutcome::kAnswered;
  return SDL_ShowMessageBox(&data, answer) == 0;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
  const ButtonSet set = ButtonsOf(type);
  return set.ids[DefaultIndex(type, set.ids.size())];
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::string body = text == nullptr ? "" : text;
  const std::string title = caption == nullptr ? "Error" : caption;
  if (handler) return handler(body, title, type);

  const ButtonSet set = ButtonsOf(type);
  const size_t defaultIndex = DefaultIndex(type, set.ids.size());
  // An error is told on stderr as well, where it outlives the box.
  const bool error = (type & MB_ICONMASK) == MB_ICONERROR;
  if (error) PrintBox(title, body);
  bool onStderr = error;
  if (BoxCanBeShown()) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < set.ids.size(); ++i) {
      Uint32 flags = 0;
      if (i == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (set.ids[i] == set.escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back(SDL_MessageBoxButtonData{flags, set.ids[i], set.labels[i]});
    }
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    switch (type & MB_ICONMASK) {
      case MB_ICONERROR: icon = SDL_MESSAGEBOX_ERROR; break;
      case MB_ICONWARNING: icon = SDL_MESSAGEBOX_WARNING; break;
      default: break;
    }
    int answer = -1;
    // A box closed without a button answers like Escape.
    if (ShowSdlBox(owner, icon, title, body, buttons, &onStderr, &answer)) return answer > 0 ? answer : set.escape;
  }
  if (!onStderr) PrintBox(title, body);
  return set.ids[defaultIndex];
}

int MessageBoxWithButtons(HWND owner, const char* text, const char* caption, const std::vector<std::string>& labels) {
  const std::string body = text == nullptr ? "" : text;
  const std::string title = caption == nullptr ? "Error" : caption;
  bool onStderr = false;
  if (!labels.empty() && BoxCanBeShown()) {
    std::vector<std::string> utf8Labels;
    for (const std::string& label : labels) utf8Labels.push_back(Cp1252ToUtf8(label));
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < labels.size(); ++i) {
      Uint32 flags = 0;
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (i + 1 == labels.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), utf8Labels[i].c_str()});
    }
    int answer = -1;
    if (ShowSdlBox(owner, SDL_MESSAGEBOX_ERROR, title, body, buttons, &onStderr, &answer)) return answer >= 0 ? answer : static_cast<int>(labels.size()) - 1;
  }
  if (!onStderr) PrintBox(title, body);
  return 0;
}

void SetMessageBoxHandler(MessageBoxHandler newHandler) { handler = std::move(newHandler); }

BOOL SetClipboardText(const char* text) {
  if (!detail::EnsureVideo()) return 0;
  return SDL_SetClipboardText(Cp1252ToUtf8(text == nullptr ? "" : text).c_str()) == 0 ? 1 : 0;
}

std::string GetClipboardText() {
  if (!detail::EnsureVideo()) return {};
  char* utf8 = SDL_GetClipboardText();
  if (utf8 == nullptr) return {};
  std::string text = Utf8ToCp1252(utf8);
  SDL_free(utf8);
  return text;
}

}  // namespace win
