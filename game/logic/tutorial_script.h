// The tutorial of the help screen: its plane of 17 pieces and the script of 128 steps that glides a
// pointer to ice blocks, clicks them through the real matching rules and blinks the help lines.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/plane.h"

enum TutorialStepType : int32_t {
  kTutorialEnd = 0,        // the script starts again
  kTutorialWait = 1,
  kTutorialMove = 2,       // glide to (column, row) over the step, then click the cell
  kTutorialWaitToo = 3,    // acts as a wait
  kTutorialYellowLine = 4, // help line `column` (1..7, -1 none) in yellow, the others plain
  kTutorialRedLine = 5,    // the same in light red
};

struct TutorialStep {
  int32_t type;      // TutorialStepType
  float duration;    // s
  int32_t column;    // moves: the plane column; highlights: the help line
  int32_t row;       // moves: the plane row
};
static_assert(sizeof(TutorialStep) == 16);

constexpr int kTutorialSteps = 128;
constexpr int kTutorialStepsUsed = 76;
constexpr float kTutorialOriginX = 130.0f;
constexpr int kTutorialColumns = 7;
constexpr int kTutorialRows = 12;
constexpr int kHelpLineFirst = 1420;             // help line n is control 1420 + n
constexpr uint32_t kHelpYellow = 0xFFFFFF00u;    // opaque (255, 255, 0)
constexpr uint32_t kHelpLightRed = 0xFFFFAAAAu;  // opaque (255, 170, 170)

extern const std::array<TutorialStep, kTutorialSteps> TutorialScript;

// Where the script stands and where its pointer is (screen pixels).
struct TutorialState {
  int32_t position;            // 0..127
  float timer, duration;       // s left of the step, and its whole length
  float pointerX, pointerY;
  float startX, startY;        // where the glide began
  float targetX, targetY;      // the target cell's position
  int32_t targetColumn, targetRow;
  int32_t previousColumn, previousRow;
};

extern TutorialState Tutorial;

// The tutorial plane's settings: a standing avalanche 7 columns by 12 rows.
void InitTutorialPlane(Plane* plane);
// The 17 pieces, the last a bonus piece of kind 1 or 2 drawn at random.
void BuildTutorialPlane(Plane* plane);
// One frame (Game.FrameSeconds) of the script; from the help screen's frame step.
void StepTutorialScript();
// Back to step 0 with a freshly built tutorial.
void RestartTutorialScript();
// Script position and pointer to zero (tests).
void ResetTutorialState();
