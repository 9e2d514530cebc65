// The presenter over SDL's window surface or an accelerated SDL renderer.
#include "platform/ddraw/presenter.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/ddraw/driver.h"
#include "platform/ddraw/surface.h"
#include "platform/win/sdl_window.h"
#include "platform/win/window.h"

namespace dd {

// Notes that the presenter's window lost its picture (SDL's event watch, on the main thread).
int WatchPresenterWindow(void* presenter, const void* event);

namespace {

SDL_Window* AsWindow(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* AsRenderer(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* AsTexture(void* p) { return static_cast<SDL_Texture*>(p); }

// Set as a window surface's user data once the whole picture has been drawn into it: SDL makes a
// new surface, without it, whenever the window's size changes.
const char kComposedMark = 0;

// Gives the watch the signature SDL expects. Adding and removing the watch must both name this
// function with the same presenter, or SDL finds nothing to remove.
int SdlWatch(void* presenter, SDL_Event* event) { return WatchPresenterWindow(presenter, event); }

// The SDL format of a surface format; 0 when SDL has none for it.
uint32_t SdlFormatOf(const DDPIXELFORMAT& f) {
  // Both 16-bit layouts share the bit count, so the red mask tells them apart. A 24-bit format
  // matches no case and gives 0, which TakeChanges reports as a format that cannot be shown.
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800) return SDL_PIXELFORMAT_RGB565;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00) return SDL_PIXELFORMAT_RGB555;
  if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00) {
    return SDL_PIXELFORMAT_RGB888;
  }
  return 0;
}

// Unset, empty, "0" and "false" in any letter case count as off; any other text counts as on.
bool Truthy(const char* value) {
  return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

// The way the environment forces (KIVRA_PRESENT), or none.
enum class Forced { kNone, kSurface, kRenderer };
Forced ForcedPath() {
  const char* value = std::getenv("KIVRA_PRESENT");
  if (value == nullptr || *value == 0) return Forced::kNone;
  if (strcasecmp(value, "surface") == 0) return Forced::kSurface;
  if (strcasecmp(value, "renderer") == 0) return Forced::kRenderer;
  std::fprintf(stderr, "kivra: KIVRA_PRESENT=%s is neither \"surface\" nor \"renderer\"; the display hardware decides\n",
               value);
  // An unknown value is reported and then treated as if the variable were not set, so a typing
  // error does not stop the display.
  return Forced::kNone;
}

// Whether OpenGL here could run on graphics hardware: not on SDL's window-less drivers, not when
// the environment makes the GL library draw in software, and not without a device node of a
// graphics card (then any GL is a software rasteriser).
bool GraphicsHardwareMayDraw() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0) return false;
  if (Truthy(std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return false;
  if (const char* gallium = std::getenv("GALLIUM_DRIVER")) {
    if (std::strstr(gallium, "llvmpipe") != nullptr || std::strstr(gallium, "softpipe") != nullptr) return false;
  }
  std::error_code error;
  // The error_code form makes a missing or unreadable /dev/dri an empty loop instead of an
  // exception; the single device node below is then the last thing tried.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

// Whether a renderer draws in software: SDL's own, or OpenGL whose renderer string names a
// software rasteriser.
bool RendererIsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A renderer that cannot be identified counts as software, so Start gives it up for the window
  // surface.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0) return true;
  // The six-letter prefix takes in "opengl", "opengles" and "opengles2", whose real rasteriser is
  // known only from the GL string. Other accelerated backends are taken as hardware.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up at run time through SDL, so the presenter needs no link to a GL
  // library of its own.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return true;
  std::string lower(reinterpret_cast<const char*>(name));
  // The name is lowered first, so the words in the list below must be written in lower case.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view word : {"llvmpipe", "softpipe", "software", "swrast", "swr ", "basic render"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

// The first byte in which a and b differ, or n when they are equal. Blocks of 64 bytes, then words
// of 8, then single bytes narrow it down: with the difference at byte 70, the block step stops at
// 64, the word at 64 differs, and the byte loop ends at 70.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  while (i + 64 <= n && std::memcmp(a + i, b + i, 64) == 0) i += 64;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    uint64_t y;
    // Copying into a local word keeps the read legal at any address, since pixel rows need not be
    // aligned to 8 bytes.
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// One past the last byte in which a and b differ (they differ somewhere).
size_t EndOfDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  // The same search from the end: with n 128 and byte 70 the last to differ, the word steps come
  // down to 72 and the byte loop stops at 71, one past it.
  size_t i = n;
  while (i >= 64 && std::memcmp(a + i - 64, b + i - 64, 64) == 0) i -= 64;
  for (; i >= 8; i -= 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i - 8, 8);
    std::memcpy(&y, b + i - 8, 8);
    if (x != y) break;
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

// Copies window rows [top, bottom) columns [left, right) of the letterboxed picture from the
// converted frame, each pixel from its nearest source; a row with the same source as the row
// above is a copy of it.
void ScaleInto(SDL_Surface* surface, int boxLeft, int boxTop, const uint8_t* converted, int convertedPitch,
               const std::vector<int>& columnSource, const std::vector<int>& rowSource, const Presenter::Band& area) {
  const int bytes = surface->format->BytesPerPixel;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const size_t span = static_cast<size_t>(area.right - area.left) * bytes;
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* out = pixels + static_cast<size_t>(boxTop + y) * surface->pitch + static_cast<size_t>(boxLeft + area.left) * bytes;
    // The row above can be copied only if this call has drawn it; above area.top the window may
    // still hold older pixels in these columns, hence the first test.
    if (y > area.top && rowSource[y] == rowSource[y - 1]) {
      std::memcpy(out, out - surface->pitch, span);
      continue;
    }
    const uint8_t* in = converted + static_cast<size_t>(rowSource[y]) * convertedPitch;
    // The copy sizes 4 and 2 are constants so that the compiler can make each copy a single move;
    // the last loop handles other pixel sizes, such as 3 bytes.
    if (bytes == 4) {
      for (int x = area.left; x < area.right; ++x, out += 4) std::memcpy(out, in + columnSource[x] * 4, 4);
    } else if (bytes == 2) {
      for (int x = area.left; x < area.right; ++x, out += 2) std::memcpy(out, in + columnSource[x] * 2, 2);
    } else {
      for (int x = area.left; x < area.right; ++x, out += bytes) std::memcpy(out, in + columnSource[x] * bytes, bytes);
    }
  }
}

// The destination range [first, end) whose sources fall in [from, to) (sources rise monotonically).
void SourceRange(const std::vector<int>& sources, int from, int to, int* first, int* end) {
  *first = static_cast<int>(std::lower_bound(sources.begin(), sources.end(), from) - sources.begin());
  *end = static_cast<int>(std::lower_bound(sources.begin(), sources.end(), to) - sources.begin());
}

}  // namespace

// Brings `shadow` up to date with `frame` and returns the areas that changed, in rows counted from
// the given pointers. With `whole`, each row is copied without a comparison. An empty result means
// that the picture is the same or has no size.
std::vector<Presenter::Band> CopyChangedRows(const uint8_t* frame, int pitch, uint8_t* shadow, int shadowPitch,
                                             int width, int height, int bytesPerPixel, bool whole, size_t maxBands) {
  std::vector<Presenter::Band> bands;
  if (width <= 0 || height <= 0) return bands;
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = frame + static_cast<size_t>(y) * pitch;
    uint8_t* out = shadow + static_cast<size_t>(y) * shadowPitch;
    int left = 0;
    int right = width;
    if (!whole) {
      if (std::memcmp(in, out, rowBytes) == 0) continue;
      // Byte positions are widened to whole pixels, left rounded down and right rounded up. At 4
      // bytes per pixel, a change in bytes 6 to 9 gives left 6 / 4 = 1 and right (10 + 3) / 4 = 3,
      // so pixels 1 and 2 are copied.
      left = static_cast<int>(FirstDifference(in, out, rowBytes) / bytesPerPixel);
      right = static_cast<int>((EndOfDifference(in, out, rowBytes) + bytesPerPixel - 1) / bytesPerPixel);
    }
    std::memcpy(out + static_cast<size_t>(left) * bytesPerPixel, in + static_cast<size_t>(left) * bytesPerPixel,
                static_cast<size_t>(right - left) * bytesPerPixel);
    // A row directly below the last band joins it, and the columns widen to cover both: row 3 with
    // [10, 20) and row 4 with [15, 40) become rows [3, 5), columns [10, 40).
    if (!bands.empty() && bands.back().bottom == y) {
      Presenter::Band& band = bands.back();
      band.bottom = y + 1;
      band.left = std::min(band.left, left);
      band.right = std::max(band.right, right);
    } else {
      bands.push_back({y, y + 1, left, right});
    }
  }
  // Too many bands become one that encloses them all. The bands are in rising row order, so the
  // last bottom is the lowest. The shadow is already correct by now; only the area to be drawn
  // grows.
  if (bands.size() > maxBands) {
    Presenter::Band all = bands.front();
    for (const Presenter::Band& band : bands) {
      all.bottom = band.bottom;
      all.left = std::min(all.left, band.left);
      all.right = std::max(all.right, band.right);
    }
    bands.assign(1, all);
  }
  return bands;
}

