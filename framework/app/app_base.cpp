// The application object's construction, start-up sequence, main window with the display's
// fall-backs, the switches between windowed and full screen and between 2D and 3D, shutdown and
// destruction.
#include "framework/app/app_base.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/app/app_crash_host.h"
#include "framework/app/app_icon.h"
#include "framework/app/app_http_host.h"
#include "framework/app/app_resource_host.h"
#include "framework/app/builtin_cursors.h"
#include "framework/app/demo_file.h"
#include "framework/audio/dsound_manager.h"
#include "framework/audio/music_interface.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/start_timing.h"
#include "framework/util/twister_generator.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/cursor.h"
#include "platform/win/dialogs.h"
#include "platform/win/display_settings.h"
#include "platform/win/instance.h"
#include "platform/win/last_error.h"
#include "platform/win/module.h"
#include "platform/win/threads.h"
#include "platform/win/user_folders.h"
#include "platform/win/window.h"

// Set by the constructor and cleared by the destructor, but only while it still points to the
// object being destroyed.
Frost::AppBase* AppInstance = nullptr;
void (*AppShutdownHook)() = nullptr;
int (*AppActivationHook)(int active) = nullptr;
void (*AppCommandHook)(int command, intptr_t lParam) = nullptr;
double SharedMusicVolume = 0.85;

