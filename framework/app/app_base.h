// The application object: owns the process's windows, the display device, the widget manager, the
// sound manager and the music interface; starts up and shuts down in order; runs the message loop
// with the fixed-period update and draw scheduler, the loading thread and the cursor thread; turns
// window messages into queued input; and offers the settings, message boxes, volumes, images and
// URL services. One per process; the game derives its own application from it.
//
// Files: app_base.cpp (construction, start-up, windows, mode switches, shutdown), app_scheduler.cpp
// (main loop, scheduler, threads), app_window_proc.cpp (window procedure, queued input, focus,
// cursors), app_services.cpp and app_registry.cpp (services and settings).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "framework/app/app_display.h"
#include "framework/app/button_listener.h"
#include "framework/app/demo_state.h"
#include "framework/app/overlays.h"
#include "framework/fonts/font_host.h"
#include "framework/graphics/image_registry.h"
#include "framework/graphics/rect.h"
#include "framework/util/buffer.h"
#include "framework/util/wake_signal.h"
#include "framework/widgets/widget_host.h"
#include "platform/win/win_defs.h"

namespace ImageLib {
class Image;
}  // namespace ImageLib

namespace Frost {

class AppBase;
class AppCrashHost;
class AppHttpHost;
class AppResourceHost;
class CrashPipe;
class CrashText;
class Image;
class MemoryImage;
class MusicInterface;
class PlaybackDialog;
class ResourceManager;
class SoundManager;
struct CrashReportFields;
class Widget;
class WidgetManager;

// What a test replaces: the display device, the sound manager, how the process ends, and the
// making of the main window. The constructor fills in the real ones.
struct AppSeams {
  std::function<AppDisplay*(AppBase& app)> newDisplay;
  std::function<SoundManager*(win::HWND window, bool songLibraryMode)> newSoundManager;
  // Ends the process with the code, without destructors. A test's version returns.
  std::function<void(int code)> exitProcess;
  // Makes the main window (class "MainWindow", the window title) with these styles, place and
  // client size; null when it cannot be made.
  std::function<win::HWND(win::DWORD exStyle, win::DWORD style, int x, int y, int width, int height)> newMainWindow;
};

// The display device of this build for the application: the DirectDraw one (DDAppDisplay).
AppDisplay* NewDefaultAppDisplay(AppBase& app);

// One queued window message.
struct QueuedMessage {
  win::HWND hwnd;
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
  // Fed from an input recording being played back (the window's own input is ignored then).
  bool fromDemo = false;
};

// The folder of the program's path of `length` bytes, or empty when there is none or the path was
// cut short (a cut path names the wrong folder).
std::string ProgramFolder(const char* path, size_t length, bool truncated);

// Outer position of the windowed main window on the work area. preferredX of -1 centres it.
win::POINT PlaceMainWindow(const win::RECT& workArea, int outerWidth, int outerHeight, int preferredX,
                           int preferredY);

class AppBase : public ButtonListener, public WidgetHost, public ImageRegistry, public FontHost {
 public:
  // Timer id of the main window's update timer.
  static constexpr win::UINT_PTR kUpdateTimerId = 100;
  // Cursor numbers.
  static constexpr int kCursorArrow = 0, kCursorHand = 1, kCursorBuiltIn2 = 2, kCursorText = 3,
                       kCursorNotAllowed = 4, kCursorNone = 5;
  static constexpr int kCursorImageCount = 6;
  // The accumulator never holds more real time than this, in ms.
  static constexpr double kMaxAccumulatedMs = 1000.0;

  AppBase();
  AppBase(const AppBase&) = delete;
  AppBase& operator=(const AppBase&) = delete;

