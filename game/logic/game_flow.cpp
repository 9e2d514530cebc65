// Game flow: screens, game starts, level building and completion, the win screen and the hooks.
#include "game/logic/game_flow.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/high_scores.h"
#include "game/data/level_list.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "game/data/user_files.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/player_dialogs.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/logic/bonuses.h"
#include "game/logic/decorations.h"
#include "game/logic/flying_texts.h"
#include "game/logic/frame_step.h"
#include "game/logic/help_screen.h"
#include "game/logic/houses.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_ops.h"
#include "game/logic/themes.h"
#include "game/logic/tuning.h"
#include "game/logic/tuning_file.h"
#include "platform/win/dialogs.h"

int32_t DataSetValue = -1;

namespace {

constexpr int kQuestLevels = 63;
constexpr int kPlaneTop = 20;
constexpr int kPlaneBottom = 520;
constexpr float kPlaneOriginY = 50.0f;

const char* const kQuestLists[3] = {"QUEST_0.SCC", "QUEST_1.SCC", "QUEST_2.SCC"};
const char* const kArcadeLists[3] = {"ARCADE_0.SCC", "ARCADE_1.SCC", "ARCADE_2.SCC"};
const char* const kTuningFiles[3] = {"KIVRA_0.DAC", "KIVRA_1.DAC", "KIVRA_2.DAC"};

// The data-set choice draws a random number: it runs once, on the main thread.
std::atomic<bool> dataSetChosen{false};

bool IsQuest() { return Game.GameMode == kModeQuest; }

bool PlaneDescribed(const PlaneDescription& d) { return d.width > 0 && d.height > 0; }

// A level that the data set cannot build (its level list unreadable, or a plane whose level blocks
// are all missing or damaged) is refused: the player is told which files, and the main menu comes
// back, instead of an empty playfield taken for a won game.
void RefuseDamagedLevel(const char* files) {
  char level[24];
  if (IsQuest()) {
    std::snprintf(level, sizeof(level), "%d-%d", Game.LocationNumber, Game.StageNumber);
  } else {
    std::snprintf(level, sizeof(level), "%d", Game.StageNumber);
  }
  char text[448];
  std::snprintf(text, sizeof(text),
                "Level %s cannot be played: %s missing from the data set or damaged.\n\nReinstall the game.", level,
                files);
  win::MessageBox(nullptr, text, "Damaged data set", win::MB_OK | win::MB_ICONERROR);
  Game.BuildingLevel = 0;
  Game.LevelMapTime = 0.0f;
  Game.CurrentLevel.planeCount = 0;
  for (Plane& plane : Game.Planes) plane.active = 0;
  ShowMainMenu();
}

// The x origin of plane `index` of `count` planes side by side; false when no layout row applies.
bool PlaneLayoutX(int count, int index, float width, float* x) {
  switch (count) {
    case 1:
      if (index != 0) return false;
      *x = (800.0f - width) / 2.0f + 14.0f;
      return true;
    case 2:
      if (index > 1) return false;
      *x = (index == 0 ? 264.0f : 564.0f) - width / 2.0f;
      return true;
    case 3:
      if (index > 2) return false;
      *x = (index == 0 ? 194.0f : index == 1 ? 414.0f : 634.0f) - width / 2.0f;
      return true;
    default:
      return false;
  }
}

// The burn line, chrome sweep and selection glow stop; the effect timers run on.
void ClearRunningEffects(Plane& plane) {
  plane.effects.BurnActive = 0;
  plane.effects.ChromeActive = 0;
  plane.effects.GlowActive = 0;
}

void TintPlaneRect(const Plane& plane) { AppTintWorkImageRect(plane.left, plane.top, plane.right, plane.bottom); }

void ShowInGamePage() {
  CurrentMenuPage = &InGameMenuPage;
  MenuStartAnimation(0);
}

void StartGameSounds() {
  if (Profile.helpAtStart != 0) OpenHelpScreen();
  PlayGameSound(7, false, true);
  PlayGameSound(250, true, true);
}

}  // namespace

void RecordGameEnd() {
  if (Profile.bestScore < Game.Score) Profile.bestScore = Game.Score;
  Profile.gamesEnded += 1;
  int row = kHighScoreRows;
  if (FindHighScorePosition(Game.GameMode, Game.Score, &row) && row >= 0 && row < kHighScoreRows) {
    InsertHighScore(Game.GameMode, Game.Score);
    ShowHighScoreDialog(row);
  }
  SaveScoreFile();
}

