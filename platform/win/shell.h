// Opening a document or web address with the desktop's default handler. No shell is involved:
// only http(s) addresses and existing local files are opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/win_defs.h"

namespace win {

// Why a target was not handed to the desktop.
enum class ShellOpenFailure {
  kNone,              // it was handed over
  kRefused,           // not an http(s) address or an existing local file
  kNoOpener,          // no desktop opener ("xdg-open", Debian package xdg-utils) on the PATH
  kNoProgramForType,  // a local file whose type the desktop's type table ("xdg-mime") names no program for
  kOpenerFailed,      // the opener could not be started
};

// True when the request was handed to the desktop; false when the target is refused or the
// desktop could not take it, with the reason in *failure (when given). The opener itself runs
// detached: what it does after it started is not seen here.
bool ShellOpen(const std::string& target, ShellOpenFailure* failure = nullptr);

// The shell-execute shape: opens `file` (an http(s) address or an existing local file) with the
// verb "open" or the default verb (null or empty). A result above 32 is success; 2
// (ERROR_FILE_NOT_FOUND) when the target is refused, 5 for another verb or for parameters (no
// program is started with arguments), 31 when the desktop could not take it. The window, folder
// and show command are not used.
intptr_t ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                      int showCommand);

// What ShellOpen would hand to the desktop ("https://..." or "file:///abs/path"), or empty when
// the target is refused: not an http(s) address and not an existing local file, or holding a
// control character. Characters that no address may hold (blank, double quote, angle brackets, braces,
// "|", "\", "^", "`") are percent-encoded; everything else, "?", "&" and "=" included, is kept.
std::string ShellOpenTarget(const std::string& target);

// Replaces the desktop opener (tests record the calls); null restores the real one.
void SetShellOpener(std::function<bool(const std::string& url)> opener);

}  // namespace win
