// The command handler: every menu item, dialog button and command key acts on the game here.
#include "game/logic/commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "framework/util/shell_open.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_code.h"
#include "game/data/score_file.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/name_field.h"
#include "game/interface/player_dialogs.h"
#include "game/interface/presentation_hooks.h"
#include "game/logic/bonuses.h"
#include "game/logic/command_host.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"
#include "game/logic/help_screen.h"
#include "game/logic/saved_game_offer.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"

#ifndef KIVRA_PRODUCT_VERSION
#define KIVRA_PRODUCT_VERSION "1.0"
#endif

int ResetTargetTable = -1;

namespace {

// The volumes in force when OPTIONS opened, which CANCEL puts back.
struct SavedVolumeState {
  double music;
  double sfx;
};
SavedVolumeState SavedVolumes = {0.0, 0.0};

// Command ids.
enum : unsigned {
  kNewGameUnsent = 1001,
  kStartQuest = 1002,
  kStartArcade = 1003,
  kMainOptions = 1004,
  kMainScores = 1005,
  kHelp = 1006,
  kHomePage = 1007,
  kQuit = 1008,
  kMapStart = 1020,
  kPauseContinue = 1100,
  kPauseOptions = 1101,
  kPauseMainMenu = 1102,
  kSaveAndQuit = 1103,
  kInGameMenu = 1200,
  kPageByScreen = 1400,
  kHelpOk = 1410,
  kHelpCredits = 1411,
  kHelpMore = 1412,
  kCreditsOk = 1450,
  kOptionsOk = 2000,
  kOptionsCancel = 2001,
  kMusicChanged = 2015,
  kEffectsChanged = 2016,
  kHighScoresOk = 2100,
  kResetQuest = 2105,
  kResetArcade = 2106,
  kResetYes = 2600,
  kResetNo = 2601,
  kCongratulationsYes = 2650,
  kCongratulationsNo = 2651,
  kResultsOk = 2700,
  kContinueSaved = 2800,
  kNewGame = 2801,
  kContinueEscape = 2805,
  kNameOk = 2902,
  kNameCancel = 2903,
  kRename = 2950,
  kDelete = 2951,
  kSelectOk = 2952,
  kDeleteYes = 2970,
  kDeleteNo = 2971,
};

// Controls.
constexpr int kMusicSlider = 2010;
constexpr int kEffectsSlider = 2011;
constexpr int kFullScreenBox = 2020;
constexpr int kAcceleratedBox = 2021;
constexpr int kCursorsBox = 2022;
constexpr int kVersionLine = 1451;

constexpr int kSoundSample = 0;
constexpr int kSoundResults = 4;
constexpr int kSoundHelpAndPause = 7;
constexpr uint32_t kShellPauseMs = 500;
constexpr int kPlayerNameCopy = 20;  // characters of the next player's name after a delete
constexpr int kScoreLinkNameLength = 11;
constexpr int32_t kQuestLastLocation = 9, kQuestLastStage = 7;

CommandHost* installedHost = nullptr;

double SliderVolume(int id) { return std::clamp(DialogGetValue(&OptionsDialog, id) / 100.0, 0.0, 1.0); }

void OpenOptions() {
  CommandHost* host = GetCommandHost();
  DialogResetPress(&OptionsDialog);
  if (host != nullptr) {
    SavedVolumes = {host->GetMusicVolume(), host->GetSfxVolume()};
    const bool available = host->IsHardwareAccelerationAvailable();
    DialogSetHidden(&OptionsDialog, kAcceleratedBox, available ? 0 : 1);
    DialogSetValue(&OptionsDialog, kFullScreenBox, host->IsWindowed() ? 0 : 1);
    DialogSetValue(&OptionsDialog, kAcceleratedBox, host->Is3D() ? 1 : 0);
    DialogSetValue(&OptionsDialog, kCursorsBox, host->CustomCursorsEnabled() ? 1 : 0);
  }
  DialogSetValue(&OptionsDialog, kMusicSlider, static_cast<int>(SavedVolumes.music * 100.0));
  DialogSetValue(&OptionsDialog, kEffectsSlider, static_cast<int>(SavedVolumes.sfx * 100.0));
  OptionsDialog.open = 1;
}

void ApplyOptions() {
  OptionsDialog.open = 0;
  CommandHost* host = GetCommandHost();
  if (host == nullptr) return;
  const bool fullScreen = DialogGetValue(&OptionsDialog, kFullScreenBox) > 0;
  const bool cursors = DialogGetValue(&OptionsDialog, kCursorsBox) > 0;
  const bool use3D = DialogGetValue(&OptionsDialog, kAcceleratedBox) > 0 && host->IsHardwareAccelerationAvailable();
  // Re-creating the window only when its mode really changes.
  if (fullScreen == host->IsWindowed() || use3D != host->Is3D()) host->SetDisplayMode(!fullScreen, use3D);
  host->SetCustomCursorsEnabled(cursors);
  host->SetMusicVolume(SliderVolume(kMusicSlider));
  host->SetSfxVolume(SliderVolume(kEffectsSlider));
}

void CancelOptions() {
  if (CommandHost* host = GetCommandHost()) {
    host->SetMusicVolume(SavedVolumes.music);
    host->SetSfxVolume(SavedVolumes.sfx);
  }
  OptionsDialog.open = 0;
}

void SliderChanged(unsigned id) {
  CommandHost* host = GetCommandHost();
  if (host == nullptr) return;
  if (id == kMusicChanged) {
    host->SetMusicVolume(SliderVolume(kMusicSlider));
  } else {
    host->SetSfxVolume(SliderVolume(kEffectsSlider));
    if (!AppIsSoundPlaying(kSoundSample)) PlayGameSound(kSoundSample, 0, 1);
  }
}

// The high-score table and the per-level bests of its mode, for every player; then the file is
// saved and, once the new one is on disk, read back.
void ResetHighScores() {
  DialogResetPress(&HighScoresDialog);
  if (ResetTargetTable == kModeQuest || ResetTargetTable == kModeArcade) {
    ClearHighScores(ResetTargetTable);
    std::memset(Profile.levelBests[ResetTargetTable], 0, sizeof(Profile.levelBests[ResetTargetTable]));
  }
  if (SaveScoreFile() == 1) LoadScoreFile();
  ShowHighScoreDialog(-1);
  ResetTargetTable = -1;
  ResetHighScoresDialog.open = 0;
}

// The current player's name as the name field left it, into their slot. A new player in an empty
// slot is never offered the saved games an earlier player left there.
void StoreName() {
  if (CountNameLetters(PlayerNameBuffer) < 1) CopyName(PlayerNameBuffer, "Anonymous");
  Profile.currentPlayer = WrapPlayerIndex(Profile.currentPlayer);
  const bool newPlayer = CountNameLetters(Profile.playerNames[Profile.currentPlayer]) < 1;
  CopyName(Profile.playerNames[Profile.currentPlayer], PlayerNameBuffer);
  if (newPlayer) {
    const std::string saves = KeepSavedGamesAside(Profile.currentPlayer, "They");
    if (!saves.empty()) TellPlayer("The new player's place held saved games of an earlier player. " + saves);
  }
  SaveScoreFile();
}

void DeleteCurrentPlayer() {
  DeletePlayerDialog.open = 0;
  DialogResetPress(&SelectPlayerDialog);
  const int player = WrapPlayerIndex(Profile.currentPlayer);
  std::memset(Profile.playerNames[player], 0, kNameSize);
  Profile.highestLevel[player] = 0;
  for (int32_t mode : {kModeQuest, kModeArcade}) {
    const std::string path = SavedGamePath(mode, player);
    // One left behind would be offered to the next player of this slot.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      TellPlayer("Kivra could not delete the saved game " + ShownPath(path) + " (" + std::strerror(error) + ").");
    }
  }
  Profile.currentPlayer = 0;
  CopyName(PlayerNameBuffer, "Anonymous");
  bool found = false;
  for (int j = 0; j < kPlayerCount && !found; ++j) {
    if (CountNameLetters(Profile.playerNames[j]) < 1) continue;
    found = true;
    Profile.currentPlayer = j;
    std::memset(PlayerNameBuffer, 0, sizeof(PlayerNameBuffer));
    std::memcpy(PlayerNameBuffer, Profile.playerNames[j], strnlen(Profile.playerNames[j], kPlayerNameCopy));
  }
  if (!found) CopyName(Profile.playerNames[0], PlayerNameBuffer);
  ShowSelectPlayerDialog();
  SaveScoreFile();
}

