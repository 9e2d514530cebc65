// The headless player: game start from the menus, clicks on pairs, dialogs closed, levels tracked.
#include "support/autoplayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/util/game_clock.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/score_file.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/logic/bonuses.h"
#include "game/logic/flying_texts.h"
#include "game/logic/frame_step.h"
#include "game/logic/game_flow.h"
#include "game/logic/input_handlers.h"
#include "game/logic/level_map.h"
#include "game/logic/melting.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/presentation/screens.h"
#include "platform/win/clock.h"
#include "support/fake_app_hooks.h"
#include "support/game_reset.h"

namespace {

constexpr int kKeyEscape = 27;
constexpr int kStartFrames = 400;      // frames allowed for getting from the menu into a level

// The dialogs that the player closes, each by its Escape command.
DialogDefinition* const kClosedDialogs[] = {&LevelResultsDialog, &HighScoresDialog, &ArcadeHighScoresDialog,
                                            &CongratulationsDialog, &NewPlayerDialog};

int ActivePlanes() {
  int n = 0;
  for (const Plane& plane : Game.Planes) n += plane.active != 0;
  return n;
}

// The anchor cell of a piece that can still be clicked, or null.
const PlaneCell* LivePiece(PieceKey key) {
  DecodedKey k{};
  if (!DecodePieceKey(key, &k) || !Game.Planes[k.plane].active) return nullptr;
  const PlaneCell* cell = PieceAnchorCell(Game.Planes[k.plane], key);
  if (cell == nullptr || cell->kind != kCellIce || !cell->anchor || cell->key != key) return nullptr;
  if (cell->meltTimer != 0 || cell->destroyTimer != 0) return nullptr;
  return cell;
}

// The cell that a press at (x, y) reaches on the plane, as the playfield's hit test finds it.
bool CellUnderPoint(const Plane& plane, int x, int y, int* column, int* row) {
  const float cellWidth = Game.PieceSizeX * Game.ScreenScaleKX;
  const float cellHeight = Game.PieceSizeY * Game.ScreenScaleKY;
  if (x < plane.left || x > plane.right || !(cellWidth > 0.0f)) return false;
  const float columnF = std::round((static_cast<float>(x) - plane.originX) / cellWidth);
  if (!(columnF >= 0.0f && columnF < static_cast<float>(plane.width))) return false;
  const int c = static_cast<int>(columnF);
  for (int r = 0; r < plane.height; ++r) {
    if (plane.cells[r][c].kind == kCellEmpty) continue;
    const float centre = (static_cast<float>(r) + plane.scroll + plane.rows[r].fallOffset) * cellHeight + plane.originY;
    if (std::fabs(centre - static_cast<float>(y)) < Game.PieceSizeY / 2.0f) {
      *column = c;
      *row = r;
      return true;
    }
  }
  return false;
}

// True when clicking `a` and then `b` matches them: both can be clicked, they share a base shape
// and are both bonus pieces or both not, on one plane unless pairs may span two.
bool Matchable(PieceKey a, PieceKey b) {
  const PlaneCell* first = LivePiece(a);
  const PlaneCell* second = LivePiece(b);
  if (first == nullptr || second == nullptr || a == b) return false;
  if (first->shape / 8 != second->shape / 8 || (first->bonus != 0) != (second->bonus != 0)) return false;
  return Game.CanUseDiffPlanes != 0 || (a >> 24) == (b >> 24);
}

bool RowIsEmpty(const Plane& plane, int row) {
  for (int c = 0; c < plane.width; ++c) {
    if (plane.cells[row][c].kind != kCellEmpty) return false;
  }
  return true;
}

// Calls `visit` with the key of every live anchor in the rows the player sees, front rows first,
// until it returns true.
template <typename Visit>
bool ForVisiblePieces(Visit&& visit) {
  for (const Plane& plane : Game.Planes) {
    if (!plane.active || !PlaneDimensionsValid(plane)) continue;
    for (int r = plane.height - 1; r >= 0; --r) {
      // An empty row is not drawn: its fall offset stays behind, so its position says nothing.
      if (RowIsEmpty(plane, r)) continue;
      if (PlaneCellY(plane, 0, r) < kSearchScreenTop) break;
      for (int c = 0; c < plane.width; ++c) {
        const PlaneCell& cell = plane.cells[r][c];
        if (cell.kind == kCellIce && cell.anchor && LivePiece(cell.key) != nullptr && visit(cell.key)) return true;
      }
    }
  }
  return false;
}

// A partner of `key` among the pieces the player sees; -1 when there is none.
PieceKey FindVisiblePartner(PieceKey key) {
  PieceKey found = kNoPiece;
  ForVisiblePieces([&](PieceKey other) {
    if (!Matchable(key, other)) return false;
    found = other;
    return true;
  });
  return found;
}

// The pair that a player looking at the whole field would take: the game's own pair search leaves
// bonus pieces out (they match each other, and a plane with two of them is never cleared) and may
// offer a partner on another plane when pairs cannot span planes.
bool FindVisiblePair(PieceKey* keyA, PieceKey* keyB) {
  return ForVisiblePieces([&](PieceKey key) {
    const PieceKey partner = FindVisiblePartner(key);
    if (partner == kNoPiece) return false;
    *keyA = key;
    *keyB = partner;
    return true;
  });
}

}  // namespace

