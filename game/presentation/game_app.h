// The game's application object: configures the framework, owns the board and the resource tables
// (images, fonts, sounds by index), loads them on the loading thread and offers the services through
// which the game draws images and cels by index, measures text, builds the level background and
// plays sounds.
//
// Files: game_app.cpp (construction, start-up, loading, destruction), game_app_draw.cpp (drawing
// and measuring by index, the work image), game_app_sound.cpp (sounds).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "game/interface/resource_tables.h"
#include "game/presentation/app_command_host.h"
#include "game/presentation/game_app_hosts.h"

namespace Frost {

class Board;
class Font;
class Graphics;
class Image;
class ImageFont;
class MemoryImage;
class OrderedImageLoader;

// One ImageTable entry: the loaded image (owned), its row and its centre offset.
struct ImageTableEntry {
  MemoryImage* image = nullptr;
  ImageRecord* record = nullptr;
  int centreX = 0;  // -(cel width) / 2, or 0 for backgrounds 10..19 and indexes 150 upward
  int centreY = 0;
};

class GameApp : public AppBase {
 public:
  // Loading progress at construction: the images loaded at start count for 5 of 120.
  static constexpr int32_t kInitialLoadedCount = 5;
  static constexpr int32_t kTotalCount = 120;
  static constexpr int kCursorCount = 4;

  GameApp();
  ~GameApp() override;

  // ---- Overrides ---------------------------------------------------------------------
  void OnLoadingFinished() override;
  MusicInterface* NewMusicInterface(win::HWND hiddenWindow) override;
  void Init() override;
  void LoadResources() override;

  // ---- The loading steps (loading thread) -------------------------------------------
  void LoadTableSounds();
  // Each shows its failure text and sets the exit request when it fails (an image that does not
  // load, or font 0).
  bool LoadTableImages();
  bool LoadTableFonts();
  // The centre offset of image `index` with a cel of the given size: -(size) / 2, truncating toward
  // zero; 0 for the backgrounds 10..19 and for indexes 150 upward.
  static void CentreOffset(unsigned index, int celWidth, int celHeight, int* x, int* y);

  // ---- Services by index (an index out of range, or an entry with no image or font, draws
  // nothing and returns 0; 1 when drawn) -------------------------------------------------
  // Sets font n on the context (font 0 when n > 15 or entry n is empty). A null context does nothing.
  void SetFont(Graphics* g, unsigned n);
  // The font that index n stands for (with the fallback to font 0); null when font 0 is missing too.
  Font* TableFont(unsigned n) const;
  int StringWidth(unsigned n, const char* text);
  // Image n at (x, y); no offsets are added.
  int DrawImage(Graphics* g, unsigned n, int x, int y);
  // Cel of image n at (x, y) plus the centre offset and the record's draw offset.
  int DrawImageCel(Graphics* g, unsigned n, int x, int y, int cel);
  // As many DrawImageCel calls, `across` times `down` times, each (stepX, stepY) on from the last.
  int DrawImageCelTiled(Graphics* g, unsigned n, int x, int y, int cel, int across, int down, int stepX, int stepY);
  int DrawImageCelMaxHeight(Graphics* g, unsigned n, int x, int y, int cel, int maxHeight);
  int DrawImageCelAtFloat(Graphics* g, unsigned n, float x, float y, int cel);
  // Cel of image n rotated by `angle` (radians) about its centre; the draw offset turns with it and is
  // scaled by ImageDrawScale.
  int DrawImageRotated(Graphics* g, unsigned n, float x, float y, float angle, int cel);
  int GetFrameCount(unsigned n) const;
  int GetCelWidth(unsigned n) const;
  int GetCelHeight(unsigned n) const;
  // The image of entry n, null when out of range or not loaded.
  MemoryImage* TableImage(unsigned n) const;

  // ---- Level background ----------------------------------------------------------------
  // Deletes the committed background; the work image becomes a whole copy of image n (when n is
  // loaded). A work image not yet committed is deleted first, so none is lost.
  void MakeWorkImage(unsigned n);
  // The committed background becomes the work image (which is then told its bits changed).
  void CommitWorkImage();
  // Tints the work image's rectangle between the corners (either order), with a white border band.
  void TintWorkImageRect(int x1, int y1, int x2, int y2);

