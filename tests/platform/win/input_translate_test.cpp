// SDL events to the messages they become, through the real pump: events are pushed into SDL's
// queue and read back with PeekMessage.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/keys.h"
#include "platform/win/sdl_window.h"
#include "platform/win/session_end.h"
#include "platform/win/window.h"
#include "window_test_support.h"

namespace {

using namespace win;

// One message as the pump should deliver it. Check compares message and wParam exactly, and lParam
// too unless it holds kAnyLParam.
struct Expected {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// An lParam value that the comparison skips.
constexpr LPARAM kAnyLParam = 0x7EADBEEF;

// Builds a key event with its own modifier mask. Pushing an event does not change SDL's keyboard
// state, so a test has to state in mod which modifiers are held at that moment. The release of Alt
// itself therefore carries none.
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

// The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
// terminated. Longer text is cut, possibly inside a UTF-8 character.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// The click count is given by the caller, as SDL would count it: 1 for a single press, 2 for the
// second of a pair. No timing between events is involved.
SDL_Event Button(bool down, Uint8 button, Uint8 clicks, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The position is in SDL window coordinates, which differ from logical client coordinates once the
// window is scaled.
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A positive y is a turn away from the user. Flipping changes only the direction field and leaves
// y as given, so the translation has to negate it: Wheel(1, true) is expected as -120.
SDL_Event Wheel(int y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// data1 and data2 stay zero. A test of a move fills in the new position itself.
SDL_Event WindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// A quit belongs to no window, so Feed gives it no window ID.
SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// A release carries the repeat bit as well as the up bit, because the key was down before it. The
// low 1 is the repeat count.
constexpr LPARAM kUp = KF_REPEAT_BIT | KF_UP_BIT | 1;
constexpr LPARAM kAlt = KF_ALTDOWN_BIT | 1;

// One case of a table. The events go in as one batch and the expected list must match in full and
// in order. Rows of a table run on the same window, so buttons, keys and window state left by one
// row are the start of the next.
struct Row {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<Expected> expected;
};

// Feed addresses events to a window, pushes them and drains the message queue; Check runs a table
// row through Feed and compares. Both go through SDL's real queue, so a test must drain what
// window creation left before its first comparison.
class InputTranslateTest : public WindowTest {
 protected:
  // Pushes the events for `window` and returns what the queue then holds.
  std::vector<MSG> Feed(HWND window, std::vector<SDL_Event> events) {
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(GetSdlWindow(window)));
    for (SDL_Event& e : events) {
      // The window ID lives in the union member that matches the event type. A type without a case
      // here keeps ID 0, which is right for SDL_QUIT; a new kind of window-bound event needs its
      // own case.
      switch (e.type) {
        case SDL_KEYDOWN: case SDL_KEYUP: e.key.windowID = id; break;
        case SDL_TEXTINPUT: e.text.windowID = id; break;
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: e.button.windowID = id; break;
        case SDL_MOUSEMOTION: e.motion.windowID = id; break;
        case SDL_MOUSEWHEEL: e.wheel.windowID = id; break;
        case SDL_WINDOWEVENT: e.window.windowID = id; break;
        default: break;
      }
      // SDL returns 1 only when the event was queued. A filtered event gives 0 and an error a
      // negative value, and both fail here.
      EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    return Drain();
  }

  // Compares what the events became with the row, leaving out the cursor requests that come
  // before mouse messages (a test of their own checks those).
  void Check(HWND window, const Row& row) {
    // Every row fails at the same source lines, so the trace is what names the row in the output.
    SCOPED_TRACE(row.what);
    std::vector<MSG> got;
    for (const MSG& m : Feed(window, row.events)) {
      if (m.message != WM_SETCURSOR) got.push_back(m);
    }
    // Ends this row on a wrong count, since the loop below indexes both lists by the same
    // position. The caller's table loop still goes on to the next row.
    ASSERT_EQ(got.size(), row.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].hwnd, window) << i;
      EXPECT_EQ(got[i].message, row.expected[i].message) << i;
      EXPECT_EQ(got[i].wParam, row.expected[i].wParam) << i;
      if (row.expected[i].lParam != kAnyLParam) {
        EXPECT_EQ(got[i].lParam, row.expected[i].lParam) << i;
      }
    }
  }
};

// A letter key gives only WM_KEYDOWN, as its character arrives in a separate text event. Enter,
// Tab, Backspace, Escape, Ctrl and Alt combinations get their character from the key itself.
TEST_F(InputTranslateTest, KeysAndCharacters) {
  HWND w = Make("MainWindow");
  ASSERT_NE(w, nullptr);
  Drain();
  // Ctrl+C becomes character 3, as 'C' is 67 and 67 - 64 = 3. In CP-1252 the two-byte \xC3\xA9
  // becomes 0xE9 and the three-byte \xE2\x82\xAC becomes 0x80. The literal before "b" is split
  // because a hex escape would otherwise take the b as another digit.
  const Row rows[] = {
      {"plain letter, then its release",
       {Key(true, SDLK_a, SDL_SCANCODE_A), Key(false, SDLK_a, SDL_SCANCODE_A)},
       {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', kUp}}},
      {"auto-repeat sets the repeat bit",
       {Key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true)},
       {{WM_KEYDOWN, 'A', KF_REPEAT_BIT | 1}}},
      {"Alt+R is a system key and a system character",
       {Key(true, SDLK_r, SDL_SCANCODE_R, KMOD_LALT), Key(false, SDLK_r, SDL_SCANCODE_R, KMOD_LALT)},
       {{WM_SYSKEYDOWN, 'R', kAlt}, {WM_SYSCHAR, 'r', kAlt}, {WM_SYSKEYUP, 'R', kUp | KF_ALTDOWN_BIT}}},
      {"Alt itself", {Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), Key(false, SDLK_LALT, SDL_SCANCODE_LALT)},
       {{WM_SYSKEYDOWN, VK_MENU, kAlt}, {WM_SYSKEYUP, VK_MENU, kUp}}},
      {"Alt+F4", {Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)}, {{WM_SYSKEYDOWN, VK_F4, kAlt}}},
      {"Alt+Enter", {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)},
       {{WM_SYSKEYDOWN, VK_RETURN, kAlt}, {WM_SYSCHAR, 13, kAlt}}},
      {"F10 without Alt", {Key(true, SDLK_F10, SDL_SCANCODE_F10)}, {{WM_SYSKEYDOWN, VK_F10, 1}}},
      {"Enter", {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN)}, {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13, 1}}},
      {"Backspace", {Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {{WM_KEYDOWN, VK_BACK, 1}, {WM_CHAR, 8, 1}}},
      {"Tab", {Key(true, SDLK_TAB, SDL_SCANCODE_TAB)}, {{WM_KEYDOWN, VK_TAB, 1}, {WM_CHAR, 9, 1}}},
      {"Escape", {Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, 27, 1}}},
      {"Ctrl+C", {Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)}, {{WM_KEYDOWN, 'C', 1}, {WM_CHAR, 3, 1}}},
      {"Ctrl+Alt (AltGr) is not a system key",
       {Key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT)},
       {{WM_KEYDOWN, 'Q', kAlt}}},
      {"arrow keys are extended", {Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT)}, {{WM_KEYDOWN, VK_LEFT, KF_EXTENDED_BIT | 1}}},
      {"Shift", {Key(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT), Key(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)},
       {{WM_KEYDOWN, VK_SHIFT, 1}, {WM_KEYUP, VK_SHIFT, kUp}}},
      {"text in CP-1252", {Text("a\xC3\xA9\xE2\x82\xAC")}, {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x80, 1}}},
      {"characters outside CP-1252 are dropped", {Text("\xE4\xB8\xAD" "b\xF0\x9F\x98\x80")}, {{WM_CHAR, 'b', 1}}},
      {"text typed with Ctrl held comes from the key alone",
       {Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), Text("x"), Key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL), Text("y")},
       {{WM_KEYDOWN, VK_CONTROL, 1}, {WM_KEYUP, VK_CONTROL, kUp}, {WM_CHAR, 'y', 1}}},
  };
  for (const Row& row : rows) Check(w, row);
}

