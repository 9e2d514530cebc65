// Tuning registry: registration, setting by name, and re-applying the limits.
#include "game/logic/tuning.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/util/char_classes.h"
#include "game/data/game_state.h"

// Ties upper-case names to the addresses of game variables, so that text can set them within fixed
// limits. Registration fills the first free entry and writes the minimum into the variable, so it
// has to come before any values are loaded. SetTuningVariable looks an entry up by name and writes
// a converted, clamped value through its address, while ReapplyTuningLimits repairs values that
// were written to the variables directly. All of them share this one array, where kind kTuningFree
// marks an unused entry; the variables stay owned by the game and must outlive their registration.
TuningVariable TuningRegistry[kTuningRegistrySize];

namespace {

// The overloads pick the union member by the value's type, which has to agree with the entry's
// kind: the clamping code reads i for kTuningInt and f for kTuningFloat.
TuningLimit LimitOf(int32_t value) { return TuningLimit{.i = value}; }
TuningLimit LimitOf(float value) { return TuningLimit{.f = value}; }

// Takes the first free entry for the variable, which starts at its minimum (false for a bool).
template <typename Value>
bool Register(const char* name, Value* address, int32_t kind, Value minimum, Value maximum) {
  // A refused registration, whether for these arguments or because no entry is free, leaves the
  // variable's value unchanged.
  if (name == nullptr || name[0] == 0 || address == nullptr) return false;
  for (TuningVariable& entry : TuningRegistry) {
    if (entry.kind != kTuningFree) continue;
    // Zeroing the entry first pads the name field with zeros, and NameMatches relies on that
    // padding to see where a short name ends.
    entry = TuningVariable{};
    entry.kind = kind;
    // The name is copied in upper case and cut at 64 characters, so the caller may reuse its
    // buffer afterwards. Duplicates are not looked for; a second registration of a name simply
    // takes another entry.
    for (size_t i = 0; i < sizeof(entry.name) && name[i] != 0; ++i) {
      entry.name[i] = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(name[i])));
    }
    entry.address = address;
    entry.minimum = LimitOf(minimum);
    entry.maximum = LimitOf(maximum);
    *address = minimum;
    return true;
  }
  return false;
}

// Names are compared within the 64-byte field: a longer name never matches.
bool NameMatches(const TuningVariable& entry, const char* name, size_t length) {
  // The caller measures at most 65 characters, so a length of 65 stands for every name too long
  // for the field.
  if (length > sizeof(entry.name)) return false;
  if (std::memcmp(entry.name, name, length) != 0) return false;
  // Equal leading characters are not enough: "DEFPROB1" must not match a longer entry that starts
  // the same way, so the entry has to end at this length too. A full 64-character name has no
  // terminator to test. The comparison is case-sensitive, so callers pass upper case.
  return length == sizeof(entry.name) || entry.name[length] == 0;
}

// Rounds to the nearest integer with halves going away from zero: 2.5 becomes 3 and -2.5 becomes
// -3.
int32_t ClampToInt(double v, int32_t minimum, int32_t maximum) {
  // NaN would fail both comparisons below and reach the integer cast, whose result would be
  // undefined.
  if (std::isnan(v)) return minimum;
  double rounded = v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
  // The limits are compared while the value is still a double, so infinity or 1e20 ends at a limit
  // before the cast could overflow.
  if (rounded < minimum) return minimum;
  if (rounded > maximum) return maximum;
  return static_cast<int32_t>(rounded);
}

float ClampFloat(float v, float minimum, float maximum) {
  // The negated comparison is also true for NaN, which therefore becomes the minimum; v < minimum
  // would let it through.
  if (!(v >= minimum)) v = minimum;
  if (v > maximum) v = maximum;
  return v;
}

// Converts the float from the text to the type behind the address. A bool becomes 1 only above
// 0.5, so 0.5 itself and NaN give 0; an int is rounded before it is clamped.
void Apply(const TuningVariable& entry, float value) {
  switch (entry.kind) {
    case kTuningBool:
      *static_cast<int32_t*>(entry.address) = value > 0.5f ? 1 : 0;
      break;
    case kTuningInt:
      *static_cast<int32_t*>(entry.address) = ClampToInt(value, entry.minimum.i, entry.maximum.i);
      break;
    case kTuningFloat:
      *static_cast<float*>(entry.address) = ClampFloat(value, entry.minimum.f, entry.maximum.f);
      break;
    default:
      break;
  }
}

}  // namespace

