// The registry of tuning variables: where each rule constant lives, its kind, upper-case name and
// limits. Values come from the tuning file through SetTuningVariable.
#pragma once

#include <cstdint>

constexpr int kTuningRegistrySize = 256;

enum TuningKind : int32_t { kTuningFree = 0, kTuningBool = 1, kTuningInt = 2, kTuningFloat = 3 };

union TuningLimit {
  int32_t i;
  float f;
};

struct TuningVariable {
  int32_t kind;
  char name[64];   // upper case, zero-padded; a 64-character name has no terminator
  void* address;   // int32_t for bool and int, float for float
  TuningLimit minimum;
  TuningLimit maximum;
};

extern TuningVariable TuningRegistry[kTuningRegistrySize];

bool RegisterTuningBool(const char* name, int32_t* address);
bool RegisterTuningInt(const char* name, int32_t* address, int32_t minimum, int32_t maximum);
bool RegisterTuningFloat(const char* name, float* address, float minimum, float maximum);
// Sets every entry of exactly that (upper-case) name; a bool entry ends the search.
void SetTuningVariable(const char* name, float value);
// Registers every tuning variable of the game, in the fixed order; 1.
int RegisterTuningVariables();
// Clamps every registered variable into its limits again (after a whole block was read from a file).
void ReapplyTuningLimits();
// Empties the registry (tests).
void ClearTuningRegistry();
