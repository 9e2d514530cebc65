// A scripted widget and application for recording a run and playing it back, and the fixture
// that records one into a temporary folder.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "framework/util/twister_generator.h"
#include "platform/win/clock.h"

// Posts a scripted sequence of messages at fixed update counts while recording, and logs every
// input that reaches it with the update count it arrived at.
class ScriptWidget : public Frost::Widget {
 public:
  explicit ScriptWidget(Frost::AppBase* app) : app_(app) { SetBounds(0, 0, 800, 600); }
  bool CanTakeFocus() override { return true; }

  void Update() override {
    Frost::Widget::Update();
    const int n = app_->updateCount;
    win::HWND w = app_->mainWindow;
    if (scripting) {
      switch (n) {
        case 5: win::PostMessage(w, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(100, 100)); break;
        case 6: win::PostMessage(w, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(110, 95)); break;
        case 7: win::PostMessage(w, win::WM_LBUTTONDOWN, 0, win::MAKELPARAM(110, 95)); break;
        case 9: win::PostMessage(w, win::WM_LBUTTONUP, 0, win::MAKELPARAM(104, 90)); break;
        case 12:
          win::PostMessage(w, win::WM_KEYDOWN, 'A', 0);
          win::PostMessage(w, win::WM_CHAR, 'a', 0);
          win::PostMessage(w, win::WM_KEYUP, 'A', 0);
          break;
        case 40: win::PostMessage(w, win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, -240), 0); break;
        case 60: win::PostMessage(w, win::WM_RBUTTONDBLCLK, 0, win::MAKELPARAM(300, 400)); break;
        default: break;
      }
    }
    if (n == 90) {
      // Services inside an update: their results come from the recording during playback.
      app_->WriteRegistryInteger("DemoValue", scripting ? 7 : 8);
      int value = -1;
      app_->ReadRegistryInteger("DemoValue", &value);
      Log("reg" + std::to_string(value));
      std::string block = scripting ? "recorded" : "live";
      app_->RecordOrReplayString(&block);
      Log("block " + block);
    }
    // The run ends only once the loading thread, which runs in real time, has handed over, so that
    // the hand-over always lies inside the recording.
    if (n >= stopAt && app_->loadingHandedOver) app_->exitRequest = true;
  }
  void MouseMoved(int x, int y) override { Log("move " + std::to_string(x) + "," + std::to_string(y)); }
  void MouseDragged(int x, int y) override { Log("drag " + std::to_string(x) + "," + std::to_string(y)); }
  void MousePressed(int x, int y, int code) override {
    Frost::Widget::MousePressed(x, y, code);
    Log("press " + std::to_string(code));
  }
  void MouseReleased(int x, int y, int code) override {
    Frost::Widget::MouseReleased(x, y, code);
    Log("release " + std::to_string(code));
  }
  void KeyPressed(int key) override { Log("down " + std::to_string(key)); }
  void KeyReleased(int key) override { Log("up " + std::to_string(key)); }
  void CharInput(int c) override { Log("char " + std::to_string(c)); }
  void WheelMoved(int delta) override { Log("wheel " + std::to_string(delta)); }

  bool scripting = true;
  int stopAt = 130;
  std::vector<std::string> log;

 private:
  void Log(const std::string& what) { log.push_back(std::to_string(app_->updateCount) + " " + what); }
  Frost::AppBase* app_;
};

class DemoApp : public TestApp {
 public:
  DemoApp() {
    autoStartLoadingThread = true;
    loadingBody = [] { win::Sleep(30); };
  }
  void OnWidgetManagerCreated() override {
    widgetManager->AddWidget(&widget);
    widgetManager->SetFocus(&widget);
  }
  void OnLoadingFinished() override {
    handOverAt = updateCount;
    TestApp::OnLoadingFinished();
  }
  void OnDemoPlaybackEnded() override {
    endedAt = updateCount;
    exitRequest = true;
  }
  ~DemoApp() override {
    Shutdown();
    if (widgetManager != nullptr) widgetManager->RemoveWidget(&widget);
  }
  ScriptWidget widget{this};
  int handOverAt = -1;
  int endedAt = -1;
};

struct RunResult {
  std::vector<std::string> log;
  int updates = 0, handOverAt = -1, endedAt = -1;
  uint32_t seed = 0, generatorWord = 0;
  double musicVolume = 0;
  bool ended = false, failed = false, initialized = false;
  std::string message;
  std::vector<int> exits;
  int muteCount = 0;
  std::string version;  // the running version the recording holds
  std::string events;   // the application's updates (U) and draw attempts (D), in order
};

class DemoRunTest : public AppTest {
 protected:
  // Whether the application asks for a draw after each update while recording or playing.
  bool drawsEachUpdate_ = false;

  std::string DemoPath() const { return (dir_.path() / "run.dmo").string(); }

  RunResult Record() {
    RunResult r;
    DemoApp app;
    app.demoDrawsEachUpdate = drawsEachUpdate_;
    app.StartDemoRecording(DemoPath());
    app.Init();
    r.seed = app.startTick;
    r.generatorWord = FrameworkGenerator.state[0];
    r.musicVolume = app.musicVolume;
    app.Run();
    r.log = app.widget.log;
    r.updates = app.updateCount;
    r.handOverAt = app.handOverAt;
    r.version = app.version;
    r.events = app.events;
    return r;
  }

  std::vector<char> ReadDemo() {
    std::ifstream in(DemoPath(), std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteDemo(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};
