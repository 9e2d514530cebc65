// File names of the current data set: the Quest and Arcade level lists and the tuning file's
// primary and fallback names. The game flow sets them once the data set is known.
#pragma once

constexpr int kDataSetNameSize = 260;  // bytes of each name buffer, terminating zero included

const char* QuestListName();
const char* ArcadeListName();
const char* TuningFileName();
const char* TuningFallbackName();

// Replaces the names; a null argument keeps that name. Longer names are cut to fit the buffer.
void SetDataSetNames(const char* questList, const char* arcadeList, const char* tuningFile,
                     const char* tuningFallback);
