// Playback of an input recording: loading the file, feeding its events to the main loop when the
// update count reaches them, holding updates and the loading hand-over for them, the playback
// keys (speed, pause, single step, fast-forward and jumps, the dialogs, the sound switch) and the
// end of playback, finished or stopped at damage.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/app/app_base.h"
#include "framework/app/demo_dialogs.h"
#include "framework/audio/sound_manager.h"
#include "framework/util/twister_generator.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"
#include "platform/win/module.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

// Replays recorded input into the main loop as window messages, matched to updateCount so that
// events land on the update they were recorded at. LoadDemoFile has to succeed first, because the
// other steps act only in the kPlaying state. Events pass one at a time through demo.pending:
// FeedDemoEvents applies the input events, while service results stay there until
// TakeDemoServiceEvent claims them. DemoHoldsUpdate keeps an update back while input for it is
// still waiting. A mismatch, damage or the recorded end leads to EndDemoPlayback, which returns
// the program to live input.
constexpr const char* kOutOfStep = "The demo file does not match this run of the program.";

// Codes 2 and -2 are double clicks and ignore down; a code not listed here becomes a middle button
// message.
win::UINT ButtonMessage(bool down, int32_t code) {
  switch (code) {
    case 1: return down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
    case 2: return win::WM_LBUTTONDBLCLK;
    case -1: return down ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
    case -2: return win::WM_RBUTTONDBLCLK;
    default: return down ? win::WM_MBUTTONDOWN : win::WM_MBUTTONUP;
  }
}

}  // namespace

// Only chooses the mode and the path. Playback stays off until LoadDemoFile sets kPlaying, so
// until then nothing is fed and service requests take no events.
void AppBase::StartDemoPlayback(const std::string& path) {
  demoFileName = path;
  demoPlayback = true;
  demoRecording = false;
}

bool AppBase::DemoPlaybackEnded() const {
  return demo.playback == DemoState::Playback::kFinished || demo.playback == DemoState::Playback::kFailed;
}

