// Numbers as text for the game's counters and dialogs.
#pragma once

// prefix + n with "," between groups of three digits. The text lives in one shared buffer that the
// next call overwrites.
const char* FormatIntGrouped(const char* prefix, int n);