// Maps the centre of each destination pixel to the source pixel under it. Four pixels from two
// sources give 0, 0, 1, 1. The last index stays below sourceCount, and the results never fall,
// which the binary search in SourceRange needs. The 64-bit product keeps large sizes from
// overflowing.
std::vector<int> NearestSources(int count, int sourceCount) {
  std::vector<int> sources(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    sources[static_cast<size_t>(i)] =
        static_cast<int>((static_cast<int64_t>(2 * i + 1) * sourceCount) / (static_cast<int64_t>(2) * count));
  }
  return sources;
}

// Only sets an atomic flag; the drawing is left to the next PresentIfDirty, outside SDL's event
// delivery. Events of other windows are passed over by their window id.
int WatchPresenterWindow(void* presenter, const void* event) {
  auto* self = static_cast<Presenter*>(presenter);
  const auto* e = static_cast<const SDL_Event*>(event);
  if (e->type != SDL_WINDOWEVENT || e->window.windowID != self->windowId_) return 1;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      self->exposed_.store(true);
      break;
    default:
      break;
  }
  return 1;
}

Presenter::Presenter(Driver* driver) : driver_(driver) {}

// SDL holds a pointer to this object through the event watch, so the watch has to be gone before
// the object is.
Presenter::~Presenter() { Close(); }

