// The Wayland client library's own lines on stderr.
#pragma once

namespace win {

// Keeps the Wayland client library's complaint that XDG_RUNTIME_DIR is unset or invalid off stderr
// where the environment names no Wayland display: SDL's video start-up asks the library for its
// default display even then (no display at all, or an X display that could not be opened), and
// the line would stand before the program's own words on why it has no window. Every other line
// of the library, and this one where a Wayland display is named, goes to stderr as before. Call
// once, before the first video start-up; nothing happens where the library is not installed.
void QuietWaylandProbe();

}  // namespace win