// Opens a document or page with the desktop, the full-screen window minimised out of its way.
// False when the desktop could not open it: the window is then given back, so that the game, and
// the box that tells why, are not left behind an empty desktop.
bool OpenFromGame(const std::string& target, win::ShellOpenFailure* failure = nullptr) {
  CommandHost* host = GetCommandHost();
  const bool minimised = host != nullptr && !host->IsWindowed();
  if (minimised) host->MinimizeMainWindow();
  win::Sleep(kShellPauseMs);
  const bool opened = OpenWithShell(target.c_str(), failure);
  win::Sleep(kShellPauseMs);
  if (!opened && minimised) host->RestoreMainWindow();
  return opened;
}

// What stands between the help file and its viewer, and what the player can do about it: the
// desktop's opener and a viewer for compiled help files are two pieces, each installed apart.
std::string HelpOpenProblem(win::ShellOpenFailure failure) {
  switch (failure) {
    case win::ShellOpenFailure::kNoOpener:
      return "the desktop opener, xdg-open, is not installed.\n\n"
             "Install it (on Debian, the package xdg-utils) and try again.";
    case win::ShellOpenFailure::kNoProgramForType:
      return "the desktop has no program for compiled help files.\n\n"
             "Install a viewer for them (xchm, for one) and try again.";
    default:
      return "the desktop opener, xdg-open, could not be started.";
  }
}