Autoplayer::Autoplayer(const AutoplayOptions& options) : options_(options), rng_(options.seed * 2654435761u + 1u) {
  win::UseManualClock(true);
  ResetGameClockProbe();
  nowMs_ = 1000.0;
  win::SetManualClockMs(nowMs_);
}

Autoplayer::~Autoplayer() {
  win::UseManualClock(false);
  ResetGameClockProbe();
}

void Autoplayer::PrepareFreshGame(uint32_t seed, int32_t dataSet) {
  ResetWholeGame(seed, "Autoplayer");
  ResetScreenDrawState();
  Profile.currentPlayer = 0;
  // As on the command line, then the choice that the title screen makes.
  DataSetValue = dataSet;
  ChooseDataSet();
  InitGameData();
}

int Autoplayer::NextInterval() {
  rng_ = rng_ * 1664525u + 1013904223u;
  const int span = options_.clickMaxMs - options_.clickMinMs + 1;
  return options_.clickMinMs + static_cast<int>((rng_ >> 8) % static_cast<uint32_t>(span > 0 ? span : 1));
}

void Autoplayer::ClickAt(int x, int y) {
  SetAppPointer(x, y);
  HandleMouseMotion(x, y);
  HandleLeftPress(x, y);
  HandleLeftRelease(x, y);
  ++clicks_;
}

void Autoplayer::Key(int key) {
  HandleKeyPress(key);
  HandleKeyRelease(key);
}

bool Autoplayer::DialogWaited(const void* dialog) {
  if (dialogSeen_ != dialog) {
    dialogSeen_ = dialog;
    dialogSinceMs_ = nowMs_;
  }
  if (nowMs_ - dialogSinceMs_ < options_.dialogDelayMs) return false;
  dialogSeen_ = nullptr;
  return true;
}

bool Autoplayer::LevelInPlay() {
  return Game.GameScreen == kScreenPlaying && CurrentMenuPage == &InGameMenuPage && FocusedDialog == nullptr &&
         Game.WinScreenTime < 1 && Game.GameOverTime == 0 && Game.LevelStartDelay <= 0.0f &&
         Game.LevelMapTime <= 0.0f && Game.LevelFadeTime <= 0.0f && Game.BuildingLevel == 0 &&
         Game.LevelIntroTime == 0 && Game.LevelEndTime == 0 && Game.CurrentLevel.planeCount > 0;
}