  // ---- Virtual operations, in the order of the class's table -----------------------------
  virtual bool RunSchedulerStep(bool allowSleeping);
  virtual void UpdateOnce();
  virtual bool TryUpdate();
  virtual bool UpdatePartial(float fraction);
  virtual void CreateMainWindow();
  virtual bool ApplyCursor();
  virtual void DropImageDisplayCaches();
  virtual void DropAllImageCaches();
  virtual void OnLoadingFinished() {}
  ~AppBase() override;
  // Deleting an application first waits for its loading thread, which runs the derived class's
  // LoadResources: no part of the object may go while it runs. (The destructor alone could wait
  // only once the derived parts are gone.)
  static void operator delete(AppBase* app, std::destroying_delete_t);
  virtual MusicInterface* NewMusicInterface(win::HWND hiddenWindow);
  virtual void Init();
  virtual void OnMainLoopEnded() {}
  // The body of the loading thread.
  virtual void LoadResources() {}
  virtual void SaveSettings();
  virtual void LoadSettings();
  // The dialog factory of the dialog registry; this program has no dialogs, so none is made.
  virtual Widget* MakeDialog(int id, int arg1, int arg2, int arg3, int arg4, int arg5);
  virtual void RunMessageLoop(int dialogId);
  virtual void PrepareForSystemDialog();
  virtual void ReturnFromSystemDialog();
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, win::UINT type);
  void ShowFatalErrorBox(const std::string& text) override;
  // Screen-saver mode's replacement for message boxes: appends "text time tick" to "ScrError.txt"
  // in the user's data folder (the first entry of a run starts it afresh).
  virtual void AppendErrorLog(const std::string& text);
  virtual void QueueWidgetDeletion(Widget* widget);
  virtual void OnUrlLaunchFailed();
  virtual void OnUrlLaunched();
  virtual bool LaunchUrl(const std::string& url, bool quitAfterLaunch);
  virtual std::string ReadProductVersion(const std::string& modulePath);
  virtual void HideForExit();
  // The crash report's parts: these run in a crash's signal handler and stay async-signal-safe
  // (no allocation, no lock, no stdio).
  virtual void GetCrashReportInfo(CrashText* lines);
  virtual void AddCrashReportFields(CrashReportFields* fields) { (void)fields; }
  virtual void Shutdown();
  virtual void ReadCommandLine();
  virtual void ParseCommandLineText(const std::string& text);
  virtual void HandleCommandLineOption(const std::string& name, const std::string& value);
  virtual void Run();
  virtual void OnWidgetManagerCreated() {}
  virtual void OnBeforeDisplayInit() {}
  // True keeps the working directory; false lets Init change to the program's folder.
  virtual bool OverrideWorkingDirectory(const std::string& folder) { return (void)folder, false; }
  virtual void PlaySoundPanned(int id, int pan);
  virtual void PlaySound(int id);
  virtual double GetSystemWaveVolume();
  virtual double GetMusicVolume() { return musicVolume; }
  virtual double GetSfxVolume() { return sfxVolume; }
  virtual bool IsMuted() { return muteCount > 0; }
  virtual void SetSystemWaveVolume(double volume);
  virtual void SetMusicVolume(double volume);
  virtual void SetSfxVolume(double volume);
  virtual void Mute(bool automatic);
  virtual void Unmute(bool automatic);
  virtual double GetLoadingProgress();
  // A new image on the display device with the file's pixels, or null; the caller owns it.
  MemoryImage* LoadImageFile(const std::string& path) override;
  // A new image on the display device that takes over the decoded pixels, or null (no image read,
  // or no display yet); the caller owns it.
  MemoryImage* ImageFromDecoded(std::unique_ptr<ImageLib::Image> read);
  virtual void SetDisplayMode(bool windowed, bool use3D);
  virtual void SetWindowedMode(bool windowed);
  virtual void SetVideoMemoryDrawing(bool on);
  virtual Widget* OpenDialog(int id, int arg1, int arg2, int arg3, int arg4, int arg5);
  virtual Widget* FindDialog(int id);
  virtual void RegisterDialog(int id, Widget* dialog);
  virtual void CloseDialogObject(Widget* dialog);
  virtual bool CloseDialog(int id);
  virtual int CountDialogs() { return static_cast<int>(dialogs.size()); }
  virtual void OnModalDialogOpened() {}
  virtual void OnModalDialogClosed() {}
  virtual void OnFocusGained() {}
  virtual void OnFocusLost() {}
  virtual bool SwallowsSystemKey(int character);
  virtual bool ReservedCheck(int value) { return (void)value, false; }
  virtual void OnNewHardwareTestResults() {}
  // A file to send with a crash report, "" for none; async-signal-safe.
  virtual const char* GetCrashReportAttachment() { return ""; }
  virtual bool ReservedCheckPair(int a, int b) { return (void)a, (void)b, false; }
  virtual bool DrawIfNeeded();
  virtual void PresentFrame(const Rect* rect);
  virtual void OnBeforeSettingsLoad() {}
  // Called once when playback of an input recording ends, finished or failed.
  virtual void OnDemoPlaybackEnded() {}

