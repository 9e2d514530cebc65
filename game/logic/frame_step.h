// The per-frame step of the game: the frame clock and every screen's timers and simulation.
#pragma once

// Turns the game clock into this frame's duration (FrameSeconds, FrameMs), 0.001..100 ms.
void StepFrameClock();
void EndFrameClock();

// One frame of the game; the board calls it once per draw while the application is active.
void UpdateGameFrame();
// One frame of the help screen's tutorial.
void UpdateTutorialFrame();

// Empty hooks around the step.
void FrameHookBegin();
void FrameHookEnd();
void FrameHookPost();
void GameStepHook();

// True while the key's asynchronous state has its high bit set.
bool IsShiftKeyDown();
bool IsControlKeyDown();
// Start-up predicate of the program entry; 1.
int CanStartGame();

// Timers of the screens that live outside the state block (s).
extern float SplashTime;
extern float IntroTime;