// The high bit 0x8000 means the key is down now. The left Shift key must show under both its own
// code and the general VK_SHIFT.
TEST_F(InputTranslateTest, AsyncKeyStateFollowsTheKeys) {
  HWND w = Make("MainWindow");
  Drain();
  Feed(w, {Key(true, SDLK_SPACE, SDL_SCANCODE_SPACE), Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)});
  EXPECT_NE(GetAsyncKeyState(VK_SPACE) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
  // The release still carries the Shift modifier, since Shift stays down. That leaves a held key
  // for the focus loss below to clear.
  Feed(w, {Key(false, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LSHIFT)});
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
  // Losing the focus releases every key: their releases would happen elsewhere.
  Feed(w, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  // No key-up for Shift was ever fed, so only the focus loss can have cleared it.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(InputTranslateTest, MouseButtonsDoubleClicksAndWheel) {
  HWND main = Make("MainWindow");
  HWND plain = Make("PlainWindow");
  Drain();
  // The order of rows matters, because wParam lists the buttons held. The third click is never
  // released in its row, so the right double click expects MK_LBUTTON too, and the next rows
  // release left, right and middle in turn. Wheel rows carry 120 per notch in the high word, so -2
  // gives -240, with no buttons in the low word.
  const Row rows[] = {
      {"left press and release",
       {Button(true, SDL_BUTTON_LEFT, 1, 100, 50), Button(false, SDL_BUTTON_LEFT, 1, 101, 50)},
       {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50)}, {WM_LBUTTONUP, 0, MAKELPARAM(101, 50)}}},
      {"second click is a double click",
       {Button(true, SDL_BUTTON_LEFT, 2, 5, 6), Button(false, SDL_BUTTON_LEFT, 2, 5, 6)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6)}, {WM_LBUTTONUP, 0, MAKELPARAM(5, 6)}}},
      {"third click starts again", {Button(true, SDL_BUTTON_LEFT, 3, 5, 6)}, {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)}}},
      {"right double click",
       {Button(true, SDL_BUTTON_RIGHT, 2, 7, 8)},
       {{WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(7, 8)}}},
      {"middle presses never pair",
       {Button(false, SDL_BUTTON_LEFT, 1, 7, 8), Button(false, SDL_BUTTON_RIGHT, 1, 7, 8),
        Button(true, SDL_BUTTON_MIDDLE, 2, 7, 8)},
       {{WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(7, 8)}, {WM_RBUTTONUP, 0, MAKELPARAM(7, 8)},
        {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(7, 8)}}},
      {"move", {Button(false, SDL_BUTTON_MIDDLE, 1, 7, 8), Motion(300, 200)},
       {{WM_MBUTTONUP, 0, MAKELPARAM(7, 8)}, {WM_MOUSEMOVE, 0, MAKELPARAM(300, 200)}}},
      {"wheel up one notch", {Wheel(1)}, {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), kAnyLParam}}},
      {"wheel down two notches", {Wheel(-2)}, {{WM_MOUSEWHEEL, MAKEWPARAM(0, -240), kAnyLParam}}},
      {"flipped wheel", {Wheel(1, true)}, {{WM_MOUSEWHEEL, MAKEWPARAM(0, -120), kAnyLParam}}},
  };
  for (const Row& row : rows) Check(main, row);
  // The same click count of 2 gives a plain press here: whether a pair becomes a double click
  // depends on the window's class.
  Check(plain, {"a class without double clicks", {Button(true, SDL_BUTTON_LEFT, 2, 1, 2)},
                {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2)}}});
  // Lets the left button go, so the touch below starts with no button held.
  Feed(plain, {Button(false, SDL_BUTTON_LEFT, 2, 1, 2)});
  SDL_Event touch = Button(true, SDL_BUTTON_LEFT, 1, 3, 4);
  // SDL marks mouse events it makes from touches with this ID. They must be translated like any
  // other press.
  touch.button.which = SDL_TOUCH_MOUSEID;
  Check(main, {"a touch counts as a press", {touch}, {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)}}});
  Feed(main, {Button(false, SDL_BUTTON_LEFT, 1, 3, 4)});
  // A wheel event is built without a position, so the motion before it places the pointer.
  std::vector<MSG> wheel = Feed(main, {Motion(10, 20), Wheel(1)});
  // The cursor request, the move and the wheel: the wheel brings no cursor request of its own.
  ASSERT_EQ(wheel.size(), 3u);
  wheel.erase(wheel.begin());  // the cursor request before the move
  POINT screen{10, 20};
  // Converts the point in place, from client to screen coordinates, the form a wheel message
  // carries.
  ClientToScreen(main, &screen);
  EXPECT_EQ(GET_X_LPARAM(wheel[1].lParam), screen.x) << "wheel position in screen coordinates";
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), 120);
}