// A point on a cell of the piece where it is drawn: the anchor when it is part of the piece, else
// another of its cells, whichever the playfield's hit test resolves to this piece.
bool Autoplayer::PieceClickPoint(PieceKey key, int* x, int* y) {
  DecodedKey k{};
  if (LivePiece(key) == nullptr || !DecodePieceKey(key, &k)) return false;
  const Plane& plane = Game.Planes[k.plane];
  for (int ring = 0; ring <= 2; ++ring) {
    for (int r = k.row - ring; r <= k.row + ring; ++r) {
      for (int c = k.column - ring; c <= k.column + ring; ++c) {
        if (std::abs(r - k.row) != ring && std::abs(c - k.column) != ring) continue;
        if (!PlaneIsInside(plane, c, r)) continue;
        if (plane.cells[r][c].kind == kCellEmpty || plane.cells[r][c].key != key) continue;
        *x = static_cast<int>(std::lround(PlaneCellX(plane, c)));
        *y = static_cast<int>(std::lround(PlaneCellY(plane, c, r)));
        if (*y < plane.top || *y > plane.bottom) continue;
        int hitColumn = -1, hitRow = -1;
        if (!CellUnderPoint(plane, *x, *y, &hitColumn, &hitRow) || plane.cells[hitRow][hitColumn].key != key) continue;
        return true;
      }
    }
  }
  return false;
}

bool Autoplayer::FindPairToClick(PieceKey* keyA, PieceKey* keyB) {
  return (FindAnyPair(keyA, keyB) && Matchable(*keyA, *keyB)) || FindVisiblePair(keyA, keyB);
}

bool Autoplayer::ClickPiece(PieceKey key) {
  int x = 0, y = 0;
  if (!PieceClickPoint(key, &x, &y)) return false;
  ClickAt(x, y);
  return true;
}

// One move of the player: select a piece of a pair, or click the partner of the selected piece.
void Autoplayer::PlayMove() {
  if (nowMs_ < nextClickMs_) return;
  nextClickMs_ = nowMs_ + NextInterval();
  if (Game.SelectedKey == kNoPiece || LivePiece(Game.SelectedKey) == nullptr) {
    PieceKey a = kNoPiece, b = kNoPiece;
    partner_ = kNoPiece;
    bool found = FindAnyPair(&a, &b) && Matchable(a, b);
    if (!found) {
      found = FindVisiblePair(&a, &b);
      if (found) ++searchMisses_;
    }
    if (found && ClickPiece(a)) partner_ = b;
    return;
  }
  const PieceKey selected = Game.SelectedKey;
  PieceKey target = partner_;
  if (!Matchable(selected, target)) target = FindPartnerKey(selected);
  if (!Matchable(selected, target)) target = FindVisiblePartner(selected);
  partner_ = kNoPiece;
  // No partner any more: clicking the selected piece again lets it go.
  if (target == kNoPiece || !ClickPiece(target)) ClickPiece(selected);
}

void Autoplayer::Act() {
  // A dialog that takes the input, or the win screen, is left after the player has read it.
  const void* waitingOn = nullptr;
  for (DialogDefinition* dialog : kClosedDialogs) {
    if (FocusedDialog == dialog) waitingOn = dialog;
  }
  if (waitingOn == nullptr && FocusedDialog == nullptr && Game.WinScreenTime >= 1) waitingOn = &Game.WinScreenTime;
  if (waitingOn != nullptr) {
    if (!DialogWaited(waitingOn)) return;
    if (waitingOn == &Game.WinScreenTime) {
      HandleRightPress(400, 300);
    } else {
      Key(kKeyEscape);
    }
    return;
  }
  dialogSeen_ = nullptr;
  if (LevelInPlay()) PlayMove();
}

void Autoplayer::Step() {
  win::AdvanceManualClockMs(options_.frameMs);
  nowMs_ += options_.frameMs;
  Act();
  UpdateGameFrame();
  // What drawing the screen changes in the game, as the board does after its game step.
  ApplyScreenDrawRules(ScreenConditions{});
  ++frames_;
}

bool Autoplayer::StartGameAt(int32_t mode, int level) {
  ShowMainMenu();
  for (int i = 0; i < kMenuSettleFrames; ++i) Step();
  // A player who has reached the level before: its map point is open.
  if (mode == kModeQuest) {
    int32_t& reached = Profile.highestLevel[WrapPlayerIndex(Profile.currentPlayer)];
    if (reached < level) reached = level;
  }
  const MenuHitBox& box = MainMenuPage.items[mode == kModeQuest ? 0 : 1].hitBox[0];
  ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  if (mode == kModeQuest) {
    if (Game.GameScreen != kScreenLevelMap || level < 1 || level > kLevelMapPointSlots) return false;
    const LevelMapPoint& point = LevelMapPoints[level - 1];
    ClickAt(point.x, point.y);  // chooses the point
    if (Game.MapPoint != level - 1) return false;
    ClickAt(point.x, point.y);  // a second press starts the game
  } else if (level > 1 && Game.GameScreen == kScreenPlaying) {
    // Arcade has no level choice: the game starts over at the wanted level.
    Game.LevelIndex = level - 1;
    Game.StageNumber = level - 1;
    StartLevel();
  }
  if (Game.GameScreen != kScreenPlaying || Game.LevelIndex != level) return false;
  return StepUntil([] { return Game.BuildingLevel == 0; }, kStartFrames);
}

