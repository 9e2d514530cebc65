// Counting fakes of the display device, the sound manager and the music interface, and an
// application that uses them, on the manual clock, with its settings in a temporary registry file.
#pragma once

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/audio/music_interface.h"
#include "framework/audio/sound_manager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/util/critical_section.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"
#include "platform/win/window.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

// Fills the screen with one colour; dirtied by every update, as the game's board.
class FillWidget : public Frost::Widget {
 public:
  // The bounds match the 800x600 screen that FakeDisplay creates and TestApp asks for, so the
  // single FillRect in Draw covers the whole picture.
  FillWidget() { SetBounds(0, 0, 800, 600); }
  void Update() override { Invalidate(); }
  void Draw(Frost::Graphics* g) override {
    g->SetColor(Color(color));
    g->FillRect(0, 0, 800, 600);
  }
  uint32_t color = 0xFF203040u;
};

// A test steers this display through its public fields and reads the counters and lists back
// afterwards. The two result queues are used up from the front, and an empty queue means success,
// so a test scripts just the failures it wants.
class FakeDisplay : public Frost::AppDisplay {
 public:
  // The screen image exists from construction on, but ScreenImage hands it out only while the last
  // Init succeeded.
  explicit FakeDisplay(Frost::ImageRegistry* registry) : screen_(registry) { screen_.Create(800, 600); }
  ~FakeDisplay() override {
    // Runs at the start of the destructor, when the members are still alive, so the callback may
    // still read this display's counters.
    if (onDestroy) onDestroy();
  }

  int32_t Init(win::HWND window, bool windowed) override {
    initWindows.push_back(windowed);
    lastWindow = window;
    int32_t result = 0;
    // With initResults {5, 0} the first call returns 5 and leaves initialized false, the second
    // returns 0 and sets it, and later calls return 0 as well. A failing code after a success
    // clears initialized again, and ScreenImage goes back to null.
    if (!initResults.empty()) {
      result = initResults.front();
      initResults.pop_front();
    }
    initialized = result == 0;
    return result;
  }
  std::string ResultName(int32_t code) override { return "RESULT_" + std::to_string(code); }
  std::string LastError() override { return "step: failure"; }
  bool Redraw(const Rect* rect) override {
    (void)rect;
    // Counted before the result is chosen, so refused redraws are included.
    ++redraws;
    // Makes a present appear to take time by moving the manual clock forward; nothing really
    // waits.
    if (presentTakesMs > 0) win::AdvanceManualClockMs(presentTakesMs);
    if (!redrawResults.empty()) {
      const bool ok = redrawResults.front();
      redrawResults.pop_front();
      return ok;
    }
    return true;
  }
  Frost::Image* ScreenImage() override { return initialized ? &screen_ : nullptr; }
  void SetDrawToBackBuffer(bool on) override { drawToBack = on; }
  bool ScreenKeepsPicture() override { return keepsPicture; }
  bool PictureLost() override { return pictureLost; }
  bool Is3D() override { return is3D; }
  void Set3D(bool on) override { is3D = on; }
  bool HardwareTestRan() override { return testRan; }
  bool HardwareTestFailed() override { return testFailed; }
  bool HardwareTestWarned() override { return testWarned; }
  // Reads and clears in one step: after a test sets newTestResults, the first call returns true
  // and the next one false.
  bool TakeNewTestResults() override { return std::exchange(newTestResults, false); }
  int32_t RefreshRate() override { return 75; }
  // One period at the 75 Hz of RefreshRate: 1000 / 75 = 13.3, cut to whole milliseconds. Change
  // the two together.
  int32_t FramePeriodMs() override { return 13; }
  // Stores the new image and compares it with the one it replaces, so the result is true only when
  // the cursor image changed; setting the same image twice returns false the second time.
  bool SetCursorImage(Frost::Image* image) override { return std::exchange(cursorImage, image) != image; }
  void MoveCursorNow(int32_t x, int32_t y) override { moves.push_back({x, y}); }
  void RecordCursorPos(int32_t x, int32_t y) override { records.push_back({x, y}); }
  void DrawnCursorPos(int32_t* x, int32_t* y) override { *x = 0, *y = 0; }
  Frost::MemoryImage* NewImage() override { return new Frost::MemoryImage(AppInstance); }
  // The comma expression counts the lock and then yields true. Comparing locks with unlocks shows
  // whether the calls were paired.
  bool LockImageSurface(Frost::Image*) override { return ++locks, true; }
  void UnlockImageSurface(Frost::Image*) override { ++unlocks; }
  void RemoveImageTextures(Frost::MemoryImage*) override {}
  void RestoreDisplayMode() override { ++restores; }
  void FlipToGDISurface() override { ++gdiFlips; }
  // A real lock, as the display's: the set of all images is guarded by it alone.
  void Enter() override { lock_.Enter(); }
  void Leave() override { lock_.Leave(); }

