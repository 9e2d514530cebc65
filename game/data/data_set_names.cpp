// Storage of the current data set's file names.
#include "game/data/data_set_names.h"

#include <cstring>

namespace {

// Keeps four names in fixed buffers that the getters hand out directly. A pointer from a getter
// therefore stays valid, but its text changes when SetDataSetNames copies a new name in.
char questList[kDataSetNameSize] = "__QUEST.SCC";
char arcadeList[kDataSetNameSize] = "__ARCADE.SCC";
char tuningFile[kDataSetNameSize] = "__KIVRA.DAC";
char tuningFallback[kDataSetNameSize] = "__KIVRA.DAC";

void CopyDataSetName(char* target, const char* source) {
  if (source == nullptr) return;
  // Looks at no more than 259 bytes, so the zero written at target[length] lands inside the
  // buffer.
  const size_t length = strnlen(source, kDataSetNameSize - 1);
  std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

const char* QuestListName() { return questList; }
const char* ArcadeListName() { return arcadeList; }
const char* TuningFileName() { return tuningFile; }
const char* TuningFallbackName() { return tuningFallback; }

void SetDataSetNames(const char* quest, const char* arcade, const char* tuning, const char* fallback) {
  CopyDataSetName(questList, quest);
  CopyDataSetName(arcadeList, arcade);
  CopyDataSetName(tuningFile, tuning);
  CopyDataSetName(tuningFallback, fallback);
}
