// The tutorial's plane and script, and the script's step: pointer glide, scripted clicks and the
// blinking help lines.
#include "game/logic/tutorial_script.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/dialogs.h"
#include "game/logic/help_screen.h"
#include "game/logic/movement.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"

namespace {

// Plays a looping demonstration on the help screen from a script built at compile time.
// StepTutorialScript counts the current step's timer down each frame, moves the pointer during a
// glide and clicks the cell at its end, then BeginStep enters the next step. Clicks act on
// Game.Planes[0], so that plane must hold the tutorial pieces for the scripted cells to fit. The
// shared Tutorial state carries position, timer and pointer between frames, and the end step
// restarts everything.
constexpr int kHelpLines = 7;
constexpr float kMoveSeconds = 1.0f;

// Shape, colour, column and row of each piece, in the order they are placed.
struct TutorialPiece {
  int shape, colour, column, row;
};
constexpr TutorialPiece kTutorialPieces[] = {
    {88, 3, 1, 1},  {40, 1, 5, 1}, {47, 2, 3, 0}, {44, 3, 4, 2}, {40, 2, 0, 10}, {8, 3, 0, 3},
    {8, 2, 1, 6},   {12, 3, 5, 5}, {12, 1, 2, 8}, {64, 3, 0, 6}, {64, 1, 4, 8},  {68, 3, 3, 8},
    {70, 2, 3, 11}, {66, 3, 3, 4}, {54, 3, 6, 3}, {55, 1, 6, 8},
};
constexpr TutorialPiece kTutorialBonusPiece = {144, 3, 5, 11};

// Writes the script: each helper appends its steps at `n`.
struct ScriptWriter {
  // Value-initialised steps have type 0, which is kTutorialEnd, so the unused tail from step 76 on
  // would also restart the script.
  std::array<TutorialStep, kTutorialSteps> steps{};
  int n = 0;

  constexpr void Add(int32_t type, float duration, int32_t column = 0, int32_t row = 0) {
    steps[n++] = TutorialStep{type, duration, column, row};
  }
  constexpr void Wait(float seconds) { Add(kTutorialWait, seconds); }
  constexpr void Move(int column, int row) { Add(kTutorialMove, kMoveSeconds, column, row); }
  // Thirteen steps: yellow and light red in turn, ending on yellow.
  constexpr void Blink(int line) {
    for (int i = 0; i < 3; ++i) {
      Add(kTutorialYellowLine, 0.0f, line);
      Wait(0.25f);
      Add(kTutorialRedLine, 0.0f, line);
      Wait(0.2f);
    }
    // Ending on yellow leaves the line lit while the pointer acts, until the next highlight step
    // replaces it.
    Add(kTutorialYellowLine, 0.0f, line);
  }
  // One lesson: its help line blinks, then the pointer makes a move of two clicks, and the script
  // waits `pauseAfter` seconds.
  constexpr void Lesson(int line, int column1, int row1, int column2, int row2, float pauseAfter) {
    // A lesson takes 18 steps: 13 for the blinking and 5 for the waits and moves.
    Blink(line);
    Wait(2.0f);
    Move(column1, row1);
    Wait(1.0f);
    Move(column2, row2);
    Wait(pauseAfter);
  }
};

constexpr std::array<TutorialStep, kTutorialSteps> BuildScript() {
  ScriptWriter w;
  w.Wait(0.001f);
  w.Add(kTutorialYellowLine, 0.0f, -1);
  w.Wait(2.0f);
  w.Lesson(2, 4, 8, 3, 11, 1.0f);
  w.Lesson(3, 0, 6, 3, 8, 1.0f);
  w.Lesson(4, 2, 8, 5, 5, 1.0f);
  w.Lesson(5, 6, 3, 6, 8, 5.0f);
  w.Add(kTutorialEnd, 0.0f);
  // The script is a constant expression, so reaching this throw stops the build. The count is 3
  // opening steps, 4 lessons of 18 and the end step: 3 + 72 + 1 = 76. Adding a step means changing
  // kTutorialStepsUsed.
  if (w.n != kTutorialStepsUsed) throw "the tutorial script has 76 steps";
  return w.steps;
}

void HighlightHelpLine(int line, uint32_t colour) {
  // All seven lines are made plain first, so at most one stays coloured; a line of -1 just clears
  // them.
  for (int n = 1; n <= kHelpLines; ++n) DialogSetTextColor(&HelpDialog, kHelpLineFirst + n, 0, 0xFFFFFFFFu);
  if (line >= 1 && line <= kHelpLines) DialogSetTextColor(&HelpDialog, kHelpLineFirst + line, 1, colour);
}

void SetTargetPosition() {
  const Plane& plane = Game.Planes[0];
  Tutorial.targetX = PlaneCellX(plane, Tutorial.targetColumn);
  Tutorial.targetY = PlaneCellY(plane, Tutorial.targetColumn, Tutorial.targetRow);
}

// Enters the step at the current position.
void BeginStep() {
  const TutorialStep& step = TutorialScript[Tutorial.position];
  // The timer starts afresh and time overrun in the last step is not carried over. A highlight of
  // 0 s therefore lasts until the next frame's step, and at most one step ends per frame.
  Tutorial.timer = Tutorial.duration = step.duration;
  switch (step.type) {
    case kTutorialWait:
    case kTutorialWaitToo:
      break;
    case kTutorialMove:
      Tutorial.targetColumn = step.column;
      Tutorial.targetRow = step.row;
      // The glide starts wherever the pointer is now, so consecutive moves join up without a jump.
      Tutorial.startX = Tutorial.pointerX;
      Tutorial.startY = Tutorial.pointerY;
      SetTargetPosition();
      break;
    case kTutorialYellowLine:
      HighlightHelpLine(step.column, kHelpYellow);
      break;
    case kTutorialRedLine:
      HighlightHelpLine(step.column, kHelpLightRed);
      break;
    default:
      // The end step is never waited on: entering it sets the position back to 0 at once.
      RestartTutorialScript();
      break;
  }
}

}  // namespace