// The minimum of 0 makes each bool start as false. The limits are stored for completeness of the
// entry; bools are converted by comparison and not by these limits.
bool RegisterTuningBool(const char* name, int32_t* address) { return Register<int32_t>(name, address, kTuningBool, 0, 1); }

bool RegisterTuningInt(const char* name, int32_t* address, int32_t minimum, int32_t maximum) {
  return Register(name, address, kTuningInt, minimum, maximum);
}

// The variable starts at the minimum, whatever it held before: SpeedFactor, with limits 0.001 to
// 100, starts at 0.001.
bool RegisterTuningFloat(const char* name, float* address, float minimum, float maximum) {
  return Register(name, address, kTuningFloat, minimum, maximum);
}

void SetTuningVariable(const char* name, float value) {
  if (name == nullptr) return;
  // Stopping one character past the field is enough to tell a 64-character name from a longer one,
  // and bounds the scan of a very long string.
  size_t length = strnlen(name, sizeof(TuningVariable::name) + 1);
  for (const TuningVariable& entry : TuningRegistry) {
    if (entry.kind == kTuningFree || entry.address == nullptr) continue;
    if (!NameMatches(entry, name, length)) continue;
    Apply(entry, value);
    // For ints and floats the search goes on, so every entry with the same name is set;
    // ScorePerPiece, for example, is written through both of its entries.
    if (entry.kind == kTuningBool) return;
  }
}

void ReapplyTuningLimits() {
  // Works on what the variables hold now. Free entries are skipped because a cleared entry has a
  // null address.
  for (const TuningVariable& entry : TuningRegistry) {
    if (entry.address == nullptr) continue;
    switch (entry.kind) {
      // Here any nonzero value counts as true, unlike the 0.5 threshold for values set by name: a
      // stored 2 or -1 becomes 1.
      case kTuningBool: {
        int32_t* v = static_cast<int32_t*>(entry.address);
        *v = *v != 0 ? 1 : 0;
        break;
      }
      // No rounding is needed, since the variable already holds an integer: EndLevelH at 600 drops
      // to 511 and at 0 rises to 2.
      case kTuningInt: {
        int32_t* v = static_cast<int32_t*>(entry.address);
        if (*v < entry.minimum.i) *v = entry.minimum.i;
        if (*v > entry.maximum.i) *v = entry.maximum.i;
        break;
      }
      case kTuningFloat: {
        float* v = static_cast<float*>(entry.address);
        *v = ClampFloat(*v, entry.minimum.f, entry.maximum.f);
        break;
      }
      default:
        break;
    }
  }
}

// Only the entries are reset. The variables they pointed to keep their values until they are
// registered again, which puts them back to their minimum.
void ClearTuningRegistry() {
  for (TuningVariable& entry : TuningRegistry) entry = TuningVariable{};
}

