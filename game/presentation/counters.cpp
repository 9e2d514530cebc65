// The playing screen's counters and panels: score, multiplier and combo, level caption, the bonus
// stock panel with its hover tips, the level progress bar and the ice-axe pointer.
#include "game/presentation/counters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/util/number_text.h"
#include "game/data/game_state.h"
#include "game/logic/bonuses.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"
#include "game/presentation/game_app.h"

// Draws the numbers, captions and icons around the playfield from the shared Game state, using the
// application's font and image calls; without a graphics object or an application the drawing
// functions do nothing. MultiplierCounterText and ComputeLevelProgress work out their results
// without drawing, and the matching draw functions turn them into pixels. DrawBonusStockPanel
// draws the progress bar itself before the stock icons. Two values outlast a draw: ScoreTargetX,
// renewed with the score, and LevelProgressSpecialRow, renewed by the progress scan and read again
// by the next one.
float ScoreTargetX = kScoreCounterX;
int32_t LevelProgressSpecialRow = -1;

namespace {

constexpr int kScoreX = 20;
constexpr int kTopLineY = 36;
constexpr float kScoreTargetOffsetX = 195.0f;
constexpr int kCaptionRightX = 790;
constexpr int kStockSlots = 3;
constexpr int kStockIconCentreX = 760;
// Slot 0 is the lowest icon and slot 2 the highest. The same index selects the stock count, the
// hover flag, the oscillator and the tip text, so their orders must match.
constexpr int kStockIconCentreY[kStockSlots] = {560, 480, 400};
constexpr int kStockCountRightOffset = 32;
constexpr int kStockCountOffsetY = 25;
constexpr int kStockTipOffsetX = -50;
constexpr int kTipLineOffsetY[2] = {-25, -5};
constexpr int kProgressTipCentreX = 745;
constexpr int kProgressTipY = 80;
constexpr int kProgressX = 743;
constexpr int kProgressY = 70;
constexpr float kProgressScale = 258.0f;
constexpr int kProgressOffset = 8;
constexpr int kAxeOffsetX = 24;
constexpr int kAxeOffsetY = -23;
constexpr int kProgressPlanes = 3;  // a fourth plane does not count
constexpr int kProgressHudItem = 3;
constexpr float kPulseFrequency = 15.708f;
constexpr float kPulseAmplitude = 25.0f;

constexpr Color kPulseGreen(0, 255, 0);

// Tips shown while the pointer rests on a stock icon (0..2) or the progress bar (3).
constexpr const char* kHoverTips[4][2] = {
    {"Click to use", "Ice-Axe"},
    {"Click to use", "Fire Line"},
    {"Click to use", "Bomb"},
    {"Level", "progress"},
};


// `text` with its right edge at `right`.
void DrawRightAligned(Frost::Graphics* g, unsigned font, const std::string& text, int right, int y) {
  // The width is measured in `font`, but the text is drawn in the font already set on g, so the
  // caller must set the same one first. DrawCentred has the same rule.
  g->DrawString(text, right - App()->StringWidth(font, text.c_str()), y);
}

void DrawCentred(Frost::Graphics* g, unsigned font, const char* text, int centre, int y) {
  g->DrawString(text, centre - App()->StringWidth(font, text) / 2, y);
}

}  // namespace

void DrawScoreCounter(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr) return;
  const std::string grouped = FormatIntGrouped("", Game.Score);
  App()->SetFont(g, kFontBabyC28);
  g->SetColor(Color::White);
  g->DrawString("SCORE: " + grouped, kScoreX, kTopLineY);
  // Only the digits are measured; the fixed offset stands for the left margin and the label, so it
  // depends on both and on the font. Digits 60 pixels wide give 30 + 195 = 225.
  ScoreTargetX = static_cast<float>(App()->StringWidth(kFontBabyC28, grouped.c_str()) / 2) + kScoreTargetOffsetX;
}

