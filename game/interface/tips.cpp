// The tip table and the tip rotation of the LEVEL RESULTS dialog.
#include "game/interface/tips.h"

#include "game/interface/dialogs.h"

namespace {

// A tip uses either this control alone or the two-line pair below, never both layouts at once.
constexpr int kTipSingleLine = 2750;
constexpr int kTipFirstLine = 2751;
constexpr int kTipSecondLine = 2752;

}  // namespace

// The array bound is kTipCount, so a new tip needs that constant raised: surplus entries do not
// compile, and missing ones become blank tips.
const Tip TipTable[kTipCount] = {
    {"Tip: Use a collected bonus at any time by clicking its icon", "on the right side of the playfield."},
    {"Tip: Make the avalanche move faster by clicking any empty", "space in the playfield or by pressing SPACE."},
    {"Tip: Try to isolate and melt an ice block if you don't see", "a matching pair for it."},
    {"Tip: Try to isolate the Big Fire bonus to destroy all visible", "ice blocks."},
    {"Tip: Use the Fire Line to quickly destroy all ice blocks", "at the front of the avalanche."},
    {"Tip: Use the Ice-Axe to quickly destroy any one ice block", "of your choice."},
    {"Tip: Destroy pairs of ice blocks of the same color many", "times in a row to score larger combo bonuses."},
    {"Tip: Destroy pairs of ice blocks of the same color and shape",
     "many times in a row to score larger combo bonuses."},
    {"Tip: Click the selected ice block again if you need", "to unselect it."},
    {"Tip: Using collected bonuses wisely is the key to survival!", ""},
    {"Tip: Combo sequences are the key to getting really", "high scores!"},
    {"Tip: You can combine and destroy ice blocks in different",
     "avalanches on levels with more than one avalanche."},
};

int TipIndex = 0;

// The three controls are reset first because the branch fills only one layout; otherwise a
// two-line tip would linger beside a following one-line tip.
void ShowNextTip() {
  DialogSetText(&LevelResultsDialog, kTipSingleLine, "");
  DialogSetText(&LevelResultsDialog, kTipFirstLine, "");
  DialogSetText(&LevelResultsDialog, kTipSecondLine, "");
  // The wrap happens here, on the next call, so after the last tip TipIndex rests at 12 and the
  // following call starts again at 0. The check also catches a negative or too large value set
  // elsewhere.
  if (TipIndex < 0 || TipIndex >= kTipCount) TipIndex = 0;
  const Tip& tip = TipTable[TipIndex];
  if (tip.line2[0] != '\0') {
    DialogSetText(&LevelResultsDialog, kTipFirstLine, tip.line1);
    DialogSetText(&LevelResultsDialog, kTipSecondLine, tip.line2);
  } else {
    DialogSetText(&LevelResultsDialog, kTipSingleLine, tip.line1);
  }
  TipIndex += 1;
}
