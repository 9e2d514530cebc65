// Fuzz harness of one image file type (KIVRA_IMAGE_EXTENSION, set by each <type>_loading folder)
// taken in the way the game takes its images: the input as a loose file and as an archive entry,
// each read through the application's LoadImageFile with an alpha companion (the input again) and
// as a companion alone; every image read is cut into cels, put in palette form and drawn onto the
// screen image and onto a back image. The application runs once per process, on the real display
// device with SDL's dummy video driver.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "fuzz_support.h"

namespace {

const std::string kExtension = KIVRA_IMAGE_EXTENSION;

// The game's screen size; no settings (no registry key), no sound, no instance lock.
class LoadingApp : public Frost::AppBase {
 public:
  LoadingApp() {
    width = 800;
    height = 600;
    singleInstanceCheck = false;
    noSound = true;
  }
  // The work folder stays the working directory (the program's folder holds no input).
  bool OverrideWorkingDirectory(const std::string&) override { return true; }
};

LoadingApp* StartApp() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fuzz::EnterWorkFolder();
  setenv("KIVRA_REGISTRY", (std::filesystem::current_path() / "registry").c_str(), 1);
  auto* app = new LoadingApp();
  app->Init();
  if (!app->initialized || app->display == nullptr || app->display->ScreenImage() == nullptr) std::abort();
  return app;
}

LoadingApp& App() {
  static LoadingApp* app = StartApp();
  return *app;
}

// Every cel drawn as the game draws them: plainly, coloured and additive, at a fraction of a pixel,
// turned, stretched, and the cut frames; some land partly off the target.
void DrawOnto(Frost::Image* target, Frost::MemoryImage* image,
              const std::vector<std::unique_ptr<Frost::MemoryImage>>& frames) {
  LoadingApp& app = App();
  const bool locked = app.LockScreenSurface(target);
  Frost::Graphics g(target);
  const int cels = image->GetCelRows() * image->GetCelColumns();
  for (int n = 0; n < cels; ++n) {
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    g.DrawImageCel(image, n * 37 - 20, n * 23 - 10, n);
    g.SetColorizeImages(true);
    g.SetColor(Color(200, 120, 40, 160));
    g.SetDrawMode(kDrawAdditive);
    g.DrawImageCel(image, target->GetWidth() - n * 11 - 8, 5, n);
    g.DrawImageCelAtFloat(image, 10.5f + n, 20.25f, n);
  }
  g.SetDrawMode(kDrawNormal);
  g.SetColorizeImages(false);
  g.DrawImageRotated(image, 30.0f, 40.0f, 0.7);
  g.DrawImageStretched(image, Rect(-3, 7, 50, 31), Rect(0, 0, image->GetWidth(), image->GetHeight()));
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] != nullptr) g.DrawImage(frames[i].get(), static_cast<int>(i) * 13, target->GetHeight() - 20);
  }
  if (locked) app.UnlockScreenSurface(target);
}

// The loaded image laid out as a strip of cels (from the input's size), each cel cut into an image
// of its own as the piece pictures are cut, the strip moved to palette form as the table's marked
// images are, then everything drawn.
void UseAsTheGameDoes(Frost::MemoryImage* loaded, size_t layout) {
  std::unique_ptr<Frost::MemoryImage> image(loaded);
  if (image == nullptr) return;
  LoadingApp& app = App();
  image->SetCelRows(static_cast<int>(1 + layout % 4));
  image->SetCelColumns(static_cast<int>(1 + layout / 4 % 3));
  std::vector<std::unique_ptr<Frost::MemoryImage>> frames;
  for (int n = 0; n < image->GetCelRows() * image->GetCelColumns(); ++n) {
    frames.emplace_back(app.CopyImageRegion(image.get(), image->GetCelRect(n)));
  }
  image->ConvertToPalette();
  std::unique_ptr<Frost::Image> back(app.CreateBackImage(96, 64));
  DrawOnto(app.display->ScreenImage(), image.get(), frames);
  if (back != nullptr) DrawOnto(back.get(), image.get(), frames);
}

void Remove(const std::string& name) { std::remove(name.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Started at the first input, in the work folder it enters (the replay reads its corpus first).
  App();
  const std::string_view bytes = fuzz::Bytes(data, size);
  // Loose files: named without extension with its companion "_" + name, and the companion alone
  // named with its extension.
  WriteTestFile("images/pair" + kExtension, bytes);
  WriteTestFile("images/_pair" + kExtension, bytes);
  WriteTestFile("images/_lone" + kExtension, bytes);
  UseAsTheGameDoes(App().LoadImageFile("images/pair"), size);
  UseAsTheGameDoes(App().LoadImageFile("images/lone" + kExtension), size);
  for (const char* name : {"images/pair", "images/_pair", "images/_lone"}) Remove(name + kExtension);

  // The same file and companion as entries of an archive made by the pack builder (which reads the
  // loose files its list names); the loose copies are gone before the archive is read.
  const std::string entry = "images/packed" + kExtension;
  const std::string companion = "images/_packed" + kExtension;
  WriteTestFile(entry, bytes);
  WriteTestFile(companion, bytes);
  WriteTestFile("list.txt", entry + "\n" + companion + "\n");
  const bool built = BuildPackFile("fuzz.dat", "list.txt") != 0;
  Remove(entry);
  Remove(companion);
  if (built && MountPackFile("fuzz.dat")) {
    UseAsTheGameDoes(App().LoadImageFile("images/packed"), size + 1);
    UnmountPackFile("fuzz.dat");
  }
  return 0;
}