TEST_F(InputTranslateTest, WindowEvents) {
  HWND w = Make("MainWindow");
  ShowWindow(w, SW_SHOW);
  Drain();
  // The second minimise adds no message, and the restore row relies on the window being minimised
  // by the row before. The restored size is the logical 800 by 600. A quit event names no window,
  // yet this window is still asked to close.
  const Row rows[] = {
      {"focus gained", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {{WM_ACTIVATEAPP, 1, 0}}},
      {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {{WM_ACTIVATEAPP, 0, 0}}},
      {"minimised, once", {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
       {{WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"restored, and painted", {WindowEvent(SDL_WINDOWEVENT_RESTORED)},
       {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)}, {WM_PAINT, 0, 0}}},
      {"exposed", {WindowEvent(SDL_WINDOWEVENT_EXPOSED)}, {{WM_PAINT, 0, 0}}},
      {"close", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
      {"quit", {Quit()}, {{WM_CLOSE, 0, 0}}},
  };
  for (const Row& row : rows) Check(w, row);

  // The desktop moving the window asks the window first (the move command); the default
  // handling takes the move and tells it with WM_MOVE.
  SDL_Event moved = WindowEvent(SDL_WINDOWEVENT_MOVED);
  moved.window.data1 = 200;
  moved.window.data2 = 150;
  // The event alone gives just the command. The window's recorded position changes only when the
  // command is dispatched and handled.
  const std::vector<MSG> asked = Feed(w, {moved});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].message, WM_SYSCOMMAND);
  // The low four bits of a system command carry extra detail, here HTCAPTION. Code that tests for
  // the command has to mask them off, as the handler below does with 0xFFF0: 0xF012 becomes
  // 0xF010.
  EXPECT_EQ(asked[0].wParam, SC_MOVE | HTCAPTION);
  // Cleared so that the log holds only what the dispatch causes; WM_MOVE is then the second of two
  // entries.
  ReceivedLog().clear();
  DispatchMessage(&asked[0]);
  ASSERT_EQ(ReceivedLog().size(), 2u);
  EXPECT_EQ(ReceivedLog()[1], (Received{w, WM_MOVE, 0, MAKELPARAM(200, 150)}));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);

  // A window that refuses the command stays where it was.
  ExtraHandling() = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    *result = 0;
    // Returning true claims the message, so the default handling that would take the move does not
    // run. Other messages fall through as usual.
    return message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE;
  };
  moved.window.data1 = 300;
  const std::vector<MSG> refused = Feed(w, {moved});
  ASSERT_EQ(refused.size(), 1u);
  // The refused move asked for 300, but the window still reports 200.
  DispatchMessage(&refused[0]);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 200);
  // The desktop reporting the window back in place asks nothing more.
  moved.window.data1 = 200;
  // 200 is the position the window already has, so no command may appear. Other messages are
  // allowed.
  for (const MSG& m : Feed(w, {moved})) EXPECT_NE(m.message, WM_SYSCOMMAND);
}