  // ---- Sounds --------------------------------------------------------------------------
  // Plays sound `id`; the music loop (250) only once the loading thread has passed its row.
  void PlayGameSound(int id, bool looping, bool autoRelease);
  bool IsSoundPlaying(int id);
  void StopSound(int id);

  // ---- Images the game flow replaces -----------------------------------------------------
  // Replaces the splash image with `name`; false (the old one kept) when it does not load.
  bool ReplaceSplashImage(const char* name);
  void DeleteSplashAndLoadingBar();
  // Replaces ImageTable entry `index` with `name` (the old image deleted first; the entry stays empty
  // when the file does not load). Rows or columns below 1 keep the loaded cel layout.
  bool ReplaceTableImage(int index, const char* name, int rows, int columns);
  // Keeps piece frames cut from `strip` for row `index` ahead of the cutting (any thread).
  void KeepFramesCutAhead(unsigned index, const MemoryImage* strip, std::vector<MemoryImage*> frames);
  // The frames kept for row `index` when they were cut from `strip` (the caller owns them; kept
  // frames of another image are deleted); empty when there are none for that image.
  std::vector<MemoryImage*> TakeFramesCutAhead(unsigned index, const MemoryImage* strip);

  // ---- State ---------------------------------------------------------------------------
  Board* board = nullptr;  // owned; null until Init
  ImageTableEntry imageTable[kImageTableSize];
  ImageFont* fontTable[kFontTableSize] = {};  // owned; entry 0 is the fallback
  int titleBlinkCounter = 0;                  // advanced by the board on the title screen
  // Loading progress and the done flag, written by the loading thread.
  std::atomic<int32_t> loadedCount{kInitialLoadedCount};
  std::atomic<int32_t> totalCount{kTotalCount};
  std::atomic<int32_t> loadingDoneFlag{0};
  // Set by the loading thread once it has processed the music loop's sound row.
  std::atomic<bool> musicLoopReady{false};
  MemoryImage* splashImage = nullptr;      // the current splash or title image (owned)
  MemoryImage* loadingBarImage = nullptr;  // 4 cel rows, 1 column (owned)
  MemoryImage* cursorImages[kCursorCount] = {};
  MemoryImage* committedBackground = nullptr;  // the level background behind the planes (owned)
  MemoryImage* workImage = nullptr;            // the copy the next background is built in (owned)
  // How far the level background is uncovered this frame (0 when no wipe runs), in pixels from the
  // top; written by the level background's drawing and read by the houses.
  int revealHeight = 0;

 private:
  // The command handler's view of this application, installed for the run.
  AppCommandHost commandHost_{*this};
  // The game flow's application services and the logic's sounds and measures, installed for the
  // application's life.
  GameAppHooks hooks_{*this};
  GameAppServices services_{*this};

  // The ImageTable rows with a file name, in index order.
  static std::vector<unsigned> TableImageRows();
  // Reads the file of row `index` (palettized when the row says so); any thread.
  MemoryImage* ReadTableImage(unsigned index);
  // Starts reading the rows' files on worker threads.
  std::unique_ptr<OrderedImageLoader> StartTableImages(const std::vector<unsigned>& rows);
  // Puts them into the table in row order; stops at the first that did not load, with its box.
  bool PlaceTableImages(OrderedImageLoader& loader, const std::vector<unsigned>& rows);
  // Puts the image read for row `index` into its entry (progress counted); false when none was read.
  bool PlaceTableImage(unsigned index, MemoryImage* image);
  // Deletes the frames cut ahead that nobody took.
  void DropFramesCutAhead();

  // Piece frames cut by the image workers right after reading their strip, until the cutting at
  // the end of loading takes them.
  struct FramesCutAhead {
    unsigned index = 0;
    const MemoryImage* strip = nullptr;
    std::vector<MemoryImage*> frames;  // owned
  };
  std::mutex cutAheadLock_;
  std::vector<FramesCutAhead> cutAhead_;
};

}  // namespace Frost

// The game's application object (null outside a run); set by the board's constructor.
extern Frost::GameApp* GameAppInstance;
inline Frost::GameApp* App() { return GameAppInstance; }

// The install folder from the registry store ("Install Path" under the product's version key);
// false with `out` empty when there is none or it is 260 bytes or longer.
bool ReadInstallPath(std::string* out);
