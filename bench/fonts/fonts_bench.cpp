// Image decoding (PNG, JPEG, TGA and GIF of a 256 x 256 picture), reading a font descriptor,
// drawing a 40-character line with a two-layer image font onto an 800 x 600 memory image, and
// measuring and drawing that line with the system font onto an 800 x 600 16-bit surface image.
#include <benchmark/benchmark.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/fonts/font_data.h"
#include "framework/fonts/image_font.h"
#include "framework/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/imagelib/image_readers.h"
#include "image_test_files.h"
#include "platform/ddraw/driver.h"

namespace {

// Times image decoding, font descriptor parsing and text drawing. Each benchmark builds its input
// before its timing loop, so encoding the test pictures and writing the descriptor text stay out
// of the figures. The decoders share one loop and the same picture size. The descriptor text
// serves both the parsing and the image font benchmark, with a stub host supplying the glyph
// picture from memory. A benchmark whose font or display fails to load reports an error and
// returns without a figure.
constexpr int kSide = 256;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // x and y stay below 256, so red and green need no mask; the product and the sum do. At x =
      // 16, y = 8 the pixel is 0x80100818.
      pixels.push_back(uint32_t((x * y) & 0xFF) << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x + y) & 0xFF));
    }
  }
  return pixels;
}

// The decoder hands over a new image, which the unique_ptr frees within the iteration, so the time
// covers freeing as well as decoding.
void Decode(benchmark::State& state, ImageLib::Image* (*decode)(const unsigned char*, size_t), const std::string& file) {
  for (auto _ : state) {
    std::unique_ptr<ImageLib::Image> image(decode(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    benchmark::DoNotOptimize(image.get());
  }
  // Items are pixels, 65536 per iteration, so the rate reads as pixels per second whatever the
  // file's size.
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_DecodePng(benchmark::State& state) {
  Decode(state, ImageLib::DecodePngImage, imagetest::PngBytes(kSide, kSide, Picture(), {PNG_COLOR_TYPE_RGB_ALPHA, 8}));
}
void BM_DecodeJpeg(benchmark::State& state) {
  Decode(state, ImageLib::DecodeJpegImage, imagetest::JpegBytes(kSide, kSide, Picture(), 3));
}
void BM_DecodeTga(benchmark::State& state) {
  Decode(state, ImageLib::DecodeTgaImage, imagetest::TgaBytes(kSide, kSide, Picture()));
}
void BM_DecodeGif(benchmark::State& state) {
  imagetest::GifSpec spec;
  spec.width = kSide;
  spec.height = kSide;
  // A grey palette of 256 entries: entry 5 is 0x050505.
  for (int i = 0; i < 256; ++i) spec.globalRgb.push_back(uint32_t(i) * 0x010101u);
  std::vector<int> indices;
  // Runs of three equal indices. They wrap after 768 pixels, so the pattern repeats every three
  // rows.
  for (int i = 0; i < kSide * kSide; ++i) indices.push_back((i / 3) & 0xFF);
  // Eight bits cover indices 0 to 255. The codes on the next line are made with the same size, and
  // the two must agree.
  spec.minimumCodeSize = 8;
  spec.codes = imagetest::LiteralCodes(indices, 8);
  Decode(state, ImageLib::DecodeGifImage, imagetest::GifBytes(spec));
}
BENCHMARK(BM_DecodePng);
BENCHMARK(BM_DecodeJpeg);
BENCHMARK(BM_DecodeTga);
BENCHMARK(BM_DecodeGif);

// Layer images are 16 x 16 cells of 12 x 16 pixels, one per character.
class BenchHost : public Frost::FontHost {
 public:
  // Ignores the name and makes a new image on each call. The size follows from the cells: 16 x 12
  // = 192 wide, 16 x 16 = 256 high.
  Frost::MemoryImage* LoadImageFile(const std::string&) override {
    std::vector<uint32_t> pixels(192 * 256);
    // Every fifth pixel is transparent and the rest opaque white. As 192 is not a multiple of 5,
    // the holes shift from row to row.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i * 7) % 5 == 0 ? 0 : 0xFFFFFFFFu;
    auto* image = new Frost::MemoryImage(nullptr);
    image->SetBits(pixels.data(), 192, 256);
    return image;
  }
  // Stays silent; the benchmarks check the load result themselves.
  void ShowFatalErrorBox(const std::string&) override {}
  Frost::ImageRegistry* GetImageRegistry() override { return nullptr; }
};

// A descriptor like the game's: a shadow layer under the main one, every printable character.
std::string Descriptor() {
  std::string chars;
  std::string rects;
  std::string widths;
  // The three lists grow together, one entry per character, because the descriptor pairs them by
  // position. A character left out of one list would shift all later ones.
  for (int c = 32; c < 127; ++c) {
    // The quote goes in double quotes; a backslash is escaped inside quotes.
    const std::string entry = c == '\'' ? "\"'\"" : c == '\\' ? "'\\\\'" : std::string("'") + char(c) + "'";
    chars += (chars.empty() ? "" : ", ") + entry;
    // The cell comes from the character code: 'A' is 65, so column 1 and row 4 give (12, 64, 12,
    // 16).
    rects += std::string(rects.empty() ? "" : ", ") + "(" + std::to_string((c % 16) * 12) + ", " +
             std::to_string((c / 16) * 16) + ", 12, 16)";
    // Widths run from 8 to 11, less than the 12-pixel cell; 'A' gets 9.
    widths += std::string(widths.empty() ? "" : ", ") + std::to_string(8 + c % 4);
  }
  // Chars is defined before the commands that use it, and Shadow is created from Main after Main
  // has its image, map, widths and kerning.
  return "SetDefaultPointSize 16;\nCreateLayer Main;\nLayerSetImage Main 'glyphs';\nLayerSetAscent Main 13;\n"
         "Define Chars (" + chars + ");\nLayerSetImageMap Main Chars (" + rects + ");\n"
         "LayerSetCharWidths Main Chars (" + widths + ");\nLayerSetKerningPairs Main ('AV', 'VA', 'To') (-2, -2, -1);\n"
         "CreateLayerFrom Shadow Main;\nLayerSetBaseOrder Shadow -1;\nLayerSetOffset Shadow (2, 2);\n"
         "LayerSetColorMult Shadow (0, 0, 0, 0.5);\n";
}

void BM_LoadDescriptor(benchmark::State& state) {
  const std::string text = Descriptor();
  BenchHost host;
  for (auto _ : state) {
    // A fresh object per iteration, so each load starts from nothing; its destruction is timed
    // too.
    Frost::FontData data;
    if (!data.LoadDescriptorText(&host, "fonts/bench.txt", reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size())) {
      state.SkipWithError("the descriptor did not load");
      return;
    }
  }
}
BENCHMARK(BM_LoadDescriptor);

void BM_DrawString(benchmark::State& state) {
  const std::string text = Descriptor();
  BenchHost host;
  // The font reads its descriptor from a file.
  std::FILE* file = std::fopen("bench_font.txt", "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  // Closing flushes the text to disk, which must happen before the font opens the file.
  std::fclose(file);
  Frost::ImageFont font(&host, "bench_font.txt");
  // The file is needed just while the font is constructed, so it can go before the load is
  // checked.
  std::remove("bench_font.txt");
  if (!font.GetFontData()->IsLoaded()) {
    state.SkipWithError("the descriptor did not load");
    return;
  }
  Frost::MemoryImage target(nullptr);
  target.Create(800, 600);
  // The result is dropped: the call is made here so that any work it does falls outside the
  // timing.
  target.GetBits();
  Frost::Graphics g(&target);
  // Contains AV, VA and To, so drawing meets all three kerning pairs of the descriptor.
  const std::string line = "The quick brown fox jumps over AVA To 123";
  for (auto _ : state) {
    font.DrawString(&g, 10, 300, line, Color(255, 220, 120, 255), g.GetClip());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_DrawString);

// The same text as the image font draws, so the two drawing rates can be compared.
const char* const kSysFontLine = "The quick brown fox jumps over AVA To 123";

void BM_SysFontStringWidth(benchmark::State& state) {
  Frost::SysFont font(nullptr, "Tahoma", 8, 0, false, false, false);
  for (auto _ : state) benchmark::DoNotOptimize(font.StringWidth(kSysFontLine));
}
BENCHMARK(BM_SysFontStringWidth);

void BM_SysFontDrawString(benchmark::State& state) {
  dd::Driver driver(bench::Desktop(16, 1024, 768));
  bench::UnregisteredImagesHost host;
  Frost::DDInterface display(&host, &driver);
  if (display.Init(nullptr, true) != Frost::RESULT_OK) {
    state.SkipWithError("the display did not start");
    return;
  }
  {
    Frost::DDImage target(&display);
    target.Create(800, 600);
    // Opaque black. The vector is a temporary that lives until the end of this statement.
    target.SetBits(std::vector<uint32_t>(800 * 600, 0xFF000000u).data(), 800, 600);
    // Comes after the pixels are set and before timing, so making the surface is not measured.
    target.CreateSurfaceAndFreeBits();
    Frost::SysFont font(nullptr, "Tahoma", 8, 0, false, false, false);
    Frost::Graphics g(&target);
    const std::string line = kSysFontLine;
    for (auto _ : state) font.DrawString(&g, 10, 300, line, Color(255, 220, 120, 255), g.GetClip());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
  }
}
BENCHMARK(BM_SysFontDrawString);

}  // namespace

BENCHMARK_MAIN();