int ResetGameState() {
  Game.HousesLeft = Game.NumLives0;
  Game.BestComboInGame = 0;
  Game.ThemeIndex = 9;
  Game.GameOverTime = 0;
  Game.WinScreenTime = 0;
  Game.StockAxes = Game.NumPieceCrashers0;
  Game.StockFireLines = Game.NumFireLines0;
  Game.StockBombs = Game.NumBombs0;
  Game.Combo = Game.StartOneColoredNumber;
  Game.LastMatchColour = -1;
  Game.LastMatchShape = -1;
  Game.LevelIndex = 0;
  Game.Score = 0;
  Game.LocationNumber = 1;
  Game.StageNumber = 0;
  Game.CurrentLevel = LevelTable[0];
  Game.LevelEndTime = 0;
  Game.LevelIntroTime = 3500;
  Game.ScoreMultiplierTime = 0;
  Game.MultiplierPulseTime = 0;
  DisarmAxe();  // an axe armed in the last game must not stay armed in the next
  return 1;
}

int InitGameData() {
  ResetGameState();
  ApplyDataSetNames();
  RegisterTuningVariables();
  LoadTuningFile();
  LoadLevelList();
  return 1;
}

int ReloadGameData() {
  ApplyDataSetNames();
  LoadTuningFile();
  LoadLevelList();
  return 1;
}

void ApplyDataSetNames() {
  if (DataSetValue != 3) return;
  const char* tuning = IsQuest() ? "KIVRA_0.DAC" : "KIVRA_2.DAC";
  SetDataSetNames("QUEST_0.SCC", "ARCADE_2.SCC", tuning, tuning);
}

void ChooseDataSet() {
  if (Profile.dataSetNumber == 0 || Profile.dataSetNumber > 2) Profile.dataSetNumber = 1 + RandomInt(2);
  if (DataSetValue >= 0 && DataSetValue <= 2) {
    Profile.dataSetNumber = DataSetValue;
    SetDataSetNames(kQuestLists[DataSetValue], kArcadeLists[DataSetValue], kTuningFiles[DataSetValue],
                    kTuningFiles[DataSetValue]);
  } else {
    DataSetValue = 3;
    ApplyDataSetNames();
  }
}

void InitAfterLoading() {
  if (!TellWhatCannotBeKept()) TakeOverEarlierFiles();
  LoadScoreFile();
  dataSetChosen.store(false);
  AppInstallHooks(HandleAppShutdown, HandleAppActivation);
}

void FinishLoadingOnMainThread() {
  if (dataSetChosen.exchange(true)) return;
  ChooseDataSet();
}

void StartWinScreen() {
  Game.WinScreenTime = 1;
  PlayGameSound(4, false, true);
  ClearFlyingTexts();
  CurrentMenuPage = nullptr;
}