bool Presenter::Attach(win::HWND window, int logicalWidth, int logicalHeight) {
  // The old window is let go even when the new one turns out to have no SDL window; the presenter
  // is then closed, with the reason in error_.
  Close();
  void* sdlWindow = win::GetSdlWindow(window);
  if (sdlWindow == nullptr) {
    error_ = "the window has no SDL window";
    return false;
  }
  hwnd_ = window;
  window_ = sdlWindow;
  return Start(logicalWidth, logicalHeight);
}

void Presenter::OnSdlWindowDestroyed(void* sdlWindow) {
  // The null test matters because window_ is null in a closed presenter, and two nulls would
  // otherwise match.
  if (sdlWindow != nullptr && sdlWindow == window_) Close();
}

// Chooses the way pictures reach the window: the environment's choice first, then an accelerated
// renderer if it proves to be hardware, else the window surface. Attach has called Close before
// this, so the handles start out null.
bool Presenter::Start(int logicalWidth, int logicalHeight) {
  logicalWidth_ = logicalWidth;
  logicalHeight_ = logicalHeight;
  // SDL would otherwise feed even the window surface through an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Forced forced = ForcedPath();
  bool useRenderer = forced == Forced::kRenderer;
  if (forced == Forced::kNone && GraphicsHardwareMayDraw()) {
    // Only a renderer that exists can say what it draws with, so one is made as a trial. If it is
    // good it is kept in renderer_, where MakeRenderer picks it up instead of making a second.
    SDL_Renderer* probe = SDL_CreateRenderer(AsWindow(window_), -1, SDL_RENDERER_ACCELERATED);
    if (probe != nullptr && !RendererIsSoftware(probe)) {
      renderer_ = probe;
      useRenderer = true;
    } else if (probe != nullptr) {
      // SDL does not allow a window's surface to be used together with a renderer on the same
      // window, so the trial renderer goes before the surface path starts.
      SDL_DestroyRenderer(probe);
    }
  }
  if (useRenderer) {
    if (!MakeRenderer()) return false;
  } else {
    path_ = PresentPath::kWindowSurface;
    vsyncSupported_ = false;
  }
  // Taken from the window itself, so that FollowMode compares the driver's mode with the real
  // state and not with an assumed one.
  fullScreen_ = (SDL_GetWindowFlags(AsWindow(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
  windowId_ = SDL_GetWindowID(AsWindow(window_));
  // Cleared before the watch is added; the other way round, an event that came in between would be
  // lost.
  exposed_.store(false);
  SDL_AddEventWatch(SdlWatch, this);
  watching_ = true;
  open_ = true;
  return true;
}

// Sets up the renderer path, for Start or later for PresentToSurface when the window gives no
// surface. Accelerated is tried first, then SDL's software renderer. On failure the presenter is
// closed, and the caller only has to return.
bool Presenter::MakeRenderer() {
  SDL_Renderer* renderer = AsRenderer(renderer_);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(AsWindow(window_), -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(AsWindow(window_), -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    // SDL's message is saved before Close, whose own SDL calls could replace it; Close leaves
    // error_ alone.
    error_ = SDL_GetError();
    Close();
    return false;
  }
  renderer_ = renderer;
  path_ = PresentPath::kRenderer;
  vsyncSupported_ = true;
  // The renderer was created without the vsync flag, so this matches its real state, and
  // PresentBands switches it when a present first asks for a wait.
  vsync_ = false;
  // From here SDL scales and letterboxes the picture itself; the surface path does that work in
  // ComposeSurface.
  SDL_RenderSetLogicalSize(renderer, logicalWidth_, logicalHeight_);
  return true;
}

// Brings the presenter back to its unattached state; the tests make it harmless to call twice or
// before any Attach. error_ is kept, so a failed start can still be explained.
void Presenter::Close() {
  if (watching_) SDL_DelEventWatch(SdlWatch, this);
  watching_ = false;
  // The texture goes before its renderer: SDL frees a renderer's textures along with it, and the
  // handle would then be dangling.
  if (texture_ != nullptr) SDL_DestroyTexture(AsTexture(texture_));
  if (renderer_ != nullptr) SDL_DestroyRenderer(AsRenderer(renderer_));
  texture_ = renderer_ = window_ = nullptr;
  hwnd_ = nullptr;
  open_ = false;
  vsync_ = false;
  vsyncSupported_ = true;
  lastPresentSynced_ = false;
  textureFormat_ = 0;
  windowId_ = 0;
  shadow_ = {};
  converted_ = {};
  columnSource_ = {};
  rowSource_ = {};
  // Forces the next TakeChanges to build a new shadow, since the next window may have another
  // logical size.
  shadowValid_ = false;
  shadowFormat_ = convertedFormat_ = 0;
  boxWidth_ = boxHeight_ = 0;
}

void Presenter::FollowMode() {
  const bool wanted = driver_->Mode().fullScreen;
  if (wanted == fullScreen_) return;
  const bool switched =
      hwnd_ != nullptr
          ? win::SetWindowFullScreen(hwnd_, wanted) != 0
          : SDL_SetWindowFullscreen(AsWindow(window_), wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  // Remembered only on success, so a refused switch is tried again at the next PresentIfDirty.
  if (switched) fullScreen_ = wanted;
}

// Brings the primary's changes into the shadow, the presenter's own copy of the picture, and lists
// the changed areas in picture coordinates. The drawing functions then read only the shadow, so
// the primary is not locked while the window is drawn. Without a primary it returns false and sets
// no error, so nothing is reported.
bool Presenter::TakeChanges(bool whole, std::vector<Band>* bands, const RowSet& dirty) {
  bands->clear();
  Surface* primary = driver_->AcquirePrimary();
  if (primary == nullptr) return false;
  const uint32_t format = SdlFormatOf(primary->Format());
  if (format == 0) {
    primary->Release();
    error_ = "the primary's pixel format cannot be shown";
    return false;
  }
  // Windowed, the primary is the screen and the window shows its client area; in full screen
  // the primary is the mode's size and shown whole.
  int x = 0;
  int y = 0;
  if (!driver_->Mode().fullScreen) driver_->ClientOrigin(&x, &y);
  const int bytes = static_cast<int>(primary->Format().dwRGBBitCount / 8);
  // The shadow can be compared with the primary only while both hold the same format and the same
  // part of the screen. When either changes, it starts again from zeros and the whole picture is
  // taken.
  if (!shadowValid_ || format != shadowFormat_ || x != shadowOriginX_ || y != shadowOriginY_) {
    shadow_.assign(static_cast<size_t>(logicalWidth_) * logicalHeight_ * bytes, 0);
    shadowFormat_ = format;
    shadowBytes_ = bytes;
    shadowOriginX_ = x;
    shadowOriginY_ = y;
    shadowValid_ = true;
    whole = true;
  }
  // Clips the picture where the primary ends: an 800-wide picture at x 300 on a 1024-wide primary
  // takes min(800, 724) = 724 columns. The other 76 are not copied and keep what the shadow held,
  // zeros after a rebuild.
  const int width = std::min(logicalWidth_, primary->Width() - x);
  const int height = std::min(logicalHeight_, primary->Height() - y);
  if (x >= 0 && y >= 0 && width > 0 && height > 0) {
    // Only the rows of the primary that changed are compared, band by band (in picture rows).
    RowSet rows;
    if (whole) {
      rows.Add(0, height);
    } else {
      for (const RowSet::Band& band : dirty.Bands()) {
        // Dirty rows are rows of the primary and must be moved to the picture: with y 100, rows
        // [50, 150) become -50 to 50, clamped to [0, 50). The clamp also cuts the very large
        // default end of MarkPrimaryDirty down to the picture's height.
        rows.Add(std::clamp(band.top - y, 0, height), std::clamp(band.bottom - y, 0, height));
      }
    }
    // Held over comparing and copying, so a thread that draws under the same mutex cannot change a
    // row between the two. It is let go before the primary's reference is released.
    std::lock_guard<std::mutex> lock(primary->ContentMutex());
    const size_t shadowPitch = static_cast<size_t>(logicalWidth_) * bytes;
    for (const RowSet::Band& band : rows.Bands()) {
      const uint8_t* first = primary->Bits() + static_cast<size_t>(y + band.top) * primary->Pitch() +
                             static_cast<size_t>(x) * bytes;
      std::vector<Band> changed =
          CopyChangedRows(first, primary->Pitch(), shadow_.data() + band.top * shadowPitch,
                          static_cast<int>(shadowPitch), width, band.bottom - band.top, bytes, whole);
      for (Band& part : changed) {
        // CopyChangedRows counts from the start of the band it was given: in a band that starts at
        // row 40, its rows [2, 5) are picture rows [42, 45).
        part.top += band.top;
        part.bottom += band.top;
        bands->push_back(part);
      }
    }
  }
  primary->Release();
  // A whole present must also cover parts of the picture that the primary does not reach, so one
  // full band replaces the bands found.
  if (whole) bands->assign(1, Band{0, logicalHeight_, 0, logicalWidth_});
  return true;
}

bool Presenter::PresentIfDirty() {
  if (!open_) return false;
  // Runs before exposed_ is read, so that a size event caused by the switch itself can already
  // count in this pass.
  FollowMode();
  // Read and cleared in one step before drawing: an event that arrives during the present sets the
  // flag again and leads to another one.
  const bool lost = exposed_.exchange(false);
  RowSet dirty;
  // TakePrimaryDirty stands first so that it runs even when the window was lost; otherwise its
  // marks would stay and cause a second pass.
  if (!driver_->TakePrimaryDirty(&dirty) && !lost) return false;
  error_.clear();
  std::vector<Band> bands;
  if (!TakeChanges(lost, &bands, dirty)) {
    if (lost) exposed_.store(true);  // drawn again once there is a picture
    TellFailure();
    return false;
  }
  // The window's old content cannot be relied on, so everything is drawn again even if the
  // comparison found no change.
  if (lost) return PresentBands({Band{0, logicalHeight_, 0, logicalWidth_}}, true);
  if (bands.empty()) {
    // The same picture as the one shown: a wait asked for it is used up all the same.
    driver_->TakeVSyncRequest();
    return false;
  }
  return PresentBands(bands, false);
}

// Shows the whole picture without asking whether it changed. The driver's dirty marks are not
// taken; the next PresentIfDirty finds them, compares equal rows and draws nothing if the primary
// has stayed the same.
bool Presenter::Present() {
  if (!open_) return false;
  error_.clear();
  std::vector<Band> bands;
  if (!TakeChanges(true, &bands, RowSet())) {
    TellFailure();
    return false;
  }
  return PresentBands(bands, true);
}

bool Presenter::PresentBands(const std::vector<Band>& bands, bool whole) {
  // A present that the display asked to wait for the vertical blank is the renderer's vsync
  // present; the others (the software cursor between frames) go out at once.
  const bool vsync = driver_->TakeVSyncRequest();
  bool shown = false;
  if (path_ == PresentPath::kRenderer) {
    // The renderer is told only when the wish changes. vsync_ takes the new value even if SDL
    // refuses, so a refused setting is not requested again at each present; vsyncSupported_
    // records the refusal.
    if (vsync != vsync_) {
      vsyncSupported_ = SDL_RenderSetVSync(AsRenderer(renderer_), vsync ? 1 : 0) == 0;
      vsync_ = vsync;
    }
    lastPresentSynced_ = vsync && vsyncSupported_;
    shown = PresentToRenderer(bands);
  } else {
    lastPresentSynced_ = false;
    shown = PresentToSurface(bands, whole);
  }
  if (shown) ++presents_;
  if (!shown) TellFailure();
  return shown;
}

void Presenter::TellFailure() {
  // A picture that cannot reach the window leaves it frozen: told on stderr, once per reason.
  if (error_.empty() || error_ == errorTold_) return;
  std::fprintf(stderr, "kivra: the picture could not be shown in the window: %s\n", error_.c_str());
  // Only the latest reason is remembered, so a failure is told again if another one came in
  // between.
  errorTold_ = error_;
}

bool Presenter::PresentToRenderer(const std::vector<Band>& bands) {
  SDL_Renderer* renderer = AsRenderer(renderer_);
  const std::vector<Band> all{Band{0, logicalHeight_, 0, logicalWidth_}};
  const std::vector<Band>* upload = &bands;
  // A texture just created holds no picture, so the whole shadow is uploaded in place of the
  // changed bands. A change of the primary's format also needs a new texture.
  if (texture_ == nullptr || shadowFormat_ != textureFormat_) {
    if (texture_ != nullptr) SDL_DestroyTexture(AsTexture(texture_));
    texture_ = SDL_CreateTexture(renderer, shadowFormat_, SDL_TEXTUREACCESS_STREAMING, logicalWidth_, logicalHeight_);
    textureFormat_ = texture_ != nullptr ? shadowFormat_ : 0;
    if (texture_ == nullptr) {
      error_ = SDL_GetError();
      return false;
    }
    upload = &all;
  }
  // The length of a full shadow row, also for narrow bands: SDL steps by it from one row of the
  // band to the next.
  const int pitch = logicalWidth_ * shadowBytes_;
  for (const Band& band : *upload) {
    const SDL_Rect area{band.left, band.top, band.right - band.left, band.bottom - band.top};
    SDL_UpdateTexture(AsTexture(texture_), &area,
                      shadow_.data() + static_cast<size_t>(band.top) * pitch + static_cast<size_t>(band.left) * shadowBytes_,
                      pitch);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // After a present the back buffer's content is undefined, so the bars and the full picture are
  // drawn each time; only the upload to the texture is limited to the changed bands.
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, AsTexture(texture_), nullptr, nullptr);
  SDL_RenderPresent(renderer);
  return true;
}

bool Presenter::PresentToSurface(const std::vector<Band>& bands, bool whole) {
  // Fetched anew for each present, because SDL makes the old surface invalid when the window's
  // size changes.
  SDL_Surface* surface = SDL_GetWindowSurface(AsWindow(window_));
  if (surface == nullptr) {
    // No window surface here: a renderer, whatever it draws with, is the way left.
    std::fprintf(stderr, "kivra: the window has no surface to draw into (%s); presenting through a renderer\n",
                 SDL_GetError());
    // This also sets path_, so later presents go straight to the renderer. Its texture does not
    // exist yet, hence the full band below.
    if (!MakeRenderer()) return false;
    return PresentToRenderer({Band{0, logicalHeight_, 0, logicalWidth_}});
  }
  std::vector<Band> drawn;
  if (!ComposeSurface(surface, bands, whole, &drawn)) return false;
  // Nothing was drawn, for instance because the letterboxed picture has no size. No error is set,
  // so the false result is not reported as a failure.
  if (drawn.empty()) return false;
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn.size());
  for (const Band& r : drawn) rects.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
  if (SDL_UpdateWindowSurfaceRects(AsWindow(window_), rects.data(), static_cast<int>(rects.size())) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  return true;
}

// Draws the shadow into a window surface, converted to its pixel format and scaled to the
// letterbox if the sizes differ, and lists the window areas touched. The box, the source tables
// and the converted copy are kept between calls, so a small change costs only its own bands.
bool Presenter::ComposeSurface(void* surfaceHandle, const std::vector<Band>& bands, bool whole,
                               std::vector<Band>* windowRects) {
  auto* surface = static_cast<SDL_Surface*>(surfaceHandle);
  if (!shadowValid_) return false;
  const uint32_t format = surface->format->format;
  const int bytes = surface->format->BytesPerPixel;
  const win::RECT box = surface->w == logicalWidth_ && surface->h == logicalHeight_
                            ? win::RECT{0, 0, logicalWidth_, logicalHeight_}
                            : win::LetterboxRect(surface->w, surface->h, logicalWidth_, logicalHeight_);
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  const bool scaled = boxWidth != logicalWidth_ || boxHeight != logicalHeight_;
  // The part of the window outside the bands can be kept only if this very surface already holds
  // the full picture in the same place and format. Otherwise everything is drawn again and the
  // kept tables are rebuilt.
  if (surface->userdata != &kComposedMark || box.left != boxLeft_ || box.top != boxTop_ || boxWidth != boxWidth_ ||
      boxHeight != boxHeight_ || format != convertedFormat_) {
    whole = true;
    boxLeft_ = box.left;
    boxTop_ = box.top;
    boxWidth_ = boxWidth;
    boxHeight_ = boxHeight;
    convertedFormat_ = format;
    columnSource_ = scaled ? NearestSources(boxWidth, logicalWidth_) : std::vector<int>{};
    rowSource_ = scaled ? NearestSources(boxHeight, logicalHeight_) : std::vector<int>{};
    // The converted copy is needed only for scaling; at equal size the pixels are converted
    // straight into the surface.
    converted_ = scaled ? std::vector<uint8_t>(static_cast<size_t>(logicalWidth_) * logicalHeight_ * bytes)
                        : std::vector<uint8_t>{};
  }
  // Leaves before the surface is marked, so the first present with a usable size draws the whole
  // picture.
  if (boxWidth <= 0 || boxHeight <= 0) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  if (whole) {
    // Blackens the bars around the picture as well. The one rectangle added here covers the
    // window, which is why the bands below add theirs only when not whole.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    windowRects->push_back(Band{0, surface->h, 0, surface->w});
  }
  const std::vector<Band> all{Band{0, logicalHeight_, 0, logicalWidth_}};
  const int shadowPitch = logicalWidth_ * shadowBytes_;
  const int convertedPitch = logicalWidth_ * bytes;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  bool converted = true;
  for (const Band& band : whole ? all : bands) {
    const uint8_t* from =
        shadow_.data() + static_cast<size_t>(band.top) * shadowPitch + static_cast<size_t>(band.left) * shadowBytes_;
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    if (!scaled) {
      uint8_t* to = pixels + static_cast<size_t>(box.top + band.top) * surface->pitch +
                    static_cast<size_t>(box.left + band.left) * bytes;
      converted = SDL_ConvertPixels(width, height, shadowFormat_, from, shadowPitch, format, to, surface->pitch) == 0;
      if (!whole) windowRects->push_back(Band{box.top + band.top, box.top + band.bottom, box.left + band.left,
                                              box.left + band.right});
    } else {
      uint8_t* to = converted_.data() + static_cast<size_t>(band.top) * convertedPitch + static_cast<size_t>(band.left) * bytes;
      converted = SDL_ConvertPixels(width, height, shadowFormat_, from, shadowPitch, format, to, convertedPitch) == 0;
      Band area;
      // Turns a band of the picture into the window rows and columns that draw from it. With row
      // sources 0, 0, 1, 1, picture row [1, 2) becomes window rows [2, 4). When the window is
      // smaller than the picture, a thin band may have no window row at all, and nothing is drawn
      // for it.
      SourceRange(rowSource_, band.top, band.bottom, &area.top, &area.bottom);
      SourceRange(columnSource_, band.left, band.right, &area.left, &area.right);
      if (!converted || area.top >= area.bottom || area.left >= area.right) continue;
      ScaleInto(surface, box.left, box.top, converted_.data(), convertedPitch, columnSource_, rowSource_, area);
      if (!whole) windowRects->push_back(Band{box.top + area.top, box.top + area.bottom, box.left + area.left,
                                              box.left + area.right});
    }
    if (!converted) break;
  }
  // Unlocked before the result is tested, so that both ways out leave the surface unlocked.
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!converted) {
    error_ = SDL_GetError();
    windowRects->clear();
    return false;
  }
  // Set only at the end, so a new surface whose drawing failed has no mark and is drawn whole the
  // next time.
  surface->userdata = const_cast<char*>(&kComposedMark);
  return true;
}

// Reads back what the window shows, bars included, as rows of 32-bit ARGB without padding. Width
// and height are set only on success, while `pixels` may already have been resized when it returns
// false.
bool Presenter::ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!open_) return false;
  if (path_ == PresentPath::kWindowSurface) {
    SDL_Surface* surface = SDL_GetWindowSurface(AsWindow(window_));
    if (surface == nullptr || !shadowValid_) return false;
    std::vector<Band> drawn;
    // A window surface made anew since the last present is drawn again first.
    if (surface->userdata != &kComposedMark && !ComposeSurface(surface, {}, true, &drawn)) return false;
    pixels->assign(static_cast<size_t>(surface->w) * surface->h, 0);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels->data(), surface->w * 4) != 0) {
      return false;
    }
    *width = surface->w;
    *height = surface->h;
    return true;
  }
  if (renderer_ == nullptr || texture_ == nullptr) return false;
  SDL_Renderer* renderer = AsRenderer(renderer_);
  // The picture is drawn again from the texture because the back buffer cannot be relied on after
  // a present. It is read back without being presented, so the window does not change.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, AsTexture(texture_), nullptr, nullptr);
  int w = 0;
  int h = 0;
  // The size in real output pixels, which can differ from the logical size that the renderer
  // scales from.
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  pixels->assign(static_cast<size_t>(w) * h, 0);
  // Read the whole output, past the logical viewport and its letterbox.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetViewport(renderer, nullptr);
  const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                        w * 4);
  // Restored before the result is tested; otherwise a failed read would leave later presents
  // unscaled and without their letterbox.
  SDL_RenderSetLogicalSize(renderer, logicalWidth_, logicalHeight_);
  if (read != 0) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace dd
