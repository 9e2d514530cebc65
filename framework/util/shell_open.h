// Handing a document or an address to the desktop.
#pragma once

#include "platform/win/shell.h"

// Opens a local document or an http(s) address with the desktop's default handler. False when
// the target is refused or the desktop found nothing to open it with; *failure (when given) says
// which.
bool OpenWithShell(const char* target, win::ShellOpenFailure* failure = nullptr);
