// Drawing fixture of the playfield, sprite and counter tests: an 800 by 600 memory image to draw
// into, the game's application object with a display that makes plain memory images, and
// solid-colour test strips put into ImageTable entries the way the loading puts them there
// (record rows and columns, frame count, centre offsets). Every cel of a strip has its own colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/app_test_support.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/interface/resource_tables.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/logic/oscillators.h"
#include "game/logic/shape_table.h"
#include "game/presentation/game_app.h"
#include "game/presentation/piece_pictures.h"

// A font that draws nothing and records what it was asked to draw: each character is 10 pixels wide.
class RecordingFont : public Frost::ImageFont {
 public:
  struct Text {
    std::string text;
    int x, y;
    Color color;
  };
  explicit RecordingFont(std::vector<Text>* log) : Frost::ImageFont(static_cast<Frost::Image*>(nullptr), ""), log_(log) {}
  int32_t StringWidth(const std::string& text) override { return 10 * static_cast<int32_t>(text.size()); }
  void DrawString(Frost::Graphics*, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect&) override {
    log_->push_back({text, x, y, color});
  }
  Font* Duplicate() override { return new RecordingFont(log_); }

 private:
  std::vector<Text>* log_;
};

class DrawFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr uint32_t kGround = 0xFF000000u;  // opaque black

  void SetUp() override {
    std::memset(&Game, 0, sizeof Game);
    InitGameTables();
    ResetImageRecords();
    ClearSprites();
    ClearOscillators();
    std::memset(FlyingTextPool, 0, sizeof FlyingTextPool);
    app.display = new FakeDisplay(&app);
    GameAppInstance = &app;
    screen.Create(kWidth, kHeight);
    g = Frost::Graphics(&screen);  // clipped to the screen's size
    Clear();
    Game.SelectedKey = kNoPiece;
    Game.SecondKey = kNoPiece;
    Game.PieceSizeX = 20.0f;
    Game.PieceSizeY = 20.0f;
    Game.ScreenScaleKX = 1.0f;
    Game.ScreenScaleKY = 1.0f;
    Game.AutoHelpHintKeys[0] = Game.AutoHelpHintKeys[1] = kNoPiece;
    // Plane 0: 10 columns by 30 rows; cell (c, r) lies at (100 + 20 c, 50 + 20 r) at scroll 0.
    Plane& p = Game.Planes[0];
    p.active = 1;
    p.width = 10;
    p.height = 30;
    p.originX = 100.0f;
    p.originY = 50.0f;
  }
  void TearDown() override {
    ReleasePieceFrames();
    ClearSprites();
    ResetImageRecords();
    GameAppInstance = nullptr;
  }

  // The colour of cel `cel` of entry `n`: never black, and for two cels or two entries apart by
  // at least 7 in one channel (the blitters may round a channel by 1).
  static uint32_t CelColour(unsigned n, int cel) {
    const uint32_t c = static_cast<uint32_t>(cel) * 8u;
    return 0xFF000000u | (0x20u + (n * 7u) % 224u) << 16 | (c & 0xFFu) << 8 | (0x40u + (c >> 8) * 16u);
  }

  // A strip of rows x columns cels of w x h pixels in entry n, as the loading puts it there.
  void Strip(unsigned n, int w, int h, int rows, int columns = 1) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w * columns) * static_cast<size_t>(h * rows));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const int cel = rows > 1 ? r : c;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            pixels[static_cast<size_t>((r * h + y) * w * columns + c * w + x)] = CelColour(n, cel);
          }
        }
      }
    }
    auto* image = new Frost::MemoryImage(&app);
    image->SetBits(pixels.data(), w * columns, h * rows);
    image->SetCelRows(rows);
    image->SetCelColumns(columns);
    ImageRecord& record = ImageRecords[n];
    record.rows = rows;
    record.columns = columns;
    record.frameCount = rows * columns;
    Frost::ImageTableEntry& entry = app.imageTable[n];
    delete entry.image;
    entry.image = image;
    entry.record = &record;
    const bool centred = n < 150 && !(n >= 10 && n <= 19);
    entry.centreX = centred ? -w / 2 : 0;
    entry.centreY = centred ? -h / 2 : 0;
  }

  void Clear() {
    uint32_t* bits = screen.GetBits();
    for (int i = 0; i < kWidth * kHeight; ++i) bits[i] = kGround;
    screen.OnBitsChanged();
  }
  uint32_t Pixel(int x, int y) { return screen.GetBits()[y * kWidth + x] | 0xFF000000u; }
  // Whether every channel of the pixel is within `tolerance` of `colour` scaled by alpha / 255.
  bool PixelNear(int x, int y, uint32_t colour, int alpha = 255, int tolerance = 3) {
    const uint32_t p = Pixel(x, y);
    for (int shift = 0; shift <= 16; shift += 8) {
      const int want = static_cast<int>((colour >> shift) & 0xFF) * alpha / 255;
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - want) > tolerance) return false;
    }
    return true;
  }
  // Whether the pixel shows `colour` drawn opaque.
  bool Shows(int x, int y, uint32_t colour) { return PixelNear(x, y, colour); }
  // Number of rows in column x that are not the ground colour.
  int PaintedRows(int x) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) n += Pixel(x, y) != kGround;
    return n;
  }

  // Recording fonts in every table entry; the texts drawn go to `texts` (font index in `fontOf`).
  void InstallFonts() {
    for (unsigned n = 0; n < kFontTableSize; ++n) {
      delete app.fontTable[n];
      app.fontTable[n] = new RecordingFont(&texts);
    }
  }
  // The first text drawn that equals `text`, or null.
  const RecordingFont::Text* Drawn(const std::string& text) const {
    for (const RecordingFont::Text& t : texts) {
      if (t.text == text) return &t;
    }
    return nullptr;
  }

  std::vector<RecordingFont::Text> texts;
  Frost::GameApp app;
  Frost::MemoryImage screen{nullptr};
  Frost::Graphics g{&screen};
};
