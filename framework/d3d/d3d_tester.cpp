// The capability test's run: setup with its memory, card and format rules, the registry cache,
// the five rendered tests and the read-back of the test surface.
#include "framework/d3d/d3d_tester.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/d3d/d3d_state.h"
#include "framework/util/directx_error_name.h"
#include "framework/util/string_utils.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/win/registry.h"

namespace Frost {

namespace {

// Decides whether the display can run the 3D renderer by drawing small test pictures and reading
// them back. Run calls Setup, which checks memory and looks for stored results before it creates
// the device and textures, then runs the tests, saves and cleans up. Device failures travel as
// TestException and end as the failure reason, while lesser problems set the warning. The registry
// key stays open from Setup to Cleanup, so saving has to happen in between.
constexpr dd::DWORD kCacheVersion = 2;
constexpr int32_t kTestSize = 100;

// Called once per texture format; the context is a set of format bits that gathers the known ones.
// Returning 1 asks for the next format.
dd::HRESULT CollectFormat(dd::DDPIXELFORMAT* format, void* context) {
  *static_cast<uint32_t*>(context) |= ClassifyTexturePixelFormat(*format);
  return 1;
}

// Gives -1 for an empty mask, which MoveChannel turns into a zero channel.
int HighestSetBit(dd::DWORD mask) {
  int bit = -1;
  for (int i = 0; i < 32; ++i) {
    if ((mask >> i) & 1u) bit = i;
  }
  return bit;
}

// The channel of `mask` in `pixel`, moved so the mask's highest bit lands on `top`.
uint32_t MoveChannel(uint32_t pixel, dd::DWORD mask, int top) {
  const int high = HighestSetBit(mask);
  if (high < 0) return 0;
  const uint32_t bits = pixel & mask;
  // Low bits that the source lacks stay zero: red in a 5-6-5 pixel has its top bit at 15, so
  // moving it to 23 turns 0xF800 into 0xF80000.
  return high > top ? bits >> (high - top) : bits << (top - high);
}

// A value of another registry type counts as a failed read, the same as a missing one.
bool ReadDword(win::HKEY key, const char* name, dd::DWORD* value) {
  dd::DWORD size = sizeof(*value);
  return win::RegGetValue(key, nullptr, name, win::RRF_RT_REG_DWORD, nullptr, value, &size) ==
         win::ERROR_SUCCESS;
}

bool ReadString(win::HKEY key, const char* name, std::string* value) {
  char buffer[4096];
  dd::DWORD size = sizeof(buffer);
  if (win::RegGetValue(key, nullptr, name, win::RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      win::ERROR_SUCCESS) {
    return false;
  }
  // The returned size includes the terminator, so strnlen cuts it off. A text that does not fit in
  // the buffer fails above and leaves the caller's string unchanged.
  value->assign(buffer, strnlen(buffer, size));
  return true;
}

}  // namespace

// Turns a failed result into an exception with text such as "DXError - Clear: NAME", so the tests
// can be written as straight sequences of calls.
dd::HRESULT ThrowOnDXError(dd::HRESULT result, const char* step) {
  if (dd::Failed(result)) {
    throw D3DTester::TestException(std::string("DXError - ") + step + ": " + DirectXErrorName(result));
  }
  return result;
}

D3DTester::D3DTester(D3DHost* host, dd::Driver* driver, d3d::DeviceConfig config)
    : host_(host), driver_(driver), config_(std::move(config)) {}

D3DTester::~D3DTester() { Cleanup(); }

void D3DTester::SetVideoMemoryThresholds(int32_t minimumMB, int32_t recommendedMB) {
  minVideoMemory = minimumMB;
  recVideoMemory = recommendedMB;
}

// Returns false so that a failing step can record its reason and leave in one statement.
bool D3DTester::SetFailureReason(const std::string& reason) {
  failureReason = reason;
  return false;
}

// Keeps one text: a later warning replaces an earlier one.
bool D3DTester::SetWarning(const std::string& text) {
  warning = text;
  return true;
}

void D3DTester::Run(dd::HWND window, dd::IDirectDraw7* directDraw) {
  // During playback no device is touched; just the exchange with the host at the end runs.
  if (host_ == nullptr || !host_->IsPlayingBack()) {
    mustSave = false;
    const bool setUp = Setup(window, directDraw);
    if (setUp) RunTests();
    // Reached when stored results were loaded, or when Setup failed before it looked for them, for
    // instance on too little memory. In the second case the results count as new unless a failure
    // reason is already stored.
    if (!setUp && useRegistry && !mustSave) {
      std::string stored;
      newResults = !(hasKey_ && ReadString(key_, "FailureReason", &stored));
      mustSave = true;
    }
    if (mustSave) SaveResults();
    Cleanup();
  }
  if (host_ != nullptr) {
    // Recording and playback must go through these values in the same order.
    host_->RecordOrReplayString(&failureReason);
    host_->RecordOrReplayString(&warning);
    host_->RecordOrReplayFlag(&newResults);
  }
}

// False has two meanings: the setup failed, or stored results made the tests unnecessary. Run
// tells them apart by mustSave.
bool D3DTester::Setup(dd::HWND window, dd::IDirectDraw7* directDraw) {
  Cleanup();
  driverYear = 0;
  if (useRegistry && host_ != nullptr && !host_->RegistryKeyPath().empty()) {
    const std::string path = host_->RegistryKeyPath() + "\\Test3D";
    // Without the key the test still runs; it just finds no stored results and saves none.
    hasKey_ = win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr,
                                  win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key_,
                                  nullptr) == win::ERROR_SUCCESS;
  }
  try {
    if (directDraw != nullptr) {
      // Cleanup releases directDraw_, so a borrowed object needs a reference of its own. The one
      // created below already comes with its reference.
      directDraw->AddRef();
      directDraw_ = directDraw;
    } else {
      if (driver_ == nullptr || !driver_->HasEntryPoint("DirectDrawCreateEx")) {
        return SetFailureReason("No DirectDrawCreateEx");
      }
      void* created = nullptr;
      ThrowOnDXError(driver_->DirectDrawCreateEx(nullptr, &created, dd::IID_IDirectDraw7, nullptr),
                     "DirectDrawCreateEx");
      directDraw_ = static_cast<dd::IDirectDraw7*>(created);
    }
    dd::DDDEVICEIDENTIFIER2 identifier{};
    ThrowOnDXError(directDraw_->GetDeviceIdentifier(&identifier, 0), "GetDeviceIdentifier");
    displayGuid_ = identifier.guidDeviceIdentifier;
    // The length is limited to the field, in case the text fills it without a terminator.
    const std::string driverFile(identifier.szDriver, strnlen(identifier.szDriver, sizeof(identifier.szDriver)));
    const std::string description(identifier.szDescription,
                                  strnlen(identifier.szDescription, sizeof(identifier.szDescription)));

    dd::Driver* owner = directDraw_->OwnerDriver();
    // DirectDraw reports total video memory without the primary surface, so the desktop's share is
    // added back: 1024 by 768 at 32 bits is 3 MB, and a reported 61 MB becomes 64.
    const uint64_t screenBytes = static_cast<uint64_t>(owner->DesktopBits() / 8) *
                                 static_cast<uint64_t>(owner->DesktopHeight()) *
                                 static_cast<uint64_t>(owner->DesktopWidth());
    dd::DDSCAPS2 memoryCaps{dd::DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    dd::DWORD total = 0;
    dd::DWORD free = 0;
    const dd::HRESULT memory = directDraw_->GetAvailableVidMem(&memoryCaps, &total, &free);
    // If the memory size cannot be read, both limits are skipped and a warning is left.
    if (dd::Failed(memory)) {
      SetWarning("GetAvailableVidMem failed: " + DirectXErrorName(memory));
    } else {
      // In 64 bits: a card near 4 GB must not wrap to a small figure.
      const uint64_t megabytes = (static_cast<uint64_t>(total) + screenBytes) >> 20;
      // A negative limit counts as zero, which no card can fall below.
      if (megabytes < static_cast<uint64_t>(std::max(minVideoMemory, 0))) {
        return SetFailureReason("Not enough video memory.");
      }
      if (megabytes < static_cast<uint64_t>(std::max(recVideoMemory, 0))) SetWarning("Low video memory.");
    }

    if (useRegistry) {
      // The memory check comes before this, so it is repeated on every run, even when stored
      // results exist.
      if (LoadCachedResults()) return false;
      // Set before the remaining steps so that a failure in one of them is saved too.
      mustSave = true;
    }
    // Must come before the card check, which may fall back on the driver's year. An unsupported
    // card gives a warning and the tests go on.
    ReadDriverYear(driverFile);
    if (!IsCardSupported(description)) SetWarning("Unsupported video card: " + description);

    ThrowOnDXError(d3d::QueryDirect3D(directDraw_, config_, &direct3D_), "QueryInterface IID_IDirect3D7");
    // DirectDraw wants the cooperative level set before a surface is created, and the device below
    // needs the surface as its render target.
    ThrowOnDXError(directDraw_->SetCooperativeLevel(window, dd::DDSCL_NORMAL), "SetCooperativeLevel");
    dd::DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH;
    desc.dwWidth = kTestSize;
    desc.dwHeight = kTestSize;
    desc.ddsCaps.dwCaps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE;
    ThrowOnDXError(directDraw_->CreateSurface(&desc, &testSurface_, nullptr), "CreateSurface (Primary)");
    readBack_.Create(kTestSize, kTestSize);
    ThrowOnDXError(direct3D_->CreateDevice(d3d::IID_IDirect3DHALDevice, testSurface_, &device_), "CreateDevice");

    uint32_t formats = 0;
    ThrowOnDXError(device_->EnumTextureFormats(CollectFormat, &formats), "EnumTextureFormats");
    // The flag decides both the format of the textures created below and how D3DTestImage packs
    // its pixels, so the two must agree. The 32-bit format is preferred; the 16-bit one is
    // accepted with a warning.
    if ((formats & kTextureA8R8G8B8) != 0) {
      TestTexture32Bit = true;
    } else {
      SetWarning("A8R8G8B8 texture format not supported.");
      if ((formats & kTextureA4R4G4B4) == 0) {
        return SetFailureReason("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
      }
      TestTexture32Bit = false;
    }
    dd::DDSURFACEDESC2 textureDesc{};
    textureDesc.dwSize = sizeof(textureDesc);
    textureDesc.dwFlags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH | dd::DDSD_PIXELFORMAT;
    // Must match the tile size in D3DTestImage, which writes up to 64 by 64 texels into the locked
    // surface.
    textureDesc.dwWidth = 64;
    textureDesc.dwHeight = 64;
    textureDesc.ddsCaps.dwCaps = dd::DDSCAPS_TEXTURE;
    textureDesc.ddpfPixelFormat = FillTexturePixelFormat(TestTexture32Bit ? kTextureA8R8G8B8 : kTextureA4R4G4B4);
    ThrowOnDXError(directDraw_->CreateSurface(&textureDesc, &texture1_, nullptr),
                   "CreateSurface (TextureSurface1)");
    ThrowOnDXError(directDraw_->CreateSurface(&textureDesc, &texture2_, nullptr),
                   "CreateSurface (TextureSurfacd2)");
    return true;
  } catch (const TestException& error) {
    // Objects made before the failure stay held until Run calls Cleanup.
    return SetFailureReason(error.what());
  }
}

void D3DTester::ReadDriverYear(const std::string& driverFile) {
  std::string path = driverFile;
  // A bare file name is looked up in the system directory; a name with a slash of either kind is
  // used as it is.
  if (driverFile.find('/') == std::string::npos && driverFile.find('\\') == std::string::npos) {
    std::string folder = systemDirectory.substr(0, 260);
    if (folder.empty() || folder.back() != '/') folder += '/';
    path = folder + driverFile;
  }
  // Only a regular file has a driver date (a folder opens for reading here too).
  struct stat info {};
  // On this and the other early exits driverYear stays 0, as Setup left it.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  std::fclose(file);
  std::tm when{};
  const std::time_t written = info.st_mtime;
  if (gmtime_r(&written, &when) != nullptr) driverYear = when.tm_year + 1900;
}

bool D3DTester::LoadCachedResults() {
  // Assumed new until everything matches, so each early return below leads to a full test.
  newResults = true;
  if (!hasKey_) return false;
  dd::DWORD version = 0, minimum = 0, recommended = 0;
  if (!ReadDword(key_, "Version", &version) || version != kCacheVersion) return false;
  // The limits are part of the match because a stored verdict depends on them. They are cast the
  // same way when saved, so a negative limit also compares equal.
  if (!ReadDword(key_, "MinVidMemory", &minimum) || minimum != static_cast<dd::DWORD>(minVideoMemory)) {
    return false;
  }
  if (!ReadDword(key_, "RecVidMemory", &recommended) ||
      recommended != static_cast<dd::DWORD>(recVideoMemory)) {
    return false;
  }
  dd::GUID stored{};
  dd::DWORD size = sizeof(stored);
  dd::DWORD type = 0;
  // Results belong to one display device and driver; a value of the wrong type or size is treated
  // as no match.
  if (win::RegQueryValueEx(key_, "DisplayGUID", nullptr, &type, reinterpret_cast<win::BYTE*>(&stored),
                           &size) != win::ERROR_SUCCESS ||
      type != win::REG_BINARY || size != sizeof(stored) || !(stored == displayGuid_)) {
    return false;
  }
  std::string reason;
  std::string text;
  if (!ReadString(key_, "FailureReason", &reason) || !ReadString(key_, "Warning", &text)) return false;
  // Copied after both texts were read, so an incomplete entry leaves the current results alone.
  failureReason = reason;
  warning = text;
  newResults = false;
  return true;
}

void D3DTester::SaveResults() {
  if (!hasKey_) return;
  const dd::DWORD version = kCacheVersion;
  const auto minimum = static_cast<dd::DWORD>(minVideoMemory);
  const auto recommended = static_cast<dd::DWORD>(recVideoMemory);
  auto bytes = [](const auto* value) { return reinterpret_cast<const win::BYTE*>(value); };
  win::RegSetValueEx(key_, "Version", 0, win::REG_DWORD, bytes(&version), sizeof(version));
  win::RegSetValueEx(key_, "MinVidMemory", 0, win::REG_DWORD, bytes(&minimum), sizeof(minimum));
  win::RegSetValueEx(key_, "RecVidMemory", 0, win::REG_DWORD, bytes(&recommended), sizeof(recommended));
  win::RegSetValueEx(key_, "DisplayGUID", 0, win::REG_BINARY, bytes(&displayGuid_), sizeof(displayGuid_));
  // The size includes the terminator, as the registry expects for a string.
  win::RegSetValueEx(key_, "FailureReason", 0, win::REG_SZ, bytes(failureReason.c_str()),
                     static_cast<dd::DWORD>(failureReason.size() + 1));
  win::RegSetValueEx(key_, "Warning", 0, win::REG_SZ, bytes(warning.c_str()),
                     static_cast<dd::DWORD>(warning.size() + 1));
}

bool CardListMatches(std::FILE* list, const std::string& description) {
  char line[4000];
  while (std::fgets(line, sizeof(line), list) != nullptr) {
    const std::string entry = TrimSpaces(line);
    // An entry matches anywhere in the description, in either case: "geforce 2" fits "GeForce 2
    // MX". Blank lines are skipped.
    if (!entry.empty() && FindIgnoringCase(description.c_str(), entry.c_str()) >= 0) return true;
  }
  return false;
}

bool D3DTester::IsCardListed(const char* file, const std::string& description, bool* opened) {
  const std::string path = listDirectory.empty() ? file : listDirectory + "/" + file;
  std::FILE* list = std::fopen(path.c_str(), "r");
  *opened = list != nullptr;
  if (list == nullptr) return false;
  const bool matched = CardListMatches(list, description);
  std::fclose(list);
  return matched;
}

bool D3DTester::IsCardSupported(const std::string& description) {
  bool opened = false;
  // The first list rejects and wins over everything after it. If the second list exists, it alone
  // decides.
  if (IsCardListed("vhwb.dat", description, &opened)) return false;
  const bool allowed = IsCardListed("vhw.dat", description, &opened);
  if (opened) return allowed;
  // With no second list, a driver file from 2002 or later or a known name is enough. The blank at
  // the end of the last name keeps it from matching inside a word such as "workstation".
  return driverYear >= 2002 || FindIgnoringCase(description.c_str(), "nvidia") >= 0 ||
         FindIgnoringCase(description.c_str(), "radeon") >= 0 ||
         FindIgnoringCase(description.c_str(), "ati ") >= 0;
}

bool D3DTester::RunTests() {
  // Stops at the first test that fails, so the failure reason comes from that test.
  return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulatedBlend() &&
         TestClipping();
}

void D3DTester::BeginTest(dd::DWORD sourceBlend, const char* sourceStep, dd::DWORD destBlend,
                          const char* destStep) {
  // Leaves the scene open: the caller ends it after drawing, and also when a step here throws.
  ThrowOnDXError(device_->BeginScene(), "");
  // The blend results are worked out from a black target, so what the test before it drew must be
  // gone.
  ThrowOnDXError(device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), "Clear");
  ThrowOnDXError(device_->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 1),
                 "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
  ThrowOnDXError(device_->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, sourceBlend), sourceStep);
  ThrowOnDXError(device_->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, destBlend), destStep);
  ThrowOnDXError(device_->SetRenderState(d3d::D3DRENDERSTATE_CULLMODE, d3d::D3DCULL_NONE),
                 "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

namespace {

constexpr const char* kSrcAlpha = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA";
constexpr const char* kSrcOne = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE";
constexpr const char* kDestInvSrcAlpha = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA";
constexpr const char* kDestOne = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE";

}  // namespace

bool D3DTester::RunBlendTest(const BlendCase& test) {
  D3DTestImage image;
  image.Create(64, 64);
  try {
    BeginTest(test.sourceBlend, test.sourceStep, test.destBlend, test.destStep);
    if (test.modulateStage) {
      // Multiplies the texture's alpha by the vertex alpha, which the modulated test relies on.
      ThrowOnDXError(device_->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_MODULATE),
                     "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
    }
    image.Fill(test.firstFill);
    // Both layers go to the same place through the same texture; the second is blended over the
    // first.
    image.Draw(device_, texture1_, 0, 0, test.firstColor);
    image.Fill(test.secondFill);
    image.Draw(device_, texture1_, 0, 0, test.secondColor);
    ThrowOnDXError(device_->EndScene(), "EndScene");
    // Read after EndScene, when the drawing of the scene has been handed over.
    ReadBackTarget();
  } catch (const TestException& error) {
    // The exception may come from BeginScene or EndScene, so the scene is not sure to be open.
    if (device_->InScene()) device_->EndScene();
    return SetFailureReason(error.what());
  }
  const int32_t check = readBack_.CheckUniform(test.expected);
  if (check < 0) return SetFailureReason(test.failure);
  if (check > 0) SetWarning(test.nonUniform);
  return true;
}

bool D3DTester::TestAlphaBlend() {
  // Opaque blue, then red at alpha 0x80: red becomes 255 * 128 / 255 = 0x80 and blue keeps 127 /
  // 255, about 0x7F. That is one step from the expected colour and well within the tolerance.
  return RunBlendTest({d3d::D3DBLEND_SRCALPHA, kSrcAlpha, d3d::D3DBLEND_INVSRCALPHA, kDestInvSrcAlpha,
                       0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F,
                       "Alpha blend Not Supported", "Alpha blend test not uniform.", false});
}

bool D3DTester::TestAdditiveBlend() {
  // Both factors are one, so alpha plays no part: 0x40 + 0x40 = 0x80 in each channel.
  return RunBlendTest({d3d::D3DBLEND_ONE, kSrcOne, d3d::D3DBLEND_ONE, kDestOne, 0xFF404040, 0xFFFFFFFF,
                       0xFF404040, 0xFFFFFFFF, 0x808080, "Additive blend not supported.",
                       "Additive blend test not uniform.", false});
}

bool D3DTester::TestAlphaAddBlend() {
  // The second layer is scaled by its alpha before it is added: 0x80 * 0x80 / 0xFF is about 0x40,
  // and 0x40 + 0x40 = 0x80.
  return RunBlendTest({d3d::D3DBLEND_SRCALPHA, kSrcAlpha, d3d::D3DBLEND_ONE, kDestOne, 0xFF404040,
                       0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x808080, "AlphaAdd blend not supported.",
                       "AlphaAdd blend test not uniform.", false});
}

bool D3DTester::TestAlphaModulatedBlend() {
  // Same result as the alpha test, but the 0x80 comes from the vertex colour over an opaque
  // texture. A device that ignored it would leave pure red, far outside the tolerance.
  return RunBlendTest({d3d::D3DBLEND_SRCALPHA, kSrcAlpha, d3d::D3DBLEND_INVSRCALPHA, kDestInvSrcAlpha,
                       0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
                       "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.",
                       true});
}

bool D3DTester::TestClipping() {
  D3DTestImage image;
  image.Create(64, 64);
  try {
    BeginTest(d3d::D3DBLEND_SRCALPHA, kSrcAlpha, d3d::D3DBLEND_INVSRCALPHA, kDestInvSrcAlpha);
    image.FillStripes();
    // Two columns and two rows hang over the left and top edges, so the device has to cut the quad
    // without shifting the texture.
    image.Draw(device_, texture1_, -2, -2, 0xFFFFFFFF);
    ThrowOnDXError(device_->EndScene(), "EndScene");
    ReadBackTarget();
  } catch (const TestException& error) {
    if (device_->InScene()) device_->EndScene();
    return SetFailureReason(error.what());
  }
  // Wrong stripes give just a warning; this test fails through a device error alone.
  if (readBack_.CountStripeMismatches() > 0) SetWarning("Clip problem detected.");
  return true;
}

void D3DTester::ReadBackTarget() {
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ThrowOnDXError(testSurface_->Lock(nullptr, &desc, dd::DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
  const dd::DDPIXELFORMAT& format = desc.ddpfPixelFormat;
  const dd::DWORD bits = format.dwRGBBitCount;
  if (bits == 24) {
    // The surface is unlocked before the throw, since the handlers do not know about the lock.
    testSurface_->Unlock(nullptr);
    throw TestException("Can't test 24-bit mode.");
  }
  if (bits != 32 && bits != 16) {
    testSurface_->Unlock(nullptr);
    throw TestException("Invalid Color Depth");
  }
  const auto* bytes = static_cast<const uint8_t*>(desc.lpSurface);
  const int32_t width = std::min<int32_t>(readBack_.width, static_cast<int32_t>(desc.dwWidth));
  const int32_t height = std::min<int32_t>(readBack_.height, static_cast<int32_t>(desc.dwHeight));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(desc.lPitch);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      // Copies two or four bytes into the low end of the cleared value, where the channel masks
      // apply.
      std::memcpy(&pixel, row + x * static_cast<int32_t>(bits / 8), bits / 8);
      // Alpha is set to opaque. A 5-6-5 pixel 0x780F becomes 0xFF780078, whose distance from
      // 0x7F007F is 49 + 49 = 98, so the lost low bits do not fail a test.
      readBack_.At(x, y) = 0xFF000000u | MoveChannel(pixel, format.dwRBitMask, 23) |
                           MoveChannel(pixel, format.dwGBitMask, 15) |
                           MoveChannel(pixel, format.dwBBitMask, 7);
    }
  }
  testSurface_->Unlock(nullptr);
}

void D3DTester::Cleanup() {
  // Goes from dependent objects to their owners: textures and device before the surface,
  // DirectDraw last.
  dd::ReleaseObject(texture1_);
  dd::ReleaseObject(texture2_);
  dd::ReleaseObject(device_);
  dd::ReleaseObject(testSurface_);
  dd::ReleaseObject(direct3D_);
  dd::ReleaseObject(directDraw_);
  if (hasKey_) win::RegCloseKey(key_);
  // Setup and the destructor call this again, so the flag is dropped to keep the key from being
  // closed twice.
  hasKey_ = false;
}

}  // namespace Frost
