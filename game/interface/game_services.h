// Application services that the game logic calls: sounds by id, text widths, image frame counts and
// trace lines. They forward to the installed host (the application object) and do nothing while
// none is installed.
#pragma once

// What the application object provides to the game logic.
class GameServiceHost {
 public:
  virtual ~GameServiceHost() = default;
  virtual void PlayGameSound(int id, int loop, int releaseWhenDone) = 0;
  virtual int StringWidth(int font, const char* text) = 0;
  virtual int GetFrameCount(int image) = 0;
  virtual void TraceLog(const char* line) = 0;
};

// Installs the host (null removes it).
void SetGameServiceHost(GameServiceHost* host);
GameServiceHost* GetGameServiceHost();

// Plays sound `id` (looping when `loop` is set).
void PlayGameSound(int id, int loop = 0, int releaseWhenDone = 1);
// Width in pixels of `text` in font `font`; 0 without a host.
int StringWidth(int font, const char* text);
// Number of cels of image `image`; 0 without a host.
int GetFrameCount(int image);
// A debugger trace line, printf-style; formatted only while a host is installed.
void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
