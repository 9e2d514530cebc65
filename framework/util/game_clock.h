// The clock and the held keys that the game's rules read: the high-resolution counter or a fixed
// reading, and the keyboard's state or an installed source (a recorded or played-back run).
#pragma once

// Milliseconds from the high-resolution counter (or the multimedia timer when there is none).
double GameClockMs();
// A fixed reading for GameClockMs in ms; a negative value gives the counter back. A recorded or
// played-back run of the application steps the game on the time of its updates.
void SetFixedGameClockMs(double ms);
// Whether key `vk` is held, for the game's rules: the keyboard's state, or the installed source's
// (a recorded or played-back run reads the keys of its recording, not the keyboard).
bool GameKeyHeld(int vk);
// Installs the source (null: the keyboard's state).
void SetGameKeySource(bool (*source)(int vk));
// Forgets the counter probe, so the next GameClockMs asks for the frequency again.
void ResetGameClockProbe();
