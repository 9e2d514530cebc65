// The application's main window in a real window, on the real display device, driven from stdin
// for the tests under Xvfb. One command a line, each answered on stdout once it has been carried
// out (as "done COMMAND: 3D on|off, windowed|full screen", the state it left):
//   windowed, full    the full-screen switch (Alt+Enter)
//   3d on, 3d off     the 3D switch in the mode shown, as the options dialog makes it
//   quit              ends the run as closing the window does (the settings are saved)
// Message boxes are answered at once, each written to stdout as "box: TEXT".
// Usage: main_window_driver. Needs DISPLAY; the settings are those of KIVRA_REGISTRY.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "framework/app/app_base.h"
#include "platform/win/dialogs.h"
#include "platform/win/window.h"

namespace {

class DriverApp : public Frost::AppBase {
 public:
  DriverApp() {
    productName = "Kivra";
    registryKey = "Orvane\\Kivra";
    windowTitle = "Kivra";
    width = 800;
    height = 600;
    autoStartLoadingThread = false;
  }

  void UpdateOnce() override {
    AppBase::UpdateOnce();
    std::string command;
    if (!TakeCommand(&command)) return;
    if (command == "windowed" || command == "full") {
      SetWindowedMode(command == "windowed");
    } else if (command == "3d on" || command == "3d off") {
      SetDisplayMode(windowedRequested, command == "3d on");
    } else if (command == "quit") {
      Shutdown();
    } else {
      std::printf("unknown command: %s\n", command.c_str());
    }
    std::printf("done %s: 3D %s, %s\n", command.c_str(), IsHardwareAccelerationOn() ? "on" : "off",
                windowedActual ? "windowed" : "full screen");
    std::fflush(stdout);
  }

 private:
  // A whole line of stdin, when one has come (stdin at its end is "quit").
  bool TakeCommand(std::string* command) {
    pollfd in{0, POLLIN, 0};
    while (poll(&in, 1, 0) > 0) {
      char c = 0;
      if (read(0, &c, 1) != 1) {
        *command = "quit";
        return true;
      }
      if (c == '\n') {
        *command = std::exchange(pending_, std::string());
        return true;
      }
      pending_ += c;
    }
    return false;
  }

  std::string pending_;
};

}  // namespace

int main() {
  win::SetMessageBoxHandler([](const std::string& text, const std::string&, win::UINT type) {
    std::printf("box: %s\n", text.c_str());
    std::fflush(stdout);
    return win::DefaultMessageBoxAnswer(type);
  });
  DriverApp app;
  app.Init();
  if (!app.initialized) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  app.Run();
  return 0;
}