  // ---- The widget layer's host ---------------------------------------------------------
  void SetCursorNumber(int number) override;
  Image* CreateBackImage(int width, int height) override;
  bool LockScreenSurface(Image* screen) override;
  void UnlockScreenSurface(Image* screen) override;
  bool ScreenKeepsPicture(Image* screen) override;
  void OnScreenComposed(Image* screen, const Rect& area, uint32_t changesBefore) override;

  // ---- The image registry --------------------------------------------------------------
  void RegisterImage(MemoryImage* image) override;
  void UnregisterImage(MemoryImage* image) override;
  void DropImageTextures(MemoryImage* image) override;

  // ---- The fonts' host (LoadImageFile and ShowFatalErrorBox above) ---------------------
  ImageRegistry* GetImageRegistry() override { return this; }
  MemoryImage* CopyWholeImage(MemoryImage* image) override;

  // ---- Start-up, display and shutdown (app_base.cpp) -----------------------------------
  void SetHardwareAcceleration(bool on, bool reinitialise);
  bool IsHardwareAccelerationOn();
  bool IsHardwareAccelerationAvailable();
  bool HardwareTestPassedCleanly();
  void NoteRefreshRate();
  // Puts the desktop display mode back and ends the process with the code.
  void RestoreDisplayAndExit(int code);
  // With changeDesktopDisplayMode: switches the desktop to the application's size for full
  // screen (Init); a display without that mode clears the switch and windowed.
  void ChangeDesktopDisplayMode();
  // Puts the desktop's mode back when it was to be changed, and clears the switch.
  void RestoreDesktopDisplayMode();

  // ---- Scheduler and threads (app_scheduler.cpp) ---------------------------------------
  void AccumulateElapsedTime();
  void ResetUpdateClock(bool discard);
  void LaunchLoadingThread();
  void WaitUntilLoadingDone();
  void LaunchCursorThread();
  void DeleteQueuedWidgets();
  // Whether a scheduler step now runs locked to the vertical sync: switched on, not given up, the
  // last draw attempt presented, and the presents wait for the vertical blank (full screen, or
  // "WaitForVSync" without the soft vertical sync).
  bool VSyncLockActive() const;
  // One pass of the cursor thread's loop (without its sleep); true when the drawn cursor stands
  // where the pointer is, so that nothing is left to do until the pointer moves.
  bool CursorThreadStep();
  // Where the cursor thread draws the cursor: the pointer in client coordinates, or the
  // recording's during playback.
  void CursorTarget(int32_t* x, int32_t* y) const;
  // Wakes the cursor thread when that place changed since the last call (main thread).
  void PublishCursorTarget();
  // After a scheduler step of the main loop: when the loop steps next. A step that would only
  // sleep out the rest of the update period is taken as done here, its sleep joined to the wait.
  uint32_t ScheduleNextStep();
  // Whether a scheduler step at `at` would do nothing but sleep, and for how many ms (<= 0: none).
  bool NextStepOnlyRests(uint32_t at, int32_t* rest) const;
  // Whether a scheduler step at `at` would be a draw attempt that draws and presents nothing.
  bool NextStepDrawsNothing(uint32_t at) const;
  // Whether the next step depends on nothing but the scheduler's counts (no message, deletion,
  // shutdown, playback or vertical-sync lock), and whether it would be a draw attempt at `at`.
  bool NextStepIsPlain() const;
  bool NextStepDraws(uint32_t at) const;
  // The update time the accumulator will hold at `at` (capped as the step caps it).
  double UpdateTimeWaitingAt(uint32_t at) const;
  // After the main loop's wait, at `now`: an idle draw attempt taken as made stays made once its
  // time has come; woken before, the loop makes it at its time after all.
  void TakeWake(uint32_t now);
  // When the main loop must wake next: its next scheduler step. Other timed work of the loop
  // joins here, so that the wait ends when the first of them is due.
  uint32_t MainLoopWakeTime() const;

