// Handing a document or an address to the desktop, through the platform's shell open.
#include "framework/util/shell_open.h"

bool OpenWithShell(const char* target, win::ShellOpenFailure* failure) {
  if (target == nullptr) {
    if (failure != nullptr) *failure = win::ShellOpenFailure::kRefused;
    return false;
  }
  return win::ShellOpen(target, failure);
}
