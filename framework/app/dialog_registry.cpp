// The application's registry of open dialogs: by id and in the order they were registered, in the
// widget manager while open, and the modal one among them holding the manager's base modal place.
#include "framework/app/app_base.h"
#include "framework/app/dialog.h"
#include "framework/widgets/widget_manager.h"

namespace Frost {

namespace {

// Keeps at most one open dialog per id and sees that a modal one holds the widget manager's modal
// place while any is open. OpenDialog makes and registers a dialog; CloseDialog undoes this and
// queues the widget for deletion. The map finds dialogs by id, and dialogOrder tells which modal
// dialog is next in line, so both must change together.
bool IsModalDialog(Widget* widget) {
  auto* dialog = dynamic_cast<Dialog*>(widget);
  return dialog != nullptr && dialog->IsModal();
}

}  // namespace

Widget* AppBase::MakeDialog(int id, int arg1, int arg2, int arg3, int arg4, int arg5) {
  (void)id, (void)arg1, (void)arg2, (void)arg3, (void)arg4, (void)arg5;
  return nullptr;
}

Widget* AppBase::OpenDialog(int id, int arg1, int arg2, int arg3, int arg4, int arg5) {
  // The old dialog with this id goes first, even if MakeDialog then returns null.
  CloseDialog(id);
  Widget* dialog = MakeDialog(id, arg1, arg2, arg3, arg4, arg5);
  if (dialog != nullptr) RegisterDialog(id, dialog);
  return dialog;
}

Widget* AppBase::FindDialog(int id) {
  const auto found = dialogs.find(id);
  return found == dialogs.end() ? nullptr : found->second;
}

bool AppBase::DialogHasResult(int id) {
  auto* dialog = dynamic_cast<Dialog*>(FindDialog(id));
  if (dialog != nullptr) return dialog->result != -1;
  // An id that is not registered counts as finished; a registered widget that is no Dialog does
  // not.
  return FindDialog(id) == nullptr;
}

void AppBase::RegisterDialog(int id, Widget* dialog) {
  if (dialog == nullptr) return;
  CloseDialog(id);
  dialogs[id] = dialog;
  dialogOrder.push_back(dialog);
  if (widgetManager != nullptr) widgetManager->AddWidget(dialog);
  if (IsModalDialog(dialog)) {
    if (widgetManager != nullptr) widgetManager->SetModalWidget(dialog);
    OnModalDialogOpened();
  }
}

bool AppBase::CloseDialog(int id) {
  const auto found = dialogs.find(id);
  if (found == dialogs.end()) return false;
  Widget* widget = found->second;
  if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog != nullptr && dialog->result == -1) dialog->result = 0;
  if (IsModalDialog(widget)) OnModalDialogClosed();
  if (widgetManager != nullptr) widgetManager->RemoveWidget(widget);
  dialogOrder.remove(widget);
  QueueWidgetDeletion(widget);
  dialogs.erase(found);
  if (widgetManager != nullptr && widgetManager->ModalWidget() == nullptr) {
    // The newest remaining modal dialog takes over: with A opened before B, closing B gives the
    // place to A.
    for (auto it = dialogOrder.rbegin(); it != dialogOrder.rend(); ++it) {
      if (IsModalDialog(*it)) {
        widgetManager->SetModalWidget(*it);
        break;
      }
    }
  }
  return true;
}

void AppBase::CloseDialogObject(Widget* dialog) {
  for (const auto& [id, registered] : dialogs) {
    if (registered == dialog) {
      CloseDialog(id);
      // CloseDialog has erased the entry the loop stands on, so the loop must not continue.
      return;
    }
  }
}

}  // namespace Frost
