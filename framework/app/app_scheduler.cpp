// The main loop and its fixed-period scheduler: 10 ms updates caught up to at most a second of
// real time, draw attempts between them, presenting with the display's retry, the loading thread
// with its hand-over on the main thread, the cursor thread, and the deferred widget deletions.
// Between its steps the loop waits for the next one or for input, the cursor thread for the pointer.
#include <algorithm>
#include <cmath>

#include "framework/app/app_base.h"
#include "framework/audio/music_interface.h"
#include "framework/util/nesting_depth.h"
#include "framework/util/string_utils.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "platform/win/threads.h"
#include "platform/win/window.h"

namespace Frost {

void AppBase::Run() {
  if (shutDown) return;
  LaunchCursorThread();
  if (autoStartLoadingThread) LaunchLoadingThread();
  if (mainWindow != nullptr) {
    win::ShowWindow(mainWindow, win::SW_SHOW);
    win::SetFocus(mainWindow);
  }

  win::timeBeginPeriod(1);
  const uint32_t t0 = win::timeGetTime();
  inMainLoop = true;
  lastDisplayChangeTime = t0;
  lastInputTick = t0;
  lastTimerTick = t0;

  RunMessageLoop(-1);
  DeleteQueuedWidgets();
  inMainLoop = false;
  WaitUntilLoadingDone();

  const uint32_t runTime = win::timeGetTime() - t0;
  win::OutputDebugString(FormatString("Seconds       = %g\r\n", runTime * 0.001).c_str());
  win::OutputDebugString(FormatString("Sleep Count   = %d\r\n", sleepCount).c_str());
  win::OutputDebugString(FormatString("Update Count  = %d\r\n", updateCount).c_str());
  win::OutputDebugString(FormatString("Draw Count    = %d\r\n", drawCount).c_str());
  win::OutputDebugString(FormatString("Draw Time     = %d\r\n", totalDrawTime).c_str());
  win::OutputDebugString(FormatString("Screen Blt    = %d\r\n", lastPresentDuration).c_str());
  if (totalDrawTime + lastPresentDuration > 0) {
    win::OutputDebugString(
        FormatString("Avg FPS       = %d\r\n", drawCount * 1000 / (totalDrawTime + lastPresentDuration)).c_str());
  }

  win::timeEndPeriod(1);
  OnMainLoopEnded();
  SaveSettings();
}

void AppBase::RunMessageLoop(int dialogId) {
  if (dialogId != -1 && FindDialog(dialogId) == nullptr) return;
  while (!shutDown) {
    win::MSG msg;
    while (!shutDown && win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    FeedDemoEvents();
    ApplyQueuedMessages();
    // A dialog's loop ends when the dialog has its result.
    if (shutDown || (dialogId != -1 && DialogHasResult(dialogId))) break;
    if (mainWindow != nullptr) {
      win::POINT origin{0, 0};
      win::ClientToScreen(mainWindow, &origin);
      clientOriginX = origin.x;
      clientOriginY = origin.y;
    }
    PublishCursorTarget();
    // Woken before its step is due (input, a posted message, the cursor drawn by its thread), the
    // loop only reads its queue and presents.
    const bool stepDue = nextStepTime == 0 || static_cast<int32_t>(win::timeGetTime() - nextStepTime) >= 0;
    if (stepDue) RunSchedulerStep(true);
    if (display != nullptr && !shutDown) display->PresentPending();
    if (!shutDown) KeepSoundOutputOpen();
    if (shutDown) break;
    if (stepDue) nextStepTime = ScheduleNextStep();
    const uint32_t now = win::timeGetTime();
    const uint32_t wake = MainLoopWakeTime();
    win::WaitForMessages(static_cast<int32_t>(wake - now) > 0 ? wake - now : 0);
    TakeWake(win::timeGetTime());
  }
}

uint32_t AppBase::ScheduleNextStep() {
  // The loop steps at most once a millisecond.
  uint32_t next = win::timeGetTime() + 1;
  // A draw attempt that can neither draw nor present is taken as made when it comes due, unless
  // the loop wakes before then; the step after it comes a millisecond later.
  if (NextStepDrawsNothing(next)) {
    idleDraw = IdleDrawAttempt{true, next, stepsSinceDraw, updatedSinceDraw, lastAttemptIdle, sleepCount};
    stepsSinceDraw = 0;
    updatedSinceDraw = false;
    lastAttemptIdle = true;
    ++next;
  }
  int32_t rest = 0;
  if (!NextStepOnlyRests(next, &rest)) return next;
  // What that step would do besides sleeping; the step after it comes a millisecond after its sleep.
  stepsSinceDraw = 0;
  if (rest > 0) ++sleepCount;
  return next + static_cast<uint32_t>(std::max(rest, 0)) + 1;
}

void AppBase::TakeWake(uint32_t now) {
  if (!idleDraw.pending) return;
  idleDraw.pending = false;
  if (static_cast<int32_t>(now - idleDraw.at) >= 0) return;
  // Woken before it (input may have changed what it would draw): the attempt is made at its time.
  stepsSinceDraw = idleDraw.stepsSinceDraw;
  updatedSinceDraw = idleDraw.updatedSinceDraw;
  lastAttemptIdle = idleDraw.lastAttemptIdle;
  sleepCount = idleDraw.sleepCount;
  nextStepTime = idleDraw.at;
}

bool AppBase::NextStepIsPlain() const {
  // Anything waiting to be read, shut down, deleted or played back makes the step more than its
  // decision on the accumulator.
  if (exitRequest || shutDown || demoPlayback || paused || speed <= 0 || VSyncLockActive()) return false;
  if (!messageQueue.empty() || !queuedDeletions.empty() || win::MessagesWaiting()) return false;
  return accumulatorClock != 0;
}

double AppBase::UpdateTimeWaitingAt(uint32_t at) const {
  return std::min(accumulator + (at - accumulatorClock), kMaxAccumulatedMs);
}

bool AppBase::NextStepDraws(uint32_t at) const {
  // The step's decision (RunSchedulerStep) on the accumulator as it will stand then.
  const bool forcedDraw =
      !DemoDrawsEachUpdate() && stepsSinceDraw + 1 >= static_cast<int>(std::ceil(speed * 10)) && loadingHandedOver;
  return forcedDraw || UpdateTimeWaitingAt(at) < updatePeriod / speed;
}

bool AppBase::NextStepOnlyRests(uint32_t at, int32_t* rest) const {
  if (!NextStepIsPlain() || !NextStepDraws(at)) return false;
  if (updatedSinceDraw && !DemoDrawsEachUpdate()) return false;
  // Its sleep is the rest of the period; while yielding to loading it sleeps no further, since it
  // did no work of its own.
  *rest = static_cast<int32_t>(updatePeriod / speed - UpdateTimeWaitingAt(at));
  return true;
}

bool AppBase::NextStepDrawsNothing(uint32_t at) const {
  // While yielding to loading even an idle attempt is followed by a sleep of its own.
  if (!NextStepIsPlain() || yieldToLoading || !NextStepDraws(at)) return false;
  if (!updatedSinceDraw || DemoDrawsEachUpdate()) return false;
  // DrawIfNeeded at `at`: it leaves before drawing (blanked), or draws nothing and presents nothing.
  if (displayRetrying || frameRateOverlay || at - lastBlankCheck > 1000) return false;
  if (screenBlanked) return true;
  if (widgetManager != nullptr && !widgetManager->NothingToDraw()) return false;
  if (display != nullptr && display->PictureLost()) return false;
  return at - lastPresentTime < 1000 && !forcePresent;
}

uint32_t AppBase::MainLoopWakeTime() const { return nextStepTime; }

bool AppBase::RunSchedulerStep(bool allowSleeping) {
  if (exitRequest) Shutdown();
  // Nothing updates or draws once the application has shut down.
  if (shutDown) return true;
  if (demoPlayback && RunFastDemoStep()) return true;
  // Locked to the vertical sync, one step is a frame of the display and the presents that wait for
  // the vertical blank pace the loop; the updates of a frame are fractions of the period.
  vsyncLockedStep = VSyncLockActive();
  const int32_t refresh = refreshRate > 0 ? refreshRate : 60;
  const double updateLength = vsyncLockedStep ? 1000.0 / refresh / speed : updatePeriod / speed;
  const double fractionStep = vsyncLockedStep ? 1000.0 / (static_cast<double>(updatePeriod) * refresh) : 1.0;

  if (!paused && speed > 0) {
    const uint32_t now = win::timeGetTime();
    uint32_t slept = 0;
    if (!vsyncLockedStep) AccumulateElapsedTime();

    ++stepsSinceDraw;
    const bool drawsEachUpdate = DemoDrawsEachUpdate();
    const bool forcedDraw =
        !drawsEachUpdate && stepsSinceDraw >= static_cast<int>(std::ceil(speed * 10)) && loadingHandedOver;
    const bool wantsUpdate =
        vsyncLockedStep ? !updatedSinceDraw || accumulator >= static_cast<int>(updateLength * 0.75)
                        : !forcedDraw && accumulator >= updateLength;
    if (wantsUpdate) {
      NoteVSyncCheckUpdate(now);
      bool updated = false;
      if (TryUpdate()) {
        updated = true;
        partialFraction += fractionStep - 1.0;
        DeleteQueuedWidgets();
        // A whole update is due once the fractions add up to one (give or take the rounding of
        // their sum, which would otherwise let 3 x 1/3 fall short).
        while (partialFraction >= 1.0 - 1e-9) {
          FeedDemoEvents();
          if (!TryUpdate()) break;
          DeleteQueuedWidgets();
          partialFraction -= 1.0;
        }
        UpdatePartial(static_cast<float>(fractionStep));
        DeleteQueuedWidgets();
      }
      accumulator -= updateLength;
      if (vsyncLockedStep) accumulator = std::max(accumulator - 0.2, 0.0);
      if (catchUpDiscard > 0) accumulator = 0;
      updatedSinceDraw = true;
      if (drawsEachUpdate) {
        updatedSinceDraw = false;
        if (updated) DrawIfNeeded();
      }
    } else {
      stepsSinceDraw = 0;
      if (updatedSinceDraw && !drawsEachUpdate) {
        DrawIfNeeded();
      } else {
        const int rest = static_cast<int>(updateLength - accumulator);
        if (rest > 0) {
          if (!allowSleeping) return false;
          ++sleepCount;
          win::Sleep(static_cast<uint32_t>(rest));
          slept = static_cast<uint32_t>(rest);
        }
      }
    }

    if (yieldToLoading) {
      int64_t d = 2 * (static_cast<int64_t>(win::timeGetTime() - now) - slept) - slept;
      d = std::min<int64_t>(d, 250);
      if (d >= 0) {
        if (!allowSleeping) return false;
        win::Sleep(static_cast<uint32_t>(d));
      }
    }
  }

  DeleteQueuedWidgets();
  return true;
}

void AppBase::AccumulateElapsedTime() {
  const uint32_t t = win::timeGetTime();
  if (accumulatorClock != 0) {
    const uint32_t d = t - accumulatorClock;
    accumulator = std::min(accumulator + d, kMaxAccumulatedMs);
    if (catchUpDiscard > 0) catchUpDiscard = std::max<int64_t>(int64_t{catchUpDiscard} - d, 0);
  }
  accumulatorClock = t;
}

void AppBase::ResetUpdateClock(bool discard) {
  accumulatorClock = win::timeGetTime();
  accumulator = 0;
  if (discard) catchUpDiscard = 1000;
}

bool AppBase::TryUpdate() {
  if (screenBlanked) return false;
  if (demoPlayback && DemoHoldsUpdate()) return false;
  // Playback hands over at the recorded update.
  if (!loadingHandedOver && (demoPlayback ? DemoHandOverDue() : loadingFinished.load())) {
    win::SetCurrentThreadPriority(win::THREAD_PRIORITY_NORMAL);
    loadingHandedOver = true;
    yieldToLoading = false;
    RecordDemoCommand(kDemoLoadingHandedOver);
    UpdateDesktopScreenSaver();
    OnLoadingFinished();
  }
  UpdateOnce();
  return true;
}

void AppBase::UpdateOnce() {
  ++updateCount;
  if (!minimized && widgetManager != nullptr && widgetManager->UpdateAll()) ++dirtyUpdateCount;
  if (musicInterface != nullptr) musicInterface->UpdateFades();
}

bool AppBase::UpdatePartial(float fraction) {
  if (widgetManager == nullptr || minimized) return false;
  return vsyncLockedStep && widgetManager->UpdateAllFraction(fraction);
}

bool AppBase::VSyncLockActive() const {
  if (!vsyncLocked || vsyncGivenUp || lastAttemptIdle) return false;
  return !windowedActual || (waitForVSync && !softVSync);
}

void AppBase::NoteVSyncCheckUpdate(uint32_t now) {
  // Updates that run much faster than real time mean the presents do not wait for the vertical
  // blank: three such runs of a second's worth of updates in a row give the locked mode up.
  if (speed != 1.0 || demoPlayback || vsyncGivenUp) return;
  if (vsyncCheckUpdates == 0) vsyncCheckStart = now;
  if (++vsyncCheckUpdates < (updatePeriod + 999) / updatePeriod) return;
  vsyncFastRuns = now - vsyncCheckStart <= 750 ? vsyncFastRuns + 1 : 0;
  if (vsyncFastRuns >= 3) vsyncGivenUp = true;
  vsyncCheckUpdates = 0;
}

bool AppBase::DrawIfNeeded() {
  ChangeNestingDepth(false);
  struct Leave {
    ~Leave() { ChangeNestingDepth(true); }
  } leave;
  updatedSinceDraw = false;

  if (displayRetrying) {
    PresentFrame(nullptr);
    lastAttemptIdle = true;
    return false;
  }
  DrawOverlays();

  const uint32_t now = win::timeGetTime();
  if (now - lastBlankCheck > 1000) {
    lastBlankCheck = now;
    RunIdleBlankingCheck(now);
  }
  if (screenBlanked) {
    lastAttemptIdle = true;
    return false;
  }

  // What the frame's recording cannot describe is drawn in full: a window that lost its picture,
  // the frame-rate overlay drawn over the frame after the widgets.
  if (widgetManager != nullptr && (frameRateOverlay || (display != nullptr && display->PictureLost()))) {
    widgetManager->ForceFullDraw();
  }
  drawing = true;
  const bool drew = widgetManager != nullptr && widgetManager->DrawDirty();
  drawing = false;

  if (!drew && now - lastPresentTime < 1000 && !forcePresent) {
    lastAttemptIdle = true;
    return false;
  }
  if (static_cast<int32_t>(now - nextPresentTime.load()) < 0) {
    lastAttemptIdle = true;
    return false;
  }

  lastAttemptIdle = false;
  ++drawCount;
  DrawOverlayImages();
  totalDrawTime += static_cast<int32_t>(win::timeGetTime() - now);

  if (waitForVSync && windowedActual && softVSync && display != nullptr) {
    const uint32_t sinceLast = win::timeGetTime() - lastPresentTime;
    const uint32_t period = static_cast<uint32_t>(display->FramePeriodMs());
    if (sinceLast < period) win::Sleep(period - sinceLast);
  }

  const uint32_t t0 = win::timeGetTime();
  lastPresentTime = t0;
  PresentFrame(nullptr);
  AccumulateElapsedTime();
  const uint32_t t1 = win::timeGetTime();
  lastPresentDuration = static_cast<int32_t>(t1 - t0);

  // While loading runs presents are spaced out, leaving the processor to the loading thread.
  if (loadingStarted && !loadingFinished) {
    const uint32_t work = t1 - now;
    uint32_t next = nextPresentTime.load() + std::max<uint32_t>(work, 15) + 35;
    if (static_cast<int32_t>(next - t1) <= 0) next = t1;
    nextPresentTime = next;
  } else {
    nextPresentTime = t1;
  }
  forcePresent = false;
  return true;
}

void AppBase::PresentFrame(const Rect* rect) {
  if (drawing || shutDown || screenBlanked || display == nullptr) return;
  if (display->Redraw(rect)) {
    displayRetrying = false;
    ++presentCount;
    return;
  }

  display->ClearRenderTargetFailed();
  displayRetrying = true;
  const uint32_t now = win::GetTickCount();
  const bool iconic = mainWindow != nullptr && win::IsIconic(mainWindow);
  if ((active || (now - lastRetryTime >= 1000 && windowedActual)) && !iconic) {
    lastRetryTime = now;
    if (widgetManager != nullptr) widgetManager->SetScreenImage(nullptr);
    OnBeforeDisplayInit();
    const int32_t result = display->Init(mainWindow, windowedActual);
    NoteRefreshRate();
    if (windowedRequested && result == kDisplayInvalidColorDepth) {
      if (active) {
        SetWindowedMode(false);
        windowedImpossible = true;
      }
      return;
    }
    if (result == kDisplayD3DFailed) {
      SetHardwareAcceleration(false, true);
      return;
    }
    if (result != kDisplayOk) return;
    DropImageDisplayCaches();
    HandScreenImageToWidgets();
    lastDisplayChangeTime = now;
  }
  ++presentCount;
}

void AppBase::RunIdleBlankingCheck(uint32_t now) {
  if (screenSaverMode || !windowedActual) return;
  if (!screenSaverQueried || now - lastScreenSaverQuery >= 10000) {
    screenSaverQueried = true;
    lastScreenSaverQuery = now;
    int seconds = 0;
    win::BOOL activeSaver = 0;
    win::SystemParametersInfo(win::SPI_GETSCREENSAVETIMEOUT, 0, &seconds, 0);
    win::SystemParametersInfo(win::SPI_GETSCREENSAVEACTIVE, 0, &activeSaver, 0);
    blankTimeoutMs = seconds >= 3 ? static_cast<uint32_t>(seconds - 2) * 1000 : 1000;
    systemScreenSaverActive = activeSaver != 0;
    if (!systemScreenSaverActive) screenBlanked = false;
  }
  if (lastInputInfoAvailable) {
    win::LASTINPUTINFO info{sizeof(win::LASTINPUTINFO), 0};
    if (win::GetLastInputInfo(&info)) {
      lastInputTick = static_cast<int32_t>(info.dwTime - now) < 0 ? info.dwTime : now;
    }
  }
  if (!systemScreenSaverActive) return;
  if (screenBlanked) {
    win::BOOL running = 0;
    win::SystemParametersInfo(win::SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    if (!(running != 0 || now - lastInputTick >= blankTimeoutMs)) {
      screenBlanked = false;
      if (widgetManager != nullptr) widgetManager->InvalidateAll();
    }
  } else if (now - lastInputTick > blankTimeoutMs) {
    screenBlanked = true;
  }
}

void AppBase::LaunchLoadingThread() {
  if (loadingStarted) return;
  yieldToLoading = true;
  win::SetCurrentThreadPriority(win::THREAD_PRIORITY_ABOVE_NORMAL);
  loadingStarted = true;
  const bool started = win::StartThread([this] {
    LoadResources();
    win::OutputDebugString(
        FormatString("Resource Loading Time: %d\r\n", static_cast<int>((win::GetTickCount() - timeLoaded) / 1000))
            .c_str());
    // The last access of the thread to the application: the destructor may run from here on.
    loadingFinished = true;
  });
  if (!started) loadingFinished = true;
}

void AppBase::WaitUntilLoadingDone() {
  while (loadingStarted && !loadingFinished) win::Sleep(20);
}

double AppBase::GetLoadingProgress() {
  if (loadingHandedOver) return 1.0;
  const int32_t total = loadingTotal;
  if (!loadingStarted || total == 0) return 0.0;
  return std::min(1.0, static_cast<double>(loadingDone) / total);
}

void AppBase::LaunchCursorThread() {
  if (cursorThreadRunning) return;
  cursorThreadRunning = true;
  win::SetCurrentThreadPriority(win::THREAD_PRIORITY_ABOVE_NORMAL);
  const bool started = win::StartThread([this] {
    win::CoInitialize(nullptr);
    win::SetCurrentThreadPriority(win::THREAD_PRIORITY_ABOVE_NORMAL);
    for (;;) {
      // The wake count is read before the shutdown flag: Shutdown raises the flag, then wakes, so a
      // wake that comes after the count was read ends the wait, and one before it comes with the
      // flag already up.
      const uint32_t seen = cursorWake.Count();
      if (shutDown) break;
      // While nothing moves the thread sleeps until the pointer does (or shutdown).
      if (CursorThreadStep()) {
        cursorWake.WaitForChange(seen);
      } else {
        win::Sleep(10);
      }
    }
    cursorThreadRunning = false;
  });
  if (!started) cursorThreadRunning = false;
}

void AppBase::CursorTarget(int32_t* x, int32_t* y) const {
  // The position comes from the last mouse event; the main thread publishes the client origin.
  win::POINT point{0, 0};
  win::GetCursorPos(&point);
  // During playback the cursor is drawn where the recording has it.
  const bool recorded = demo.cursorFromDemo;
  *x = recorded ? demo.mouseX.load() : point.x - clientOriginX;
  *y = recorded ? demo.mouseY.load() : point.y - clientOriginY;
}

void AppBase::PublishCursorTarget() {
  int32_t x = 0;
  int32_t y = 0;
  CursorTarget(&x, &y);
  if (x == publishedCursorX && y == publishedCursorY) return;
  publishedCursorX = x;
  publishedCursorY = y;
  cursorWake.Notify();
}

bool AppBase::CursorThreadStep() {
  AppDisplay* device = display;
  if (device == nullptr) return false;
  int32_t x = 0;
  int32_t y = 0;
  CursorTarget(&x, &y);
  int32_t drawnX = 0;
  int32_t drawnY = 0;
  device->DrawnCursorPos(&drawnX, &drawnY);
  if (x == drawnX && y == drawnY) return true;
  const uint32_t sincePresent = win::timeGetTime() - nextPresentTime.load();
  if (sincePresent > static_cast<uint32_t>(device->FramePeriodMs()) + 5) {
    device->MoveCursorNow(x, y);
    device->DrawnCursorPos(&drawnX, &drawnY);
    return x == drawnX && y == drawnY;
  }
  // The coming present draws it there; looked at again a period later.
  device->RecordCursorPos(x, y);
  return false;
}

void AppBase::QueueWidgetDeletion(Widget* widget) {
  if (widget != nullptr) queuedDeletions.push_back(widget);
}

void AppBase::DeleteQueuedWidgets() {
  ChangeNestingDepth(false);
  while (!queuedDeletions.empty()) {
    Widget* widget = queuedDeletions.front();
    queuedDeletions.pop_front();
    delete widget;
  }
  ChangeNestingDepth(true);
}

}  // namespace Frost
