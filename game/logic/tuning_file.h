// Reading the current data set's tuning file into the registered tuning variables.
#pragma once

// Reads the tuning file (primary name, else the fallback) and applies every line; 1 read, 0 when
// neither file can be read or a line is longer than 250 characters (lines before it stay applied).
int LoadTuningFile();

// Applies the lines of a tuning text of `size` bytes; 0 when a line is too long.
int ApplyTuningText(const char* text, int size);