// The help file of the working directory (the program's folder, where the data set lies), handed
// to the desktop by its full path. What stands in the way is told in a box and on stderr.
void OpenHelpFile() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(kHelpFileName, error);
  const std::string shown = error ? std::string(kHelpFileName) : path.string();
  if (error || !std::filesystem::is_regular_file(path, error)) {
    // Nothing would open, and a full-screen game would be minimised for nothing.
    const std::string text = "The help file " + shown + " is missing.\n\nReinstall the game to restore it.";
    win::MessageBox(nullptr, text.c_str(), "More Help", win::MB_OK | win::MB_ICONERROR);
    return;
  }
  win::ShellOpenFailure failure = win::ShellOpenFailure::kNone;
  if (!OpenFromGame(path.string(), &failure)) {
    const std::string text = "The help file " + shown + " could not be opened: " + HelpOpenProblem(failure);
    win::MessageBox(nullptr, text.c_str(), "More Help", win::MB_OK | win::MB_ICONERROR);
  }
}

std::string Setting(const char* name, const char* fallback) {
  CommandHost* host = GetCommandHost();
  return host != nullptr ? host->ReadStringSetting(name, fallback) : fallback;
}

// Paid, saved and put aside: the player's game when the help screen lies over it.
void SaveRunningGame() {
  LeaveHelpScreen();
  ClearFlyingTexts();
  SaveGame();
}

void LeaveForMainMenu() {
  SaveRunningGame();
  // No level may start on the menu from a timer of the game left behind.
  Game.LevelStartDelay = 0.0f;
  Game.LevelMapTime = 0.0f;
  Game.LevelFadeTime = 0.0f;
  ShowMainMenu();
}

void ShowPageForScreen() {
  if (Game.GameScreen == kScreenPlaying) {
    CurrentMenuPage = &InGameMenuPage;
    MenuStartAnimation(0);
  } else if (Game.GameScreen == kScreenMainMenu) {
    CurrentMenuPage = &MainMenuPage;
    MenuStartAnimation(1);
    PlayGameSound(kSoundHelpAndPause, 0, 1);
  } else {
    CurrentMenuPage = nullptr;
  }
}

void OpenCredits() {
  DialogResetPress(&CreditsDialog);
  DialogSetText(&CreditsDialog, kVersionLine, VersionText());
  CreditsDialog.open = 1;
  ClearActiveBonuses();
}

void StartFromContinueDialog(bool continueSaved) {
  ContinueGameDialog.open = 0;
  if (continueSaved) {
    Profile.gamesContinued += 1;
    ContinueSavedGame();
  } else {
    Profile.newGames += 1;
    StartNewGame();
  }
}

}  // namespace

const char* VersionText() { return "Version " KIVRA_PRODUCT_VERSION "."; }

