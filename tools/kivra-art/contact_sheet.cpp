// Contact sheet layout.
#include "tools/kivra-art/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "tools/kivra-art/png_io.h"

namespace art {

namespace {

// Builds one picture for judging the generated art: a checkered grid of thumbnails on top, one
// line per font below. Each image is read back from the stage directory, its cels are rearranged
// into a near-square grid on a canvas of their own, and that grid is scaled into the thumbnail.
// Labels and font samples are then drawn on the same sheet, which is written out last. These sizes
// fix the whole layout, as the sheet's own size is computed from them.
constexpr int kColumns = 8, kThumbW = 150, kThumbH = 118, kLabelH = 16, kGap = 8, kFontLine = 62;

}  // namespace

// Returns false at the first image that can't be read, before anything is written to `out`;
// otherwise the result is that of the write.
bool WriteContactSheet(const std::vector<ImageEntry>& images, const std::vector<FontBuild>& fonts, const std::string& stage,
                       Typesetter& text, const std::string& out) {
  // Rounds up, so nine images take two rows. The sheet is 8 * 158 + 8 = 1272 wide, and two rows
  // make the image part 2 * 142 + 8 = 292 high.
  const int rows = static_cast<int>((images.size() + kColumns - 1) / kColumns);
  const int width = kColumns * (kThumbW + kGap) + kGap;
  const int imagesHeight = rows * (kThumbH + kLabelH + kGap) + kGap;
  const int height = imagesHeight + static_cast<int>(fonts.size()) * kFontLine + 40;
  Canvas sheet(width, height);
  sheet.FillAll([&](float x, float y) {
    // Squares of 8 pixels, so that transparent parts of an image can be told from painted ones.
    const bool check = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2 == 0;
    return y < imagesHeight ? (check ? FromBytes(70, 78, 96) : FromBytes(82, 90, 108)) : FromBytes(48, 56, 80);
  });
  for (size_t i = 0; i < images.size(); ++i) {
    const ImageEntry& e = images[i];
    const int bx = kGap + static_cast<int>(i % kColumns) * (kThumbW + kGap);
    const int by = kGap + static_cast<int>(i / kColumns) * (kThumbH + kLabelH + kGap);
    ArgbImage image;
    if (!ReadPng(stage + "/" + e.name + ".png", image)) return false;
    // The cels laid out in a grid (at most 36 of a long strip), scaled to the thumbnail.
    const int cels = std::min(e.rows * e.columns, 36);
    // Ten cels give ceil(3.16) = 4 across and, rounded up, 3 down.
    const int across = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cels)))));
    const int down = (cels + across - 1) / across;
    const int gridW = across * e.celWidth, gridH = down * e.celHeight;
    Canvas grid(gridW, gridH);
    for (int k = 0; k < cels; ++k) {
      // The source position follows the image's own columns, the target position the new grid's,
      // so cels keep their reading order.
      const int sx = (k % e.columns) * e.celWidth, sy = (k / e.columns) * e.celHeight;
      const int dx = (k % across) * e.celWidth, dy = (k / across) * e.celHeight;
      for (int y = 0; y < e.celHeight; ++y) {
        for (int x = 0; x < e.celWidth; ++x) {
          const uint32_t p = image.pixels[static_cast<size_t>(sy + y) * image.width + sx + x];
          float* q = grid.At(dx + x, dy + y);
          const float a = (p >> 24) / 255.0f;
          // The PNG pixels are straight colour while the canvas holds premultiplied, hence the
          // factor a.
          q[0] = ((p >> 16) & 0xFF) / 255.0f * a;
          q[1] = ((p >> 8) & 0xFF) / 255.0f * a;
          q[2] = (p & 0xFF) / 255.0f * a;
          q[3] = a;
        }
      }
    }
    // Small images are enlarged (up to three times) so that tiles and knobs can be judged.
    const float scale = std::min({3.0f, static_cast<float>(kThumbW) / gridW, static_cast<float>(kThumbH) / gridH});
    // Centres the scaled grid in its thumbnail: a 20 by 20 grid is capped at scale 3, becomes 60
    // wide and starts 45 from the left.
    sheet.DrawScaled(grid, bx + (kThumbW - gridW * scale) / 2, by + kLabelH + (kThumbH - gridH * scale) / 2, scale);
    // Drops the leading directory, "images/expls/blue" becoming "expls/blue". Without a slash,
    // npos + 1 wraps to 0 and the name stays whole.
    const std::string label = e.name.substr(e.name.find('/') + 1);
    text.Draw(sheet, Face::Sans, 10, static_cast<float>(bx), static_cast<float>(by + 11), label,
              [](float, float) { return FromBytes(230, 235, 245); });
  }
  int y = imagesHeight + 30;
  for (const FontBuild& font : fonts) {
    text.Draw(sheet, Face::Sans, 11, kGap, static_cast<float>(y + 4), font.name.substr(font.name.find('/') + 1),
              [](float, float) { return FromBytes(200, 210, 230); });
    // On the dark ground and on snow, where the shadows and outlines show.
    DrawFontSample(sheet, font, 110, y + 14, "SCORE: 1,234  Level 2-5");
    // Painted after the dark sample, so it covers any part of it that runs past this edge. It is
    // 60 high in a line of 62, which leaves a narrow gap between fonts.
    sheet.Fill(Box(static_cast<float>(width / 2 + 60), y - 30.0f, static_cast<float>(width), y + 30.0f, 0),
               FromBytes(228, 238, 252), width / 2 + 60, y - 30, width, y + 30);
    DrawFontSample(sheet, font, width / 2 + 80, y + 14, "Welcome, Ann!");
    y += kFontLine;
  }
  ArgbImage result{width, height, sheet.ToArgb()};
  return WritePngArgb(out, result);
}

}  // namespace art