  // ---- Window procedure and input (app_window_proc.cpp) --------------------------------
  // The window procedure of both window classes.
  static win::LRESULT WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  win::LRESULT HandleMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // Alt+Enter's messages: true for those that belong to the chord and are not queued; Enter's
  // release switches the mode.
  bool TakeAltEnterMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // The last queued record is a close: nothing more is queued.
  bool ClosedQueue() const;
  void ApplyQueuedMessages();
  void SyncFocusState();
  void SetCustomCursorsEnabled(bool on);
  void SetCustomCursorImage(int index, Image* image);
  // Screen-saver mode (screen_saver.cpp): the window procedure's first handler, true when it
  // answered the message; ending posts WM_CLOSE to the main window once.
  bool HandleScreenSaverMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT* result);
  void EndScreenSaver();
  // Lets the desktop's screen saver start or keeps it off, as loading and the mode allow.
  void UpdateDesktopScreenSaver();

  // ---- The end of the session (app_session_end.cpp) ------------------------------------
  // SIGTERM, SIGINT and SIGHUP quit, closing a box that is up; a lost display saves what a
  // shutdown saves, then ends.
  void WatchSessionEnd();
  // What an orderly shutdown writes, through no window: the settings, a running recording and the
  // game's own files (its shutdown hook). For the application still alive, at most once.
  static void SaveAfterDisplayLoss();

  // ---- Services (app_services.cpp, app_registry.cpp) -----------------------------------
  bool WriteRegistryValue(const std::string& name, win::DWORD type, const uint8_t* data, win::DWORD length);
  bool WriteRegistryString(const std::string& name, const std::string& value);
  bool WriteRegistryInteger(const std::string& name, int value);
  bool WriteRegistryBool(const std::string& name, bool value);
  bool ReadRegistryValue(const std::string& name, win::DWORD* type, uint8_t* buffer, win::DWORD* length);
  bool ReadRegistryString(const std::string& name, std::string* value);
  bool ReadRegistryInteger(const std::string& name, int* value);
  bool ReadRegistryBool(const std::string& name, bool* value);
  bool DeleteRegistryValue(const std::string& name);
  // The application's key under HKEY_LOCAL_MACHINE: "SOFTWARE\" + registry key without a trailing
  // separator; empty when there is no registry key.
  std::string RegistryKeyPath() const;
  std::string GetStringProperty(const std::string& name, const std::string& fallback) const;
  void SetStringProperty(const std::string& name, const std::string& value);
  MemoryImage* CopyImageRegion(Image* image, const Rect& rect);
  MemoryImage* CopyWholeImage(Image* image);
  void CopyTextToClipboard(const std::string& text);
  bool ReadFileIntoBuffer(const std::string& path, Buffer* buffer, bool notRecorded);
  // From the main loop: keeps the sound output open (the sound manager opens a lost one again)
  // and tells the player, on stderr and once in a box, of a device that is missing or was lost.
  void KeepSoundOutputOpen();

  // ---- Dialog registry (dialog_registry.cpp) ------------------------------------------
  // Whether the loop of RunMessageLoop(id) is over: the dialog has a result or is gone.
  bool DialogHasResult(int id);

  // ---- Input recording and playback (demo_recording.cpp, demo_playback.cpp) ------------
  // Both switch the feature on for the next Init, with the file to write or to play.
  void StartDemoRecording(const std::string& path);
  void StartDemoPlayback(const std::string& path);
  // Playback has run to the end of its recording, or stopped at a damaged or mismatched one.
  bool DemoPlaybackEnded() const;
  bool DemoPlaybackFailed() const { return demo.playback == DemoState::Playback::kFailed; }
  const std::string& DemoPlaybackMessage() const { return demo.endMessage; }
  // Reads the file named by the demo file name; false with the text for the fatal box.
  bool LoadDemoFile(std::string* error);
  bool SaveDemoFile();
  // A running recording gets its closing event at the current update count and is saved; false
  // when not recording.
  bool FinishDemoRecording();
  // For a crash, in its signal handler: writes the running recording to the reporter's pipe as
  // chunks, the bytes FinishDemoRecording would save, without changing the recording (no
  // allocation, no lock). False when not recording or when the pipe failed.
  bool WriteDemoFileAtCrash(CrashPipe* pipe) const;
  // HTTP transfer results: taken from the recording when the event due is this transfer's
  // (playback), or written as an event (recording).
  bool TakeDemoHttpResult(int transferId, int* result, std::string* content);
  void RecordDemoHttpResult(int transferId, int result, const std::string& content);
  // Pass a byte block, a string or a flag through the recording (recorded, or replaced by the
  // recorded value during playback).
  void RecordOrReplayBlock(std::string* bytes);
  void RecordOrReplayString(std::string* value) { RecordOrReplayBlock(value); }
  void RecordOrReplayFlag(bool* value);
  // The playback keys (characters typed during playback); true when the character was one.
  bool HandleDemoKey(int character);
  // The playback dialog that is open ("Jump To Time" or "Marker List"), or null.
  PlaybackDialog* DemoDialog() const { return demo.dialog.get(); }
  // Whether updates and draws alternate now (see demoDrawsEachUpdate).
  bool DemoDrawsEachUpdate() const { return demoDrawsEachUpdate && (demoRecording || demoPlayback); }

  // ---- State ---------------------------------------------------------------------------
  AppSeams seams;

  // Identity.
  std::string captionPrefix;
  std::string productName = "Product";
  std::string windowTitle = "FrostApp";
  std::string registryKey;
  std::string version;
  uint32_t startTick = 0;
  uint32_t timeLoaded = 0;
  uint32_t primaryThreadId = 0;
  win::HINSTANCE instanceHandle = nullptr;

  // Screen.
  int32_t width = 640;
  int32_t height = 480;
  int32_t fullScreenBitDepth = 16;
  int32_t preferredX = -1;
  int32_t preferredY = -1;
  bool windowedRequested = true;
  bool windowedActual = true;
  bool changeDesktopDisplayMode = false;
  bool windowedImpossible = false;
  bool fullScreenFailed = false;
  bool drawToBackBuffer = false;
  bool waitForVSync = false;
  bool softVSync = true;
  int32_t refreshRate = 100;
  bool changed3DDuringRun = false;
  bool choose3DFromTest = false;
  bool run3DTest = false;
  int32_t minVideoMemoryMB = 6;
  int32_t recommendedVideoMemoryMB = 14;
  // Whether monitor power-off requests pass once loading is handed over.
  bool allowMonitorPowerOff = true;

  // Objects.
  win::HWND mainWindow = nullptr;
  win::HWND hiddenWindow = nullptr;
  AppDisplay* display = nullptr;
  WidgetManager* widgetManager = nullptr;
  SoundManager* soundManager = nullptr;
  MusicInterface* musicInterface = nullptr;
  // Owned; made by the constructor on resourceHost, deleted by the destructor.
  ResourceManager* resourceManager = nullptr;
  std::unique_ptr<AppResourceHost> resourceHost;
  // The crash reporter's host while the application exists.
  std::unique_ptr<AppCrashHost> crashHost;
  std::unique_ptr<AppHttpHost> httpHost;
  std::map<int, Widget*> dialogs;
  std::list<Widget*> dialogOrder;
  std::map<std::string, std::string> stringProperties;

  // Single instance.
  bool singleInstanceCheck = true;
  win::UINT notifyMessage = 0;
  win::HANDLE instanceMutex = nullptr;

  // State.
  bool initialized = false;
  std::atomic<bool> shutDown{false};
  bool hiddenForExit = false;
  bool active = true;
  bool minimized = false;
  bool hasFocus = true;
  bool exitRequest = false;
  bool settingsLoaded = false;
  bool systemDialogShowing = false;
  bool commandLineRead = false;
  bool windowClosed = false;
  // Enter is held as part of Alt+Enter: its messages are the chord's until it is released.
  bool altEnterHeld = false;
  // The state last handed to the activation hook (each window reports every change).
  bool activationHookState = true;
  // The previous run ended in order ("InProgress" was 0).
  bool previousRunEndedInOrder = true;
  // The data set the command line chose (/p0 .. /p3), -1 when none.
  int32_t dataSetNumber = -1;
  // Whether the program's path was cut (too long for its buffer) at the last start-up.
  bool modulePathTruncated = false;
  // RestoreDisplayAndExit ran (a test's exit returns; start-up then stops), with its code.
  bool exitCalled = false;
  int exitCode = 0;
  // A fatal error was shown (the run then ends with exit code 1).
  bool fatalErrorShown = false;
  // The built-in libraries (null when missing) and whether the last-input query exists.
  win::HMODULE versionModule = nullptr;
  win::HMODULE ddrawModule = nullptr;
  win::HMODULE dsoundModule = nullptr;
  bool lastInputInfoAvailable = false;

  // Sound.
  double musicVolume = 0.85;
  double sfxVolume = 0.85;
  bool noSound = false;
  bool songLibraryMode = false;
  int32_t muteCount = 0;
  int32_t autoMuteCount = 0;
  bool muteWhenInactive = true;

  // Cursor.
  int32_t cursorNumber = 0;
  bool customCursors = false;
  Image* cursorImages[kCursorImageCount] = {};
  win::HCURSOR builtInCursor1 = nullptr;
  win::HCURSOR builtInCursor2 = nullptr;
  win::HCURSOR overrideCursor = nullptr;
  bool systemCursorInUse = true;
  bool mouseInside = false;
  // The main window's client origin in screen coordinates, for the cursor thread.
  std::atomic<int32_t> clientOriginX{0};
  std::atomic<int32_t> clientOriginY{0};

  // Loading.
  bool autoStartLoadingThread = true;
  std::atomic<bool> loadingStarted{false};
  std::atomic<bool> loadingFinished{false};
  bool loadingHandedOver = false;
  bool yieldToLoading = false;
  std::atomic<int32_t> loadingTotal{0};
  std::atomic<int32_t> loadingDone{0};
  std::atomic<bool> cursorThreadRunning{false};
  // Raised when the cursor thread's target moves, or at shutdown; the thread waits on it while the
  // cursor stands where the pointer is. The target last published (main thread).
  WakeSignal cursorWake;
  int32_t publishedCursorX = 0;
  int32_t publishedCursorY = 0;

  // Scheduler.
  int32_t updatePeriod = 10;
  double speed = 1.0;
  bool paused = false;
  double accumulator = 0.0;
  uint32_t accumulatorClock = 0;
  int32_t catchUpDiscard = 0;
  int32_t stepsSinceDraw = 0;
  bool updatedSinceDraw = true;
  bool lastAttemptIdle = false;
  bool drawing = false;
  uint32_t lastPresentTime = 0;
  std::atomic<uint32_t> nextPresentTime{0};
  bool forcePresent = false;
  bool inMainLoop = false;
  // When the main loop runs its next scheduler step (tick count); woken earlier, it only reads its
  // queue and presents what other threads changed.
  uint32_t nextStepTime = 0;
  // A draw attempt taken as made (ScheduleNextStep) until the loop wakes: its time, and the counts
  // as they stood before it, which come back when the loop wakes before that time.
  struct IdleDrawAttempt {
    bool pending = false;
    uint32_t at = 0;
    int32_t stepsSinceDraw = 0;
    bool updatedSinceDraw = false;
    bool lastAttemptIdle = false;
    int32_t sleepCount = 0;
  };
  IdleDrawAttempt idleDraw;
  double partialFraction = 0.0;
  // Vertical-sync-locked updating: the switch (off in this program), whether the current step
  // runs locked, and the check that gives it up for good when the presents do not wait.
  bool vsyncLocked = false;
  bool vsyncLockedStep = false;
  bool vsyncGivenUp = false;
  int32_t vsyncCheckUpdates = 0;
  uint32_t vsyncCheckStart = 0;
  int32_t vsyncFastRuns = 0;
  int32_t updateCount = 0;
  int32_t drawCount = 0;
  int32_t sleepCount = 0;
  int32_t presentCount = 0;
  int32_t dirtyUpdateCount = 0;
  int32_t totalDrawTime = 0;
  int32_t lastPresentDuration = 0;
  std::list<Widget*> queuedDeletions;
  // Display retry after a failed present.
  bool displayRetrying = false;
  uint32_t lastRetryTime = 0;
  uint32_t lastDisplayChangeTime = 0;
  // Idle blanking.
  bool screenBlanked = false;
  uint32_t lastBlankCheck = 0;
  uint32_t lastScreenSaverQuery = 0;
  bool screenSaverQueried = false;
  uint32_t blankTimeoutMs = 1000;
  bool systemScreenSaverActive = false;

  // Window procedure.
  std::vector<QueuedMessage> messageQueue;
  uint32_t lastTimerTick = 0;
  uint32_t timerRunStart = 0;
  uint32_t lastInputTick = 0;
  uint32_t monitorPowerTick = 0;
  // What the desktop's screen saver was last told: -1 nothing yet, 0 off, 1 allowed.
  int desktopScreenSaverAllowed = -1;

  // URL launches.
  bool urlLaunchPending = false;
  bool quitAfterUrlLaunch = false;
  std::string pendingUrl;
  uint32_t urlLaunchTime = 0;

  // Switches of the dormant features (recording and playback, overlays, screen-saver mode).
  bool demoRecording = false;
  bool demoPlayback = false;
  bool frameRateOverlay = false;
  bool screenSaverMode = false;
  win::POINT screenSaverCursor{0, 0};
  int32_t screenSaverMoves = 0;
  bool screenSaverEnding = false;
  bool errorLogStarted = false;
  std::string demoFileName;
  // Set by an application whose draw changes its state (the game steps in its draw): while a
  // recording runs or plays, each update is drawn at once and nothing else draws, so both runs
  // draw at the same updates.
  bool demoDrawsEachUpdate = false;
  int32_t overlayMode = kOverlayFrameRate;
  DemoState demo;
  OverlayState overlay;

  // Every live memory image; guarded by the display lock.
  std::set<MemoryImage*> images;

 protected:
  // Hooks of the dormant features: each does nothing while its switch is off.
  // Feeds the recorded events due at the current update count (playback).
  void FeedDemoEvents();
  void RecordQueuedMessage(const QueuedMessage& record);
  void RecordDemoCommand(int command, bool flag = false, int32_t value = 0);
  // Playback: whether updating must wait for recorded events; whether loading may be handed over.
  bool DemoHoldsUpdate();
  bool DemoHandOverDue();
  // Playback: the scheduler step while jumping or fast-forwarding; false when not doing so.
  bool RunFastDemoStep();
  // Services: the recorded result of the next service event of that command, or false (playback
  // then stops and the service answers live).
  bool TakeDemoServiceEvent(int command, DemoEvent* event);
  // Playback: the next event is read ahead into demo.pending; false when there is none.
  bool PeekDemoEvent();
  void RecordDemoServiceEvent(DemoEvent event);
  void EndDemoPlayback(bool failed, const std::string& message);
  // The playback dialogs (demo_playback_dialogs.cpp): J and L open one (PlaybackDialog ids); while
  // one is open playback waits, the player's own input goes to it, and its result sets the jump.
  void OpenDemoDialog(int id);
  void CloseDemoDialog();
  // The player's own input during playback: to the open dialog, else characters as playback keys.
  void HandleLivePlaybackInput(const QueuedMessage& record);
  // The scheduler step while a playback dialog is open (drawing only); false when none is.
  bool RunDemoDialogStep();
  // Shutdown: recording takes no more events; playback ends and its start volumes come back.
  void EndDemoAtShutdown();
  void RestoreDemoVolumes();
  // The overlay texts before drawing, and their images onto the screen after.
  void DrawOverlays();
  void DrawOverlayImages();
  // Frees the overlay images and font while the display still exists.
  void ReleaseOverlays();

 private:
  // The services themselves, without recording or playback.
  bool ReadRegistryValueLive(const std::string& name, win::DWORD* type, uint8_t* buffer, win::DWORD* length);
  bool WriteRegistryValueLive(const std::string& name, win::DWORD type, const uint8_t* data, win::DWORD length);
  bool ReadFileIntoBufferLive(const std::string& path, Buffer* buffer);
  // Gives the widget manager the display's current screen image and redraws everything.
  void HandScreenImageToWidgets();
  // The text of an uncorrectable display failure, the fatal box, and exit code 1.
  void FailDisplay(int32_t result);
  // Whether a window of the application's client size fits the desktop's full-screen client area.
  bool WindowFitsDesktop() const;
  // Tells on stderr that this start ends because another copy (process `holder`, 0 when not
  // known) runs, and whether that copy was asked to show its window.
  void ReportRunningInstance(win::DWORD holder, bool told);
  void RunIdleBlankingCheck(uint32_t now);
  // The give-up check's count of an update of the scheduler.
  void NoteVSyncCheckUpdate(uint32_t now);
  void HandleTimerMessage();
  void ApplyMouseMessage(const QueuedMessage& record);
  win::HCURSOR CursorForNumber(int number);
  // Registry addressing: the key path and value name for a name that may hold "sub\value".
  bool SplitRegistryName(const std::string& name, std::string* keyPath, std::string* valueName) const;
};

}  // namespace Frost

// Process-wide values of the application.
extern Frost::AppBase* AppInstance;
// Installed by the game once loading is over; called by the destructor and on activation.
extern void (*AppShutdownHook)();
extern int (*AppActivationHook)(int active);
// The game's command handler, called at once for WM_COMMAND.
extern void (*AppCommandHook)(int command, intptr_t lParam);
// The music volume for the sound layer.
extern double SharedMusicVolume;
