// Opening a document or web address with the desktop's default handler. No shell is involved:
// only http(s) addresses and existing local files are opened.
#pragma once

#include <functional>
#include <string>

namespace win {

// True when the request was handed to the desktop; false when the target is refused or the
// desktop could not take it.
bool ShellOpen(const std::string& target);

// What ShellOpen would hand to the desktop ("https://..." or "file:///abs/path"), or empty when
// the target is refused: not an http(s) address and not an existing local file.
std::string ShellOpenTarget(const std::string& target);

// Replaces the desktop opener (tests record the calls); null restores the real one.
void SetShellOpener(std::function<bool(const std::string& url)> opener);

}  // namespace win