// While the multiplier time runs, combo 3 with factor 2 gives "x3x2" and combo 1 gives "x2"; once
// it has run out, combo 3 gives "x3". A combo below 2 is never shown. Text too long for `size` is
// cut, and a size of 0 leaves `out` untouched.
void MultiplierCounterText(char* out, size_t size) {
  if (Game.ScoreMultiplierTime > 0.0f) {
    if (Game.Combo >= 2) {
      std::snprintf(out, size, "x%dx%d", Game.Combo, Game.ScoreMultFactor);
    } else {
      std::snprintf(out, size, "x%d", Game.ScoreMultFactor);
    }
  } else if (Game.Combo >= 2) {
    std::snprintf(out, size, "x%d", Game.Combo);
  } else if (size > 0) {
    out[0] = '\0';
  }
}

void DrawMultiplierCounter(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr) return;
  char text[32];
  MultiplierCounterText(text, sizeof text);
  if (text[0] == '\0') return;
  float ox = 0.0f;
  float oy = 0.0f;
  const float t = Game.MultiplierPulseTime;
  if (t > 0.0f) {
    // The swing is zero at t = 0.5 and its reach shrinks as t nears 0. At t = 0.4 the sine is
    // about 1, which moves the text 25 * 0.4 = 10 pixels along the arrival angle.
    const float s = std::sin((0.5f - t) * kPulseFrequency) * kPulseAmplitude * t;
    ox = std::cos(MultiplierArrivalAngle) * s;
    oy = std::sin(MultiplierArrivalAngle) * s;
    g->SetColor(kPulseGreen);
  } else {
    g->SetColor(Color::White);
  }
  App()->SetFont(g, kFontBabyM28);
  g->DrawString(text, static_cast<int>(NewScoreMultX000 + ox), static_cast<int>(NewScoreMultY000 + oy));
}

void DrawLevelCaption(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr) return;
  char text[48];
  if (Game.GameMode == kModeArcade) {
    std::snprintf(text, sizeof text, "LEVEL: %d", Game.StageNumber);
  } else {
    std::snprintf(text, sizeof text, "LEVEL: %d-%d", Game.LocationNumber, Game.StageNumber);
  }
  App()->SetFont(g, kFontBabyC28);
  g->SetColor(Color::White);
  DrawRightAligned(g, kFontBabyC28, text, kCaptionRightX, kTopLineY);
}

void ComputeLevelProgress(float* fill, float* marker) {
  *fill = 0.0f;
  *marker = -1.0f;
  for (int i = 0; i < kProgressPlanes; ++i) {
    const Plane& plane = Game.Planes[i];
    if (!plane.active || !PlaneDimensionsValid(plane)) continue;
    const int h = plane.height;
    // The marker starts from the remembered row, so it keeps its place after the special object is
    // gone. Row 3 of 12 gives 0.25. A remembered -1 gives a negative marker, which the scan below
    // replaces if it finds the object. Each usable plane overwrites the value, so the last one's
    // height counts.
    if (h > 0) *marker = static_cast<float>(LevelProgressSpecialRow) / static_cast<float>(h);
    // A finished plane has already placed the marker, but it adds nothing to the fill.
    if (plane.finishedTimer >= 1) continue;
    int occupied = 0;
    for (int r = 0; r < h; ++r) {
      bool rowOccupied = false;
      for (int c = 0; c < plane.width; ++c) {
        const PlaneCell& cell = plane.cells[r][c];
        // A cell whose destroy timer is set counts as gone, both for the fill and for finding the
        // special object.
        if (cell.kind == kCellEmpty || cell.destroyTimer != 0) continue;
        rowOccupied = true;
        if (cell.kind == kCellSpecial && cell.anchor) {
          LevelProgressSpecialRow = r;
          if (*marker < 0.0f) *marker = static_cast<float>(r) / static_cast<float>(h);
        }
      }
      occupied += rowOccupied ? 1 : 0;
    }
    // With 4 of 10 rows occupied the share is 0.4. A height below 1 gives a full share instead of
    // a division by zero.
    const float x = h < 1 ? 1.0f : static_cast<float>(occupied) / static_cast<float>(h);
    *fill = std::max(*fill, x);
  }
}

