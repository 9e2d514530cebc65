// The display device: initialisation, surface creation, the pixel-format tables, the screen
// image, the capability test, presenting and clean-up.
#include "framework/display/dd_interface.h"

#include <algorithm>
#include <cstring>

#include "framework/display/dd_image.h"
#include "framework/display/win_rect.h"
#include "framework/util/directx_error_name.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/win/clock.h"

namespace Frost {
namespace {

// Init builds the DirectDraw objects and surfaces for windowed or full-screen use, taking down the
// previous set first and giving registered images their surfaces back at the end. Drawing goes to
// the surface behind the screen image, and NoteScreenDrawn gathers which areas changed. Redraw
// adds the cursor and brings the frame to the primary by copy or flip, limited to the changed rows
// when its records prove that enough. Those records hold only while each change is told in turn,
// so anything that swaps surfaces or fails to present must call ForgetPresentedRows. The public
// work shares one lock, which is taken again in nested calls.
dd::DDSURFACEDESC2 SurfaceDesc(dd::DWORD flags, dd::DWORD caps, int32_t width = 0,
                               int32_t height = 0) {
  dd::DDSURFACEDESC2 desc{};
  // DirectDraw uses dwSize to tell which structure version it was given, so it must be set before
  // the description is passed on.
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = static_cast<dd::DWORD>(width);
  desc.dwHeight = static_cast<dd::DWORD>(height);
  return desc;
}

// The channel's shift (lowest set bit) and width (highest set bit - shift + 1); a zero mask
// leaves both as they are.
void ChannelLayout(uint32_t mask, int32_t* shift, int32_t* bits) {
  if (mask == 0) return;
  // For the mask 0x07E0 the scan from below stops at bit 5 and the scan from above at bit 10,
  // giving shift 5 and width 6. Both loops end only because a zero mask has already returned.
  int low = 0;
  while (((mask >> low) & 1u) == 0) ++low;
  int high = 31;
  while (((mask >> high) & 1u) == 0) --high;
  *shift = low;
  *bits = high - low + 1;
}

// Clamps the sum of two channel values by lookup. With 5 bits max is 31 and the table has 63
// entries, enough for 31 + 31 = 62; entry 20 gives 20 and entry 40 gives 31.
std::vector<int32_t> SaturationTable(int32_t bits) {
  const int32_t max = (1 << bits) - 1;
  std::vector<int32_t> table(static_cast<size_t>(2 * max + 1));
  for (int32_t i = 0; i < 2 * max + 1; ++i) table[static_cast<size_t>(i)] = i < max ? i : max;
  return table;
}

// Maps an 8-bit level straight to its bits in place within the pixel, so no shift is needed
// afterwards. For mask 0x07E0 and level 128, 2016 * 128 / 255 is 1011 (0x3F3), and the final mask
// drops the bits below the channel, leaving 0x3E0, which is 31 of 63.
void ScaleTable(uint32_t mask, std::array<int32_t, 256>* table) {
  for (uint32_t c = 0; c < 256; ++c) {
    (*table)[c] = static_cast<int32_t>((mask * c / 255) & mask);
  }
}

}  // namespace

DDInterface::DDInterface(DisplayHost* application, dd::Driver* driver,
                         std::unique_ptr<D3DRenderer> renderer)
    : application_(application), driver_(driver), d3d_(std::move(renderer)) {
  // The null renderer stands in so that later calls through d3d_ need no null test.
  if (d3d_ == nullptr) d3d_ = std::make_unique<NullD3DRenderer>();
  hasCreate_ = driver_->HasEntryPoint("DirectDrawCreate");
  hasCreateEx_ = driver_->HasEntryPoint("DirectDrawCreateEx");
}

DDInterface::~DDInterface() {
  CriticalSectionGuard guard(lock_);
  // Must come before d3d_ is reset, because Cleanup calls into the renderer.
  Cleanup();
  // Images that outlive the display keep their pixels in memory and no longer reach it.
  for (DDImage* image : std::set<DDImage*>(images_)) image->DetachDisplay();
  images_.clear();
  d3d_.reset();
  tester.reset();
}

std::string DDInterface::GetResultName(int32_t code) {
  switch (code) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
  }
}

// Returns true on failure, so callers read it as "if this went wrong, leave". On success lastError
// is left as it was.
bool DDInterface::CheckResult(dd::HRESULT result, const char* step) {
  if (!dd::Failed(result)) return false;
  lastError = std::string(step) + ": " + DirectXErrorName(result);
  return true;
}

