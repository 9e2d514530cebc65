// The tips that the LEVEL RESULTS dialog shows between levels, one after the other.
#pragma once

constexpr int kTipCount = 12;
constexpr int kTipLineSize = 128;

struct Tip {
  char line1[kTipLineSize];
  char line2[kTipLineSize];  // empty for a one-line tip
};

extern const Tip TipTable[kTipCount];
// The next tip to show.
extern int TipIndex;

// Puts the next tip into LEVEL RESULTS: a two-line tip in controls 2751 and 2752, a one-line tip in
// 2750, the others emptied.
void ShowNextTip();
