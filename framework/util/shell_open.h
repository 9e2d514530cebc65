// Handing a document or an address to the desktop.
#pragma once

// Opens a local document or an http(s) address with the desktop's default handler. False when
// the target is refused or the desktop found nothing to open it with.
bool OpenWithShell(const char* target);