void StartLevel() {
  Game.LastMatchShape = -1;
  Game.LastMatchColour = -1;
  // Wrapped at once, so the profile never stores an index past the level table.
  Game.LevelIndex += 1;
  if (Game.LevelIndex > 255) Game.LevelIndex = 1;

  if (IsQuest()) {
    const int player = WrapPlayerIndex(Profile.currentPlayer);
    Profile.currentPlayer = player;
    if (Profile.highestLevel[player] < Game.LevelIndex) Profile.highestLevel[player] = Game.LevelIndex;
    Game.ThemeIndex = (Game.LevelIndex - 1) / 7;
    Game.LocationNumber = Game.ThemeIndex + 1;
    Game.StageNumber = (Game.LevelIndex - 1) % 7;
  } else {
    Game.ThemeIndex += 1;
  }
  Game.StageNumber += 1;
  if (Profile.highestLevelIndex < Game.LevelIndex) Profile.highestLevelIndex = Game.LevelIndex;
  if (Game.ThemeIndex >= kThemeCount || Game.ThemeIndex < 0) Game.ThemeIndex = 0;

  Game.LevelPoints = 0;
  Game.LevelBonuses = 0;
  Game.LevelBestCombo = 0;
  Game.LevelTime = 0;

  char caption[64];
  float delay = 4.0f;
  if (IsQuest()) {
    std::snprintf(caption, sizeof(caption), "LEVEL: %d-%d", Game.LocationNumber, Game.StageNumber);
    if (Game.StageNumber != 1) delay = 1.0f;
  } else {
    std::snprintf(caption, sizeof(caption), "LEVEL %d", Game.StageNumber);
  }
  SpawnFlyingText(6, caption, 3.0f, 400.0f, 300.0f, 0.0f, 0.0f, 255, 255, 255, 1.0f, -0.3f, 0, 0, 0, 0, delay);

  Game.CurrentLevel = LevelTable[Game.LevelIndex];
  int count = 0;
  for (const PlaneDescription& d : Game.CurrentLevel.planes) count += PlaneDescribed(d);

  // Past the end of the level list (Arcade), or past the last level of Quest: the game is won.
  // In Quest a running map interlude opens the win screen at its half; without one it opens now.
  if (count == 0 && LevelCount == 0) {
    char files[96];
    std::snprintf(files, sizeof(files), "its level list \"%s\" is", IsQuest() ? QuestListName() : ArcadeListName());
    RefuseDamagedLevel(files);
    return;
  }
  if (count == 0 || (IsQuest() && Game.LevelIndex > kQuestLevels)) {
    Game.CurrentLevel.planeCount = 0;
    if (!IsQuest() || !(Game.LevelMapTime > 0.0f)) StartWinScreen();
    return;
  }

  if (Game.NextLevelResetCombo) Game.Combo = Game.StartOneColoredNumber;
  Game.InfoTime = Game.LevelIndex == 1 ? Game.BonusInfoTime : 0.0f;
  Game.CurrentLevel.planeCount = count;
  Game.CurrentLevel.planes[3].width = 0;
  Game.CurrentLevel.planes[3].height = 0;

  LoadThemeImages();
  AppMakeWorkImage(10);

  for (int i = 0; i < kMaxPlanes; ++i) {
    Plane& plane = Game.Planes[i];
    const PlaneDescription& d = Game.CurrentLevel.planes[i];
    if (d.width < 1 || d.height < 1) {
      plane.active = 0;
      continue;
    }
    plane.active = 1;
    InitPlane(plane, d);
    plane.index = i;
    float x = 0.0f;
    if (PlaneLayoutX(count, i, static_cast<float>(plane.width) * Game.PieceSizeX, &x)) plane.originX = x;
    plane.originY = kPlaneOriginY;
    plane.left = static_cast<int32_t>(PlaneCellX(plane, 0)) - 15;
    plane.right = static_cast<int32_t>(PlaneCellX(plane, plane.width - 1)) + 18;
    plane.top = kPlaneTop;
    plane.bottom = kPlaneBottom;
    TintPlaneRect(plane);
  }

  AppCommitWorkImage();
  Game.BuildingLevel = 1;
  PlaceDecorations();

  for (int i = 0; i < kMaxPlanes; ++i) {
    Plane& plane = Game.Planes[i];
    plane.finishedTimer = 0;
    ClearRunningEffects(plane);
    if (!plane.active) continue;
    const PlaneDescription& d = Game.CurrentLevel.planes[i];
    if (!BuildPlaneFromBlocks(d, plane, true)) {
      char files[256];
      char first[96];
      LevelBlockName(d.fileName, 0, false, first, sizeof(first));
      std::snprintf(files, sizeof(files), "the level blocks of \"%s\" (\"%s\" and the others) are", d.fileName,
                    first);
      RefuseDamagedLevel(files);
      return;
    }
    if (AppQuitRequested()) {
      Game.BuildingLevel = 0;
      return;
    }
    SetInitialScroll(plane, d);
    plane.scrollDelay = 0.0f;
  }

  for (Plane& plane : Game.Planes) {
    std::memset(plane.rows, 0, sizeof(plane.rows));
    plane.scrollDelay = 0.0f;
  }

  Game.BuildingLevel = 0;
  Game.SelectedKey = kNoPiece;
  Game.SecondKey = kNoPiece;
  Game.LevelEndTime = 0;
  Game.LevelIntroTime = (!IsQuest() || Game.StageNumber == 1) ? 3500 : 0;
  Game.FreezeTime = 0.0f;
  Game.ScoreMultiplierTime = 0.0f;
  Game.MultiplierPulseTime = 0.0f;
  AppResetUpdateClock(false);
  SetHouseStates(2);
}

void CheckLevelComplete() {
  if (Game.LevelEndTime != 0) return;
  int active = 0;
  for (const Plane& plane : Game.Planes) {
    if (!plane.active) continue;
    if (plane.finishedTimer <= 0) return;
    ++active;
  }
  // A level without an active plane is never complete.
  if (active == 0) return;
  Game.LevelEndTime = 1;
  SpawnLevelCompleteEffect();
  UnlockNextLevel();
  PlayGameSound(4, false, true);
  SetHouseStates(2);
}

void UnlockNextLevel() {
  if (IsQuest()) {
    const int player = WrapPlayerIndex(Profile.currentPlayer);
    Profile.currentPlayer = player;
    int next = Game.LevelIndex + 1;
    if (Profile.highestLevel[player] < next) Profile.highestLevel[player] = next;
  }
  for (Plane& plane : Game.Planes) {
    if (plane.active) ClearRunningEffects(plane);
  }
}