  std::deque<int32_t> initResults;
  std::deque<bool> redrawResults;
  std::vector<bool> initWindows;  // the windowed flag of every Init
  win::HWND lastWindow = nullptr;
  bool initialized = false;
  int redraws = 0;
  double presentTakesMs = 0;
  bool drawToBack = false;
  bool keepsPicture = false;
  bool pictureLost = false;
  bool is3D = false;
  bool testRan = false, testFailed = false, testWarned = false, newTestResults = false;
  Frost::Image* cursorImage = nullptr;
  std::vector<std::pair<int, int>> moves, records;
  int locks = 0, unlocks = 0, restores = 0, gdiFlips = 0;
  std::function<void()> onDestroy;

 private:
  CriticalSection lock_;  // before the screen image, whose unregistering may take it
  Frost::MemoryImage screen_;
};

class FakeInstance : public Frost::SoundInstance {
 public:
  void Discard() override {}
  void SetDefaultVolume(double) override {}
  void SetDefaultPan(int) override {}
  void ShiftPitch(double) override {}
  void SetVolume(double) override {}
  void SetPan(int p) override { pan = p; }
  // Records the call in one comma expression whose last operand, true, is the result. IsPlaying
  // stays false even after this, so a sound looks finished at once.
  bool Play(bool loop, bool autoRelease) override { return plays++, looping = loop, released = autoRelease, true; }
  void Stop() override {}
  bool IsPlaying() override { return false; }
  bool CheckDiscarded() override { return false; }
  double GetVolume() override { return 1; }
  int pan = 0, plays = 0;
  bool looping = false, released = false;
};

class FakeSoundManager : public Frost::SoundManager {
 public:
  bool HasSoundDevice() override { return true; }
  bool LoadSoundFile(int, const std::string&) override { return true; }
  void UnloadSound(int) override {}
  void SetEffectsVolume(double volume) override { effects.push_back(volume); }
  bool SetSoundDefaultVolume(int, double) override { return true; }
  bool SetSoundDefaultPan(int, int) override { return true; }
  // Each id gets the same instance, so its plays adds up over all sounds and its pan and looping
  // hold the latest values; allocated tells which ids were asked for. The instance is a member of
  // the manager, so the caller must not delete it or keep the pointer longer than the manager.
  Frost::SoundInstance* AllocateInstance(int id) override {
    allocated.push_back(id);
    return &instance;
  }
  void UnloadAllSounds() override {}
  void DeleteAllInstances() override {}
  double GetSystemWaveVolume() override { return 0.5; }
  void SetSystemWaveVolume(double) override {}
  void ReservedOperation() override {}
  void AttachToWindow(win::HWND window, bool windowed) override { attached.push_back({window, windowed}); }
  void StopAllInstances() override {}
  bool IsSoundIdPlaying(int) override { return false; }
  void StopSoundId(int) override {}

  std::vector<double> effects;
  std::vector<int> allocated;
  std::vector<std::pair<void*, bool>> attached;
  FakeInstance instance;
};

class FakeMusic : public Frost::MusicInterface {
 public:
  void SetOverallVolume(double volume) override { volumes.push_back(volume); }
  void StopAllSongs() override { ++stops; }
  void UpdateFades() override { ++fades; }
  std::vector<double> volumes;
  int stops = 0, fades = 0;
};

// The application on the fakes. It records its updates and draw attempts in order.
class TestApp : public Frost::AppBase {
 public:
  TestApp() {
    productName = "KivraTest";
    registryKey = "KivraTests\\App";
    width = 800;
    height = 600;
    singleInstanceCheck = false;
    autoStartLoadingThread = false;
    // The factories run when the application asks for its devices, not here, so a test can still
    // set scriptedInits and start3D between construction and Init.
    seams.newDisplay = [this](Frost::AppBase& app) {
      fakeDisplay = new FakeDisplay(&app);
      // A copy: the display uses up its own queue and scriptedInits stays whole, so a second
      // display made by the same application starts the script from the beginning.
      fakeDisplay->initResults = scriptedInits;
      fakeDisplay->is3D = start3D;
      return fakeDisplay;
    };
    seams.newSoundManager = [this](win::HWND, bool) {
      fakeSound = new FakeSoundManager();
      return fakeSound;
    };
    // Records the code and returns, so unlike a real exit the code after the call goes on running.
    seams.exitProcess = [this](int code) { exitCodes.push_back(code); };
  }
  // Shut down here, while the overrides and members of this class still exist. In the base
  // destructor, virtual calls would no longer reach them, and the seam lambdas would use members
  // already destroyed through their captured this.
  ~TestApp() override { Shutdown(); }

