// Message boxes shown by a process of their own. SDL shows an X11 box from a fork of the process
// that asks for it, and the fork runs the allocator and the X library: forked from this program,
// whose other threads (loading, cursor, sound) may hold a lock of theirs at that moment, it can
// wait on that lock for ever. The box is asked of a new process of this program instead (started
// with posix_spawn, which runs no such code before its exec), which has one thread when SDL forks.
// The request and the answer travel as arguments and as one line on the new process's stdout.
#include "platform/win/box_process.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace win {
namespace {

// argv[1] of a box process; then the video driver, the box's flags, the owner's X window (0: none),
// the title, the message, and per button its flags, id and text.
constexpr const char* kBoxArgument = "--message-box";
constexpr int kFixedArguments = 7;
constexpr int kArgumentsPerButton = 3;

std::atomic<bool> served{false};

long Number(const char* text) { return std::strtol(text, nullptr, 10); }

// The box process: shows the box of its arguments and writes "RESULT BUTTON" (RESULT 0 when it was
// shown). It ends with _exit: what it started (SDL, the X connection) is the system's to clean up.
[[noreturn]] void ShowBoxOfArguments(int argc, char** argv) {
  if (argc < kFixedArguments || (argc - kFixedArguments) % kArgumentsPerButton != 0) _exit(2);
  if (argv[2][0] != 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, argv[2]);
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const unsigned long ownerWindow = std::strtoul(argv[4], nullptr, 10);
  SDL_Window* owner = nullptr;
  if (video && ownerWindow != 0) owner = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(ownerWindow)));
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (int i = kFixedArguments; i < argc; i += kArgumentsPerButton) {
    buttons.push_back(SDL_MessageBoxButtonData{static_cast<Uint32>(Number(argv[i])), static_cast<int>(Number(argv[i + 1])),
                                               argv[i + 2]});
  }
  SDL_MessageBoxData data{};
  data.flags = static_cast<Uint32>(Number(argv[3]));
  data.window = owner;
  data.title = argv[5];
  data.message = argv[6];
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int answer = -1;
  const bool shown = SDL_ShowMessageBox(&data, &answer) == 0;
  if (!shown) std::fprintf(stderr, "Message box: %s\n", SDL_GetError());
  std::fflush(stderr);
  const std::string line = std::to_string(shown ? 0 : 1) + " " + std::to_string(answer) + "\n";
  const bool written = write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  _exit(written ? 0 : 1);
}

// The X window of an SDL window of the X11 driver; 0 for none.
unsigned long XWindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return static_cast<unsigned long>(info.info.x11.window);
  }
#else
  static_cast<void>(window);
#endif
  return 0;
}

// Starts this program as the box process of `arguments` in a process group of its own, its stdout
// into a pipe whose read end goes to *output; 0 when it could not be started.
pid_t StartBoxProcess(const std::vector<std::string>& arguments, int* output) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return 0;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  // Its own group, so that a quit signal's watch ends it together with the fork it shows the box
  // from; no signal blocked, and the quit signals at their defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, quits;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigemptyset(&quits);
  for (const int quit : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quits, quit);
  posix_spawnattr_setsigdefault(&attributes, &quits);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "Message box: its process could not be started: %s\n", std::strerror(spawned));
    close(pipeEnds[0]);
    return 0;
  }
  *output = pipeEnds[0];
  return child;
}

}  // namespace

void ServeMessageBoxProcess(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], kBoxArgument) == 0) ShowBoxOfArguments(argc, argv);
  served = true;
}

namespace detail {

BoxProcessOutcome ShowBoxInItsOwnProcess(const void* sdlBox, int* answer) {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!served || driver == nullptr || std::strcmp(driver, "x11") != 0) return BoxProcessOutcome::kNotUsed;
  const auto& data = *static_cast<const SDL_MessageBoxData*>(sdlBox);
  std::vector<std::string> arguments{"/proc/self/exe", kBoxArgument, driver, std::to_string(data.flags),
                                     std::to_string(XWindowOf(data.window)), data.title, data.message};
  for (int i = 0; i < data.numbuttons; ++i) {
    const SDL_MessageBoxButtonData& button = data.buttons[i];
    arguments.insert(arguments.end(), {std::to_string(button.flags), std::to_string(button.buttonid), button.text});
  }
  // As SDL does around a box of its own: the pointer let go and no key held over the box, the
  // window that had the keyboard raised again after it.
  SDL_Window* focus = SDL_GetKeyboardFocus();
  SDL_CaptureMouse(SDL_FALSE);
  SDL_ResetKeyboard();
  int output = -1;
  const pid_t child = StartBoxProcess(arguments, &output);
  if (child == 0) return BoxProcessOutcome::kFailed;
  std::string line;
  char buffer[64];
  ssize_t got = 0;
  while (line.size() < 256 && line.find('\n') == std::string::npos && (got = read(output, buffer, sizeof buffer)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    line.append(buffer, static_cast<size_t>(got));
  }
  close(output);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  SDL_ResetKeyboard();
  if (focus != nullptr) SDL_RaiseWindow(focus);
  int result = 1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(line.c_str(), "%d %d", &result, answer) != 2 ||
      result != 0) {
    *answer = -1;
    return BoxProcessOutcome::kFailed;
  }
  return BoxProcessOutcome::kAnswered;
}

}  // namespace detail
}  // namespace win