template <typename T>
void DDInterface::Release(T*& object) {
  dd::ReleaseObject(object);
}

// Hands out a version 1 surface whichever DirectDraw object exists, and accepts it only while the
// primary is 16 or 32 bits deep. On any failure *out is null or not to be used; on success the
// caller owns one reference.
dd::HRESULT DDInterface::CreateSurface(dd::DDSURFACEDESC2* desc, dd::IDirectDrawSurface** out,
                                       void* outer) {
  CriticalSectionGuard guard(lock_);
  *out = nullptr;
  dd::HRESULT result;
  if (directDraw7_ != nullptr) {
    dd::IDirectDrawSurface7* made = nullptr;
    result = directDraw7_->CreateSurface(desc, &made, outer);
    if (dd::Failed(result)) return result;
    // The query adds its own reference for the old interface, so the version 7 one is released
    // whether or not the query succeeds.
    void* asked = nullptr;
    const dd::HRESULT query = made->QueryInterface(dd::IID_IDirectDrawSurface, &asked);
    made->Release();
    if (dd::Failed(query)) return query;
    *out = static_cast<dd::IDirectDrawSurface*>(asked);
  } else if (directDraw_ != nullptr) {
    // The version 1 call needs its own smaller structure with its own dwSize, so the fields are
    // carried over one by one. Of the capabilities only the first word exists there.
    dd::DDSURFACEDESC v1{};
    v1.dwSize = sizeof(v1);
    v1.dwFlags = desc->dwFlags;
    v1.dwHeight = desc->dwHeight;
    v1.dwWidth = desc->dwWidth;
    v1.lPitch = desc->lPitch;
    v1.dwBackBufferCount = desc->dwBackBufferCount;
    v1.dwRefreshRate = desc->dwRefreshRate;
    v1.dwAlphaBitDepth = desc->dwAlphaBitDepth;
    v1.dwReserved = desc->dwReserved;
    v1.lpSurface = desc->lpSurface;
    v1.ddpfPixelFormat = desc->ddpfPixelFormat;
    v1.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    result = directDraw_->CreateSurface(&v1, out, outer);
    if (dd::Failed(result)) return result;
  } else {
    return dd::DDERR_NOTINITIALIZED;
  }
  // The primary is the first surface after every clean-up, so it checks itself; without one
  // there is no display format to check against.
  dd::IDirectDrawSurface* reference = primary_ != nullptr ? primary_ : *out;
  // The depth test looks at the reference, not at the new surface, once a primary exists. A
  // primary that cannot be read or has, say, 8 or 24 bits gives DDERR_INVALIDPIXELFORMAT, which
  // InitSurfaces turns into a colour-depth result in windowed mode.
  dd::DDPIXELFORMAT format{};
  const bool isPrimary = (reference->Caps() & dd::DDSCAPS_PRIMARYSURFACE) != 0;
  if (!isPrimary || dd::Failed(reference->GetPixelFormat(&format)) ||
      (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 32)) {
    (*out)->Release();
    *out = nullptr;
    return isPrimary ? dd::DDERR_INVALIDPIXELFORMAT : dd::DDERR_NOTINITIALIZED;
  }
  return result;
}