namespace Frost {

namespace {

constexpr const char* kMainWindowClass = "MainWindow";
constexpr const char* kHiddenWindowClass = "InvisWindow";
constexpr win::DWORD kWindowedStyle =
    win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX | win::WS_CLIPCHILDREN;
constexpr const char* kQuestion3DSwitched =
    "Hardware Acceleration was switched on during this session.\r\n"
    "If this resulted in slower performance, it should be switched off.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";
constexpr const char* kQuestion3DTroubled =
    "Hardware Acceleration may not have been working correctly during this session.\r\n"
    "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";

// Ends the process without running static destructors or exit handlers, so the C streams are
// flushed by hand first; messages just printed would otherwise be lost.
void EndProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

// An empty result means that no folder is known, and Init then leaves the working directory alone.
// "C:\Games\app.exe" gives "C:\Games"; a bare "app.exe" gives an empty string, as does a program
// directly under "/".
std::string ProgramFolder(const char* path, size_t length, bool truncated) {
  if (truncated || path == nullptr || length == 0) return std::string();
  const std::string full(path, length);
  const size_t cut = full.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : full.substr(0, cut);
}

win::POINT PlaceMainWindow(const win::RECT& work, int outerWidth, int outerHeight, int preferredX,
                           int preferredY) {
  // In 64 bits: a stored position near the int32 end (a damaged setting) is pulled back onto the
  // work area like any other past its edges, never wrapped.
  int64_t x;
  int64_t y;
  // A preferredX of -1 alone marks a missing position; preferredY is then ignored. The window is
  // centred across and set above the middle: an 806 by 625 window on a 1280 by 984 work area lands
  // at x = 474 / 2 = 237 and y = 359 * 0.382, cut to 137.
  if (preferredX == -1) {
    x = work.left + (int64_t{work.right} - work.left - outerWidth) / 2;
    y = work.top + static_cast<int64_t>(static_cast<double>(int64_t{work.bottom} - work.top - outerHeight) * 0.382);
  } else {
    x = std::max<int64_t>(preferredX, int64_t{work.left} + 4);
    y = std::max<int64_t>(preferredY, int64_t{work.top} + 4);
  }
  // These limits come after the left and top ones, so they win when the window is larger than the
  // work area: 806 pixels on a width of 800 give x = 800 - 4 - 806 = -10.
  if (x + outerWidth >= int64_t{work.right} - 4) x = int64_t{work.right} - 4 - outerWidth;
  if (y + outerHeight >= int64_t{work.bottom} - 4) y = int64_t{work.bottom} - 4 - outerHeight;
  auto within = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return win::POINT{within(x), within(y)};
}

// Prepares hosts, replaceable functions and default texts, but opens no window and no display;
// that waits for Init. Each host is made before it is registered or handed to the resource
// manager, which keeps the pointers valid from the first use.
AppBase::AppBase() {
  AppInstance = this;
  crashHost = std::make_unique<AppCrashHost>(*this);
  SetCrashReportHost(crashHost.get());
  httpHost = std::make_unique<AppHttpHost>(*this);
  SetHTTPRecordingHost(httpHost.get());
  resourceHost = std::make_unique<AppResourceHost>(*this);
  resourceManager = new ResourceManager(resourceHost.get());
  // The functions through which the display, the sound manager, the main window and the process
  // exit are reached. A replacement has to be in place before Init, which calls them.
  seams.newDisplay = [](AppBase& app) { return NewDefaultAppDisplay(app); };
  seams.newSoundManager = [](win::HWND window, bool songLibrary) -> SoundManager* {
    return new DSoundManager(window, songLibrary);
  };
  seams.exitProcess = EndProcess;
  // The title is read when the window is created, not here, so a title set after construction
  // still shows.
  seams.newMainWindow = [this](win::DWORD exStyle, win::DWORD style, int x, int y, int w, int h) {
    return win::CreateWindowEx(exStyle, kMainWindowClass, windowTitle.c_str(), style, x, y, w, h, nullptr, nullptr);
  };

  // A library that fails to load is not reported here; Init checks the display and sound modules
  // and ends the start with a message.
  versionModule = win::LoadLibrary("version.dll");
  ddrawModule = win::LoadLibrary("ddraw.dll");
  dsoundModule = win::LoadLibrary("dsound.dll");
  lastInputInfoAvailable = win::LoadLibrary("user32.dll") != nullptr;

  char path[1024] = {};
  win::GetModuleFileName(nullptr, path, sizeof(path));
  version = ReadProductVersion(path);
  timeLoaded = win::GetTickCount();
  lastPresentTime = win::timeGetTime();
  nextPresentTime = lastPresentTime;

  stringProperties["DIALOG_BUTTON_OK"] = "OK";
  stringProperties["DIALOG_BUTTON_CANCEL"] = "CANCEL";
  stringProperties["UPDATE_CHECK_TITLE"] = "Update Check";
  stringProperties["UPDATE_CHECK_BODY"] = "Checking if there are any updates available for this product ...";
  stringProperties["UP_TO_DATE_TITLE"] = "Up to Date";
  stringProperties["UP_TO_DATE_BODY"] = "There are no updates available for this product at this time.";
  stringProperties["NEW_VERSION_TITLE"] = "New Version";
  stringProperties["NEW_VERSION_BODY"] =
      "There is an update available for this product.  Would you like to visit the web site to download it?";
  demoFileName = win::UserDataPath(kDemoFileName);
}

// Each step relies on those before it: the command line decides the modes, settings are loaded
// before windows exist, and the widget manager must exist before the main window so it can receive
// the screen image. Failures go through RestoreDisplayAndExit and then return, because a replaced
// exit function may come back. The object counts as initialized only when the end is reached.
void AppBase::Init() {
  primaryThreadId = win::GetCurrentThreadId();
  if (shutDown) return;

  if (ddrawModule == nullptr || dsoundModule == nullptr) {
    win::MessageBox(nullptr,
                    "This application requires DirectX to run. Reinstall the game to restore the "
                    "display and sound libraries it comes with.",
                    "You need DirectX", win::MB_OK | win::MB_ICONERROR);
    RestoreDisplayAndExit(0);
    return;
  }

  WatchSessionEnd();
  if (!commandLineRead) ReadCommandLine();

  if (screenSaverMode) singleInstanceCheck = false;
  if (singleInstanceCheck) {
    notifyMessage = win::RegisterWindowMessage(("Notify" + productName).c_str());
    instanceMutex = win::CreateMutex(nullptr, 1, (productName + "Mutex").c_str());
    // The error code must be read straight after CreateMutex, before another call can change it:
    // the call succeeds even when the mutex exists, and only the code tells the two cases apart.
    // The registered message has the same number in every process that registers the same name, so
    // the broadcast can be recognised by the running instance.
    if (win::GetLastError() == static_cast<win::DWORD>(win::ERROR_ALREADY_EXISTS)) {
      const bool told = notifyMessage != 0 && win::PostMessage(win::HWND_BROADCAST, notifyMessage, 0, 0) != 0;
      ReportRunningInstance(win::GetMutexHolderProcessId(instanceMutex), told);
      RestoreDisplayAndExit(0);
      return;
    }
    if (instanceMutex == nullptr) {
      std::fprintf(stderr, "%s: the single-instance lock could not be taken; starting without it.\n",
                   productName.c_str());
    }
  }

  if (instanceHandle == nullptr) instanceHandle = win::GetModuleHandle(nullptr);
  // A path cut short would name the wrong folder: the working directory then stays as it is.
  char path[257] = {};
  // The buffer is one character longer than the size passed and starts zeroed, so it stays
  // terminated even if all 256 characters are filled. A length of 256 counts as cut short.
  const win::DWORD length = win::GetModuleFileName(nullptr, path, 256);
  modulePathTruncated = length >= 256 || win::GetLastError() == static_cast<win::DWORD>(win::ERROR_INSUFFICIENT_BUFFER);
  const std::string folder = ProgramFolder(path, length, modulePathTruncated);
  if (!folder.empty() && !OverrideWorkingDirectory(folder)) win::SetCurrentDirectory(folder.c_str());

  startTick = win::GetTickCount();
  SeedFrameworkGenerator(startTick);
  // The recording keeps the very tick that seeded the generator, so the seed of this run is not
  // lost.
  if (demoRecording) demo.header.seed = startTick;
  if (demoPlayback) {
    std::string error;
    if (!LoadDemoFile(&error)) {
      ShowFatalErrorBox(error);
      RestoreDisplayAndExit(0);
      return;
    }
  }

  OnBeforeSettingsLoad();
  std::srand(win::GetTickCount());
  LoadSettings();
  StartTimingMark("settings_loaded");

  LoadIconImage(kMainIconResource, kMainIconImage);
  win::WNDCLASS mainClass{win::CS_DBLCLKS, &AppBase::WindowProc, kMainWindowClass, kMainIconResource, nullptr};
  win::RegisterClass(&mainClass);
  win::WNDCLASS hiddenClass{0, &AppBase::WindowProc, kHiddenWindowClass, nullptr, nullptr};
  win::RegisterClass(&hiddenClass);
  hiddenWindow = win::CreateWindowEx(0, kHiddenWindowClass, windowTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr);
  // The user data ties the window to this object. Messages sent during creation arrive before it
  // is set, so code handling them can find null there.
  if (hiddenWindow != nullptr) {
    win::SetWindowLongPtr(hiddenWindow, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  }

  widgetManager = new WidgetManager(this);
  builtInCursor1 = CreateBuiltInCursor(1);
  builtInCursor2 = CreateBuiltInCursor(2);
  OnWidgetManagerCreated();
  widgetManager->SetScreenSize(width, height);

  // A window that would not fit the desktop starts full screen.
  if (windowedRequested && !changeDesktopDisplayMode && !WindowFitsDesktop()) windowedRequested = false;
  // This must run before CreateMainWindow: when the mode change fails it clears both flags that
  // choose between a window and full screen.
  if (changeDesktopDisplayMode) ChangeDesktopDisplayMode();

  CreateMainWindow();
  if (exitCalled) return;

  // A sound manager that is already set is kept. Otherwise it is made after the main window, whose
  // handle it takes; with sound off it gets a null window instead.
  if (soundManager == nullptr) {
    soundManager = seams.newSoundManager(noSound ? nullptr : mainWindow, songLibraryMode);
  }
  SetSfxVolume(sfxVolume);
  // The music is tied to the hidden window, which lives until the destructor, while the main
  // window is destroyed and rebuilt at each switch between windowed and full screen.
  musicInterface = NewMusicInterface(hiddenWindow);
  SetMusicVolume(musicVolume);

  if (screenSaverMode) SetCursorNumber(kCursorNone);
  initialized = true;
}

// Replaces the main window and starts the display on it, for Init and for SetDisplayMode. A failed
// start can call SetWindowedMode, which comes back into this method; fullScreenFailed and
// windowedImpossible remember what has been tried. After a call, exitCalled has to be checked
// before the window or display is used.
void AppBase::CreateMainWindow() {
  if (mainWindow != nullptr) {
    // Clearing the user data first keeps messages sent during destruction from finding this
    // object.
    win::SetWindowLongPtr(mainWindow, win::GWLP_USERDATA, 0);
    win::DestroyWindow(mainWindow);
    mainWindow = nullptr;
    if (widgetManager != nullptr) widgetManager->SetScreenImage(nullptr);
  }

  if (!(windowedRequested && !changeDesktopDisplayMode)) {
    mainWindow = seams.newMainWindow(win::WS_EX_TOPMOST, win::WS_POPUP | win::WS_VISIBLE | win::WS_SYSMENU, 0, 0,
                                     width, height);
    windowedActual = false;
  } else {
    win::RECT outer{0, 0, width, height};
    win::AdjustWindowRect(&outer, kWindowedStyle, 0);
    win::RECT work{0, 0, 0, 0};
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
    mainWindow = seams.newMainWindow(0, kWindowedStyle, 64, 64, width, height);
    const win::POINT place =
        PlaceMainWindow(work, outer.right - outer.left, outer.bottom - outer.top, preferredX, preferredY);
    if (mainWindow != nullptr) win::MoveWindow(mainWindow, place.x, place.y, width, height, 0);
    windowedActual = true;
  }
  if (mainWindow == nullptr) {
    // Nothing could be seen: a display start-up failure with no fall-back.
    const std::string reason = win::GetWindowErrorText();
    ShowFatalErrorBox("Failed to create the game window: " + (reason.empty() ? std::string("unknown error") : reason));
    RestoreDisplayAndExit(1);
    return;
  }
  win::SetWindowLongPtr(mainWindow, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  // The screen saver ends when the mouse moves away from where it was at the start.
  if (screenSaverMode) win::GetCursorPos(&screenSaverCursor);

  // The display is created once and outlives window changes. The stored choice is therefore
  // applied on the first pass only, before Init, and later switches are not overwritten by it.
  if (display == nullptr) {
    display = seams.newDisplay(*this);
    if (display == nullptr) {
      ShowFatalErrorBox("Failed to initialize DirectDraw: no display device");
      RestoreDisplayAndExit(1);
      return;
    }
    bool stored3D = false;
    if (ReadRegistryBool("Is3D", &stored3D)) {
      choose3DFromTest = false;
      run3DTest = true;
      display->Set3D(stored3D);
    }
  }

  OnBeforeDisplayInit();
  StartTimingMark("window_created");
  const int32_t result = display->Init(mainWindow, windowedActual);
  StartTimingMark("display_ready");
  NoteRefreshRate();
  // A stored choice was made on earlier test results, so fresh results discard it.
  if (display->TakeNewTestResults()) DeleteRegistryValue("Is3D");

  if (result != kDisplayOk) {
    // The desktop's colour depth does not suit a window, so full screen is tried instead. If full
    // screen has already failed, neither way is left and the start ends. The nested call does the
    // remaining set-up, hence the return.
    if (windowedRequested && result == kDisplayInvalidColorDepth) {
      if (fullScreenFailed) {
        ShowFatalErrorBox("Please set your desktop color depth to 16 bit.");
        RestoreDisplayAndExit(1);
        return;
      }
      windowedImpossible = true;
      SetWindowedMode(false);
      return;
    }
    // The opposite fall-back, from full screen to a window. Here the method goes on after the
    // nested call; setting the timer again with the same window and id replaces it and does not
    // add a second one.
    if (!windowedActual && (result == kDisplayExclusiveFailed || result == kDisplayModeChangeFailed)) {
      fullScreenFailed = true;
      SetWindowedMode(true);
      if (exitCalled) return;
    } else if (result == kDisplayD3DFailed || display->Is3D()) {
      // SetHardwareAcceleration gives the widget manager the new screen image; the rest of the
      // window's set-up (the update timer above all) still follows.
      SetHardwareAcceleration(false, true);
      if (exitCalled) return;
    } else {
      FailDisplay(result);
      return;
    }
  }

  // The new window is not minimized, so the state and the muting left over from the old one are
  // undone.
  if (minimized) {
    if (muteWhenInactive) Unmute(true);
    minimized = false;
    SyncFocusState();
  }
  HandScreenImageToWidgets();
  if (mainWindow != nullptr) win::SetTimer(mainWindow, kUpdateTimerId, static_cast<win::UINT>(updatePeriod), nullptr);
  UpdateDesktopScreenSaver();
}

void AppBase::ReportRunningInstance(win::DWORD holder, bool told) {
  const std::string who = holder != 0 ? " (process " + std::to_string(holder) + ")" : std::string();
  if (told) {
    std::fprintf(stderr, "%s is already running%s: its window is brought to the front, and this start ends.\n",
                 productName.c_str(), who.c_str());
  } else {
    std::fprintf(stderr, "%s is already running%s, but it could not be asked to show its window; this start ends.\n",
                 productName.c_str(), who.c_str());
  }
}

// Called after the display has been started or its drawing mode changed, since the screen image
// may then be another one. The display must exist; the callers see to that. Invalidating makes the
// widgets redraw everything on the new image.
void AppBase::HandScreenImageToWidgets() {
  if (widgetManager == nullptr) return;
  widgetManager->SetScreenImage(display->ScreenImage());
  widgetManager->InvalidateAll();
}

void AppBase::FailDisplay(int32_t result) {
  ShowFatalErrorBox("Failed to initialize DirectDraw: " + display->ResultName(result) + " " + display->LastError());
  RestoreDisplayAndExit(1);
}

// The comparison is strict: an 800 by 600 game does not fit a usable area of exactly 800 by 600.
bool AppBase::WindowFitsDesktop() const {
  return width < win::GetSystemMetrics(win::SM_CXFULLSCREEN) && height < win::GetSystemMetrics(win::SM_CYFULLSCREEN);
}

void AppBase::SetDisplayMode(bool windowed, bool use3D) {
  if (windowedImpossible) windowed = false;
  // Full screen stays, as at the start, when the window would not fit the desktop: placed there it
  // would hang over the screen's edges, cut off. A full screen that failed leaves no such choice.
  if (windowed && !windowedRequested && !fullScreenFailed && !changeDesktopDisplayMode && !WindowFitsDesktop()) {
    const std::string text = productName + "'s " + std::to_string(width) + " x " + std::to_string(height) +
                             " window does not fit on this " +
                             std::to_string(win::GetSystemMetrics(win::SM_CXFULLSCREEN)) + " x " +
                             std::to_string(win::GetSystemMetrics(win::SM_CYFULLSCREEN)) +
                             " screen; it stays full screen.";
    std::fprintf(stderr, "%s\n", text.c_str());
    ShowMessageBox(text, productName, win::MB_OK | win::MB_ICONWARNING);
    windowed = false;
  }
  // With the window mode unchanged, only the acceleration is switched, and the display is
  // restarted at once on the same window.
  if (windowed == windowedRequested) {
    SetHardwareAcceleration(use3D, true);
    return;
  }
  // The switch is only noted here, because CreateMainWindow starts the display again anyway;
  // restarting it now would do the work twice, the first time on a window about to be destroyed.
  SetHardwareAcceleration(use3D, false);
  windowedRequested = windowed;
  CreateMainWindow();
  if (exitCalled) return;
  if (mainWindow != nullptr) {
    if (urlLaunchPending) {
      win::ShowWindow(mainWindow, win::SW_SHOWNOACTIVATE);
    } else {
      win::ShowWindow(mainWindow, win::SW_SHOWNORMAL);
      win::SetForegroundWindow(mainWindow);
    }
  }
  // The sound manager was attached to the window that has just been destroyed.
  if (soundManager != nullptr) soundManager->AttachToWindow(mainWindow, windowedActual);
  DropImageDisplayCaches();
  lastDisplayChangeTime = win::GetTickCount();
}

void AppBase::SetWindowedMode(bool windowed) { SetDisplayMode(windowed, IsHardwareAccelerationOn()); }

// The choice is kept even without a display. With one, the change takes effect at once and the
// widgets get the resulting screen image.
void AppBase::SetVideoMemoryDrawing(bool on) {
  if (on == drawToBackBuffer) return;
  drawToBackBuffer = on;
  if (display == nullptr) return;
  display->SetDrawToBackBuffer(on);
  HandScreenImageToWidgets();
}

// Does nothing when the display is already in the wanted mode. Without reinitialise only the flag
// changes, and the caller must start the display itself. A failed start in 3D falls back to 2D;
// the program ends only if 2D fails too. Fall-backs at start-up also count as a change during the
// run, which the destructor looks at when it decides what to store.
void AppBase::SetHardwareAcceleration(bool on, bool reinitialise) {
  if (display == nullptr || display->Is3D() == on) return;
  changed3DDuringRun = true;
  display->Set3D(on);
  if (!reinitialise) return;
  OnBeforeDisplayInit();
  // Cached images belong to the display as it was, so they are dropped before each restart.
  DropAllImageCaches();
  int32_t result = display->Init(mainWindow, windowedActual);
  NoteRefreshRate();
  if (on && result != kDisplayOk) {
    display->Set3D(false);
    OnBeforeDisplayInit();
    DropAllImageCaches();
    result = display->Init(mainWindow, windowedActual);
    NoteRefreshRate();
  }
  if (!display->Is3D() && result != kDisplayOk) {
    FailDisplay(result);
    return;
  }
  HandScreenImageToWidgets();
}

bool AppBase::IsHardwareAccelerationOn() { return display != nullptr && display->Is3D(); }

bool AppBase::IsHardwareAccelerationAvailable() {
  return display != nullptr && display->HardwareTestRan() && !display->HardwareTestFailed();
}

// Stricter than IsHardwareAccelerationAvailable: a test that ended with a warning leaves
// acceleration available but is not clean. The destructor uses this to decide whether the user
// must confirm the switch.
bool AppBase::HardwareTestPassedCleanly() {
  return display != nullptr && display->HardwareTestRan() && !display->HardwareTestFailed() &&
         !display->HardwareTestWarned();
}

void AppBase::ChangeDesktopDisplayMode() {
  win::DEVMODE current{};
  const bool known = win::EnumDisplaySettings(nullptr, win::ENUM_CURRENT_SETTINGS, &current) != 0;
  // An unreadable current mode counts as an unusable depth, so 16 bits are then asked for. From
  // 1024 by 768 at 24 bits an 800 by 600 game asks for 800 by 600 at 16; from 32 bits only the
  // size is named and the depth stays.
  const bool depthUsable = known && (current.dmBitsPerPel == 16 || current.dmBitsPerPel == 32);
  if (known && depthUsable && static_cast<int32_t>(current.dmPelsWidth) == width &&
      static_cast<int32_t>(current.dmPelsHeight) == height) {
    return;
  }
  win::DEVMODE wanted{win::DM_PELSWIDTH | win::DM_PELSHEIGHT, 0, static_cast<win::DWORD>(width),
                      static_cast<win::DWORD>(height), 0};
  if (!depthUsable) {
    wanted.dmFields |= win::DM_BITSPERPEL;
    wanted.dmBitsPerPel = 16;
  }
  const win::LONG result = win::ChangeDisplaySettings(&wanted, win::CDS_FULLSCREEN);
  if (result == win::DISP_CHANGE_SUCCESSFUL) return;
  // The display has no such mode: full screen on the desktop's own mode instead.
  std::fprintf(stderr, "%s: the display offers no %dx%d mode (result %d); full screen keeps the desktop's mode.\n",
               productName.c_str(), width, height, static_cast<int>(result));
  // Nothing was changed, so nothing may be restored later. With windowedRequested cleared too,
  // CreateMainWindow still chooses full screen.
  changeDesktopDisplayMode = false;
  windowedRequested = false;
}

// A null mode returns to the desktop's registered settings. Clearing the flag makes a second call,
// such as the one in Shutdown after an early exit, do nothing.
void AppBase::RestoreDesktopDisplayMode() {
  if (!changeDesktopDisplayMode) return;
  win::ChangeDisplaySettings(nullptr, 0);
  changeDesktopDisplayMode = false;
}

// The flag and code are set before the exit function runs, since the default one does not return.
// When a replacement does return, callers see exitCalled and stop. Settings are not saved on this
// path unless Shutdown runs later.
void AppBase::RestoreDisplayAndExit(int code) {
  RestoreDesktopDisplayMode();
  exitCalled = true;
  exitCode = code;
  seams.exitProcess(code);
}

void AppBase::Shutdown() {
  // The exchange lets only the first caller through, so the destructor can call this again without
  // repeating the work.
  if (shutDown.exchange(true)) return;
  EndDemoAtShutdown();
  while (cursorThreadRunning) win::Sleep(10);
  if (musicInterface != nullptr) musicInterface->StopAllSongs();
  if (!windowedActual && display != nullptr) display->RestoreDisplayMode();
  if (mainWindow != nullptr) win::ShowWindow(mainWindow, win::SW_HIDE);
  RestoreDesktopDisplayMode();
  // Without this check, an exit before loading would overwrite the stored settings with defaults.
  if (settingsLoaded) SaveSettings();
}

AppBase::~AppBase() {
  Shutdown();

  // Keeping or dropping hardware acceleration switched on during the run.
  bool askedAbout3D = false;
  if (changed3DDuringRun && display != nullptr) {
    bool stored = false;
    const bool hasStored = ReadRegistryBool("Is3D", &stored);
    // An existing stored choice is updated without asking, and so is a first choice after a clean
    // test. Otherwise acceleration left on needs the user's consent, and acceleration left off is
    // not stored.
    bool store = true;
    if (!hasStored && !HardwareTestPassedCleanly()) {
      // A screen saver asks nothing: its switch stays unconfirmed and is not stored.
      if (!display->Is3D() || screenSaverMode) {
        store = false;
      } else {
        askedAbout3D = true;
        const int answer = win::MessageBox(nullptr, kQuestion3DSwitched,
                                           (captionPrefix + " Hardware Acceleration Confirmation").c_str(),
                                           win::MB_YESNO | win::MB_ICONQUESTION);
        // Only a yes is written. After a no the value stays absent, so the next start has no
        // stored choice to apply.
        display->Set3D(answer == win::IDYES);
        store = answer == win::IDYES;
      }
    }
    if (store) WriteRegistryBool("Is3D", display->Is3D());
  }
  // Asked only if the first question was not, so the user meets one question at most. A yes leaves
  // the stored value as it is.
  if (!askedAbout3D && display != nullptr && display->RenderTargetFailed() && !screenSaverMode) {
    const int answer = win::MessageBox(nullptr, kQuestion3DTroubled,
                                       (captionPrefix + " Hardware Acceleration Confirmation").c_str(),
                                       win::MB_YESNO | win::MB_ICONQUESTION);
    if (answer == win::IDNO) WriteRegistryBool("Is3D", false);
  }

  // The loading thread may still be making images on the display and sounds in the manager.
  WaitUntilLoadingDone();

  // Each dialog leaves the widget manager before it is deleted, so the manager holds no pointer to
  // freed memory. This needs the manager alive, which is why it is deleted further down.
  for (Widget* dialog : dialogOrder) {
    if (widgetManager != nullptr) widgetManager->RemoveWidget(dialog);
    delete dialog;
  }
  dialogs.clear();
  dialogOrder.clear();
  DeleteQueuedWidgets();

  if (hiddenWindow != nullptr) {
    win::SetWindowLongPtr(hiddenWindow, win::GWLP_USERDATA, 0);
    win::DestroyWindow(hiddenWindow);
    hiddenWindow = nullptr;
  }
  delete widgetManager;
  widgetManager = nullptr;
  // Its images are on the display device, so it goes before the device.
  delete resourceManager;
  resourceManager = nullptr;
  ReleaseOverlays();
  // Images that the display still holds unregister while it goes: they must not reach it.
  AppDisplay* dying = display;
  display = nullptr;
  delete dying;
  delete musicInterface;
  musicInterface = nullptr;
  delete soundManager;
  soundManager = nullptr;
  // The main window goes after the display and the sound manager, both of which were given its
  // handle.
  if (mainWindow != nullptr) {
    win::SetWindowLongPtr(mainWindow, win::GWLP_USERDATA, 0);
    win::DestroyWindow(mainWindow);
    mainWindow = nullptr;
  }

  if (builtInCursor1 != nullptr) win::DestroyCursor(builtInCursor1);
  if (builtInCursor2 != nullptr) win::DestroyCursor(builtInCursor2);
  if (AppInstance == this) AppInstance = nullptr;
  // A host registered later by someone else is left in place; only this object's own is withdrawn,
  // before its memory goes.
  if (GetCrashReportHost() == crashHost.get()) SetCrashReportHost(nullptr);
  if (GetHTTPRecordingHost() == httpHost.get()) SetHTTPRecordingHost(nullptr);

  if (demoRecording) SaveDemoFile();
  if (AppShutdownHook != nullptr) AppShutdownHook();
  // The lock is held until the settings, the registry value and the demo are written, so a new
  // start cannot pass the single-instance check in the middle of that.
  if (instanceMutex != nullptr) win::CloseHandle(instanceMutex);
  // The libraries are freed only now, when the display and sound objects are gone.
  win::FreeLibrary(ddrawModule);
  win::FreeLibrary(dsoundModule);
  win::FreeLibrary(versionModule);
}

}  // namespace Frost
