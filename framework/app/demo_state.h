// What the application keeps while it records its input or plays a recording back: the event
// stream, the named positions, the recorded mouse position, the playback controls (speed keys,
// jumps, fast-forward, single steps, the sound switch, the open playback dialog) and how playback
// ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/demo_file.h"
#include "framework/util/buffer.h"

namespace Frost {

class PlaybackDialog;

struct DemoState {
  enum class Playback { kOff, kPlaying, kFinished, kFailed };

  DemoState();
  ~DemoState();
  DemoState(const DemoState&) = delete;
  DemoState& operator=(const DemoState&) = delete;

  Buffer stream;  // the event bit stream
  DemoEventWriter writer;
  DemoEventReader reader;
  // The event read ahead during playback, not yet fed or taken by a service.
  bool havePending = false;
  DemoEvent pending;
  bool streamEnded = false;
  // Feeds in a row that found the recording's end reached with an event nothing takes.
  int32_t stalledFeeds = 0;

  // Recording stops taking events once shutdown begins (what follows is not replayed).
  bool recordingClosed = false;

  DemoHeader header;  // seed, version text, named positions and final update count
  // The recorded mouse position (the cursor thread reads it during playback).
  std::atomic<int32_t> mouseX{0};
  std::atomic<int32_t> mouseY{0};
  // The recorded hand-over has been reached; the application hands over at the next update.
  bool handOverDue = false;
  // The cursor thread draws the recorded position.
  std::atomic<bool> cursorFromDemo{false};

  // Volumes at playback start, put back at shutdown; the S key's saved volumes while it has
  // switched the sound off.
  bool volumesSaved = false;
  double startMusicVolume = 0.0;
  double startSfxVolume = 0.0;
  bool soundSwitchedOff = false;
  double switchedMusicVolume = 0.0;
  double switchedSfxVolume = 0.0;

  // Fast playback: run as fast as possible up to this update count (-1: none), or to the end.
  int32_t jumpTarget = -1;
  bool fastForward = false;
  bool fastMuted = false;
  uint32_t lastFastDraw = 0;
  // N: one update and a draw while paused.
  bool singleStep = false;
  // The "Jump To Time" or "Marker List" dialog while open; playback waits for it.
  std::unique_ptr<PlaybackDialog> dialog;
  // A dialog has closed and what it covered is not drawn again yet.
  bool redrawAfterDialog = false;

  Playback playback = Playback::kOff;
  // Why playback ended when it failed.
  std::string endMessage;
};

}  // namespace Frost
