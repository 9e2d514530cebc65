// Minimal application and presentation services for the game flow. They keep plain state, so the
// flow runs headless; the application object, the playfield drawing and the help screen replace
// them.
#include "game/presentation/presentation_hooks.h"

#include <atomic>
#include <cstring>
#include <set>
#include <string>

#include "game/presentation/dialogs.h"
#include "game/presentation/flying_texts.h"
#include "game/presentation/game_services.h"

namespace {

// Backs the application calls with file-local variables: setters and requests store values that
// the matching getters and counters report later. A table slot holds the name of its image, and
// the work image depends on whether its slot is filled. Sound state is not held here but worked
// out from the sounds recorded in GameServiceCalls() and a mark into that list.
// ResetPresentationHooks puts the variables back to their starting values.
constexpr int kImageSlots = 256;

std::atomic<bool> loadingDone{false};
std::atomic<int> loadingLaunches{0};
std::atomic<bool> quitRequested{false};
std::set<std::string> missingImages;
std::string tableImages[kImageSlots];
int drawOffsetY[kImageSlots] = {};
bool workImage = false;
int tintCount = 0;
int stopAllCount = 0;
size_t soundMark = 0;  // recorded sounds before this index were stopped
int pointerX = 0, pointerY = 0;
AppShutdownHookFn shutdownHook = nullptr;
AppActivationHookFn activationHook = nullptr;

// A load succeeds for any name that is not null and not listed as missing; no file is opened.
bool Loads(const char* name) { return name != nullptr && missingImages.count(name) == 0; }

}  // namespace

// The acquire load pairs with the release store in SetAppLoadingDone: a thread that sees true here
// also sees what the setting thread wrote before it.
bool AppLoadingDone() { return loadingDone.load(std::memory_order_acquire); }
void SetAppLoadingDone(bool done) { loadingDone.store(done, std::memory_order_release); }
void AppLaunchLoadingThread() { loadingLaunches.fetch_add(1); }
int AppLoadingLaunchCount() { return loadingLaunches.load(); }
void AppResetUpdateClock(bool) {}
bool AppQuitRequested() { return quitRequested.load(); }
void SetAppQuitRequested(bool quit) { quitRequested.store(quit); }

bool AppReplaceSplashImage(const char* name) { return Loads(name); }
void AppDeleteSplashAndLoadingBar() {}

bool AppReplaceTableImage(int index, const char* name, int, int) {
  if (index < 0 || index >= kImageSlots) return false;
  // The slot is emptied before the name is tested, so a failed load leaves it empty instead of
  // keeping the old image. An index out of range changes nothing.
  tableImages[index].clear();
  if (!Loads(name)) return false;
  tableImages[index] = name;
  return true;
}

void AppSetImageDrawOffsetY(int index, int y) {
  if (index >= 0 && index < kImageSlots) drawOffsetY[index] = y;
}

// The pointer refers to the slot's own string, so it must not be kept across a later replacement
// or reset of that slot.
const char* AppTableImageName(int index) {
  return index >= 0 && index < kImageSlots ? tableImages[index].c_str() : "";
}

// Affects later loads only: a slot already filled with this name keeps it. The name must not be
// null, since it becomes a std::string.
void SetAppMissingImage(const char* name, bool missing) {
  if (missing) {
    missingImages.insert(name);
  } else {
    missingImages.erase(name);
  }
}

void AppMakeWorkImage(unsigned n) {
  // The committed background goes; a work copy exists only when image n is loaded.
  workImage = n < kImageSlots && !tableImages[n].empty();
}

void AppTintWorkImageRect(int, int, int, int) {
  if (workImage) ++tintCount;
}

void AppCommitWorkImage() {}
int AppWorkImageTintCount() { return tintCount; }

void AppImageCelRect(int, int* centreX, int* centreY, int* halfWidth, int* halfHeight) {
  *centreX = *centreY = *halfWidth = *halfHeight = 0;
}

bool AppIsSoundPlaying(int id) {
  // A looping sound counts as playing from its start until every sound is stopped.
  const auto& sounds = GameServiceCalls().sounds;
  // The recorded list can become shorter than the mark when it is emptied elsewhere. With a mark
  // of 5 and 2 sounds now recorded, the scan starts again at 0 and sees both.
  if (soundMark > sounds.size()) soundMark = 0;
  for (size_t i = soundMark; i < sounds.size(); ++i) {
    if (sounds[i].id == id && sounds[i].loop) return true;
  }
  return false;
}

void AppStopAllSounds() {
  ++stopAllCount;
  // Moving the mark to the end of the list makes the earlier entries count as stopped while
  // leaving the record itself intact.
  soundMark = GameServiceCalls().sounds.size();
}

int AppStopAllSoundsCount() { return stopAllCount; }

void AppGetPointerInClient(int* x, int* y) {
  *x = pointerX;
  *y = pointerY;
}

void SetAppPointer(int x, int y) {
  pointerX = x;
  pointerY = y;
}

void AppInstallHooks(void (*shutdown)(), int (*activation)(int)) {
  shutdownHook = shutdown;
  activationHook = activation;
}

AppShutdownHookFn InstalledShutdownHook() { return shutdownHook; }
AppActivationHookFn InstalledActivationHook() { return activationHook; }

void ResetPresentationHooks() {
  SetAppLoadingDone(false);
  loadingLaunches.store(0);
  SetAppQuitRequested(false);
  missingImages.clear();
  for (std::string& name : tableImages) name.clear();
  std::memset(drawOffsetY, 0, sizeof(drawOffsetY));
  workImage = false;
  tintCount = 0;
  stopAllCount = 0;
  // The recorded sounds are not cleared here, so with the mark at 0 a looping sound still in that
  // list counts as playing again.
  soundMark = 0;
  pointerX = pointerY = 0;
  shutdownHook = nullptr;
  activationHook = nullptr;
}