// SIGTERM (the session ends), SIGINT and SIGHUP (the terminal closed) each ask every window to
// close, once; one ignored from the start (nohup, a background job) stays ignored.
TEST_F(InputTranslateTest, QuitSignalsCloseEveryWindowOnce) {
  HWND a = Make("MainWindow");
  HWND b = Make("PlainWindow");
  // The loop variable hides the function of the same name, so the body has to call ::signal.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The disposition found at the start is kept in before and put back at the end of each round,
    // so the test runner's own handling survives.
    struct sigaction before {}, ignore {}, now {};
    ASSERT_EQ(sigaction(signal, nullptr, &before), 0);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(signal, &ignore, nullptr), 0);
    // Called twice per signal: first while the signal is ignored, which must stay so, then after
    // it is set to the default, which must be replaced.
    TreatQuitSignalsAsQuit();
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;

    ::signal(signal, SIG_DFL);
    TreatQuitSignalsAsQuit();
    Drain();
    // raise returns only after the handler has run, so the drain below can already see its effect.
    // With the default action still in place, the test program would end here.
    raise(signal);
    std::vector<HWND> closed;
    for (const MSG& m : Drain()) {
      if (m.message == WM_CLOSE) closed.push_back(m.hwnd);
    }
    // The windows are expected in the order they were created.
    EXPECT_EQ(closed, (std::vector<HWND>{a, b})) << signal;
    // A second drain shows that the request is not repeated.
    for (const MSG& m : Drain()) EXPECT_NE(m.message, WM_CLOSE) << signal;
    sigaction(signal, &before, nullptr);
  }
}