bool AppBase::LoadDemoFile(std::string* error) {
  std::ifstream file(demoFileName, std::ios::binary);
  if (!file) {
    *error = "Demo file not found: " + demoFileName;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that cannot be read returns here with the playback state untouched, so no event is ever
  // fed from it.
  if (!ReadDemoFile(bytes.data(), bytes.size(), version, &demo.header, &demo.stream, error)) return false;
  // The start tick and the generator take the recorded seed, since the events fit only a run that
  // draws the same random numbers.
  startTick = demo.header.seed;
  SeedFrameworkGenerator(demo.header.seed);
  demo.reader.Reset();
  demo.havePending = false;
  demo.streamEnded = false;
  demo.mouseX = 0;
  demo.mouseY = 0;
  demo.playback = DemoState::Playback::kPlaying;
  demo.cursorFromDemo = true;
  return true;
}

// Reads the next event into the pending slot; false when there is none (the stream ended, or it
// is damaged and playback has stopped).
static bool LoadPending(AppBase& app) {
  DemoState& demo = app.demo;
  // A filled slot is kept as it is, so the feeder, the update hold and the services can each call
  // this without skipping an event.
  if (demo.havePending) return true;
  if (demo.streamEnded || demo.playback != DemoState::Playback::kPlaying) return false;
  std::string error;
  switch (demo.reader.Next(&demo.stream, &demo.pending, &error)) {
    case DemoEventReader::kEvent:
      demo.havePending = true;
      return true;
    case DemoEventReader::kEnd:
      demo.streamEnded = true;
      return false;
    case DemoEventReader::kDamaged:
      break;
  }
  // Damage is only noted here. The next feed or service request finds the message and ends
  // playback with it.
  demo.streamEnded = true;
  demo.endMessage = error;
  return false;
}

void AppBase::FeedDemoEvents() {
  // An open playback dialog holds the played run where it is.
  if (!demoPlayback || demo.playback != DemoState::Playback::kPlaying || demo.dialog != nullptr) return;
  if (!demo.volumesSaved) {
    demo.volumesSaved = true;
    demo.startMusicVolume = musicVolume;
    demo.startSfxVolume = sfxVolume;
  }
  // A move goes out as a move message unless a button event follows it: the button's message
  // carries the position, as the recorded one did.
  bool moveDue = false;
  // Clears the flag before the message is applied, so one recorded move gives one message. The
  // message is marked as coming from the demo.
  auto sendMove = [&] {
    if (!moveDue) return;
    moveDue = false;
    messageQueue.push_back(QueuedMessage{mainWindow, win::WM_MOUSEMOVE, 0,
                                         win::MAKELPARAM(demo.mouseX.load(), demo.mouseY.load()), true});
    ApplyQueuedMessages();
  };
  while (LoadPending(*this) && demo.pending.updateCount <= updateCount) {
    // A service's result waits for the service to ask for it.
    if (demo.pending.IsService()) break;
    // The slot is emptied before the event is applied: a handler that asks for a service during
    // ApplyQueuedMessages must find the following event there, not this one.
    const DemoEvent event = std::move(demo.pending);
    demo.havePending = false;
    demo.stalledFeeds = 0;
    // Two moves in a row give two move messages, the first sent before the second changes the
    // position. A move followed by a button gives only the button message.
    if (event.command != kDemoButton) sendMove();
    // Applying a message can shut the program down or end playback, so both are checked again
    // after each one.
    if (shutDown || demo.playback != DemoState::Playback::kPlaying) return;
    moveDue = false;
    QueuedMessage message{mainWindow, 0, 0, 0, true};
    switch (event.command) {
      case kDemoRelativeMove:
      case kDemoAbsoluteMove:
        // Relative moves add to the last position: from 100, an x of -5 gives 95. Absolute moves
        // replace it.
        demo.mouseX = event.command == kDemoAbsoluteMove ? event.x : demo.mouseX + event.x;
        demo.mouseY = event.command == kDemoAbsoluteMove ? event.y : demo.mouseY + event.y;
        moveDue = true;
        break;
      case kDemoButton:
        message.message = ButtonMessage(event.flag, event.value);
        break;
      case kDemoActivation:
        active = event.flag;
        // The hook runs only when the state differs from the one it was last told, so a repeated
        // activation event does not call it twice.
        if (AppActivationHook != nullptr && event.flag != activationHookState) {
          activationHookState = event.flag;
          AppActivationHook(event.flag ? 1 : 0);
        }
        message.message = win::WM_ACTIVATEAPP;
        message.wParam = event.flag ? 1 : 0;
        break;
      case kDemoMinimized:
        message.message = win::WM_SIZE;
        message.wParam = event.flag ? win::SIZE_MINIMIZED : win::SIZE_RESTORED;
        break;
      case kDemoKeyDown:
      case kDemoKeyUp:
      case kDemoChar:
        message.message = event.command == kDemoKeyDown ? win::WM_KEYDOWN
                          : event.command == kDemoKeyUp ? win::WM_KEYUP
                                                        : win::WM_CHAR;
        message.wParam = static_cast<win::WPARAM>(event.value);
        break;
      case kDemoClose:
        message.message = win::WM_CLOSE;
        break;
      case kDemoWheel:
        message.message = win::WM_MOUSEWHEEL;
        // The event counts wheel notches and the message wants them in its high word times
        // WHEEL_DELTA, so -2 notches go out as -240.
        message.wParam = win::MAKEWPARAM(0, event.value * win::WHEEL_DELTA);
        break;
      case kDemoMouseEntered:
      case kDemoMouseLeft:
        if (event.command == kDemoMouseLeft && widgetManager != nullptr) {
          widgetManager->HandleMouseExit(demo.mouseX, demo.mouseY);
        }
        mouseInside = event.command == kDemoMouseEntered;
        ApplyCursor();
        break;
      case kDemoLoadingHandedOver:
        // Only noted here; DemoHandOverDue carries it out when the application asks.
        demo.handOverDue = true;
        break;
      default:
        break;
    }
    // Zero means the event has no message of its own: moves go out through sendMove, and entering,
    // leaving and the hand-over are done by now.
    if (message.message != 0) {
      message.lParam = win::MAKELPARAM(demo.mouseX, demo.mouseY);
      messageQueue.push_back(message);
      ApplyQueuedMessages();
    }
    if (shutDown || demo.playback != DemoState::Playback::kPlaying) return;
  }
  sendMove();
  if (shutDown || demo.playback != DemoState::Playback::kPlaying) return;
  // What is left in the slot is either a later event or a service result. A service result from an
  // earlier update can no longer be claimed, as TakeDemoServiceEvent wants the exact count, so
  // that run is out of step.
  if (!demo.endMessage.empty()) {
    EndDemoPlayback(true, demo.endMessage);
  } else if (demo.havePending && demo.pending.updateCount > static_cast<int32_t>(demo.header.finalUpdateCount)) {
    EndDemoPlayback(true, "The demo file holds events past its end.");
  } else if (demo.havePending && demo.pending.IsService() && demo.pending.updateCount < updateCount) {
    EndDemoPlayback(true, kOutOfStep);
  } else if (updateCount >= static_cast<int32_t>(demo.header.finalUpdateCount)) {
    if (demo.streamEnded && !demo.havePending) {
      EndDemoPlayback(false, std::string());
    } else if (++demo.stalledFeeds > 1000) {
      // Updates are held at the end, and the service the event waits for is never asked.
      EndDemoPlayback(true, kOutOfStep);
    }
  }
}

// With updateCount at 40, an input event for 40 holds the update until the feeder has applied it.
// A service event for 40 does not, because the update itself may be what asks for it.
bool AppBase::DemoHoldsUpdate() {
  if (demo.playback != DemoState::Playback::kPlaying) return false;
  // The recording ends here: the feeder ends playback before anything runs on.
  if (updateCount >= static_cast<int32_t>(demo.header.finalUpdateCount)) return true;
  return LoadPending(*this) && demo.pending.updateCount <= updateCount && !demo.pending.IsService();
}

bool AppBase::DemoHandOverDue() {
  if (!demo.handOverDue) return false;
  // Loading may be slower in this run than in the recorded one, so the hand-over waits for it and
  // still happens at the recorded point.
  WaitUntilLoadingDone();
  demo.handOverDue = false;
  return true;
}

bool AppBase::PeekDemoEvent() { return demo.playback == DemoState::Playback::kPlaying && LoadPending(*this); }

bool AppBase::TakeDemoServiceEvent(int command, DemoEvent* event) {
  if (demo.playback != DemoState::Playback::kPlaying) return false;
  // Both the kind and the count must match: a file read recorded at 41 but requested at 40 ends
  // playback. On false the caller's event is left unchanged.
  if (!LoadPending(*this) || demo.pending.command != command || demo.pending.updateCount != updateCount) {
    EndDemoPlayback(true, demo.endMessage.empty() ? kOutOfStep : demo.endMessage);
    return false;
  }
  *event = std::move(demo.pending);
  demo.havePending = false;
  demo.stalledFeeds = 0;
  return true;
}

void AppBase::EndDemoPlayback(bool failed, const std::string& message) {
  if (demo.playback != DemoState::Playback::kPlaying) return;
  // The state changes before the rest, so a nested call returns at the check above and
  // CloseDemoDialog does not give the cursor back to the recording.
  demo.playback = failed ? DemoState::Playback::kFailed : DemoState::Playback::kFinished;
  CloseDemoDialog();
  demo.endMessage = message;
  demo.cursorFromDemo = false;
  demoPlayback = false;
  demo.jumpTarget = -1;
  demo.fastForward = false;
  if (demo.fastMuted) {
    demo.fastMuted = false;
    Unmute(true);
  }
  paused = false;
  speed = 1.0;
  ResetUpdateClock(false);
  ApplyCursor();
  if (failed) {
    win::OutputDebugString(("Demo playback stopped: " + message + "\r\n").c_str());
    ShowMessageBox(message, "Demo Playback", win::MB_OK | win::MB_ICONERROR);
  }
  OnDemoPlaybackEnded();
}

void AppBase::EndDemoAtShutdown() {
  demo.recordingClosed = true;
  CloseDemoDialog();
  if (demo.playback == DemoState::Playback::kPlaying) {
    // A close fed from the recording ends it where the recording ended.
    const bool atEnd = updateCount >= static_cast<int32_t>(demo.header.finalUpdateCount) &&
                       !(LoadPending(*this) && !demo.pending.IsService());
    EndDemoPlayback(!atEnd, atEnd ? std::string() : "The program closed before the end of the demo file.");
  }
  RestoreDemoVolumes();
}

void AppBase::RestoreDemoVolumes() {
  // Volumes are saved at the first feed, so a run that never got that far keeps its own. Clearing
  // the flag makes a second call do nothing.
  if (!demo.volumesSaved) return;
  demo.volumesSaved = false;
  SetMusicVolume(demo.startMusicVolume);
  SetSfxVolume(demo.startSfxVolume);
}

// Returns true when this call did the work itself, through a dialog, a single step or a fast
// batch, and false when normal playback should go on.
bool AppBase::RunFastDemoStep() {
  if (RunDemoDialogStep()) return true;
  auto fast = [this] {
    return demo.playback == DemoState::Playback::kPlaying &&
           (demo.fastForward || (demo.jumpTarget >= 0 && updateCount < demo.jumpTarget));
  };
  if (demo.singleStep) {
    demo.singleStep = false;
    FeedDemoEvents();
    ResetUpdateClock(false);
    const bool drawsEachUpdate = DemoDrawsEachUpdate();
    const bool updated = TryUpdate();
    if (updated) DeleteQueuedWidgets();
    updatedSinceDraw = true;
    // Where drawing itself steps the application, a draw without an update would move it on, so it
    // is skipped.
    if (updated || !drawsEachUpdate) DrawIfNeeded();
    return true;
  }
  if (!fast()) {
    if (demo.fastMuted) {
      // The target is reached: the sound comes back without what was started on the way.
      demo.fastMuted = false;
      Unmute(true);
      if (soundManager != nullptr) soundManager->StopAllInstances();
    }
    // A target at or behind the current count is dropped here, so playback cannot jump backwards:
    // a target of 500 at count 800 does nothing.
    demo.jumpTarget = -1;
    return false;
  }
  if (!demo.fastMuted) {
    demo.fastMuted = true;
    Mute(true);
  }
  const bool drawsEachUpdate = DemoDrawsEachUpdate();
  const uint32_t start = win::timeGetTime();
  // One batch ends after 1000 updates, about 50 ms, or on reaching the target, so that control
  // returns to the caller regularly. From 250 to a target of 300 it runs at most 50 updates.
  for (int i = 0; i < 1000 && fast() && !shutDown; ++i) {
    FeedDemoEvents();
    // The events may have ended playback (or the run): nothing is updated past the recording.
    if (!fast() || shutDown) break;
    ResetUpdateClock(false);
    if (!TryUpdate()) break;
    DeleteQueuedWidgets();
    updatedSinceDraw = true;
    // An application that steps in its draw is drawn after every update here too.
    if (drawsEachUpdate) DrawIfNeeded();
    if (win::timeGetTime() - start >= 50) break;
  }
  const uint32_t now = win::timeGetTime();
  // Drawing about once a second shows progress without slowing the run much. The unsigned
  // difference stays right when the timer wraps.
  if (!drawsEachUpdate && now - demo.lastFastDraw >= 1000) {
    demo.lastFastDraw = now;
    DrawIfNeeded();
  }
  return true;
}

bool AppBase::HandleDemoKey(int character) {
  if (!demoPlayback || demo.dialog != nullptr) return false;
  const int32_t final = static_cast<int32_t>(demo.header.finalUpdateCount);
  // A period of 10 ms gives 100 updates per second; the lower bound of 1 prevents a division by
  // zero.
  const int32_t perSecond = 1000 / std::max(updatePeriod, 1);
  switch (character) {
    case '+': speed *= 1.5; return true;
    case '-': speed *= 2.0 / 3.0; return true;
    case '=': speed = 1.0; return true;
    case 'p':
    case 'P':
      paused = !paused;
      ResetUpdateClock(false);
      return true;
    case 'n':
    case 'N': demo.singleStep = true; return true;
    case 'm':
    // Has no target, so it runs until EndDemoPlayback clears it.
    case 'M': demo.fastForward = true; return true;
    case 'j':
    case 'J': OpenDemoDialog(PlaybackDialog::kJumpToTimeId); return true;
    case 'l':
    case 'L': OpenDemoDialog(PlaybackDialog::kMarkerListId); return true;
    case 's':
    case 'S':
      if (!demo.soundSwitchedOff) {
        demo.switchedMusicVolume = musicVolume;
        demo.switchedSfxVolume = sfxVolume;
        SetMusicVolume(0.0);
        SetSfxVolume(0.0);
      } else {
        SetMusicVolume(demo.switchedMusicVolume);
        SetSfxVolume(demo.switchedSfxVolume);
      }
      demo.soundSwitchedOff = !demo.soundSwitchedOff;
      return true;
    default: break;
  }
  // 0 jumps to the end, 4 to 9 to 120, 90, 60, 30, 10 and 5 seconds before it.
  static constexpr int32_t kSecondsBeforeEnd[] = {120, 90, 60, 30, 10, 5};
  if (character == '0' || (character >= '4' && character <= '9')) {
    const int32_t seconds = character == '0' ? 0 : kSecondsBeforeEnd[character - '4'];
    // Key 7 picks 30 seconds: at 100 updates per second and a final count of 10000 the target is
    // 7000. A recording shorter than that gives 0.
    demo.jumpTarget = std::max(final - seconds * perSecond, 0);
    return true;
  }
  return false;
}

void AppBase::NoteRefreshRate() {
  if (display == nullptr) return;
  refreshRate = display->RefreshRate();
  if (demoPlayback) {
    DemoEvent event;
    // The recorded rate replaces the live one, so code that depends on it sees the recorded value.
    // If no matching event is due, the live rate stays.
    if (TakeDemoServiceEvent(kDemoDisplayInit, &event)) refreshRate = event.value;
  } else {
    RecordDemoCommand(kDemoDisplayInit, windowedActual, std::clamp(refreshRate, 0, 255));
  }
}

}  // namespace Frost