void DrawLevelProgressBar(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr) return;
  float fill = 0.0f;
  float marker = -1.0f;
  ComputeLevelProgress(&fill, &marker);
  // Must be read before the squaring below, which would turn -1 into 1 and make a missing marker
  // look like one at the bottom of the bar.
  const bool hasMarker = marker >= 0.0f;
  fill *= fill;
  marker *= marker;
  App()->DrawImageCel(g, kImageProgressFrame, kProgressX, kProgressY, 0);
  // The threshold applies to the squared fill, so the bar appears once more than about a tenth of
  // the rows are occupied. Half the rows give 0.25, and a height of 64 + 8 = 72 pixels.
  if (Game.LevelIntroTime == 0 && fill > 0.01f) {
    const int height = static_cast<int>(fill * kProgressScale) + kProgressOffset;
    App()->DrawImageCelMaxHeight(g, kImageProgressFill, kProgressX, kProgressY, 0, height);
  }
  if (hasMarker) {
    const int y = kProgressY + kProgressOffset + static_cast<int>(marker * kProgressScale);
    App()->DrawImageCel(g, kImageProgressMark, kProgressX, y, 0);
  }
}

void DrawBonusStockPanel(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr) return;
  DrawLevelProgressBar(g);
  const int32_t stock[kStockSlots] = {Game.StockAxes, Game.StockFireLines, Game.StockBombs};
  int iconY[kStockSlots];
  for (int i = 0; i < kStockSlots; ++i) {
    // Only the icons and their glows move with the oscillators; counts and tips use the fixed
    // centres and stay still.
    iconY[i] = static_cast<int>(static_cast<float>(kStockIconCentreY[i]) + OscillatorValue(static_cast<unsigned>(i)));
  }
  // All glows are drawn before the first icon, so no glow can cover a neighbouring icon.
  for (int i = 0; i < kStockSlots; ++i) {
    if (Game.StockHover[i]) App()->DrawImageCel(g, kImageStockGlow, kStockIconCentreX, iconY[i], 0);
  }
  for (int i = 0; i < kStockSlots; ++i) {
    // Each slot has a pair of cels, plain and then hovered, starting at cel 2: slot 1 under the
    // pointer uses 2 + 2 + 1 = 5.
    const int cel = 2 + 2 * i + (Game.StockHover[i] ? 1 : 0);
    App()->DrawImageCel(g, kImageStockIcons, kStockIconCentreX, iconY[i], cel);
  }
  App()->SetFont(g, kFontBabyM16);
  g->SetColor(Color::White);
  for (int i = 0; i < kStockSlots; ++i) {
    int count = stock[i];
    if (i == 0 && Game.AxeMode && count > 0) count -= 1;  // the axe in hand
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    DrawRightAligned(g, kFontBabyM16, text, kStockIconCentreX + kStockCountRightOffset,
                     kStockIconCentreY[i] + kStockCountOffsetY);
  }
  const int k = Game.HoveredHudItem;
  // This range check guards the table lookups below. Item 3 is the progress bar, which has no
  // stock slot and therefore takes its own position.
  if (k < 0 || k > kProgressHudItem || Game.HudHoverTime <= Game.AutoHelpActiveIconTime) return;
  const int centre = k == kProgressHudItem ? kProgressTipCentreX : kStockIconCentreX + kStockTipOffsetX;
  const int baseY = k == kProgressHudItem ? kProgressTipY : kStockIconCentreY[k];
  App()->SetFont(g, kFontVag14);
  g->SetColor(Color::White);
  for (int line = 0; line < 2; ++line) DrawCentred(g, kFontVag14, kHoverTips[k][line], centre, baseY + kTipLineOffsetY[line]);
}

void DrawIceAxePointer(Frost::Graphics* g) {
  if (g == nullptr || App() == nullptr || !Game.AxeMode) return;
  App()->DrawImageCel(g, kImageIceAxe, Game.PointerX + kAxeOffsetX, Game.PointerY + kAxeOffsetY, Game.AxeFrame);
}
