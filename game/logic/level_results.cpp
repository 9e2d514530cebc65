// The LEVEL RESULTS dialog: the level's points, time, bonuses and combo against the stored bests.
#include <cstdio>
#include <cstring>

#include "framework/util/number_text.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/tips.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"

namespace {

constexpr int kTitleControl = 2709;
constexpr int kPointsControl = 2710, kBonusesControl = 2711, kComboControl = 2712, kTimeControl = 2713;
constexpr int kBestOffset = 10;  // the best line of a result is its control + 10
constexpr uint32_t kHighlight = 0xFFFFFF00u;  // opaque yellow

enum Figure { kPoints, kTime, kBonuses, kCombo, kFigureCount };
constexpr int kControls[kFigureCount] = {kPointsControl, kTimeControl, kBonusesControl, kComboControl};
constexpr const char* kLabels[kFigureCount] = {"Points", "Time", "Bonuses", "Combo"};

struct FigureLine {
  int32_t value;           // this level's figure
  LevelBest shown;         // the best line's figure and holder
  bool replacedEarlier;    // a new best over an earlier one above 0: the line shows "Prev"
  bool newBest;
};

void FormatValue(Figure figure, int32_t value, char* out, size_t size) {
  if (figure == kTime) {
    const int32_t seconds = value / 1000;
    std::snprintf(out, size, "%d:%.2d", seconds / 60, seconds % 60);
  } else if (figure == kPoints) {
    std::snprintf(out, size, "%s", FormatIntGrouped("", value));
  } else {
    std::snprintf(out, size, "%d", value);
  }
}

// Compares the figure with its stored best and stores it when it is better.
void Settle(FigureLine& line, LevelBest& stored, bool better) {
  const LevelBest previous = stored;
  line.shown = stored;
  if (!better) return;
  stored.value = line.value;
  CopyName(stored.holder, PlayerNameBuffer);
  line.newBest = true;
  if (previous.value > 0) {
    line.replacedEarlier = true;
    line.shown = previous;
  } else {
    line.shown = stored;
  }
}

}  // namespace

void ShowLevelResults() {
  // Opened once: a second pass would compare against the best it has just stored.
  if (LevelResultsDialog.open) return;

  for (int control : kControls) {
    DialogSetTextColor(&LevelResultsDialog, control, 0, 0);
    DialogSetTextColor(&LevelResultsDialog, control + kBestOffset, 0, 0);
  }

  // Points still on their way to the score belong to this level: with a combo they take a second
  // hop and would arrive after the results (and count towards the next level).
  PayFlyingTextPoints();
  FigureLine lines[kFigureCount] = {};
  lines[kPoints].value = Game.LevelPoints;
  lines[kTime].value = Game.LevelTime;
  lines[kBonuses].value = Game.LevelBonuses;
  lines[kCombo].value = Game.LevelBestCombo;

  if ((Game.GameMode == kModeQuest || Game.GameMode == kModeArcade) && Game.LevelIndex >= 0 &&
      Game.LevelIndex < kProfileLevels) {
    LevelBestResults& stored = Profile.levelBests[Game.GameMode][Game.LevelIndex];
    Settle(lines[kPoints], stored.points, Game.LevelPoints > stored.points.value);
    Settle(lines[kTime], stored.time, stored.time.value == 0 || Game.LevelTime < stored.time.value);
    Settle(lines[kBonuses], stored.bonuses, Game.LevelBonuses > stored.bonuses.value);
    Settle(lines[kCombo], stored.combo, Game.LevelBestCombo > stored.combo.value);
    SaveScoreFile();
  } else {
    for (FigureLine& line : lines) {
      line.shown.value = line.value;
      CopyName(line.shown.holder, PlayerNameBuffer);
    }
  }

  char text[128];
  if (Game.GameMode == kModeQuest) {
    std::snprintf(text, sizeof(text), "~LEVEL %d-%d RESULTS~", Game.LocationNumber, Game.StageNumber);
  } else {
    std::snprintf(text, sizeof(text), "~LEVEL %d RESULTS~", Game.StageNumber);
  }
  DialogSetText(&LevelResultsDialog, kTitleControl, text);

  for (int f = 0; f < kFigureCount; ++f) {
    const FigureLine& line = lines[f];
    char value[32];
    FormatValue(static_cast<Figure>(f), line.value, value, sizeof(value));
    std::snprintf(text, sizeof(text), "%s : %s", kLabels[f], value);
    DialogSetText(&LevelResultsDialog, kControls[f], text);

    FormatValue(static_cast<Figure>(f), line.shown.value, value, sizeof(value));
    const char* prefix = line.replacedEarlier ? "Prev" : "Best";
    if (line.shown.holder[0] != '\0') {
      std::snprintf(text, sizeof(text), "%s %s : %s (%.*s)", prefix, kLabels[f], value, kNameSize - 1,
                    line.shown.holder);
    } else {
      std::snprintf(text, sizeof(text), "%s %s : %s", prefix, kLabels[f], value);
    }
    DialogSetText(&LevelResultsDialog, kControls[f] + kBestOffset, text);

    if (line.newBest) {
      DialogSetTextColor(&LevelResultsDialog, kControls[f], 1, kHighlight);
      DialogSetTextColor(&LevelResultsDialog, kControls[f] + kBestOffset, 1, kHighlight);
    }
  }

  CurrentMenuPage = nullptr;
  ShowNextTip();
  DialogResetPress(&LevelResultsDialog);
  LevelResultsDialog.open = 1;
}