constexpr std::array<TutorialStep, kTutorialSteps> TutorialScript = BuildScript();
TutorialState Tutorial;

void InitTutorialPlane(Plane* plane) {
  plane->active = 1;
  plane->width = kTutorialColumns;
  plane->height = plane->startHeight = kTutorialRows;
  plane->scrollDelay = 0.0f;
  plane->scroll = plane->startScroll = 5.5f;
  plane->baseSpeed = 0.1f;
  plane->speed = plane->minSpeed = plane->maxSpeed = 0.0f;
  UpdatePlaneSpeedGrowth(*plane);
  // A standing avalanche.
  plane->scrollDelay = plane->scrollDelayDeath = plane->scrollFactor = 0.0f;
}

void BuildTutorialPlane(Plane* plane) {
  // Old cells are cleared before placing, so a restart does not mix new pieces with the remains of
  // the last run.
  std::memset(plane->cells, 0, sizeof(plane->cells));
  plane->width = kTutorialColumns;
  plane->height = kTutorialRows;
  for (const TutorialPiece& p : kTutorialPieces) {
    PlacePiece(*plane, kCellIce, p.shape, p.colour, p.column, p.row, false, 0, -1);
  }
  const TutorialPiece& b = kTutorialBonusPiece;
  // Unlike the ordinary pieces, which pass 0 and -1 here, this one carries a bonus.
  PlacePiece(*plane, kCellIce, b.shape, b.colour, b.column, b.row, false, 1, RandomInt(2) + 1);
  std::memset(plane->rows, 0, sizeof(plane->rows));
  plane->scrollDelay = 0.0f;
}

void StepTutorialScript() {
  // Guards the table lookup below against a position outside 0..127.
  if (Tutorial.position < 0 || Tutorial.position >= kTutorialSteps) Tutorial.position = 0;
  const TutorialStep& step = TutorialScript[Tutorial.position];
  Tutorial.timer -= Game.FrameSeconds;
  if (Tutorial.timer > 0.0f) {
    if (step.type == kTutorialMove) {
      // The plane may move under the pointer: the target follows its cell.
      SetTargetPosition();
      // f is the share of the glide still to go. With 0.25 s left of 1 s, a start of 100 and a
      // target of 200, the pointer is at 200 + (100 - 200) * 0.25 = 175.
      const float f = Tutorial.duration <= 0.001f ? 0.0f : std::clamp(Tutorial.timer / Tutorial.duration, 0.0f, 1.0f);
      Tutorial.pointerX = Tutorial.targetX + (Tutorial.startX - Tutorial.targetX) * f;
      Tutorial.pointerY = Tutorial.targetY + (Tutorial.startY - Tutorial.targetY) * f;
    }
    return;
  }
  if (step.type == kTutorialMove) {
    Plane& plane = Game.Planes[0];
    Tutorial.startX = PlaneCellX(plane, Tutorial.targetColumn);
    Tutorial.startY = PlaneCellY(plane, Tutorial.targetColumn, Tutorial.targetRow);
    // The click uses the scripted cell, not the pointer's pixels, and happens once because the
    // position advances in this same call.
    ClickPlaneCell(plane, 0, Tutorial.targetColumn, Tutorial.targetRow);
    Tutorial.previousColumn = Tutorial.targetColumn;
    Tutorial.previousRow = Tutorial.targetRow;
  }
  Tutorial.position += 1;
  if (Tutorial.position >= kTutorialSteps) {
    RestartTutorialScript();
    return;
  }
  BeginStep();
}

// Setting the timer is enough to enter step 0 without BeginStep, because that step is a plain
// wait.
void RestartTutorialScript() {
  Tutorial.position = 0;
  Tutorial.timer = Tutorial.duration = TutorialScript[0].duration;
  StartTutorial();
}

// Leaves the plane alone. With the timer at 0, the next frame's step goes straight on to step 1.
void ResetTutorialState() { Tutorial = TutorialState{}; }
