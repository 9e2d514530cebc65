// Message boxes and the clipboard. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/win_defs.h"

namespace win {

// Shows a box with the buttons of type & MB_TYPEMASK (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL,
// MB_RETRYCANCEL, MB_ABORTRETRYIGNORE), the icon of type & MB_ICONMASK, Enter on the button that
// MB_DEFBUTTONn names (the first unless told) and Escape on Cancel or No; text and caption are
// CP-1252. Returns the answer (IDOK, IDYES, ...). Where no box can be shown (no display, the
// dummy video driver of the tests), the caption and text go to stderr and the answer is the
// default button's; a box with MB_ICONERROR goes to stderr also when it is shown. The text is
// wrapped so that the box fits the screen's usable area, its own line breaks kept; a text too long
// even then is shown cut short and goes whole to stderr. A box that fits only centred on the screen
// is shown there rather than over its owner. After a quit signal (session_end.h) no box shows and a
// shown one closes: the answer is the default button's, the text on stderr.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// A box with buttons of the caller's own labels, the first on Enter, the last on Escape. Returns
// the index of the button chosen; its text fitted as MessageBox's; where no box can be shown or a
// quit signal closes it (as for MessageBox) the caption and text go to stderr and the answer is 0.
int MessageBoxWithButtons(HWND owner, const char* text, const char* caption, const std::vector<std::string>& labels);

// Answers every box instead of showing it (tests); null restores the real boxes.
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The answer of the default button of a box of this type.
int DefaultMessageBoxAnswer(UINT type);

// Puts CP-1252 text on the desktop's clipboard (as UTF-8); false when there is no clipboard.
BOOL SetClipboardText(const char* text);
// The clipboard's text in CP-1252 (characters the code page lacks dropped); empty when none.
std::string GetClipboardText();

}  // namespace win