// Can be called again to change window or mode. A failed step returns at once and leaves what was
// already made for the next Cleanup to release; initialized_ stays false until the very end, so
// Redraw refuses to work in between.
DisplayResult DDInterface::Init(dd::HWND window, bool windowed) {
  CriticalSectionGuard guard(lock_);
  initialized_ = false;
  // Images lose their surfaces (keeping their pixels) and get them back at the end.
  std::set<DDImage*> rebuild;
  // Images are noted before Cleanup, while the old display still exists. Those that never had a
  // surface are left alone.
  for (DDImage* image : images_) {
    if (image->PeekSurface() != nullptr || image->surfaceGenerated || image->bitsFreed) {
      image->ReleaseSurface();
      rebuild.insert(image);
    }
  }
  // Has to run before window_ is replaced, since Cleanup resets the cooperative level on the old
  // window.
  Cleanup();

  // This value remains when neither entry point exists, so the check further down reports a
  // creation failure.
  dd::HRESULT created = dd::DDERR_UNSUPPORTED;
  if (hasCreateEx_) {
    void* made = nullptr;
    if (CheckResult(driver_->DirectDrawCreateEx(nullptr, &made, dd::IID_IDirectDraw7, nullptr),
                    "DirectDrawCreateEx")) {
      return RESULT_DD_CREATE_FAIL;
    }
    directDraw7_ = static_cast<dd::IDirectDraw7*>(made);
    // Both interfaces are kept: version 7 creates the surfaces, while version 1 handles modes,
    // clippers, timing and the scan line.
    void* v1 = nullptr;
    if (CheckResult(directDraw7_->QueryInterface(dd::IID_IDirectDraw, &v1),
                    "QueryrInterface IID_IDirectDraw")) {
      return RESULT_DD_CREATE_FAIL;
    }
    directDraw_ = static_cast<dd::IDirectDraw*>(v1);
    created = dd::DD_OK;
  } else if (hasCreate_) {
    created = driver_->DirectDrawCreate(nullptr, &directDraw_, nullptr);
  }

  // The test may switch is3D, so it must run before InitSurfaces, which picks surface memory and
  // capabilities from that flag. It also runs before the creation result is checked.
  if (RunCapabilityTest(window) && tester != nullptr && tester->HasNewResults()) {
    application_->OnNewHardwareTestResults();
  }
  window_ = window;
  windowed_ = windowed;
  width_ = application_->GetScreenWidth();
  height_ = application_->GetScreenHeight();
  fullScreenBitDepth_ = application_->GetFullScreenBitDepth();
  cursorDrawn_ = false;
  if (CheckResult(created, "DirectDrawCreate")) return RESULT_DD_CREATE_FAIL;

  if (const DisplayResult surfaces = InitSurfaces(); surfaces != RESULT_OK) return surfaces;

  dd::DWORD hz = 0;
  const dd::HRESULT frequency = directDraw_->GetMonitorFrequency(&hz);
  // An unreadable or low rate counts as 60 and a high one is capped at 100: 0 becomes 60, 75
  // stays, 144 becomes 100. This also keeps the division below away from zero.
  refreshRate = dd::Failed(frequency) || hz < 60 ? 60 : (hz > 100 ? 100 : hz);
  frameTime = 1000 / refreshRate;

  // The two cursor patches are of equal size and lie in system memory. They come after
  // InitSurfaces because CreateSurface checks them against the primary.
  dd::DDSURFACEDESC2 areaDesc = SurfaceDesc(dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT,
                                            dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY,
                                            cursorAreaWidth, cursorAreaHeight);
  if (CheckResult(CreateSurface(&areaDesc, &oldArea_, nullptr), "CreateSurface OldCursorArea")) {
    return RESULT_SURFACE_FAIL;
  }
  if (CheckResult(CreateSurface(&areaDesc, &newArea_, nullptr), "CreateSurface NewCursorArea")) {
    return RESULT_SURFACE_FAIL;
  }
  oldAreaImage_ = std::make_unique<DDImage>(this);
  oldAreaImage_->SetSurface(oldArea_);
  oldAreaImage_->SetTransparencyFlags(false, false);
  newAreaImage_ = std::make_unique<DDImage>(this);
  newAreaImage_->SetSurface(newArea_);
  newAreaImage_->SetTransparencyFlags(false, false);

  if (primary_ != nullptr) {
    dd::DDPIXELFORMAT format{};
    primary_->GetPixelFormat(&format);
    if (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 32) return RESULT_INVALID_COLORDEPTH;
    ReadPixelFormat();
  }

  for (DDImage* image : rebuild) {
    // Only the pointer value is compared here, so an image that has left the set is not touched.
    if (images_.count(image) == 0) continue;  // destroyed meanwhile
    // In 3D mode no surfaces are made for the images; only the palette form is tried again, and
    // the flag then records whether that worked.
    if (is3D) {
      if (image->palettized) image->palettized = image->ConvertToPalette();
    } else if (image->bitsFreed) {
      image->CreateSurfaceAndFreeBits();
    } else if (image->surfaceGenerated) {
      image->CreateSurfaceFromBits();
    }
  }
  // Cleanup dropped the screen image, so the stored choice is applied again to the new surfaces.
  SetDrawToBackBuffer(drawToBackBuffer_);

  // The renderer starts last, when the surfaces and pixel format it can ask for are in place.
  if (is3D && !d3d_->Init(this)) {
    lastError = "3D init error: " + d3d_->GetErrorText();
    return RESULT_UNKNOWN;
  }
  initialized_ = true;
  return RESULT_OK;
}

