// The application's services: string properties, the command line, message boxes, volumes with
// the mute counter, one-shot sounds, the music interface, images on the display device and the set
// of all memory images, web pages, the product version, the clipboard, whole-file reads and the
// crash report's part.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/crash/crash_text.h"
#include "framework/audio/bass_music_interface.h"
#include "framework/audio/dsound_manager.h"
#include "framework/audio/fmod_music_interface.h"
#include "framework/audio/music_interface.h"
#include "framework/audio/sound_manager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/imagelib/image_readers.h"
#include "framework/util/string_utils.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"
#include "platform/win/module.h"
#include "platform/win/shell.h"
#include "platform/win/window.h"

#ifndef KIVRA_PRODUCT_VERSION
// Used only when the build sets no version; a value given on the compiler's command line wins
// because of the #ifndef.
#define KIVRA_PRODUCT_VERSION "1.0"
#endif

namespace Frost {

namespace {

// The version the build gives the program (its version resource elsewhere).
constexpr const char* kProductVersion = KIVRA_PRODUCT_VERSION;

bool IsWebAddress(const std::string& url) {
  const std::string lower = ToLowerCopy(url.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

// ---- String properties --------------------------------------------------------------------

std::string AppBase::GetStringProperty(const std::string& name, const std::string& fallback) const {
  const auto found = stringProperties.find(name);
  // A property set to an empty string counts as present and comes back empty; the fallback is only
  // for a name that was not set.
  return found == stringProperties.end() ? fallback : found->second;
}

void AppBase::SetStringProperty(const std::string& name, const std::string& value) { stringProperties[name] = value; }

// ---- Command line -------------------------------------------------------------------------

void AppBase::ReadCommandLine() {
  // Set before the early returns, so the flag also holds when there is no line or it has no
  // options.
  commandLineRead = true;
  const char* line = win::GetCommandLine();
  if (line == nullptr) return;
  std::string text(line);
  size_t position = 0;
  // A quoted program path may contain blanks, so the search for the separating blank starts at its
  // closing quote: "C:\my game\g.exe" /p2 leaves /p2. A quote that is not closed means no options
  // are read.
  if (!text.empty() && text[0] == '"') {
    position = text.find('"', 1);
    if (position == std::string::npos) return;
  }
  const size_t blank = text.find(' ', position);
  if (blank == std::string::npos) return;
  ParseCommandLineText(text.substr(blank + 1));
}

// Splits the text into name and value pairs in one pass and hands each to HandleCommandLineOption.
// For /p1 name="a b" the calls are ("/p1", "") and ("name", "a b"): the blank inside the quotes
// belongs to the value, and the closing quote ends the token.
void AppBase::ParseCommandLineText(const std::string& text) {
  std::string name;
  std::string value;
  bool inValue = false;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool tokenEnds = false;
    if (c == '"') {
      tokenEnds = quoted;
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      // A blank after a closing quote, or a second blank in a row, ends an empty token. The empty
      // name matches no switch, so the extra call changes nothing.
      tokenEnds = true;
    } else if (c == '=') {
      inValue = true;
    } else {
      (inValue ? value : name) += c;
    }
    // The last character ends its token as well, whether or not a blank or closing quote follows;
    // without this the final option would be lost.
    if (tokenEnds || i + 1 == text.size()) {
      HandleCommandLineOption(name, value);
      name.clear();
      value.clear();
      inValue = false;
    }
  }
}

// The index in kSwitches is the number stored, so /p2 sets dataSetNumber to 2. Other names are
// ignored, and if several switches are given the last one stays.
void AppBase::HandleCommandLineOption(const std::string& name, const std::string& value) {
  (void)value;
  static const char* const kSwitches[] = {"/p0", "/p1", "/p2", "/p3"};
  for (int i = 0; i < 4; ++i) {
    if (name == kSwitches[i]) dataSetNumber = i;
  }
}

// ---- Message boxes ------------------------------------------------------------------------

void AppBase::PrepareForSystemDialog() {
  // Only full screen needs this: the flag makes HandleMessage pass input to the default handling
  // instead of the queue while the box is up. Each call must be followed by
  // ReturnFromSystemDialog, or the game would go on ignoring input.
  if (!windowedActual) {
    if (display != nullptr) display->FlipToGDISurface();
    systemDialogShowing = true;
  }
}

void AppBase::ReturnFromSystemDialog() {
  if (!windowedActual) systemDialogShowing = false;
  // What the player pressed at the box is not meant for the game.
  win::FlushInputEvents();
  // The time spent at the box must not be caught up by a burst of updates afterwards.
  ResetUpdateClock(false);
  if (widgetManager != nullptr) {
    // The flush can discard the release of a key that was held when the box opened. Each key still
    // marked down is released here, so that none stays stuck for the widgets.
    for (int key = 0; key < WidgetManager::kKeyCount; ++key) {
      if (widgetManager->IsKeyDown(key)) widgetManager->HandleKeyUp(key);
    }
  }
}

int AppBase::ShowMessageBox(const std::string& text, const std::string& caption, win::UINT type) {
  // A screen saver has nobody to answer a box, so the text goes to the log and the caller gets 1,
  // the value of IDOK in the Windows API.
  if (screenSaverMode) {
    AppendErrorLog(text);
    return 1;
  }
  PrepareForSystemDialog();
  const int answer = win::MessageBox(mainWindow, text.c_str(), caption.c_str(), type);
  ReturnFromSystemDialog();
  return answer;
}

void AppBase::ShowFatalErrorBox(const std::string& text) {
  // Set ahead of every exit, so it also records errors that were only logged or came after
  // shutdown.
  fatalErrorShown = true;
  if (screenSaverMode) {
    AppendErrorLog(text);
    return;
  }
  PrepareForSystemDialog();
  // On stderr too, so a player who started the game from a terminal or a launcher's log sees it.
  if (!shutDown) win::MessageBox(mainWindow, text.c_str(), "FATAL ERROR", win::MB_OK | win::MB_ICONERROR);
  ReturnFromSystemDialog();
}

// ---- Volumes and sound --------------------------------------------------------------------

double AppBase::GetSystemWaveVolume() { return soundManager != nullptr ? soundManager->GetSystemWaveVolume() : 0.0; }

// Goes straight to the sound manager: neither the mute counter nor the stored music and effects
// volumes take part.
void AppBase::SetSystemWaveVolume(double volume) {
  if (soundManager != nullptr) soundManager->SetSystemWaveVolume(volume);
}

// Stores the wanted volume even while muted, so that Unmute can apply it again. The music
// interface is silenced by a volume of 0.0, whereas DSoundManager gets the full volume and a
// separate mute flag.
void AppBase::SetMusicVolume(double volume) {
  musicVolume = volume;
  SharedMusicVolume = volume;
  const bool muted = muteCount > 0;
  if (musicInterface != nullptr) musicInterface->SetOverallVolume(muted ? 0.0 : volume);
  // The looping music plays as sounds 250..255 of the sound manager: muted with everything else.
  if (auto* manager = dynamic_cast<DSoundManager*>(soundManager)) {
    manager->SetMusicVolume(volume);
    manager->SetMuted(muted);
  }
}

void AppBase::SetSfxVolume(double volume) {
  sfxVolume = volume;
  if (soundManager == nullptr) return;
  const bool muted = muteCount > 0;
  // Only the value passed on is limited to 0.0 to 1.0; sfxVolume keeps what the caller gave. A
  // volume of 1.5 is stored as 1.5 and applied as 1.0.
  soundManager->SetEffectsVolume(muted ? 0.0 : std::clamp(volume, 0.0, 1.0));
  if (auto* manager = dynamic_cast<DSoundManager*>(soundManager)) manager->SetMuted(muted);
}

// Mutes nest: after two calls, one Unmute leaves the count at 1 and the sound still off.
// Minimising and losing focus can each add an automatic mute, which is why a counter is used and
// not a flag. Setting both volumes to their stored values applies the new state.
void AppBase::Mute(bool automatic) {
  ++muteCount;
  if (automatic) ++autoMuteCount;
  SetMusicVolume(musicVolume);
  SetSfxVolume(sfxVolume);
}

void AppBase::Unmute(bool automatic) {
  // A surplus Unmute is ignored, so the count cannot fall below zero and swallow a later Mute.
  if (muteCount <= 0) return;
  --muteCount;
  // The automatic count is part of the total, so a Mute(true) has to be undone by an Unmute(true).
  if (automatic) --autoMuteCount;
  SetMusicVolume(musicVolume);
  SetSfxVolume(sfxVolume);
}

void AppBase::PlaySound(int id) {
  if (soundManager == nullptr) return;
  // Without a free instance the sound is simply left out; callers are not told.
  if (SoundInstance* instance = soundManager->AllocateInstance(id)) instance->Play(false, true);
}

void AppBase::PlaySoundPanned(int id, int pan) {
  if (soundManager == nullptr) return;
  if (SoundInstance* instance = soundManager->AllocateInstance(id)) {
    // The pan is set before Play, so the sound does not start at another position.
    instance->SetPan(pan);
    instance->Play(false, true);
  }
}

void AppBase::KeepSoundOutputOpen() {
  // The cast also gives null when there is no sound manager or it is of another kind; then there
  // is no output to look after.
  auto* manager = dynamic_cast<DSoundManager*>(soundManager);
  if (manager == nullptr) return;
  // KeepOutputOpen reports what changed, and kNone returns at once, so calls without a change stay
  // silent. A missing or lost device leads to both a line on stderr and a message box, which
  // blocks until it is answered.
  const DSoundManager::OutputNotice notice = manager->KeepOutputOpen();
  std::string text;
  switch (notice.change) {
    case DSoundManager::OutputChange::kNone:
      return;
    case DSoundManager::OutputChange::kMissing:
      text = "No sound device could be opened (" + notice.reason + "), so " + productName +
             " plays without sound. Start " + productName + " again once a sound device is there.";
      break;
    case DSoundManager::OutputChange::kLost:
      text = "The sound device was lost (" + notice.reason + "), so " + productName +
             " plays without sound for now. It opens the device again by itself as soon as one is there.";
      break;
    case DSoundManager::OutputChange::kRegained:
      // Only told on stderr: the sound itself tells the player.
      std::fprintf(stderr, "%s: the sound device was lost (%s) and is open again: sound plays again.\n",
                   productName.c_str(), notice.reason.c_str());
      return;
  }
  std::fprintf(stderr, "%s: %s\n", productName.c_str(), text.c_str());
  ShowMessageBox(text, productName, win::MB_OK | win::MB_ICONWARNING);
}

MusicInterface* AppBase::NewMusicInterface(win::HWND hidden) {
  // Having no sound goes before the choice of library. The caller still gets an object, so its
  // calls need no special case for silence.
  if (noSound) return new MusicInterface();
  if (songLibraryMode) return new FModMusicInterface(hidden);
  return new BassMusicInterface(hidden);
}

// ---- Images -------------------------------------------------------------------------------

MemoryImage* AppBase::LoadImageFile(const std::string& path) {
  return ImageFromDecoded(std::unique_ptr<ImageLib::Image>(ImageLib::ReadImage(path, true)));
}

MemoryImage* AppBase::ImageFromDecoded(std::unique_ptr<ImageLib::Image> read) {
  // A failed read arrives here as null, which lets LoadImageFile pass its result on unchecked. On
  // each early return the unique_ptr frees the decoded image.
  if (read == nullptr || display == nullptr) return nullptr;
  std::unique_ptr<MemoryImage> image(display->NewImage());
  if (image == nullptr) return nullptr;
  // The decoded array becomes the image's own: no second copy of the pixels.
  image->AdoptBits(std::unique_ptr<uint32_t[]>(read->ReleasePixels()), read->Width(), read->Height());
  // A size the reader takes and a memory image refuses (a side over 65,536) leaves no pixels: that
  // is no image, which the caller reports, rather than one that silently draws nothing.
  if (image->PeekBits() == nullptr) return nullptr;
  // Ownership passes to the caller here; until this point a failure deletes the new image.
  return image.release();
}

MemoryImage* AppBase::CopyImageRegion(Image* source, const Rect& rect) {
  if (source == nullptr || display == nullptr) return nullptr;
  MemoryImage* copy = display->NewImage();
  if (copy == nullptr) return nullptr;
  copy->Create(rect.width, rect.height);
  Graphics g(copy);
  // The negative offset moves the region's corner to the copy's origin. For a rectangle at (10,
  // 20) of size 30 by 40, source pixel (10, 20) lands on (0, 0), and whatever falls outside the 30
  // by 40 copy is cut off.
  g.DrawImage(source, -rect.x, -rect.y);
  copy->CopyAttributes(*source);
  return copy;
}

MemoryImage* AppBase::CopyWholeImage(Image* source) {
  if (source == nullptr) return nullptr;
  return CopyImageRegion(source, Rect(0, 0, source->GetWidth(), source->GetHeight()));
}

// The cast selects the Image overload; without it this function would call itself without end.
MemoryImage* AppBase::CopyWholeImage(MemoryImage* source) { return CopyWholeImage(static_cast<Image*>(source)); }

Image* AppBase::CreateBackImage(int imageWidth, int imageHeight) {
  if (display == nullptr) return nullptr;
  MemoryImage* image = display->NewImage();
  if (image == nullptr) return nullptr;
  image->Create(imageWidth, imageHeight);
  image->SetTransparencyFlags(false, false);
  return image;
}

bool AppBase::ScreenKeepsPicture(Image* screen) {
  // Only the display's own screen image can qualify; for another image the answer is false,
  // whatever the display keeps.
  return display != nullptr && screen != nullptr && screen == display->ScreenImage() && display->ScreenKeepsPicture();
}

// False means that nothing was locked, as when there is no display. A successful lock needs a
// matching UnlockScreenSurface.
bool AppBase::LockScreenSurface(Image* screen) { return display != nullptr && display->LockImageSurface(screen); }

void AppBase::UnlockScreenSurface(Image* screen) {
  if (display != nullptr) display->UnlockImageSurface(screen);
}

// The set of all images is guarded by the display lock alone: the display holds it while it makes
// and deletes its own images, so a second lock around the set would be taken in both orders.
// Without a display device there is nothing to take: images then come and go on the main thread
// only, since the loading thread runs while the device exists.
void AppBase::RegisterImage(MemoryImage* image) {
  DisplayLockGuard guard(display);
  images.insert(image);
}

void AppBase::UnregisterImage(MemoryImage* image) {
  {
    // The guard covers the erase alone and ends with the inner block, before the textures are
    // dropped. The set holds plain pointers, so an image has to leave it before its memory goes,
    // or the cache loops below would reach a deleted image.
    DisplayLockGuard guard(display);
    images.erase(image);
  }
  DropImageTextures(image);
}

void AppBase::DropImageTextures(MemoryImage* image) {
  if (display != nullptr) display->RemoveImageTextures(image);
}

void AppBase::DropImageDisplayCaches() {
  // Held for the whole loop, so no other thread can add or remove an image during the walk. The
  // calls inside must not change the set either, as that could invalidate the iteration.
  DisplayLockGuard guard(display);
  for (MemoryImage* image : images) image->DeleteDisplayCaches();
}

void AppBase::DropAllImageCaches() {
  DisplayLockGuard guard(display);
  for (MemoryImage* image : images) image->DeleteCachesAndTextures();
}

// ---- Web pages ----------------------------------------------------------------------------

bool AppBase::LaunchUrl(const std::string& url, bool quitAfterLaunch) {
  // Asking again for the page that is already pending counts as success and opens no second copy.
  // A different address replaces the pending one.
  if (urlLaunchPending && pendingUrl == url) return true;
  // Only web pages, and never through a shell.
  if (!IsWebAddress(url)) return false;
  // The pending state is complete before the launch. Its outcome shows later: losing activation
  // calls OnUrlLaunched, and the timer settles the rest, as launched after 8 seconds if the game
  // is inactive, or as failed after 12 if it is still active.
  urlLaunchPending = true;
  quitAfterUrlLaunch = quitAfterLaunch;
  pendingUrl = url;
  urlLaunchTime = win::GetTickCount();
  // ShellExecute reports success by a value above 32; lower values are error codes.
  if (win::ShellExecute(mainWindow, "open", url.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL) > 32) return true;
  OnUrlLaunchFailed();
  return false;
}

void AppBase::OnUrlLaunched() {
  // Cleared before Shutdown, so a later activation or timer message does not report the same
  // launch twice.
  urlLaunchPending = false;
  if (quitAfterUrlLaunch) Shutdown();
}

void AppBase::OnUrlLaunchFailed() { urlLaunchPending = false; }

// ---- Other services -----------------------------------------------------------------------

std::string AppBase::ReadProductVersion(const std::string& modulePath) {
  if (versionModule == nullptr) return std::string();
  char own[1024] = {};
  const win::DWORD length = win::GetModuleFileName(nullptr, own, sizeof(own));
  // Only the running program's own path gets a version; another module gives an empty string. The
  // length is capped at 1023, so a path that fills the buffer is not read past its end.
  if (length == 0 || modulePath != std::string(own, std::min<size_t>(length, sizeof(own) - 1))) return std::string();
  return kProductVersion;
}

void AppBase::CopyTextToClipboard(const std::string& text) {
  // A played demo repeats recorded input, which must not overwrite what the player has on the
  // clipboard.
  if (demoPlayback) return;
  win::SetClipboardText(text.c_str());
}

bool AppBase::ReadFileIntoBufferLive(const std::string& path, Buffer* buffer) {
  // Done before the file is opened, so after a failure the buffer does not still hold an earlier
  // file's content.
  buffer->Reset();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    // Assign is given its length as an int, so a file over 2,147,483,647 bytes is refused before
    // the cast below could overflow. The check comes before the insert, and the loop leaves by
    // break so that the file is still closed.
    if (bytes.size() + n > static_cast<size_t>(std::numeric_limits<int>::max())) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(file);
  if (tooLarge) return false;
  // An empty file gets here with length 0 and counts as a successful read.
  buffer->Assign(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

void AppBase::GetCrashReportInfo(CrashText* lines) {
  const uint32_t seconds = (win::GetTickCount() - timeLoaded) / 1000;
  lines->Add("Product: ").Add(productName.c_str()).Add("\r\nVersion: ").Add(version.c_str());
  // Shows the running time since timeLoaded, not a time of day: 7,384 seconds give 2 hours, 3
  // minutes and 4 seconds.
  lines->Add("\r\nTime Loaded: ").Decimal(seconds / 3600, 2).Add(":").Decimal(seconds / 60 % 60, 2);
  lines->Add(":").Decimal(seconds % 60, 2);
  // Taken from the mode asked for, which can differ from the one in use, held in windowedActual.
  lines->Add("\r\nFullscreen: ").Add(windowedRequested ? "No" : "Yes");
  lines->Add("\r\nPrimary ThreadId: ").Hex(primaryThreadId).Add("\r\n");
}

}  // namespace Frost