void ShowMainMenu() {
  Game.GameScreen = kScreenMainMenu;
  ClearSprites();
  ClearFlyingTexts();
  ClearActiveBonuses();
  ApplyDataSetNames();
  LoadTuningFile();
  AppMakeWorkImage(10);
  AppCommitWorkImage();
  CurrentMenuPage = &MainMenuPage;
  MenuStartAnimation(1);
  PlayGameSound(6, false, true);
}

void StartNewGame() {
  if (IsQuest()) {
    Game.GameScreen = kScreenLevelMap;
    Game.MapPoint = 0;
    CurrentMenuPage = &LevelMapPage;
    MenuStartAnimation(0);
  } else {
    StartArcadeGame();
  }
}

namespace {

void StartGame(bool quest) {
  if (quest) ClearSprites();
  Game.GameScreen = kScreenPlaying;
  ShowInGamePage();
  ResetGameState();
  ApplyDataSetNames();
  LoadTuningFile();
  LoadLevelList();
  ResetGameState();
  Game.HousesLeft = Game.NumLives0;
  Game.LevelIndex = quest ? Game.MapPoint : 0;
  Game.Score = 0;
  Game.LocationNumber = 1;
  Game.StageNumber = 0;
  // Cleared before the level is built, so a win screen that the level start opens (past the end of
  // the list) stands.
  Game.GameOverTime = 0;
  Game.WinScreenTime = 0;
  StartLevel();
  // A level the data set cannot build was refused, and the main menu stands.
  if (Game.GameScreen != kScreenPlaying) return;
  AppStopAllSounds();
  StartGameSounds();
}

}  // namespace

void StartQuestGame() { StartGame(true); }
void StartArcadeGame() { StartGame(false); }

void ContinueSavedGame() {
  ResetGameState();
  ApplyDataSetNames();
  LoadTuningFile();
  LoadLevelList();
  ResetGameState();
  AppStopAllSounds();
  std::memcpy(&Game, &SpareGame, sizeof(GameStateBlock));
  // The saved tuning values were read past the registry's limits.
  ReapplyTuningLimits();
  LoadThemeImages();
  AppMakeWorkImage(10);
  for (const Plane& plane : Game.Planes) {
    if (plane.active) TintPlaneRect(plane);
  }
  AppCommitWorkImage();
  PlaceDecorations();
  ShowInGamePage();
  StartGameSounds();
}

void AdvanceSplash() {
  const int screen = Game.GameScreen;
  const char* const sequence[] = {"images/splash_2", "images/splash_3", "images/title"};
  if (screen < kScreenSplash0 || screen > kScreenSplash2) return;
  for (int next = screen + 1; next <= kScreenTitle; ++next) {
    if (next < kScreenTitle && !AppReplaceSplashImage(sequence[next - 1])) continue;
    if (next == kScreenTitle) AppReplaceSplashImage(sequence[2]);
    Game.GameScreen = next;
    if (next == kScreenTitle) AppLaunchLoadingThread();
    return;
  }
}

void LeaveTitle() {
  FinishLoadingOnMainThread();
  AppDeleteSplashAndLoadingBar();
  Game.GameScreen = kScreenIntro;
  IntroTime = 0.0f;
  PlayGameSound(4, false, true);
  PlayGameSound(19, false, true);
}

void LeaveIntro() {
  PlayGameSound(4, false, true);
  ShowMainMenu();
  if (CountNameLetters(PlayerNameBuffer) == 0) ShowPlayerNameDialog(0);
  ClearSprites();
}

void EndGameFromWinScreen() {
  SaveGame();
  Game.WinScreenTime = 0;
  Game.LevelMapTime = 0.0f;
  Game.LevelStartDelay = 0.0f;
  Game.LevelFadeTime = 0.0f;
  RecordGameEnd();
  ShowMainMenu();
}

int HandleAppActivation(int active) {
  if (!active) {
    AppStopAllSounds();
    if (Game.GameScreen == kScreenPlaying && CurrentMenuPage == &InGameMenuPage) {
      CurrentMenuPage = &PauseMenuPage;
      MenuStartAnimation(0);
    }
  }
  return 1;
}

void HandleAppShutdown() {
  // While the help screen runs its tutorial on the live block, the player's game is the snapshot:
  // nothing scored in the tutorial reaches the player's save.
  LeaveHelpScreen();
  if (Game.GameScreen == kScreenPlaying) {
    ClearFlyingTexts();
    SaveGame();
  }
  SaveScoreFile();
  // The window is gone by now: a save that failed is told in a box of its own.
  ShowPlayerNoticesWithoutWindow();
}