// The window-menu key: Alt pressed and released alone, or Alt+Space, becomes the window-menu
// command in the default handling; Alt used with another key does not.
TEST_F(InputTranslateTest, WindowMenuKeyIsTheWindowMenuCommand) {
  HWND w = Make("MainWindow");
  ASSERT_NE(w, nullptr);
  Drain();
  // Dispatches what the events became and collects the system commands the window then received.
  // They come from the default handling during dispatch, so they are read from the log and not
  // from the queue. Clearing the log first keeps each call separate.
  auto commands = [&](std::vector<SDL_Event> events) {
    ReceivedLog().clear();
    for (const MSG& m : Feed(w, std::move(events))) DispatchMessage(&m);
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const Received& r : ReceivedLog()) {
      if (r.message == WM_SYSCOMMAND) out.push_back({r.wParam, r.lParam});
    }
    return out;
  };
  using Commands = std::vector<std::pair<WPARAM, LPARAM>>;
  EXPECT_EQ(commands({Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), Key(false, SDLK_LALT, SDL_SCANCODE_LALT)}),
            (Commands{{SC_KEYMENU, 0}}));
  // The X press between Alt down and Alt up cancels the menu, so the list stays empty.
  EXPECT_EQ(commands({Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), Key(true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT),
                      Key(false, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), Key(false, SDLK_LALT, SDL_SCANCODE_LALT)}),
            Commands{});
  // The command carries the space as its lParam, while Alt alone gives 0. It comes without waiting
  // for Alt to be released.
  EXPECT_EQ(commands({Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
                      Key(true, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LALT)}),
            (Commands{{SC_KEYMENU, ' '}}));
}

TEST_F(InputTranslateTest, MouseCoordinatesAreLogicalWhenScaled) {
  HWND w = Make("MainWindow");
  SDL_Window* sdl = static_cast<SDL_Window*>(GetSdlWindow(w));
  // The desktop made the window 1600 by 1000: the 800 by 600 client area is shown at 1600 by
  // 1200 scaled by 5/3 ... by 1000/600, centred: 1333 wide from x = 133.
  SDL_SetWindowSize(sdl, 1600, 1000);
  // The size is read back because a desktop may refuse or adjust it, and the numbers below hold
  // for exactly 1600 by 1000.
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  ASSERT_EQ(width, 1600);
  ASSERT_EQ(height, 1000);
  Drain();
  // The scale is the smaller of 1600/800 and 1000/600, about 1.667. The window's centre 800, 500
  // maps to (800 - 133) / 1.667 = 400 and 500 / 1.667 = 300. The last row, 999, gives 599.4, cut
  // to 599.
  RECT box = LetterboxRect(1600, 1000, 800, 600);
  std::vector<MSG> got = Feed(w, {Motion(box.left, 0), Motion(800, 500), Motion(box.right - 1, 999)});
  got.erase(std::remove_if(got.begin(), got.end(), [](const MSG& m) { return m.message == WM_SETCURSOR; }), got.end());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(0, 0));
  EXPECT_EQ(got[1].lParam, MAKELPARAM(400, 300));
  EXPECT_EQ(got[2].lParam, MAKELPARAM(799, 599));
  POINT cursor{};
  // The cursor position follows the last motion fed. Turned back into client coordinates, it must
  // give the same logical point as that message.
  GetCursorPos(&cursor);
  POINT client = cursor;
  ScreenToClient(w, &client);
  EXPECT_EQ(client.x, 799);
  EXPECT_EQ(client.y, 599);
}

