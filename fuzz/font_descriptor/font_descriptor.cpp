// Fuzz harness: arbitrary bytes as a font descriptor and as a strip font's width file; each image
// font built from them measures and draws every character, at its own point size and at a
// rescaled one.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/fonts/font_host.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace {

// Every layer image is a 64 x 32 image of four colours; errors are dropped.
class FuzzHost : public Frost::FontHost {
 public:
  Frost::MemoryImage* LoadImageFile(const std::string& path) override {
    if (path.find("missing") != std::string::npos) return nullptr;
    std::vector<uint32_t> pixels(64 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 7 == 0) ? 0 : 0xFF000000u | ((i / 64) % 4) * 0x404040u;
    auto* image = new Frost::MemoryImage(nullptr);
    image->SetBits(pixels.data(), 64, 32);
    return image;
  }
  void ShowFatalErrorBox(const std::string&) override {}
  Frost::ImageRegistry* GetImageRegistry() override { return nullptr; }
};

// The descriptor is written to a file in a folder of its own, removed at exit.
std::string g_folder;
std::string g_path;

void RemoveFolder() {
  std::remove(g_path.c_str());
  rmdir(g_folder.c_str());
}

// Every character measured and drawn twice, and laid out by the drawing context (wrapped and
// justified, with colour codes): at the font's point size, then at one its layers were not drawn
// for (which makes rescaled glyph images).
void MeasureAndDraw(Frost::ImageFont& font) {
  std::string text;
  for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
  Frost::MemoryImage target(nullptr);
  target.Create(128, 64);
  Frost::Graphics g(&target);
  for (int pass = 0; pass < 2; ++pass) {
    font.StringWidth(text);
    font.GetAscent();
    font.DrawString(&g, 4, 40, text, Color(200, 100, 50, 255), g.GetClip());
    g.SetFont(&font);
    g.SetColorCodes(true);
    g.DrawStringWrapped(Rect(0, 0, INT32_MAX, 64), text, -1, Frost::kJustifyLeft, nullptr);
    g.DrawStringJustified(text, 4, 40, -5, Frost::kJustifyRight, true, 0, -1);
    font.SetPointSize(font.GetDefaultPointSize() % 64 + 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kivra-fuzz-font-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  g_folder = folder;
  g_path = g_folder + "/font.txt";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  FuzzHost host;
  Frost::ImageFont font(&host, g_path);
  MeasureAndDraw(font);
  font.GetDefine("A");

  std::unique_ptr<Frost::MemoryImage> strip(host.LoadImageFile(g_path));
  Frost::ImageFont stripFont(strip.get(), g_path);
  MeasureAndDraw(stripFont);
  return 0;
}