DisplayResult DDInterface::InitSurfaces() {
  const dd::DWORD target3D = is3D ? dd::DDSCAPS_3DDEVICE : 0;
  // In 3D the draw surface must be a render target in video memory; otherwise it lies in system
  // memory.
  dd::DDSURFACEDESC2 drawDesc = SurfaceDesc(
      dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT,
      is3D ? dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_3DDEVICE
           : dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY,
      width_, height_);
  dd::IDirectDrawClipper* clipper = nullptr;
  if (windowed_) {
    directDraw_->SetCooperativeLevel(window_, dd::DDSCL_NORMAL);
    dd::DDSURFACEDESC2 primaryDesc =
        SurfaceDesc(dd::DDSD_CAPS, dd::DDSCAPS_PRIMARYSURFACE | target3D);
    const dd::HRESULT made = CreateSurface(&primaryDesc, &primary_, nullptr);
    // In a window the desktop sets the depth, so an unsuitable one gets its own result code, and
    // lastError is emptied because no call is to blame.
    if (made == dd::DDERR_INVALIDPIXELFORMAT) {
      lastError.clear();
      return RESULT_INVALID_COLORDEPTH;
    }
    if (CheckResult(made, "CreateSurface Windowed Primary")) return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateSurface(&drawDesc, &drawSurface_, nullptr),
                    "CreateSurface Windowed DrawSurface")) {
      return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(directDraw_->CreateClipper(0, &clipper, nullptr), "CreateClipper Windowed")) {
      return RESULT_FAIL;
    }
  } else {
    // Exclusive access has to be granted before SetDisplayMode, and the mode must be set before
    // the primary is made, so that the primary has the new size and depth.
    if (CheckResult(directDraw_->SetCooperativeLevel(window_, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE),
                    "SetCooperativeLevel FullScreen")) {
      return RESULT_EXCLUSIVE_FAIL;
    }
    if (CheckResult(directDraw_->SetDisplayMode(static_cast<dd::DWORD>(width_),
                                                static_cast<dd::DWORD>(height_),
                                                static_cast<dd::DWORD>(fullScreenBitDepth_)),
                    "SetDisplayMode FullScreen")) {
      return RESULT_DISPCHANGE_FAIL;
    }
    dd::DDSURFACEDESC2 primaryDesc =
        SurfaceDesc(dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT,
                    dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX | target3D);
    primaryDesc.dwBackBufferCount = 1;
    if (CheckResult(CreateSurface(&primaryDesc, &primary_, nullptr),
                    "CreateSurface FullScreen Primary")) {
      return RESULT_SURFACE_FAIL;
    }
    // The back buffer was created together with the primary as one flip chain, so it is fetched,
    // not created. In a window backBuffer_ stays null here and SetDrawToBackBuffer makes one.
    dd::DDSCAPS2 caps{dd::DDSCAPS_BACKBUFFER, 0, 0, 0};
    if (CheckResult(primary_->GetAttachedSurface(&caps, &backBuffer_), "GetAttachedSurface")) {
      return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(CreateSurface(&drawDesc, &drawSurface_, nullptr),
                    "CreateSurface FullScreen DrawSurface")) {
      return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(directDraw_->CreateClipper(0, &clipper, nullptr), "CreateClipper FullScreen")) {
      return RESULT_FAIL;
    }
  }
  // The clipper keeps copies to the primary inside the visible part of the window. The primary
  // holds its own reference, so the local one is released right after; if the window cannot be
  // set, the primary simply goes without.
  if (!dd::Failed(clipper->SetHWnd(0, window_))) primary_->SetClipper(clipper);
  clipper->Release();
  return RESULT_OK;
}

// Derives all channel data from the primary's masks, so it must run again whenever the display is
// rebuilt. A red mask of 0xF800 gives shift 11 and 5 bits, hence a 63-entry saturation table.
void DDInterface::ReadPixelFormat() {
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  primary_->GetSurfaceDesc(&desc);
  const dd::DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  bitCount = static_cast<int32_t>(f.dwRGBBitCount);
  redMask = static_cast<int32_t>(f.dwRBitMask);
  greenMask = static_cast<int32_t>(f.dwGBitMask);
  blueMask = static_cast<int32_t>(f.dwBBitMask);
  ChannelLayout(f.dwRBitMask, &redShift, &redBits);
  ChannelLayout(f.dwGBitMask, &greenShift, &greenBits);
  ChannelLayout(f.dwBBitMask, &blueShift, &blueBits);
  redSaturation_ = SaturationTable(redBits);
  greenSaturation_ = SaturationTable(greenBits);
  blueSaturation_ = SaturationTable(blueBits);
  ScaleTable(f.dwRBitMask, &redScale_);
  ScaleTable(f.dwGBitMask, &greenScale_);
  ScaleTable(f.dwBBitMask, &blueScale_);
}

