// Opening and closing the help screen around the player's game, and starting its tutorial.
#include "game/logic/help_screen.h"

#include <cstring>
#include <type_traits>

#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/interface/presentation_hooks.h"
#include "game/logic/flying_texts.h"
#include "game/logic/plane_ops.h"
#include "game/logic/tutorial_script.h"

// The snapshot is a plain copy of the whole block, and so is putting it back.
static_assert(std::is_trivially_copyable_v<GameStateBlock>);

GameStateBlock TutorialSnapshot;

namespace {

constexpr int kHelpAtStartBox = 1430;
constexpr int kStartColumn = 3;
constexpr int kStartRow = 11;

}  // namespace

void OpenHelpScreen() {
  if (IsHelpScreenOpen()) return;
  // Points still in flight belong to the player's game: they are paid before it is put aside.
  ClearFlyingTexts();
  std::memcpy(&TutorialSnapshot, &Game, sizeof(GameStateBlock));
  DialogResetPress(&HelpDialog);
  DialogSetValue(&HelpDialog, kHelpAtStartBox, Profile.helpAtStart != 0 ? 1 : 0);
  HelpDialog.open = 1;
  StartTutorial();
}

bool IsHelpScreenOpen() { return HelpDialog.open != 0; }

void CloseHelpScreen() {
  if (!IsHelpScreenOpen()) return;
  Profile.helpAtStart = DialogGetValue(&HelpDialog, kHelpAtStartBox) > 0 ? 1 : 0;
  LeaveHelpScreen();
}

void LeaveHelpScreen() {
  if (!IsHelpScreenOpen()) return;
  // The tutorial's texts pay into the tutorial's state, which the snapshot then replaces.
  ClearFlyingTexts();
  std::memcpy(&Game, &TutorialSnapshot, sizeof(GameStateBlock));
  HelpDialog.open = 0;
}

void StartTutorial() {
  for (Plane& plane : Game.Planes) std::memset(&plane, 0, sizeof(Plane));
  Plane& plane = Game.Planes[0];
  InitTutorialPlane(&plane);
  plane.originX = kTutorialOriginX;
  plane.index = 0;
  Game.SelectedKey = kNoPiece;
  Game.SecondKey = kNoPiece;
  Game.LevelIntroTime = 0;
  Game.InfoTime = 0.0f;
  Game.ScoreMultiplierTime = 0.0f;
  Game.MultiplierPulseTime = 0.0f;
  // The snapshot brings the real limit back on close.
  Game.MaxScrollPos = 100.0f;
  BuildTutorialPlane(&plane);

  Tutorial = TutorialState{};
  Tutorial.position = 0;
  Tutorial.timer = Tutorial.duration = TutorialScript[0].duration;
  Tutorial.targetColumn = Tutorial.previousColumn = kStartColumn;
  Tutorial.targetRow = Tutorial.previousRow = kStartRow;
  Tutorial.targetX = PlaneCellX(plane, kStartColumn);
  Tutorial.targetY = PlaneCellY(plane, kStartColumn, kStartRow);
  Tutorial.pointerX = Tutorial.startX = Tutorial.targetX;
  Tutorial.pointerY = Tutorial.startY = Tutorial.targetY;
  AppResetUpdateClock(false);
}