  Frost::MusicInterface* NewMusicInterface(win::HWND) override { return fakeMusic = new FakeMusic(); }
  bool OverrideWorkingDirectory(const std::string&) override { return true; }
  void UpdateOnce() override {
    // Noted before the base call, so a draw attempted from inside the update appears after its U.
    events += 'U';
    AppBase::UpdateOnce();
  }
  bool DrawIfNeeded() override {
    // Notes the attempt whatever the base returns, so a D does not prove that something was drawn.
    events += 'D';
    return AppBase::DrawIfNeeded();
  }
  void LoadResources() override {
    // The thread ids kept here and in OnLoadingFinished let a test check which thread ran each of
    // the two.
    loadingThread = std::this_thread::get_id();
    ++loads;
    // A copy: the body may still run while the destructors, this class's first, take the member.
    if (const std::function<void()> body = loadingBody) body();
  }
  void OnLoadingFinished() override {
    handOverThread = std::this_thread::get_id();
    ++handOvers;
  }

  std::deque<int32_t> scriptedInits;
  bool start3D = false;
  // These three point at the fake made last and stay null until the application has asked for one.
  // They are for looking only; this class does not delete through them.
  FakeDisplay* fakeDisplay = nullptr;
  FakeSoundManager* fakeSound = nullptr;
  FakeMusic* fakeMusic = nullptr;
  std::vector<int> exitCodes;
  std::string events;
  std::thread::id loadingThread, handOverThread;
  int loads = 0, handOvers = 0;
  std::function<void()> loadingBody;
};

// A message box answered by the test; every box shown is recorded.
struct RecordedBox {
  std::string text, caption;
  win::UINT type;
};

// The environment of every application test: a temporary registry file, the manual clock, recorded
// message boxes and a desktop of 1280x1024 with a work area less a 40-pixel bar at the bottom.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before a test constructs an application, so that its settings go to the temporary file
    // from the first access on.
    registry_.emplace("KIVRA_REGISTRY", (dir_.path() / "registry").string());
    win::UseManualClock(true);
    win::SetManualClockMs(100000);
    // The handler captures the fixture, so TearDown has to remove it before the fixture goes. It
    // reads boxAnswer when a box is shown, so a test may change the answer between boxes.
    win::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, win::UINT type) {
      boxes.push_back({text, caption, type});
      return boxAnswer;
    });
    metrics = win::DesktopMetrics{{1280, 1024}, {0, 0, 1280, 984}, {1280, 984}, false, false, 0};
    win::SetDesktopMetrics(&metrics);
  }
  void TearDown() override {
    win::SetDesktopMetrics(nullptr);
    win::SetMessageBoxHandler(nullptr);
    win::UseManualClock(false);
    registry_.reset();
  }

  TempWorkDir dir_;
  // Optional so that SetUp can build it from the path of dir_ and TearDown can end it while the
  // directory still exists.
  std::optional<ScopedEnv> registry_;
  win::DesktopMetrics metrics{};
  std::vector<RecordedBox> boxes;
  int boxAnswer = win::IDOK;
};

// An application of type App made and initialised for each test.
template <typename App>
class InitializedAppTest : public AppTest {
 protected:
  void SetUp() override {
    // The environment comes first, because constructing and initialising the application may
    // already use the registry file, the clock and the message boxes.
    AppTest::SetUp();
    app = std::make_unique<App>();
    app->Init();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests may use app without
    // checking it; TearDown still runs.
    ASSERT_TRUE(app->initialized);
  }
  void TearDown() override {
    // The application goes before the environment, since its shutdown may still need the clock,
    // the settings and the message box handler.
    app.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<App> app;
};

// Pixels of the colour (0xRRGGBB) inside the rectangle of the image; -1 when the image has no bits.
inline int CountPixels(Frost::MemoryImage* image, const Rect& r, uint32_t rgb) {
  const uint32_t* bits = image->GetBits();
  if (bits == nullptr) return -1;
  int count = 0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    // Rows lie one after another, GetWidth() pixels each, and the mask drops the top byte:
    // 0xFF203040 counts as 0x203040. Nothing is clipped, so the rectangle must lie inside the
    // image.
    for (int x = r.x; x < r.x + r.width; ++x) count += (bits[y * image->GetWidth() + x] & 0xFFFFFFu) == rgb;
  }
  return count;
}