// Chooses the surface that drawing goes to and wraps it in a new screen image. If no back buffer
// can be made, the choice falls back to the draw surface.
void DDInterface::SetDrawToBackBuffer(bool drawToBackBuffer) {
  CriticalSectionGuard guard(lock_);
  drawToBackBuffer_ = drawToBackBuffer;
  if (backBuffer_ == nullptr) {
    dd::DDSURFACEDESC2 desc = SurfaceDesc(dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT,
                                          dd::DDSCAPS_VIDEOMEMORY, width_, height_);
    if (dd::Failed(CreateSurface(&desc, &backBuffer_, nullptr))) drawToBackBuffer_ = false;
  }
  screenImage_.reset();
  // The records describe the old screen image and its change count, so they mean nothing for the
  // new one.
  ForgetPresentedRows();
  dd::IDirectDrawSurface* target = drawToBackBuffer_ ? backBuffer_ : drawSurface_;
  if (target == nullptr) return;
  screenImage_ = std::make_unique<DDImage>(this);
  screenImage_->SetSurface(target);
  screenImage_->noSoftwareAccess = drawToBackBuffer_;
  screenImage_->wantsVideoMemory = drawToBackBuffer_;
  screenImage_->SetTransparencyFlags(false, false);
}

// Returns true only when a test ran in this call. The tester is kept, so a later Init does not
// test again and is3D stays as decided.
bool DDInterface::RunCapabilityTest(dd::HWND window) {
  if (tester != nullptr) return false;
  const bool choose = application_->GetChoose3DFromTest();
  if (!choose && !application_->GetRun3DTest()) return false;
  if (!makeTester) return false;  // no 3D library to test
  tester = makeTester();
  if (tester == nullptr) return false;
  tester->SetVideoMemoryThresholds(application_->GetMinVideoMemoryMB(),
                                   application_->GetRecommendedVideoMemoryMB());
  tester->Run(window, directDraw7_);
  const bool failed = tester->HasFailureReason();
  const bool warned = tester->HasWarning();
  // Turning 3D on needs the application's consent and a result without failure or warning. A
  // failure turns it off in every case, a warning only when the results are new, so a user's later
  // choice outlives an old warning.
  if (choose && !failed && !warned) is3D = true;
  if (failed || ((warned || failed) && tester->HasNewResults())) is3D = false;
  return true;
}

void DDInterface::AddDDImage(DDImage* image) {
  CriticalSectionGuard guard(lock_);
  images_.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
  CriticalSectionGuard guard(lock_);
  images_.erase(image);
}

void DDInterface::RemoveImageTextures(MemoryImage* image) { d3d_->RemoveImageTextures(image); }

bool DDInterface::IsCursorPatch(const DDImage* image) const {
  return image != nullptr && (image == oldAreaImage_.get() || image == newAreaImage_.get());
}

// Releases in order of dependence: the renderer before the surfaces, image wrappers before what
// they wrap, the back buffer before the primary, and the DirectDraw objects last. The registered
// images and the tester are kept.
void DDInterface::Cleanup() {
  CriticalSectionGuard guard(lock_);
  initialized_ = false;
  ForgetPresentedRows();
  d3d_->Cleanup();
  oldAreaImage_.reset();
  newAreaImage_.reset();
  Release(oldArea_);
  Release(newArea_);
  screenImage_.reset();
  Release(drawSurface_);
  Release(backBuffer_);
  Release(primary_);
  if (directDraw_ != nullptr) {
    // Gives up exclusive access while the object still exists.
    directDraw_->SetCooperativeLevel(window_, dd::DDSCL_NORMAL);
    Release(directDraw_);
  }
  Release(directDraw7_);
}

// Keeps the list short by merging everything into one bounding rectangle once it passes kMaxAreas.
// Areas (0,0,10,10) and (90,50,10,10) would become (0,0,100,60): more may be copied than changed,
// but not less.
void DDInterface::ChangedAreas::Add(const Rect& area) {
  if (area.IsEmpty()) return;
  areas.push_back(area);
  if (areas.size() <= kMaxAreas) return;
  Rect bounds = areas.front();
  for (const Rect& a : areas) bounds = bounds.Union(a);
  areas.assign(1, bounds);
}

