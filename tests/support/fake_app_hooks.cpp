// The fake application services of the game flow.
#include "support/fake_app_hooks.h"

#include <atomic>
#include <set>
#include <string>

#include "support/recording_service_host.h"


namespace {

// Stands in for the application behind the flow's hook interface without loading or drawing
// anything. The flow's calls land in one heap object, which the free functions at the end reach
// through Fake(). An image load is judged by its name alone, and whether a sound plays is worked
// out from GameServiceCalls() and a mark rather than tracked here. Hooks with an empty body leave
// no trace a test could read.
constexpr int kImageSlots = 256;

class FakeAppHooks : public AppHooks {
 public:
  bool LoadingDone() override { return loadingDone.load(); }
  void LaunchLoadingThread() override { loadingLaunches.fetch_add(1); }
  void ResetUpdateClock(bool) override {}
  bool QuitRequested() override { return false; }
  bool ReplaceSplashImage(const char* name) override { return Loads(name); }
  void DeleteSplashAndLoadingBar() override {}
  bool ReplaceTableImage(int index, const char* name, int, int) override {
    if (index < 0 || index >= kImageSlots) return false;
    // Emptied before the load is tried, so a failed load leaves the slot without a name instead of
    // with the previous one.
    tableImages[index].clear();
    if (!Loads(name)) return false;
    tableImages[index] = name;
    return true;
  }
  void SetImageDrawOffsetY(int, int) override {}
  void MakeWorkImage(unsigned) override {}
  void TintWorkImageRect(int, int, int, int) override {}
  void CommitWorkImage() override {}
  void ImageCelRect(int, int*, int*, int*, int*) override {}
  bool IsSoundPlaying(int id) override {
    // A looping sound counts as playing from its start until every sound is stopped.
    const auto& sounds = GameServiceCalls().sounds;
    // A record shorter than the mark was cleared after the last stop, so the scan starts over:
    // with a mark of 5 and 2 sounds recorded, both are looked at.
    if (soundMark > sounds.size()) soundMark = 0;
    for (size_t i = soundMark; i < sounds.size(); ++i) {
      if (sounds[i].id == id && sounds[i].loop) return true;
    }
    return false;
  }
  void StopAllSounds() override {
    ++stopAllCount;
    soundMark = GameServiceCalls().sounds.size();
  }
  void GetPointerInClient(int* x, int* y) override {
    *x = pointerX;
    *y = pointerY;
  }
  void InstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) override {
    shutdownHook = shutdown;
    activationHook = activation;
  }

  bool Loads(const char* name) const { return name != nullptr && missingImages.count(name) == 0; }

  std::atomic<bool> loadingDone{false};
  std::atomic<int> loadingLaunches{0};
  std::set<std::string> missingImages;
  std::string tableImages[kImageSlots];
  int stopAllCount = 0;
  size_t soundMark = 0;  // recorded sounds before this index were stopped
  int pointerX = 0, pointerY = 0;
  AppShutdownHookFn shutdownHook = nullptr;
  AppActivationHookFn activationHook = nullptr;
};

FakeAppHooks* fake = nullptr;

FakeAppHooks& Fake() {
  if (fake == nullptr) fake = new FakeAppHooks();
  // Installs the fake only while no hooks are set, so hooks that a test has put in front of it
  // stay in place.
  if (GetAppHooks() == nullptr) SetAppHooks(fake);
  return *fake;
}

}  // namespace

void ResetPresentationHooks() {
  // Pointers from AppTableImageName and hook pointers kept from before the reset are invalid from
  // here on.
  delete fake;
  fake = new FakeAppHooks();
  SetAppHooks(fake);
}

void SetAppLoadingDone(bool done) { Fake().loadingDone.store(done); }
int AppLoadingLaunchCount() { return Fake().loadingLaunches.load(); }
const char* AppTableImageName(int index) {
  return index >= 0 && index < kImageSlots ? Fake().tableImages[index].c_str() : "";
}
void SetAppMissingImage(const char* name, bool missing) {
  if (missing) {
    Fake().missingImages.insert(name);
  } else {
    Fake().missingImages.erase(name);
  }
}
int AppStopAllSoundsCount() { return Fake().stopAllCount; }
void SetAppPointer(int x, int y) {
  Fake().pointerX = x;
  Fake().pointerY = y;
}
AppShutdownHookFn InstalledShutdownHook() { return Fake().shutdownHook; }
AppActivationHookFn InstalledActivationHook() { return Fake().activationHook; }
