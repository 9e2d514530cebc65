// The playback dialogs in the application: J and L open "Jump To Time" and "Marker List" in front
// of the played run, playback waits while one is open, the player's own input goes to it, and its
// result sets the jump target of fast playback. The last time entered is kept in the settings.
#include <algorithm>
#include <utility>

#include "framework/app/app_base.h"
#include "framework/app/demo_dialogs.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

// The settings value holding the last time entered in "Jump To Time".
constexpr const char* kJumpTimeValue = "DemoJumpTime";

}  // namespace

DemoState::DemoState() = default;
DemoState::~DemoState() = default;

void AppBase::OpenDemoDialog(int id) {
  if (demo.dialog != nullptr || widgetManager == nullptr || demo.playback != DemoState::Playback::kPlaying) return;
  const PlaybackPosition position{updateCount, static_cast<int32_t>(demo.header.finalUpdateCount), updatePeriod};
  if (id == PlaybackDialog::kJumpToTimeId) {
    // The settings are read and written live: the recording knows nothing of the dialog.
    std::string last;
    uint8_t buffer[JumpToTimeDialog::kMaxTextLength];
    win::DWORD type = 0;
    win::DWORD length = sizeof(buffer);
    if (ReadRegistryValueLive(kJumpTimeValue, &type, buffer, &length) && type == win::REG_SZ) {
      last.assign(reinterpret_cast<const char*>(buffer), std::min<size_t>(length, sizeof(buffer)));
      last.erase(std::find(last.begin(), last.end(), '\0'), last.end());
    }
    demo.dialog = std::make_unique<JumpToTimeDialog>(this, position, last);
  } else if (id == PlaybackDialog::kMarkerListId) {
    demo.dialog = std::make_unique<MarkerListDialog>(this, position, demo.header.markers);
  } else {
    return;
  }
  demo.dialog->CentreOn(width, height);
  widgetManager->AddWidget(demo.dialog.get());
  // The player's own mouse shows while the dialog is open.
  demo.cursorFromDemo = false;
  ApplyCursor();
}

void AppBase::CloseDemoDialog() {
  if (demo.dialog == nullptr) return;
  if (widgetManager != nullptr) widgetManager->RemoveWidget(demo.dialog.get());
  demo.dialog.reset();
  demo.redrawAfterDialog = true;
  demo.cursorFromDemo = demo.playback == DemoState::Playback::kPlaying;
  // The time the dialog was open is not caught up afterwards.
  ResetUpdateClock(false);
  ApplyCursor();
}

void AppBase::HandleLivePlaybackInput(const QueuedMessage& record) {
  PlaybackDialog* dialog = demo.dialog.get();
  if (dialog == nullptr) {
    if (record.message == win::WM_CHAR) HandleDemoKey(static_cast<int>(record.wParam));
    return;
  }
  const int x = win::GET_X_LPARAM(record.lParam) - dialog->X();
  const int y = win::GET_Y_LPARAM(record.lParam) - dialog->Y();
  switch (record.message) {
    case win::WM_KEYDOWN: dialog->KeyPressed(static_cast<int>(record.wParam)); break;
    case win::WM_CHAR: dialog->CharInput(static_cast<int>(record.wParam)); break;
    case win::WM_MOUSEMOVE: dialog->MouseMoved(x, y); break;
    case win::WM_LBUTTONDOWN: dialog->MousePressed(x, y, 1); break;
    case win::WM_LBUTTONDBLCLK: dialog->MousePressed(x, y, 2); break;
    case win::WM_LBUTTONUP: dialog->MouseReleased(x, y, 1); break;
    case win::WM_MOUSEWHEEL:
      dialog->WheelMoved(win::GET_WHEEL_DELTA_WPARAM(record.wParam) / win::WHEEL_DELTA);
      break;
    default: break;
  }
  if (dialog->result == -1) return;
  if (dialog->result == PlaybackDialog::kJumpChosen) {
    demo.jumpTarget = dialog->Target();
    if (auto* jump = dynamic_cast<JumpToTimeDialog*>(dialog)) {
      const std::string& text = jump->Text();
      WriteRegistryValueLive(kJumpTimeValue, win::REG_SZ, reinterpret_cast<const uint8_t*>(text.data()),
                             static_cast<win::DWORD>(text.size()));
    }
  }
  CloseDemoDialog();
}

bool AppBase::RunDemoDialogStep() {
  if (demo.dialog == nullptr) {
    // What a closed dialog covered is drawn again at once, also while playback is paused.
    if (std::exchange(demo.redrawAfterDialog, false)) DrawIfNeeded();
    return false;
  }
  DrawIfNeeded();
  return true;
}

}  // namespace Frost