int OnCommand(unsigned id, long lParam) {
  (void)lParam;
  id &= 0xFFFFu;
  Game.SoftDropHeld = 0;
  for (Plane& plane : Game.Planes) plane.softDrop = 0;

  switch (id) {
    case kNewGameUnsent:
    case kNewGame:
      StartFromContinueDialog(false);
      break;
    case kStartQuest:
    case kStartArcade:
      Game.GameMode = id == kStartQuest ? kModeQuest : kModeArcade;
      OfferSavedGame();
      break;
    case kMainOptions:
    case kPauseOptions:
      OpenOptions();
      break;
    case kMainScores:
      ShowHighScoreDialog(-1);
      break;
    case kHelp:
      // A strike under way ends with the axe: left standing, the icon would never arm it again.
      DisarmAxe();
      OpenHelpScreen();
      PlayGameSound(kSoundHelpAndPause, 0, 1);
      break;
    case kHomePage:
      OpenFromGame(Setting(kHomePageSetting, kHomePageDefault));
      break;
    case kQuit:
      if (CommandHost* host = GetCommandHost()) host->Shutdown();
      break;
    case kMapStart:
      StartQuestGame();
      break;
    case kPauseContinue:
      if (Game.GameScreen == kScreenPlaying) {
        CurrentMenuPage = &InGameMenuPage;
        MenuStartAnimation(0);
      }
      break;
    case kPauseMainMenu:
      LeaveForMainMenu();
      break;
    case kSaveAndQuit:
      SaveRunningGame();
      if (CommandHost* host = GetCommandHost()) host->Shutdown();
      break;
    case kInGameMenu:
      if (Game.GameScreen == kScreenPlaying) {
        CurrentMenuPage = &PauseMenuPage;
        MenuStartAnimation(1);
        DisarmAxe();  // and a strike under way with it, as for HELP
        PlayGameSound(kSoundHelpAndPause, 0, 1);
      }
      break;
    case kPageByScreen:
      ShowPageForScreen();
      break;
    case kHelpOk:
      CloseHelpScreen();
      break;
    case kHelpCredits:
      OpenCredits();
      break;
    case kHelpMore:
      OpenHelpFile();
      break;
    case kCreditsOk:
      DialogResetPress(&HelpDialog);
      CreditsDialog.open = 0;
      break;
    case kOptionsOk:
      ApplyOptions();
      break;
    case kOptionsCancel:
      CancelOptions();
      break;
    case kMusicChanged:
    case kEffectsChanged:
      SliderChanged(id);
      break;
    case kHighScoresOk:
      HighScoresDialog.open = 0;
      break;
    case kResetQuest:
    case kResetArcade:
      DialogResetPress(&HighScoresDialog);
      ResetHighScoresDialog.open = 1;
      ResetTargetTable = id == kResetQuest ? kModeQuest : kModeArcade;
      break;
    case kResetYes:
      ResetHighScores();
      break;
    case kResetNo:
      DialogResetPress(&HighScoresDialog);
      ResetTargetTable = -1;
      ResetHighScoresDialog.open = 0;
      break;
    case kCongratulationsYes:
      DialogResetPress(&HighScoresDialog);
      CongratulationsDialog.open = 0;
      OpenScoreLink(Game.Score, PlayerNameBuffer);
      break;
    case kCongratulationsNo:
      DialogResetPress(&HighScoresDialog);
      CongratulationsDialog.open = 0;
      break;
    case kResultsOk:
      CurrentMenuPage = &InGameMenuPage;
      MenuStartAnimation(0);
      LevelResultsDialog.open = 0;
      Profile.levelsCompleted += 1;
      Game.LevelStartDelay = 0.5f;
      PlayGameSound(kSoundResults, 0, 1);
      break;
    case kContinueSaved:
      StartFromContinueDialog(true);
      break;
    case kContinueEscape:
      ContinueGameDialog.open = 0;
      ShowMainMenu();
      break;
    case kNameOk:
      StoreName();
      NewPlayerDialog.open = 0;
      SelectPlayerDialog.open = 0;
      break;
    case kNameCancel:
      CopyName(PlayerNameBuffer, NameEntryField.backup);
      StoreName();
      if (SelectPlayerDialog.open) ShowSelectPlayerDialog();
      NewPlayerDialog.open = 0;
      break;
    case kRename:
      SelectPlayerDialog.open = 0;
      ShowPlayerNameDialog(1);
      break;
    case kDelete:
      ShowDeletePlayerDialog();
      break;
    case kSelectOk:
      SelectPlayerDialog.open = 0;
      break;
    case kDeleteYes:
      DeleteCurrentPlayer();
      break;
    case kDeleteNo:
      DialogResetPress(&SelectPlayerDialog);
      DeletePlayerDialog.open = 0;
      break;
    default:
      break;
  }
  return 0;
}

void OpenScoreLink(int score, const char* name) {
  ScoreCode record{};
  record.modeId = Game.GameMode == kModeArcade ? 801 : 800;
  record.format = 100;
  const size_t length = name != nullptr ? strnlen(name, kScoreLinkNameLength) : 0;
  if (length > 0) {
    std::memcpy(record.name, name, length);
    std::memcpy(record.shortName, name, length);
  }
  record.score = score;
  record.location = Game.LocationNumber;
  record.stage = Game.StageNumber;
  if (Game.GameMode == kModeQuest && record.location > kQuestLastLocation) {
    record.location = kQuestLastLocation;
    record.stage = kQuestLastStage;
  }
  record.bestCombo = Game.BestComboInGame;
  record.playSeconds = Profile.playSeconds;
  CommandHost* host = GetCommandHost();
  const uint32_t constant = host != nullptr ? host->ReadIntegerSetting(kScoreKeySetting, 0) : 0;
  char code[kScoreCodeTextSize];
  EncodeScoreCode(&record, code, win::timeGetTime() ^ constant);
  OpenFromGame(Setting(kScorePageSetting, kScorePageDefault) + code);
}

void SetCommandHost(CommandHost* host) { installedHost = host; }
CommandHost* GetCommandHost() { return installedHost; }


void ResetCommandState() {
  ResetTargetTable = -1;
  SavedVolumes = {0.0, 0.0};
}