void DDInterface::ChangedAreas::Add(const ChangedAreas& other) {
  for (const Rect& area : other.areas) Add(area);
}

// Presents the whole frame, or only sourceRect when given. Returns false when not initialised,
// when the renderer reports an error or when the copy or flip fails.
bool DDInterface::Redraw(const Rect* sourceRect) {
  CriticalSectionGuard guard(lock_);
  if (!initialized_) return false;
  presenting_.store(true);
  if (is3D) {
    // A renderer error switches 3D off and skips this frame. presenting_ has to be cleared here
    // too, as this exit bypasses the end of the method.
    if (!d3d_->GetErrorText().empty()) {
      presenting_.store(false);
      is3D = false;
      return false;
    }
    d3d_->EndFrame();
  }
  const Rect whole(0, 0, width_, height_);
  dd::RECT source = ToWinRect(sourceRect != nullptr ? *sourceRect : whole);
  int32_t ox = 0;
  int32_t oy = 0;
  ClientOrigin(true, &ox, &oy);
  // The source is in frame coordinates and the target in screen coordinates: with the client area
  // at x = 200, columns 10 to 110 land on 210 to 310.
  dd::RECT dest{source.left + ox, source.top + oy, source.right + ox, source.bottom + oy};
  const bool vsync = application_->GetWaitForVSync() && !application_->GetSoftVSync();
  // The rows that changed since the last present, when the screen image told every change: the
  // whole frame is then shown by copying those and the cursor's. The cursor stands at the drawn
  // place on the surface the last frame went to.
  const bool rowsKnown = sourceRect == nullptr && drawn_ == Drawn::kKnown && screenImage_ != nullptr &&
                         screenImage_->GetChanges() == drawnChanges_;
  // Has to be taken before the drawn position is overwritten below, as it marks where the old
  // cursor must be erased.
  const Rect cursorBefore = PlaceCursor(drawnCursorX, drawnCursorY).clipped;
  bool inWindow = false;
  bool flipped = false;
  dd::HRESULT result;
  const char* step;
  if (windowed_ && !drawToBackBuffer_) {
    // The position is read once, so drawing the cursor and working out its changed area use the
    // same place even if it moves meanwhile.
    drawnCursorX = cursorX.load();
    drawnCursorY = cursorY.load();
    DrawCursor(drawSurface_, false);
    const bool cursorInFrame = cursorDrawn_;
    bool copied = false;
    result = dd::DD_OK;
    if (vsync) {
      // After three failed waits in a row the split copy is no longer tried, and the frame waits
      // for the vertical blank instead.
      if (scanLineFailures_ < 3) copied = ScanLineSplit(source, dest, &result);
      if (!copied) directDraw_->WaitForVerticalBlank(dd::DDWAITVB_BLOCKBEGIN, nullptr);
    }
    // Copying only rows relies on the rest already being on the screen, so the last present must
    // have been a whole frame in this window at the same origin. If the window moved by even one
    // pixel, everything is copied.
    if (!copied && rowsKnown && presentedInWindow_ && ox == presentedOriginX_ && oy == presentedOriginY_) {
      ChangedAreas changed = drawnAreas_;
      // Both cursor places are added: the old one to erase it, the new one to show it.
      changed.Add(cursorBefore);
      changed.Add(PlaceCursor(drawnCursorX, drawnCursorY).clipped);
      result = CopyRows(primary_, dest, source, changed);
    } else if (!copied) {
      result = primary_->Blt(&dest, drawSurface_, &source, dd::DDBLT_WAIT, nullptr);
    }
    // The cursor is taken out of the draw surface again so that later drawing starts from a clean
    // frame. The flag is set again afterwards because the screen still shows it.
    if (cursorInFrame) {
      RestoreCursorArea(drawSurface_, false);
      cursorDrawn_ = true;
    }
    inWindow = sourceRect == nullptr;
    step = "Redraw Windowed";
  } else if (windowed_) {
    if (vsync) directDraw_->WaitForVerticalBlank(dd::DDWAITVB_BLOCKBEGIN, nullptr);
    drawnCursorX = cursorX.load();
    drawnCursorY = cursorY.load();
    DrawCursor(backBuffer_, true);
    result = primary_->Blt(&dest, backBuffer_, &source, dd::DDBLT_WAIT, nullptr);
    step = "Redraw Windowed";
  } else if (application_->IsSystemDialogShowing() || !application_->IsFlippingAllowed()) {
    result = primary_->Blt(&dest, drawSurface_, &source, dd::DDBLT_WAIT, nullptr);
    step = "Redraw FullScreen Blt";
  } else {
    if (!drawToBackBuffer_) {
      // The back buffer holds the frame before the last one, with the cursor where it stood then.
      if (rowsKnown && lastFlipRowsKnown_ && flipsInARow_ >= 2) {
        // With frame N about to be shown, the back buffer holds N-2. It needs the changes of N-1,
        // kept in lastFlipAreas_ with the cursor place of N-2, and those of N. Two flips in a row
        // guarantee that it really holds such a frame.
        ChangedAreas changed = drawnAreas_;
        changed.Add(lastFlipAreas_);
        CopyRows(backBuffer_, dest, source, changed);
      } else {
        backBuffer_->Blt(&dest, drawSurface_, &source, dd::DDBLT_WAIT, nullptr);
      }
    }
    drawnCursorX = cursorX.load();
    drawnCursorY = cursorY.load();
    DrawCursor(backBuffer_, true);
    result = primary_->Flip(nullptr, dd::DDFLIP_WAIT);
    flipped = true;
    step = "Redraw FullScreen Flip";
  }
  // What the next present knows: the frame is on the surface, where it went and what changed.
  presentedInWindow_ = inWindow;
  presentedOriginX_ = ox;
  presentedOriginY_ = oy;
  // Capped at 2, since two flips are all the partial copy needs; any other kind of present starts
  // the count again.
  flipsInARow_ = flipped && !drawToBackBuffer_ ? std::min(flipsInARow_ + 1, 2) : 0;
  lastFlipRowsKnown_ = flipped && rowsKnown;
  // Must be saved before drawnAreas_ is cleared, because the next flip still needs these areas.
  lastFlipAreas_ = drawnAreas_;
  lastFlipAreas_.Add(cursorBefore);
  drawnAreas_.Clear();
  // After a whole frame, counting starts afresh with nothing changed. After a partial one the rest
  // of the screen may be stale, so the next present copies everything.
  drawn_ = sourceRect == nullptr && screenImage_ != nullptr ? Drawn::kNone : Drawn::kUnknown;
  drawnChanges_ = screenImage_ != nullptr ? screenImage_->GetChanges() : 0;
  // A frame that did not reach the screen leaves it unknown what the screen shows.
  if (dd::Failed(result)) ForgetPresentedRows();
  presenting_.store(false);
  return !CheckResult(result, step);
}

