// Shows the longest notice the game gives in a real message box: the score file found damaged and
// kept aside, with the saved games of all its players, in the data folder that XDG_DATA_HOME names
// (a deep one gives long paths). "alone": no window, as when the game tells it without one;
// "fullscreen": over a full-screen window, as the game tells its notices while it runs;
// "restored": over a full-screen window minimised and, a second later (no message taken meanwhile),
// restored, as for a shell open that failed. Prints the notice's length and ends with 0 once its
// box is closed.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "platform/win/atomic_file.h"
#include "platform/win/box_process.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"
#include "platform/win/user_folders.h"
#include "platform/win/window.h"

namespace {

bool WriteJunk(const std::string& path) {
  static const char junk[] = "not a file of the game";
  if (win::MakeFoldersFor(path, 0700) && win::WriteFileAtomically(path.c_str(), junk, sizeof junk)) return true;
  std::fprintf(stderr, "notice_box_driver: cannot write %s\n", path.c_str());
  return false;
}

win::LRESULT Procedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// A full-screen window, its first messages taken so that it is shown before the box.
win::HWND FullScreenWindow() {
  win::WNDCLASS windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = "NoticeBoxOwner";
  if (win::RegisterClass(&windowClass) == 0) return nullptr;
  win::HWND window = win::CreateWindowEx(win::WS_EX_TOPMOST, "NoticeBoxOwner", "Notice box owner",
                                         win::WS_POPUP | win::WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  for (int i = 0; window != nullptr && i < 50; ++i) {
    win::MSG message;
    while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&message);
    win::Sleep(10);
  }
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  win::ServeMessageBoxProcess(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "alone" && mode != "fullscreen" && mode != "restored") {
    std::fprintf(stderr, "usage: %s alone|fullscreen|restored\n", argv[0]);
    return 2;
  }
  if (!WriteJunk(ScoreFilePath())) return 2;
  for (int32_t gameMode : {kModeQuest, kModeArcade}) {
    for (int player = 0; player < kPlayerCount; ++player) {
      if (!WriteJunk(SavedGamePath(gameMode, player))) return 2;
    }
  }
  LoadScoreFile();
  if (mode == "alone") {
    ShowPlayerNoticesWithoutWindow();
    return 0;
  }
  win::HWND owner = FullScreenWindow();
  if (owner == nullptr) {
    std::fprintf(stderr, "notice_box_driver: no window: %s\n", win::GetWindowErrorText().c_str());
    return 2;
  }
  if (mode == "restored") {
    win::ShowWindow(owner, win::SW_MINIMIZE);
    win::Sleep(1000);
    win::ShowWindow(owner, win::SW_RESTORE);
    win::SetForegroundWindow(owner);
  }
  for (const std::string& notice : TakePlayerNotices()) {
    std::printf("notice of %zu characters\n", notice.size());
    std::fflush(stdout);
    if (win::MessageBox(owner, notice.c_str(), kPlayerNoticeCaption, win::MB_OK | win::MB_ICONWARNING) != win::IDOK) {
      return 1;
    }
  }
  win::DestroyWindow(owner);
  return 0;
}
