// The game's application object: framework settings, start-up (board, splash, cursors, loading
// bar), the resource tables loaded on the loading thread, and destruction.
#include "game/presentation/game_app.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/audio/music_interface.h"
#include "framework/audio/sound_manager.h"
#include "framework/fonts/font_data.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/memory_image.h"
#include "framework/util/game_clock.h"
#include "framework/util/game_random.h"
#include "framework/util/start_timing.h"
#include "framework/widgets/widget_manager.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/logic/command_host.h"
#include "game/logic/commands.h"
#include "game/logic/game_flow.h"
#include "game/logic/shape_table.h"
#include "game/presentation/board.h"
#include "game/presentation/ordered_loader.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/playfield.h"
#include "platform/win/keys.h"
#include "platform/win/window.h"

Frost::GameApp* GameAppInstance = nullptr;

namespace Frost {

namespace {

constexpr const char* kSplashNames[] = {"images/splash_1", "images/splash_2", "images/splash_3", "images/title"};
constexpr int kFirstUncentred = 150;
constexpr int kBackgroundFirst = 10, kBackgroundLast = 19;

// Whether an image of this index is drawn about its cel's centre.
bool IsCentred(unsigned index) {
  return index < kFirstUncentred && !(index >= kBackgroundFirst && index <= kBackgroundLast);
}

// Without any of its sounds the game is silent: the player is told once (stderr and a box on the
// main thread), naming the sound folder, as the folder named by `soundFile` ("waves/Bonus").
void TellNoSoundLoaded(const std::string& soundFile) {
  const size_t separator = soundFile.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "." : soundFile.substr(0, separator);
  std::error_code error;
  const bool there = std::filesystem::exists(folder, error);
  TellPlayer((there ? "None of the sounds in " + ShownPath(folder) + " could be loaded (they are missing or damaged)"
                    : "The sound folder " + ShownPath(folder) + " is missing") +
             ", so Kivra plays without sound. Reinstall the game to get its sounds back.");
}

// The keys held for the game's rules: while a recording runs or plays, those of the input the
// application applied (the recording's), else the keyboard's.
bool KeyHeldInRun(int vk) {
  const GameApp* app = GameAppInstance;
  if (app != nullptr && (app->demoRecording || app->demoPlayback) && app->widgetManager != nullptr) {
    return app->widgetManager->IsKeyDown(vk);
  }
  return (win::GetAsyncKeyState(vk) & 0x8000) != 0;
}

// Dialogs, menus and keys send their commands to the main window as WM_COMMAND (the window is made
// again when the display mode changes, so it is looked up at each send).
void SendToMainWindow(int id) {
  AppBase* app = AppInstance;
  if (app != nullptr && app->mainWindow != nullptr) {
    win::SendMessage(app->mainWindow, win::WM_COMMAND, static_cast<win::WPARAM>(id), 0);
  }
}

// The window procedure hands every WM_COMMAND to the game's command handler.
void HandCommandToGame(int command, intptr_t lParam) {
  OnCommand(static_cast<unsigned>(command), static_cast<long>(lParam));
}

// The loading failure's own text, then the file that failed, so the player knows what is missing.
std::string LoadingErrorText(const char* text, const char* fileName) {
  return std::string(text) + "\n\n\"" + fileName +
         "\" could not be read: it is missing from the data set or damaged. Reinstall the game.";
}

}  // namespace

GameApp::GameApp() {
  productName = "Kivra";
  windowTitle = productName;
  version = "1.0";
  registryKey = "Orvane\\Kivra";
  width = 800;
  height = 600;
  minVideoMemoryMB = 14;
  recommendedVideoMemoryMB = 28;
  run3DTest = true;
  // The title screen starts the loading thread.
  autoStartLoadingThread = false;
  // The board runs the game's step in its draw.
  demoDrawsEachUpdate = true;
  SetAppHooks(&hooks_);
  SetGameServiceHost(&services_);
}

GameApp::~GameApp() {
  // The loading thread reads into this object's tables: it must be done before they go.
  WaitUntilLoadingDone();
  if (board != nullptr) {
    if (widgetManager != nullptr) widgetManager->RemoveWidget(board);
    delete board;
    board = nullptr;
  }
  delete splashImage;
  delete loadingBarImage;
  for (MemoryImage*& cursor : cursorImages) {
    delete cursor;
    cursor = nullptr;
  }
  if (workImage != committedBackground) delete workImage;
  delete committedBackground;
  workImage = committedBackground = splashImage = loadingBarImage = nullptr;
  // The piece frames were cut from this application's strips and are registered with it.
  ReleasePieceFrames();
  DropFramesCutAhead();
  for (ImageTableEntry& entry : imageTable) {
    delete entry.image;
    entry.image = nullptr;
  }
  for (ImageFont*& font : fontTable) {
    delete font;
    font = nullptr;
  }
  if (demoRecording || demoPlayback) SetGameKeySource(nullptr);
  if (GetCommandHost() == &commandHost_) SetCommandHost(nullptr);
  if (AppCommandHook == &HandCommandToGame) {
    AppCommandHook = nullptr;
    SetCommandSender(nullptr);
  }
  if (GetAppHooks() == &hooks_) SetAppHooks(nullptr);
  if (GetGameServiceHost() == &services_) SetGameServiceHost(nullptr);
  if (GameAppInstance == this) GameAppInstance = nullptr;
}

void GameApp::OnLoadingFinished() { AppBase::OnLoadingFinished(); }

MusicInterface* GameApp::NewMusicInterface(win::HWND) {
  // The game's music is the looping sound 250; this player plays nothing.
  return new MusicInterface();
}

void GameApp::Init() {
  // Full screen is the default; the stored settings may choose a window again.
  windowedRequested = false;
  AppBase::Init();
  StartTimingMark("window_ready");
  if (exitCalled || widgetManager == nullptr) return;
  // The data set that the command line chose (/p0 .. /p3) is the game's: the level lists and the
  // tuning file follow it.
  if (dataSetNumber >= 0) DataSetValue = dataSetNumber;
  // A recorded run's seed is the recording's: its playback draws the same random numbers; and its
  // rules read the keys of the recording.
  if (demoRecording || demoPlayback) {
    SeedRandomFromTick(startTick);
    SetGameKeySource(&KeyHeldInRun);
  }
  SetCommandHost(&commandHost_);
  AppCommandHook = &HandCommandToGame;
  SetCommandSender(&SendToMainWindow);

  board = new Board(this);
  board->SetBounds(0, 0, width, height);
  widgetManager->AddWidget(board);
  widgetManager->SetFocus(board);

  for (int step = 0; step < 4 && splashImage == nullptr; ++step) {
    Game.GameScreen = step;
    // Read here, not on a thread of its own beside the window's creation: the video start-up may
    // fork (the desktop bus's autolaunch), and a child forked while another thread holds the
    // allocator's lock never gets to exec.
    splashImage = LoadImageFile(kSplashNames[step]);
  }
  StartTimingMark("splash_loaded");
  if (splashImage == nullptr) {
    // Without a splash or title image nothing can be shown: the player is told before the end.
    exitRequest = true;
    ShowFatalErrorBox(LoadingErrorText("There was an error loading images", kSplashNames[3]));
    return;
  }

  for (int i = 0; i < kCursorCount; ++i) {
    cursorImages[i] = LoadImageFile("images/cursor_1");
    SetCustomCursorImage(i, cursorImages[i]);
  }

  StartTimingMark("cursors_loaded");
  loadingBarImage = LoadImageFile("images/loading");
  if (loadingBarImage != nullptr) {
    loadingBarImage->SetCelRows(4);
    loadingBarImage->SetCelColumns(1);
  }

  StartTimingMark("loading_bar_loaded");
  InitGameTables();
  InitGameData();
  ReloadGameData();
  StartTimingMark("init_done");
}

MemoryImage* GameApp::ReadTableImage(unsigned index) {
  const ImageRecord& record = ImageRecords[index];
  MemoryImage* image = LoadImageFile(record.fileName);
  if (image != nullptr && record.palettize != 0) image->ConvertToPalette();
  KeepFramesCutAhead(index, image, CutPieceFramesAhead(this, index, image));
  return image;
}

void GameApp::KeepFramesCutAhead(unsigned index, const MemoryImage* strip, std::vector<MemoryImage*> frames) {
  if (frames.empty()) return;
  std::lock_guard<std::mutex> guard(cutAheadLock_);
  cutAhead_.push_back(FramesCutAhead{index, strip, std::move(frames)});
}

std::vector<MemoryImage*> GameApp::TakeFramesCutAhead(unsigned index, const MemoryImage* strip) {
  std::lock_guard<std::mutex> guard(cutAheadLock_);
  for (auto it = cutAhead_.begin(); it != cutAhead_.end(); ++it) {
    if (it->index != index) continue;
    std::vector<MemoryImage*> frames;
    if (it->strip == strip) frames = std::move(it->frames);
    for (MemoryImage* frame : it->frames) delete frame;
    cutAhead_.erase(it);
    return frames;
  }
  return {};
}

void GameApp::DropFramesCutAhead() {
  std::lock_guard<std::mutex> guard(cutAheadLock_);
  for (FramesCutAhead& cut : cutAhead_) {
    for (MemoryImage* frame : cut.frames) delete frame;
  }
  cutAhead_.clear();
}

bool GameApp::PlaceTableImage(unsigned index, MemoryImage* image) {
  ImageRecord& record = ImageRecords[index];
  if (record.rows < 1) record.rows = 1;
  if (record.columns < 1) record.columns = 1;
  record.frameCount = record.rows * record.columns;

  ImageTableEntry& entry = imageTable[index];
  entry.record = &record;
  entry.image = image;
  loadedCount.fetch_add(1);
  if (entry.image == nullptr) return false;

  entry.image->SetCelRows(record.rows);
  entry.image->SetCelColumns(record.columns);
  CentreOffset(index, entry.image->GetWidth() / record.columns, entry.image->GetHeight() / record.rows,
               &entry.centreX, &entry.centreY);
  return true;
}

void GameApp::CentreOffset(unsigned index, int celWidth, int celHeight, int* x, int* y) {
  // Truncating toward zero: first by the cel count, then by 2 after negation.
  *x = IsCentred(index) ? -celWidth / 2 : 0;
  *y = IsCentred(index) ? -celHeight / 2 : 0;
}

bool GameApp::LoadTableFonts() {
  for (unsigned i = 0; i < kFontTableSize; ++i) {
    if (FontNames[i][0] == '\0') continue;
    ImageFont* font = new ImageFont(this, FontNames[i]);
    loadedCount.fetch_add(1);
    if (font->GetFontData() == nullptr || !font->GetFontData()->IsLoaded()) {
      delete font;
      font = nullptr;
      // Font 0 is every missing font's fallback, so the game cannot run without it.
      if (i == 0) {
        exitRequest = true;
        ShowFatalErrorBox(LoadingErrorText("There was an error loading fonts", FontNames[i]));
        return false;
      }
    }
    fontTable[i] = font;
  }
  return true;
}

void GameApp::LoadTableSounds() {
  if (soundManager == nullptr) return;
  const char* firstFile = nullptr;
  bool anyLoaded = false;
  for (const SoundRecord& row : SoundRecords) {
    if (row.fileName[0] == '\0') continue;
    if (firstFile == nullptr) firstFile = row.fileName;
    // One sound that does not load leaves only its id silent.
    anyLoaded = soundManager->LoadSoundFile(row.id, row.fileName) || anyLoaded;
    loadedCount.fetch_add(1);
    if (row.id == kSoundMusicLoop) musicLoopReady.store(true);
  }
  if (firstFile != nullptr && !anyLoaded) TellNoSoundLoaded(firstFile);
}

std::vector<unsigned> GameApp::TableImageRows() {
  std::vector<unsigned> rows;
  for (unsigned i = 0; i < kImageTableSize; ++i) {
    if (ImageRecords[i].fileName[0] != '\0') rows.push_back(i);
  }
  return rows;
}

std::unique_ptr<OrderedImageLoader> GameApp::StartTableImages(const std::vector<unsigned>& rows) {
  return std::make_unique<OrderedImageLoader>(rows.size(), OrderedImageLoader::DefaultThreads(),
                                              [this, &rows](size_t k) { return ReadTableImage(rows[k]); });
}

bool GameApp::PlaceTableImages(OrderedImageLoader& loader, const std::vector<unsigned>& rows) {
  for (size_t k = 0; k < rows.size(); ++k) {
    if (!PlaceTableImage(rows[k], loader.Take(k))) {
      exitRequest = true;
      ShowFatalErrorBox(LoadingErrorText("There was an error loading images", ImageRecords[rows[k]].fileName));
      return false;
    }
  }
  return true;
}

bool GameApp::LoadTableImages() {
  const std::vector<unsigned> rows = TableImageRows();
  return PlaceTableImages(*StartTableImages(rows), rows);
}

void GameApp::LoadResources() {
  StartTimingMark("loading_started");
  // The sounds load on a thread of their own while worker threads read the images, which are
  // placed in the table in index order: the tables, the music loop's flag and the first failure
  // are those of a one-by-one load; only the progress counts arrive interleaved.
  const std::vector<unsigned> rows = TableImageRows();
  bool placed = false;
  {
    const std::unique_ptr<OrderedImageLoader> images = StartTableImages(rows);
    std::thread sounds([this] {
      LoadTableSounds();
      StartTimingMark("sounds_loaded");
    });
    placed = PlaceTableImages(*images, rows);
    sounds.join();
  }
  if (!placed) {
    DropFramesCutAhead();
    return;
  }
  StartTimingMark("images_loaded");
  if (!LoadTableFonts()) return;
  StartTimingMark("fonts_loaded");
  // The piece strips become single frames for drawing; then the game's own end of loading.
  CutPentominoFrames();
  CutTetrominoFrames();
  InitAfterLoading();
  loadedCount.store(totalCount.load());
  loadingDoneFlag.store(1);
  StartTimingMark("loading_done");
}

bool GameApp::ReplaceSplashImage(const char* name) {
  MemoryImage* image = name != nullptr ? LoadImageFile(name) : nullptr;
  if (image == nullptr) return false;
  delete splashImage;
  splashImage = image;
  return true;
}

void GameApp::DeleteSplashAndLoadingBar() {
  delete splashImage;
  delete loadingBarImage;
  splashImage = loadingBarImage = nullptr;
}

bool GameApp::ReplaceTableImage(int index, const char* name, int rows, int columns) {
  if (index < 0 || index >= static_cast<int>(kImageTableSize)) return false;
  ImageTableEntry& entry = imageTable[index];
  delete entry.image;
  entry.image = name != nullptr ? LoadImageFile(name) : nullptr;
  if (entry.image == nullptr) return false;
  if (rows > 0) entry.image->SetCelRows(rows);
  if (columns > 0) entry.image->SetCelColumns(columns);
  return true;
}

}  // namespace Frost