TEST_F(InputTranslateTest, MouseMessagesOverTheClientAreaAskForTheCursorFirst) {
  HWND w = Make("MainWindow");
  Drain();
  // Two events give four messages, each mouse message directly after its request. The request's
  // lParam holds the hit-test code in the low word and the coming mouse message in the high word.
  std::vector<MSG> got = Feed(w, {Motion(10, 20), Button(true, SDL_BUTTON_LEFT, 1, 10, 20)});
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, WM_SETCURSOR);
  EXPECT_EQ(got[0].wParam, reinterpret_cast<WPARAM>(w));
  EXPECT_EQ(got[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[2].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(got[3].message, WM_LBUTTONDOWN);
  // Captured, or outside the client area: no request.
  SetCapture(w);
  // Feed drains before it returns, so both events are translated while the capture is still held.
  // The release also clears the button pressed above.
  got = Feed(w, {Motion(11, 20), Button(false, SDL_BUTTON_LEFT, 1, 11, 20)});
  ReleaseCapture();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  // 900 lies beyond the 800 wide client area; the move is still delivered, just without a request.
  got = Feed(w, {Motion(900, 20)});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
}

// The presenter draws through a renderer with a logical size, which makes SDL scale mouse
// positions itself: they must not be scaled twice.
TEST_F(InputTranslateTest, MousePositionsScaledBySdlAreNotScaledAgain) {
  HWND w = Make("MainWindow");
  SDL_Window* sdl = static_cast<SDL_Window*>(GetSdlWindow(w));
  SDL_SetWindowSize(sdl, 1600, 1000);
  SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  // From here SDL itself turns the window position 800, 500 into the logical 400, 300. Scaling
  // that again would give about 160, 180, which the checks below would catch.
  ASSERT_EQ(SDL_RenderSetLogicalSize(renderer, 800, 600), 0);
  Drain();
  const RECT box = LetterboxRect(1600, 1000, 800, 600);
  std::vector<MSG> got = Feed(w, {Motion(800, 500), Motion(box.left, 0)});
  got.erase(std::remove_if(got.begin(), got.end(), [](const MSG& m) { return m.message != WM_MOUSEMOVE; }), got.end());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(400, 300));
  EXPECT_EQ(got[1].lParam, MAKELPARAM(0, 0));
  SDL_DestroyRenderer(renderer);
}

TEST_F(InputTranslateTest, FlushDropsWaitingInput) {
  HWND w = Make("MainWindow");
  Drain();
  // The key is addressed and pushed by hand, because Feed would drain it before the flush could
  // drop it.
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(GetSdlWindow(w)));
  SDL_Event key = Key(true, SDLK_a, SDL_SCANCODE_A);
  key.key.windowID = id;
  SDL_PushEvent(&key);
  // A posted message is not input, so it has to survive the flush.
  PostMessage(w, WM_USER, 0, 0);
  FlushInputEvents();
  std::vector<MSG> left = Drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, WM_USER);
}

TEST_F(InputTranslateTest, CaptureAndWindowUnderThePointer) {
  HWND w = Make("MainWindow");
  ShowWindow(w, SW_SHOW);
  Drain();
  // SetCapture returns the previous holder, and there was none.
  EXPECT_EQ(SetCapture(w), nullptr);
  EXPECT_EQ(GetCapture(), w);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);

  Feed(w, {Motion(10, 10)});
  POINT inside{};
  // The screen position is taken from the pointer, so the test does not depend on where the window
  // was placed.
  GetCursorPos(&inside);
  EXPECT_EQ(WindowFromPoint(inside), w);
  // The same point finds no window once the pointer has left, although the window has not moved.
  Feed(w, {WindowEvent(SDL_WINDOWEVENT_LEAVE)});
  EXPECT_EQ(WindowFromPoint(inside), nullptr);
}

}  // namespace

namespace {

TEST_F(InputTranslateTest, FullScreenIsTheSameWindowAtDesktopSize) {
  // A topmost popup of this size starts in full screen, without a call to SetWindowFullScreen.
  HWND w = win::CreateWindowEx(win::WS_EX_TOPMOST, "MainWindow", "Kivra", win::WS_POPUP | win::WS_SYSMENU, 0, 0, 800, 600,
                               nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(win::IsWindowFullScreen(w));
  SDL_Window* sdl = static_cast<SDL_Window*>(win::GetSdlWindow(w));
  win::ShowWindow(w, win::SW_SHOW);
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  win::RECT client{};
  win::GetClientRect(w, &client);
  EXPECT_EQ(client.right, 800) << "the client area stays logical";
  Drain();
  // The desktop size varies by machine, so the pointer goes to the middle of the letterbox, which
  // is the logical centre 400, 300 at any scale.
  const win::RECT box = win::LetterboxRect(width, height, 800, 600);
  std::vector<win::MSG> got = Feed(w, {Motion((box.left + box.right) / 2, (box.top + box.bottom) / 2)});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].lParam, win::MAKELPARAM(400, 300));

  // Leaving full screen must keep the SDL window and bring it back to 800 by 600. A renderer or
  // pointer tied to that window would otherwise be lost.
  EXPECT_TRUE(win::SetWindowFullScreen(w, false));
  EXPECT_FALSE(win::IsWindowFullScreen(w));
  EXPECT_EQ(win::GetSdlWindow(w), sdl) << "the same SDL window";
  SDL_GetWindowSize(sdl, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  win::DestroyWindow(w);
}

}  // namespace
