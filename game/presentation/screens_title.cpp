// Splash images with their white fades, the title with the loading bar, and the white overlay and
// glow bands that the other screens share.
#include <algorithm>
#include <cmath>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/util/start_timing.h"
#include "game/logic/frame_step.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "platform/win/clock.h"

namespace {

// SplashFadeAlpha splits these 3.0 s into a 0.5 s fade from white, 2.0 s of bare image and a 0.5 s
// fade back to white.
constexpr float kSplashShowSeconds = 3.0f;
constexpr float kSplashFadeSeconds = 0.5f;
constexpr int kBarX = 285, kBarY = 468;
constexpr int kBarWidth = 230, kBarMargin = 10;
constexpr int kTitleBlinkSteps = 50;

// Adds 0.5 to round to nearest but does not clamp, so callers must pass 0 to 1.
int FadeAlphaByte(float a) { return static_cast<int>(a * 255.0f + 0.5f); }

}  // namespace

// Returns the alpha of the white cover, or -1 when the image shows bare. At t = 0.25 the cover is
// half faded, a = 0.5, which gives 128; at t = 1.0 the result is -1.
int SplashFadeAlpha(float t) {
  float a;
  if (t < kSplashFadeSeconds) {
    a = 1.0f - t / kSplashFadeSeconds;
  } else if (t > kSplashShowSeconds - kSplashFadeSeconds) {
    a = 1.0f - (kSplashShowSeconds - t) / kSplashFadeSeconds;
  } else {
    return -1;
  }
  if (a < 0.0f) return -1;
  // Also bounds times outside the show: t = 3.5 gives a = 2.0, which becomes 1.0 and so 255.
  if (a > 0.95f) a = 1.0f;
  return FadeAlphaByte(a);
}

// The width includes the left margin: 1 of 2 loaded gives 10 + 0.5 * 210 = 115, and a full count
// gives 220. The total must not be zero, which DrawTitleScreen checks first. A count above the
// total returns -1, which the caller takes as the whole bar.
int LoadingBarFillWidth(int loaded, int total) {
  const float p = std::max(0.0f, static_cast<float>(loaded) / static_cast<float>(total));
  if (p > 1.0f) return -1;
  return static_cast<int>(static_cast<float>(kBarMargin) + p * static_cast<float>(kBarWidth - 2 * kBarMargin));
}

void DrawWhiteOverlay(Frost::Graphics* g, float alpha) {
  g->SetColor(Color(255, 255, 255, FadeAlphaByte(alpha)));
  g->FillRect(0, 0, 800, 600);
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

// The bands are centred on y and overlap, so the rows beside y receive all five fills while the
// outermost rows receive only the 0.1 one. That makes the glow fall off without a gradient image.
void DrawGlowBands(Frost::Graphics* g, int y) {
  struct Band {
    int halfHeight;
    float alpha;
  };
  constexpr Band kBands[] = {{1, 0.6f}, {2, 0.3f}, {3, 0.2f}, {5, 0.2f}, {7, 0.1f}};
  g->SetColorizeImages(true);
  for (const Band& band : kBands) {
    g->SetColor(Color(255, 255, 255, FadeAlphaByte(band.alpha)));
    g->FillRect(0, y - band.halfHeight, 800, 2 * band.halfHeight);
  }
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

void DrawSplashScreen(Frost::Graphics* g, Frost::GameApp* app) {
  if (app->splashImage == nullptr) return;
  g->DrawImage(app->splashImage, 0, 0);
  const int alpha = SplashFadeAlpha(SplashTime);
  if (alpha >= 0) {
    g->SetColor(Color(255, 255, 255, alpha));
    g->FillRect(0, 0, 800, 600);
  }
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

void DrawTitleScreen(Frost::Graphics* g, Frost::GameApp* app) {
  StartTimingMarkAtPresent("title");
  if (app->splashImage != nullptr) g->DrawImage(app->splashImage, 0, 0);
  Frost::MemoryImage* bar = app->loadingBarImage;
  if (bar == nullptr) return;
  // Tested before the counters, so the finished bar appears whatever they hold.
  if (app->loadingDoneFlag.load() != 0) {
    StartTimingMarkAtPresent("loading_full");
    g->DrawImageCel(bar, kBarX, kBarY, 2);
    // A pulse of about 0.63 s over the finished bar.
    const float a = std::clamp((static_cast<float>(std::sin(static_cast<double>(win::timeGetTime()) * 0.01)) + 1.0f) * 0.5f * 0.5f,
                               0.0f, 1.0f);
    // The sine is mapped from -1..1 to 0..0.5, so cel 3 is laid over cel 2 at an alpha byte of at
    // most 128.
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, FadeAlphaByte(a)));
    g->DrawImageCel(bar, kBarX, kBarY, 3);
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
    return;
  }
  const int total = app->totalCount.load();
  if (total > 0) {
    // Cel 0 is the backing; cel 1 goes over it at the same place, cut to the loaded width.
    g->DrawImageCel(bar, kBarX, kBarY, 0);
    const int fill = LoadingBarFillWidth(app->loadedCount.load(), total);
    if (fill < 0) {
      g->DrawImageCel(bar, kBarX, kBarY, 1);
    } else {
      g->DrawImageCelMaxWidth(bar, kBarX, kBarY, 1, fill);
    }
    return;
  }
  // With no total yet there is no fraction to show, so cels 0 and 1 alternate: counter 49 picks
  // cel 0, 50 picks cel 1 and 100 picks cel 0 again.
  g->DrawImageCel(bar, kBarX, kBarY, (app->titleBlinkCounter / kTitleBlinkSteps) % 2);
}