// The caller passes the change count from before its drawing. If the last count known is 7 and
// drawing began at 7, the area is recorded; if it began at 8, something changed untold, and the
// state stays unknown until the next whole frame is presented.
void DDInterface::NoteScreenDrawn(const Image* screen, const Rect& area, uint32_t changesBefore) {
  CriticalSectionGuard guard(lock_);
  if (screen == nullptr || screen != screenImage_.get()) return;
  // A change between the last one told and this frame is unknown.
  if (drawn_ == Drawn::kUnknown || changesBefore != drawnChanges_) {
    drawn_ = Drawn::kUnknown;
  } else {
    drawn_ = Drawn::kKnown;
    const Rect inside = area.Intersection(Rect(0, 0, width_, height_));
    drawnAreas_.Add(inside);
  }
  drawnChanges_ = screen->GetChanges();
}

// Copies the changed areas from the draw surface, band by band. Each band takes the full span
// between its leftmost and rightmost area, so the gap between two areas side by side is copied as
// well.
dd::HRESULT DDInterface::CopyRows(dd::IDirectDrawSurface* target, const dd::RECT& dest, const dd::RECT& source,
                                  const ChangedAreas& changed) {
  dd::HRESULT result = dd::DD_OK;
  dd::RowSet rows;
  for (const Rect& area : changed.areas) rows.Add(area.y, area.y + area.height);
  const dd::RowSet inside = rows.Within(source.top, source.bottom);
  for (const dd::RowSet::Band& band : inside.Bands()) {
    // Only the columns of the areas in the band: the rest of its rows is on the target already.
    int32_t left = source.right;
    int32_t right = source.left;
    for (const Rect& area : changed.areas) {
      // Bottom edges are exclusive: an area ending at row 20 does not touch a band starting at 20.
      if (area.y >= band.bottom || area.y + area.height <= band.top) continue;
      left = std::min(left, area.x);
      right = std::max(right, area.x + area.width);
    }
    left = std::max<int32_t>(left, source.left);
    right = std::min<int32_t>(right, source.right);
    // Areas wholly outside the source columns leave an empty span, and there is nothing to copy.
    if (left >= right) continue;
    // With the source at (0,0) and the target at (100,50), an area at (10,20) of size 30 by 5 goes
    // to columns 110 to 140 and rows 70 to 75.
    dd::RECT to{dest.left + left - source.left, dest.top + band.top - source.top, dest.left + right - source.left,
                dest.top + band.bottom - source.top};
    dd::RECT from{left, band.top, right, band.bottom};
    const dd::HRESULT copied = target->Blt(&to, drawSurface_, &from, dd::DDBLT_WAIT, nullptr);
    // The first failure is kept as the result, yet the remaining bands are still copied.
    if (dd::Failed(copied) && !dd::Failed(result)) result = copied;
  }
  return result;
}