// Every line below also resets its variable to the lower limit, so a call after loading would
// discard the loaded values. Calling again without ClearTuningRegistry adds second entries while
// free ones remain.
int RegisterTuningVariables() {
  GameStateBlock& g = Game;
  // These shorthands discard the registration result, and the function returns 1 regardless.
  auto B = [](const char* n, int32_t* a) { RegisterTuningBool(n, a); };
  auto I = [](const char* n, int32_t* a, int32_t lo, int32_t hi) { RegisterTuningInt(n, a, lo, hi); };
  auto F = [](const char* n, float* a, float lo, float hi) { RegisterTuningFloat(n, a, lo, hi); };
  // Shared by both numbered loops, since registration copies the name. The longest,
  // "ScorePerBonus15", takes 16 bytes with its terminator.
  char name[32];

  F("NewScoreMultX000", &NewScoreMultX000, -1000, 1000);
  F("NewScoreMultY000", &NewScoreMultY000, -1000, 1000);
  F("LevelMapTime000", &LevelMapTime000, 0, 10);
  F("LevelMapTime001", &LevelMapTime001, 0, 10);
  F("LevelMapFadeTime000", &LevelMapFadeTime000, 0, 4);
  F("ScrollDelayDeath", &g.ScrollDelayDeath, 0, 60);
  F("StartScrollFactor", &g.StartScrollFactor, 0, 1000000);
  I("GenerateLevelsH", &GenerateLevelsH, 1, 511);
  I("NumLinesToClearAfterKill", &g.NumLinesToClearAfterKill, 2, 15);
  I("NumLinesNoBonus", &g.NumLinesNoBonus, -1, 50);
  I("ComboGrowSameColor", &g.ComboGrowSameColor, 0, 100);
  I("ComboGrowSameType", &g.ComboGrowSameType, 0, 100);
  B("BonusResetCombo", &g.BonusResetCombo);
  B("HouseResetCombo", &g.HouseResetCombo);
  B("NextLevelResetCombo", &g.NextLevelResetCombo);
  B("BonusClickResetCombo", &g.BonusClickResetCombo);
  I("BonusResetComboValue", &g.BonusResetComboValue, 0, 100);
  B("CanUseDiffPlanes", &g.CanUseDiffPlanes);
  B("CanSelectBonus", &g.CanSelectBonus);
  B("CanUseDeletedBonus", &g.CanUseDeletedBonus);
  I("BonusBurnLinesNumLines", &g.BonusBurnLinesNumLines, 0, 20);
  I("BonusBigBurnLinesNumLines", &g.BonusBigBurnLinesNumLines, 0, 20);
  I("EndLevelH", &g.EndLevelH, 2, 511);
  I("MaxCornerBlinkTime", &MaxCornerBlinkTime, -1, 1000000);
  I("MaxChromeTime", &MaxChromeTime, -1, 1000000);
  I("AutoHelpTime", &AutoHelpTime, -1, 1000000);
  I("AutoHelpTimeInfo", &AutoHelpTimeInfo, -1, 1000000);
  I("AutoHelpActiveIconTime", &g.AutoHelpActiveIconTime, -1, 1000000);
  B("DrawAutoHelpCursor", &g.DrawAutoHelpCursor);
  I("DefPlaneW", &g.DefPlaneW, 5, 15);
  I("DefPlaneH", &g.DefPlaneH, 10, 511);
  I("ScorePerPiece", &g.ScorePerPiece, 1, 10000);
  I("StartOneColoredNumber", &g.StartOneColoredNumber, 0, 1);
  I("ScorePerOneColorPiece", &g.ScorePerOneColorPiece, 1, 10000);
  // Meant: the list registers ScorePerPiece a second time, on the same variable (the registry's
  // order and count of entries stay as they are; a name is not required to be unique).
  I("ScorePerPiece", &g.ScorePerPiece, 1, 10000);
  I("ScorePerIsolated", &g.ScorePerIsolated, 0, 10000);
  I("ScorePerEndLevel", &g.ScorePerEndLevel, 0, 10000);
  I("ScorePerPieceMeltEndLevel", &g.ScorePerPieceMeltEndLevel, 0, 10000);
  I("ScoreFastFactor", &g.ScoreFastFactor, 1, 1000);
  I("DefScorePerBonus", &g.DefScorePerBonus, 0, 10000);
  // Registers ScorePerBonus0 to ScorePerBonus15, each starting at -1 rather than 0.
  for (int k = 0; k < 16; ++k) {
    std::snprintf(name, sizeof(name), "ScorePerBonus%d", k);
    I(name, &g.ScorePerBonus[k], -1, 10000);
  }
  F("BonusSpeedDownDSpeed", &g.BonusSpeedDownDSpeed, 0, 10);
  F("BonusSpeedUpDSpeed", &g.BonusSpeedUpDSpeed, 0, 10);
  F("BonusInfoTime", &g.BonusInfoTime, 0, 1000);
  F("BonusFreezeTime", &g.BonusFreezeTime, 0, 1000);
  F("BonusScoreMultTime", &g.BonusScoreMultTime, 0, 1000);
  I("BonusColorPieces", &g.BonusColorPieces, 0, 100);
  I("BonusColorLines", &g.BonusColorLines, 1, 500);
  I("ScoreMultFactor", &g.ScoreMultFactor, 2, 100);
  F("ScrollAccel", &g.ScrollAccel, 1, 100000);
  F("ScrollAccelFast", &g.ScrollAccelFast, 1, 100000);
  F("ScrollFactorScrollAccelFast", &g.ScrollFactorScrollAccelFast, 1, 100000);
  F("SuperFastScrollPos", &g.SuperFastScrollPos, -10, 20);
  F("SuperFastScrollFactor", &g.SuperFastScrollFactor, 1, 200);
  F("SuperFastScrollSpeed", &g.SuperFastScrollSpeed, 1, 200);
  F("UpperSpeedFactor", &g.UpperSpeedFactor, 1, 200);
  I("UpperSpeedPos", &g.UpperSpeedPos, 1, 20);
  F("BackwardTime", &g.BackwardTime, 0, 10);
  F("BackwardAccel", &g.BackwardAccel, 0, 1000);
  F("BackwardAccelFall", &g.BackwardAccelFall, 0, 1000);
  F("SoftDropSpeedFactor", &g.SoftDropSpeedFactor, 1, 50);
  I("SoftDropLowPos", &g.SoftDropLowPos, -1, 20);
  B("UpperSpeedByLowest", &g.UpperSpeedByLowest);
  F("DefScrollSpeed", &g.DefScrollSpeed, 0, 1);
  // The small positive minimum keeps this factor above zero even when the text asks for 0, as do
  // the similar limits further down.
  F("MinScrollSpeedFactor", &g.MinScrollSpeedFactor, 0.01f, 1);
  F("MaxScrollSpeedFactor", &g.MaxScrollSpeedFactor, 1, 10);
  F("ScrollSpeedGrowFactor", &g.ScrollSpeedGrowFactor, 0.000001f, 1);
  F("ScrollSpeedGrowFactorK0", &g.ScrollSpeedGrowFactorK0, 0.1f, 1);
  F("ScrollSpeedGrowFactorK1", &g.ScrollSpeedGrowFactorK1, 0.1f, 1);
  F("SpeedFactor", &g.SpeedFactor, 0.001f, 100);
  F("MaxScrollPos", &g.MaxScrollPos, 10, 50);
  F("OddProbFactor", &g.OddProbFactor, 0.1f, 10);
  F("SmallProbFactor", &g.SmallProbFactor, 0.1f, 10);
  F("SmallProbThresh", &g.SmallProbThresh, 0, 1);
  F("DefBonusesProb", &g.DefBonusesProb, 0, 1000);
  for (int k = 0; k < 16; ++k) {
    std::snprintf(name, sizeof(name), "DefBonusProb%d", k);
    F(name, &g.DefBonusProb[k], 0, 1000);
  }
  F("BonusProb0K0", &g.BonusProb0K0, 1, 100);
  F("BonusProb0K1", &g.BonusProb0K1, 1, 100);
  // The position in this list is the index into DefProb, so the order must not change. As in the
  // shape table, twelve five-cell names come first and nine smaller ones follow; "DefProb1" is
  // index 12, whose shape indices start at 12 * 8 = 96.
  static const char* const kShapeWeightNames[kBaseShapeCount] = {
      "DefProb5T", "DefProb5V", "DefProb5F", "DefProb5X", "DefProb5W", "DefProb5P", "DefProb5Y",
      "DefProb5C", "DefProb5L", "DefProb5N", "DefProb5I", "DefProb5Z", "DefProb1",  "DefProb2",
      "DefProb3I", "DefProb3L", "DefProb4I", "DefProb4L", "DefProb4O", "DefProb4Z", "DefProb4T"};
  for (int b = 0; b < kBaseShapeCount; ++b) F(kShapeWeightNames[b], &g.DefProb[b], 0, 1000);
  F("PieceSizeX", &g.PieceSizeX, 5, 100);
  F("PieceSizeY", &g.PieceSizeY, 5, 100);
  F("ScreenScaleK", &g.ScreenScaleK, 0, 1);
  F("ScreenScaleKX", &g.ScreenScaleKX, -1000, 1000);
  F("ScreenScaleKY", &g.ScreenScaleKY, -1000, 1000);
  F("ScreenScaleKZ", &g.ScreenScaleKZ, -100000, 100000);
  F("ScreenScaleXKZ", &g.ScreenScaleXKZ, -100000, 100000);
  F("ScreenScaleYKZ", &g.ScreenScaleYKZ, -100000, 100000);
  F("ScreenScaleZKZ", &g.ScreenScaleZKZ, -100000, 100000);
  I("ScreenDX", &g.ScreenDX, -1000, 1000);
  I("ScreenDY", &g.ScreenDY, -1000, 1000);
  I("ScreenDZ", &g.ScreenDZ, -100000, 100000);
  I("NumLives0", &g.NumLives0, 1, 50);
  I("NumPieceCrashers0", &g.NumPieceCrashers0, 0, 100);
  I("NumFireLines0", &g.NumFireLines0, 0, 100);
  I("NumBombs0", &g.NumBombs0, 0, 100);
  I("BombPiecesToCut", &g.BombPiecesToCut, -1, 100);
  I("QuakePiecesToCut", &g.QuakePiecesToCut, -1, 100);
  B("DeleteIsolated", &g.DeleteIsolated);
  return 1;
}
