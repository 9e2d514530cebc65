// Message boxes shown by a process of their own: the program started again to show one box.
#pragma once

namespace win {

// The program's entry calls this first, with its arguments. In a process that this program started
// to show a message box, it shows the box, hands the answer to the process that asked and ends the
// process (it does not return). Otherwise it returns, and from then on the message boxes of an X11
// display are shown by a new process of this program rather than by a fork of this one: a fork of
// a process with other threads can inherit a lock that one of them held (the memory allocator's)
// and wait on it for ever, so the box never shows.
void ServeMessageBoxProcess(int argc, char** argv);

namespace detail {

enum class BoxProcessOutcome {
  kNotUsed,   // the box is not one for a process of its own: the caller shows it
  kAnswered,  // the box was shown and answered
  kFailed,    // no box: the process could not be started, could not show it or was ended
};

// Shows `sdlBox` (an SDL_MessageBoxData*, untyped so that no header of the layer names an SDL type)
// from a new process of this program, in a process group of its own, and waits for it; the button
// id chosen goes to *answer (-1 for a box closed without a button). Used where the program serves
// message box processes and the video driver is X11's, whose boxes SDL shows from a fork.
BoxProcessOutcome ShowBoxInItsOwnProcess(const void* sdlBox, int* answer);

}  // namespace detail
}  // namespace win
