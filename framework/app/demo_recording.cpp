// Input recording: every input the main loop applies, the results of the registry, file and
// display services, the loading hand-over and the blocks other layers pass through, written as
// events of the current update count; the file is written when the application goes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/app/app_base.h"
#include "framework/app/mouse_messages.h"
#include "platform/win/atomic_file.h"
#include "platform/win/dialogs.h"
#include "platform/win/user_folders.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

// Positions of absolute moves are 12-bit signed.
int32_t ClampPosition(int32_t v) { return std::clamp(v, -2048, 2047); }

}  // namespace

void AppBase::StartDemoRecording(const std::string& path) {
  demoFileName = path;
  demoRecording = true;
  demoPlayback = false;
}

void AppBase::RecordDemoServiceEvent(DemoEvent event) {
  if (!demoRecording || demo.recordingClosed) return;
  event.updateCount = updateCount;
  demo.writer.Write(&demo.stream, event);
}

void AppBase::RecordDemoCommand(int command, bool flag, int32_t value) {
  DemoEvent event;
  event.command = command;
  event.flag = flag;
  event.value = value;
  RecordDemoServiceEvent(std::move(event));
}

void AppBase::RecordQueuedMessage(const QueuedMessage& record) {
  if (!demoRecording || record.fromDemo) return;
  const bool ownWindow = record.hwnd == mainWindow || record.hwnd == hiddenWindow;
  switch (record.message) {
    case win::WM_ACTIVATEAPP:
      if (record.hwnd == mainWindow) RecordDemoCommand(kDemoActivation, record.wParam != 0);
      return;
    case win::WM_SIZE:
      if (record.hwnd == mainWindow) RecordDemoCommand(kDemoMinimized, record.wParam == win::SIZE_MINIMIZED);
      return;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
      RecordDemoCommand(kDemoKeyDown, false, static_cast<int32_t>(record.wParam & 0xFF));
      return;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
      RecordDemoCommand(kDemoKeyUp, false, static_cast<int32_t>(record.wParam & 0xFF));
      return;
    case win::WM_CHAR:
      RecordDemoCommand(kDemoChar, false, static_cast<int32_t>(record.wParam & 0xFF));
      return;
    case win::WM_CLOSE:
      if (ownWindow) RecordDemoCommand(kDemoClose);
      return;
    case win::WM_MOUSEWHEEL:
      RecordDemoCommand(kDemoWheel, false,
                        std::clamp(win::GET_WHEEL_DELTA_WPARAM(record.wParam) / win::WHEEL_DELTA, -128, 127));
      return;
    default:
      if (!IsQueuedMouseMessage(record.message)) return;
      break;
  }
  const int32_t x = ClampPosition(win::GET_X_LPARAM(record.lParam));
  const int32_t y = ClampPosition(win::GET_Y_LPARAM(record.lParam));
  const int32_t dx = x - demo.mouseX;
  const int32_t dy = y - demo.mouseY;
  // A move message is recorded even where it stays put; a button's position rides on a move.
  if (dx != 0 || dy != 0 || record.message == win::WM_MOUSEMOVE) {
    DemoEvent move;
    if (std::abs(dx) <= 31 && std::abs(dy) <= 31) {
      move.command = kDemoRelativeMove;
      move.x = dx;
      move.y = dy;
    } else {
      move.command = kDemoAbsoluteMove;
      move.x = x;
      move.y = y;
    }
    RecordDemoServiceEvent(std::move(move));
    demo.mouseX = x;
    demo.mouseY = y;
  }
  DemoEvent button;
  button.command = kDemoButton;
  button.value = MouseButtonCode(record.message, &button.flag);
  if (button.value != 0) RecordDemoServiceEvent(std::move(button));
}

bool AppBase::SaveDemoFile() {
  if (!demoRecording) return false;
  demo.header.versionText = version;
  demo.header.finalUpdateCount = static_cast<uint32_t>(std::max(updateCount, 0));
  Buffer file;
  WriteDemoFile(demo.header, demo.stream, &file);
  // The default recording lies in the user's data folder, which need not exist yet.
  if (win::MakeFoldersFor(demoFileName, 0700) &&
      win::WriteFileAtomically(demoFileName.c_str(), file.Data(), static_cast<size_t>(file.ByteLength()))) {
    return true;
  }
  // A recording that cannot be kept is told (an error box also goes to stderr).
  const std::string text =
      "The input recording could not be saved to " + demoFileName + " (" + std::strerror(errno) + ").";
  win::MessageBox(nullptr, text.c_str(), productName.c_str(), win::MB_OK | win::MB_ICONERROR);
  return false;
}

bool AppBase::FinishDemoRecording() {
  if (!demoRecording) return false;
  RecordDemoCommand(kDemoNothing);
  SaveDemoFile();
  return true;
}

void AppBase::RecordOrReplayBlock(std::string* bytes) {
  if (demoPlayback) {
    DemoEvent event;
    if (TakeDemoServiceEvent(kDemoDataBlock, &event)) bytes->assign(event.data.begin(), event.data.end());
    return;
  }
  if (!demoRecording) return;
  DemoEvent event;
  event.command = kDemoDataBlock;
  event.data.assign(bytes->begin(), bytes->end());
  RecordDemoServiceEvent(std::move(event));
}

void AppBase::RecordOrReplayFlag(bool* value) {
  std::string block(1, *value ? '\1' : '\0');
  RecordOrReplayBlock(&block);
  if (block.size() == 1) *value = block[0] != 0;
}

}  // namespace Frost
