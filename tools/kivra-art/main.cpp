// kivra-art: makes the data set's images, fonts and sounds from the art tables in data/art.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/kivra-art/contact_sheet.h"
#include "tools/kivra-art/fonts.h"
#include "tools/kivra-art/manifest.h"
#include "tools/kivra-art/painters.h"
#include "tools/kivra-art/png_io.h"
#include "tools/kivra-art/quantize.h"
#include "tools/kivra-art/sounds.h"

namespace {

// Makes game assets in batches: main picks a command by argv[1], and that command checks its
// argument count, generates its results, from a table in every case but music, and writes them
// out. Work stops at the first failure, leaving whatever was already written. The exit status is 2
// for wrong usage, 1 for a table, generation or write error, and 0 for success. The sheet command
// relies on images already being in its folder, but builds the fonts again in memory from their
// table.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  kivra-art images TABLE FOLDER [PART PARTS]   paint the images (every PARTS-th from PART) as PNG\n"
               "  kivra-art fonts TABLE FOLDER                 render the fonts: descriptors and glyph images\n"
               "  kivra-art sounds TABLE FOLDER                synthesise the effect sounds as WAV\n"
               "  kivra-art music FILE [SECONDS]               the music loop as Ogg Vorbis\n"
               "  kivra-art sheet IMAGES FONTS FOLDER FILE     contact sheet of the images in FOLDER and the fonts\n");
  return 2;
}

// The entry's name may hold subfolders, so "images/figures1" lands in FOLDER/images/figures1.png.
// One canvas covers the whole strip, all rows and columns of cels together.
bool WriteImage(const art::ImageEntry& entry, art::PaintContext& context, const std::string& folder) {
  art::Canvas canvas(entry.Width(), entry.Height());
  if (!art::PaintImage(entry, context, canvas)) {
    std::fprintf(stderr, "kivra-art: no painter for %s\n", entry.name.c_str());
    return false;
  }
  const std::string path = folder + "/" + entry.name + ".png";
  const std::vector<uint32_t> pixels = canvas.ToArgb();
  bool ok;
  // The table's "pal" flag decides the PNG kind: flagged images are reduced to indices plus a
  // palette, the others keep their full ARGB pixels.
  if (entry.palette) {
    const art::PalettizedImage reduced = art::Quantize(pixels);
    ok = art::WritePngPalette(path, entry.Width(), entry.Height(), reduced.indices, reduced.palette);
  } else {
    ok = art::WritePngArgb(path, {entry.Width(), entry.Height(), pixels});
  }
  if (!ok) std::fprintf(stderr, "kivra-art: cannot write %s\n", path.c_str());
  return ok;
}

int Images(int argc, char** argv) {
  if (argc != 4 && argc != 6) return Usage();
  std::vector<art::ImageEntry> entries;
  std::string error;
  if (!art::ReadImageTable(argv[2], entries, error)) {
    std::fprintf(stderr, "kivra-art: %s\n", error.c_str());
    return 1;
  }
  const int part = argc == 6 ? std::atoi(argv[4]) : 0, parts = argc == 6 ? std::atoi(argv[5]) : 1;
  // This has to come before the loop, because parts is the divisor there and zero would be
  // undefined. A PART equal to PARTS is refused since no remainder could match it.
  if (parts < 1 || part < 0 || part >= parts) return Usage();
  art::Typesetter text;
  if (!text.Ok()) {
    std::fprintf(stderr, "kivra-art: %s\n", text.Error().c_str());
    return 1;
  }
  // The context only refers to the typesetter, so text must outlive it.
  art::PaintContext context{text};
  for (size_t i = 0; i < entries.size(); ++i) {
    // With PART 1 of 3, entries 1, 4, 7 and so on are painted. Runs with parts 0, 1 and 2
    // therefore cover the table exactly once between them.
    if (static_cast<int>(i % static_cast<size_t>(parts)) != part) continue;
    if (!WriteImage(entries[i], context, argv[3])) return 1;
  }
  return 0;
}