// Makes the following presents copy whole frames until the records are built up again.
// drawnChanges_ needs no reset, as it is not trusted in the unknown state and Redraw sets it anew.
void DDInterface::ForgetPresentedRows() {
  drawn_ = Drawn::kUnknown;
  drawnAreas_.Clear();
  presentedInWindow_ = false;
  flipsInARow_ = 0;
  lastFlipRowsKnown_ = false;
  lastFlipAreas_.Clear();
}

// Avoids tearing by copying each half while the beam is elsewhere. Returns false, with nothing
// copied, if the beam was not caught; otherwise *result holds the outcome of the lower copy.
bool DDInterface::ScanLineSplit(const dd::RECT& source, const dd::RECT& dest,
                                dd::HRESULT* result) {
  const int32_t half = height_ / 2;
  const int32_t splitLine = dest.top + half;
  const int32_t windowBottom = dest.top + height_;
  const int32_t screenHeight = driver_->DesktopHeight();
  // Wait for the beam to pass from above the split line into the lower half.
  const uint32_t start = win::GetTickCount();
  bool seenAbove = false;
  bool split = false;
  dd::DWORD line = 0;
  // The line last read here (a read in the vertical blank gives none): once the beam is above it
  // again, a new refresh has begun.
  dd::DWORD lastRead = 0;
  for (;;) {
    const dd::HRESULT read = directDraw_->GetScanLine(&line);
    if (read == dd::DD_OK) lastRead = line;
    if (read == dd::DD_OK && static_cast<int32_t>(line) < splitLine &&
        static_cast<int32_t>(line) < screenHeight) {
      seenAbove = true;
    } else if (read == dd::DD_OK || read == dd::DDERR_VERTICALBLANKINPROGRESS) {
      // Being below the line is not enough: the beam must first have been seen above it, so the
      // copy starts close to the crossing with the most time left. The vertical blank counts as
      // past the line.
      if (seenAbove) {
        split = true;
        break;
      }
    } else {
      break;
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    if (win::GetTickCount() - start >= 200) break;
  }
  if (!split) {
    ++scanLineFailures_;
    return false;
  }
  scanLineFailures_ = 0;
  dd::RECT topDest{dest.left, dest.top, dest.right, splitLine};
  dd::RECT topSource{source.left, source.top, source.right, half};
  primary_->Blt(&topDest, drawSurface_, &topSource, dd::DDBLT_WAIT, nullptr);
  // Wait until the beam has left the window, at most as long as the first wait.
  const uint32_t second = win::GetTickCount();
  while (win::GetTickCount() - second < 200) {
    if (directDraw_->GetScanLine(&line) != dd::DD_OK) continue;
    // Either sign means the lower half is no longer being drawn: the beam has started a new
    // refresh or has passed the window's bottom edge. If neither comes in time, the copy goes
    // ahead anyway.
    if (line < lastRead || static_cast<int32_t>(line) >= windowBottom) break;
  }
  dd::RECT bottomDest{dest.left, splitLine, dest.right, dest.bottom};
  dd::RECT bottomSource{source.left, half, source.right, source.bottom};
  *result = primary_->Blt(&bottomDest, drawSurface_, &bottomSource, dd::DDBLT_WAIT, nullptr);
  return true;
}

// Yields the client area's place on the screen, or zero in full screen, where frame and screen
// coordinates are the same.
void DDInterface::ClientOrigin(bool toScreen, int32_t* x, int32_t* y) const {
  *x = 0;
  *y = 0;
  if (toScreen && windowed_) {
    int ox = 0;
    int oy = 0;
    driver_->ClientOrigin(&ox, &oy);
    *x = ox;
    *y = oy;
  }
}

}  // namespace Frost
