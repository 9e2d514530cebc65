// Handing a document or an address to the desktop, through the platform's shell open.
#include "framework/util/shell_open.h"

#include "platform/win/shell.h"

bool OpenWithShell(const char* target) { return target != nullptr && win::ShellOpen(target); }