// Shared by the fonts and sheet commands. It prints its own error, so callers just return 1, and
// it appends to out without clearing it.
bool BuildFonts(const std::string& table, art::Typesetter& text, std::vector<art::FontBuild>& out) {
  std::vector<art::FontEntry> entries;
  std::string error;
  if (!art::ReadFontTable(table, entries, error)) {
    std::fprintf(stderr, "kivra-art: %s\n", error.c_str());
    return false;
  }
  for (const art::FontEntry& entry : entries) out.push_back(art::BuildFont(entry, text));
  return true;
}

int Fonts(int argc, char** argv) {
  if (argc != 4) return Usage();
  art::Typesetter text;
  if (!text.Ok()) {
    std::fprintf(stderr, "kivra-art: %s\n", text.Error().c_str());
    return 1;
  }
  std::vector<art::FontBuild> fonts;
  // Every font is built before the first is written, so a malformed table leaves no partial
  // output.
  if (!BuildFonts(argv[2], text, fonts)) return 1;
  for (const art::FontBuild& font : fonts) {
    if (!art::WriteFont(font, argv[3])) {
      std::fprintf(stderr, "kivra-art: cannot write %s\n", font.name.c_str());
      return 1;
    }
  }
  return 0;
}

int Sounds(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::vector<art::SoundEntry> entries;
  std::string error;
  if (!art::ReadSoundTable(argv[2], entries, error)) {
    std::fprintf(stderr, "kivra-art: %s\n", error.c_str());
    return 1;
  }
  for (const art::SoundEntry& entry : entries) {
    if (entry.recipe == "music") continue;  // encoded by the music command
    const std::vector<float> samples = art::SynthesiseEffect(entry.recipe);
    // An empty result is how an unknown recipe shows itself.
    if (samples.empty()) {
      std::fprintf(stderr, "kivra-art: no recipe %s\n", entry.recipe.c_str());
      return 1;
    }
    const std::string path = std::string(argv[3]) + "/" + entry.name + ".wav";
    if (!art::WriteWave(path, samples)) {
      std::fprintf(stderr, "kivra-art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int Music(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Usage();
  const float seconds = argc == 4 ? static_cast<float>(std::atof(argv[3])) : 60.0f;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Text
  // that is not a number becomes 0 and falls below the minimum.
  if (!(seconds >= 1.0f && seconds <= 600.0f)) return Usage();
  std::vector<float> samples = art::SynthesiseMusic(seconds);
  // Scales the loop so its loudest sample reaches 0.5: a peak of 0.8 gives a gain of 0.625. The
  // tiny starting value keeps the division defined when all samples are zero.
  float peak = 1e-6f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  for (float& s : samples) s *= 0.5f / peak;
  if (!art::WriteOggVorbis(argv[2], samples, 0.2f)) {
    std::fprintf(stderr, "kivra-art: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

int Sheet(int argc, char** argv) {
  if (argc != 6) return Usage();
  std::vector<art::ImageEntry> images;
  std::string error;
  if (!art::ReadImageTable(argv[2], images, error)) {
    std::fprintf(stderr, "kivra-art: %s\n", error.c_str());
    return 1;
  }
  art::Typesetter text;
  if (!text.Ok()) {
    std::fprintf(stderr, "kivra-art: %s\n", text.Error().c_str());
    return 1;
  }
  std::vector<art::FontBuild> fonts;
  if (!BuildFonts(argv[3], text, fonts)) return 1;
  if (!art::WriteContactSheet(images, fonts, argv[4], text, argv[5])) {
    std::fprintf(stderr, "kivra-art: cannot make the contact sheet (are the images in %s?)\n", argv[4]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "images") return Images(argc, argv);
  if (command == "fonts") return Fonts(argc, argv);
  if (command == "sounds") return Sounds(argc, argv);
  if (command == "music") return Music(argc, argv);
  if (command == "sheet") return Sheet(argc, argv);
  return Usage();
}