AutoplayResult Autoplayer::PlayLevels(int32_t mode, int first, int last) {
  AutoplayResult result;
  const int64_t startFrames = frames_;
  auto fail = [&](const char* what, int level) {
    char text[160];
    std::snprintf(text, sizeof(text), "%s level %d: %s", mode == kModeQuest ? "Quest" : "Arcade", level, what);
    result.error = text;
    result.frames = frames_ - startFrames;
    return result;
  };

  if (mode != kModeQuest && mode != kModeArcade) return fail("no such mode", first);

  int level = first;
  bool needStart = true;
  while (level <= last) {
    if (needStart) {
      if (!StartGameAt(mode, level)) return fail("the game did not start there", level);
      needStart = false;
    }
    if (Game.WinScreenTime >= 1 || ActivePlanes() == 0 || Game.CurrentLevel.planeCount < 1) {
      return fail("did not build", level);
    }
    LevelOutcome outcome;
    outcome.mode = mode;
    outcome.level = Game.LevelIndex;
    outcome.planes = ActivePlanes();
    outcome.scoreAtStart = Game.Score;
    const int32_t housesAtStart = Game.HousesLeft;
    const int32_t clicksAtStart = clicks_;
    const int32_t missesAtStart = searchMisses_;
    const int32_t bonusesAtStart = Profile.bonusesFreed;
    const int64_t framesAtStart = frames_;
    ClearGameServiceRecord();

    const bool ended = StepUntil([] { return LevelResultsDialog.open != 0 || Game.GameOverTime >= 1; },
                                 options_.maxLevelFrames);
    outcome.frames = static_cast<int32_t>(frames_ - framesAtStart);
    if (!ended) return fail("did not end within the frame bound", level);
    outcome.completed = LevelResultsDialog.open != 0;
    outcome.gameOver = !outcome.completed;
    outcome.housesLost = housesAtStart - Game.HousesLeft;
    outcome.clicks = clicks_ - clicksAtStart;
    outcome.searchMisses = searchMisses_ - missesAtStart;
    outcome.bonusesFreed = Profile.bonusesFreed - bonusesAtStart;
    outcome.scoreAtEnd = Game.Score;
    outcome.levelPoints = Game.LevelPoints;
    outcome.levelTime = Game.LevelTime;
    if (Game.LevelIndex >= 0 && Game.LevelIndex < kProfileLevels) {
      outcome.bests = Profile.levelBests[mode][Game.LevelIndex];
    }
    result.levels.push_back(outcome);

    if (outcome.gameOver) {
      // The game ends on the main menu; the next game starts at the next level.
      if (!StepUntil([] { return Game.GameScreen == kScreenMainMenu && FocusedDialog == nullptr; },
                     options_.maxLevelFrames)) {
        return fail("the game over did not return to the main menu", level);
      }
      needStart = true;
      ++level;
      continue;
    }
    ++level;
    if (level > last) break;
    // Results closed, the next level follows its delay (and in Quest the map interlude).
    const int expected = level;
    const auto started = [expected] {
      return Game.WinScreenTime >= 1 || (Game.LevelIndex == expected && Game.BuildingLevel == 0);
    };
    if (!StepUntil(started, options_.maxLevelFrames)) {
      return fail("did not start after the previous one", level);
    }
  }
  // Past the results of the last level: they close, and a last level of the list leads to the win screen.
  StepUntil([] { return LevelResultsDialog.open == 0; }, options_.maxLevelFrames);
  result.frames = frames_ - startFrames;
  return result;
}
