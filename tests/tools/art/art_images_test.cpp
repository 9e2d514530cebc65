// The images of the data set: the game's image table (names, cel grids, palettized entries), the
// sizes the screens and the dialog layout assume, and piece pictures that match their shapes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art_files.h"
#include "game/interface/dialog_skin.h"
#include "game/logic/shape_table.h"
#include "game_image_table.h"
#include "tools/kivra-art/art_layout.h"
#include "tools/kivra-art/manifest.h"

namespace {

int CountColours(const art::ArgbImage& image) {
  return static_cast<int>(std::set<uint32_t>(image.pixels.begin(), image.pixels.end()).size());
}

art::ImageEntry TableEntry(const std::string& name) {
  std::vector<art::ImageEntry> entries;
  std::string error;
  EXPECT_TRUE(art::ReadImageTable(TablePath("images.txt"), entries, error)) << error;
  for (const auto& e : entries) {
    if (e.name == name) return e;
  }
  ADD_FAILURE() << name << " is not in the art table";
  return {};
}

TEST(ArtImages, EveryImageOfTheGameHasItsCelGridAndColours) {
  int tableRows = 0;
  for (const GameImageRow& row : kImageTable) {
    SCOPED_TRACE(row.name);
    tableRows += row.index >= 0 ? 1 : 0;
    int paletteSize = 0;
    const art::ArgbImage image = LoadStageImage(row.name, &paletteSize);
    ASSERT_GT(image.width, 0) << "missing or unreadable";
    EXPECT_EQ(image.width % row.columns, 0);
    EXPECT_EQ(image.height % row.rows, 0);
    const art::ImageEntry entry = TableEntry(row.name);
    EXPECT_EQ(entry.rows, row.rows);
    EXPECT_EQ(entry.columns, row.columns);
    EXPECT_EQ(image.width, entry.Width());
    EXPECT_EQ(image.height, entry.Height());
    if (row.palette) {
      EXPECT_GT(paletteSize, 0) << "a palettized entry is written with a palette";
      EXPECT_LE(CountColours(image), 256);
    }
    for (uint32_t p : image.pixels) {
      if ((p >> 24) == 0) {
        ASSERT_EQ(p, 0u) << "transparent pixels are black";
      }
    }
  }
  EXPECT_EQ(tableRows, 102);
}

TEST(ArtImages, OneSplashComesBeforeTheTitle) {
  // The game tries three splash images in turn and skips those the data set lacks: it ships only
  // the first, so the title follows one splash.
  std::vector<art::ImageEntry> entries;
  std::string error;
  ASSERT_TRUE(art::ReadImageTable(TablePath("images.txt"), entries, error)) << error;
  std::set<std::string> names;
  for (const auto& e : entries) names.insert(e.name);
  EXPECT_EQ(names.count("images/splash_1"), 1u);
  EXPECT_EQ(names.count("images/splash_2"), 0u);
  EXPECT_EQ(names.count("images/splash_3"), 0u);
  EXPECT_EQ(names.count("images/title"), 1u);
}

TEST(ArtImages, ScreensAndThemeVariantsHaveTheSizesTheGameAssumes) {
  for (const char* name : {"images/splash_1", "images/title", "images/menu", "images/mapquest"}) {
    const art::ArgbImage image = LoadStageImage(name);
    EXPECT_EQ(image.width, 800) << name;
    EXPECT_EQ(image.height, 600) << name;
  }
  // Centre offsets are computed once from the start-up versions, so every theme keeps their size.
  const art::ArgbImage character = LoadStageImage("images/chars/ch_01");
  const art::ArgbImage houses[2] = {LoadStageImage("images/houses/h_0_1"), LoadStageImage("images/houses/h_1_1")};
  for (int n = 1; n <= 9; ++n) {
    const std::string theme = std::to_string(n);
    for (const char* suffix : {"", "_s", "_t"}) {
      const art::ArgbImage bg = LoadStageImage("images/bgnd/bg_0" + theme + suffix);
      EXPECT_EQ(bg.width, 800) << theme << suffix;
      EXPECT_EQ(bg.height, 600) << theme << suffix;
    }
    const art::ArgbImage ch = LoadStageImage("images/chars/ch_0" + theme);
    EXPECT_EQ(ch.width, character.width) << theme;
    EXPECT_EQ(ch.height, character.height) << theme;
    EXPECT_EQ(TableEntry("images/chars/ch_0" + theme).rows, 98);
    for (int k = 0; k < 2; ++k) {
      const std::string name = "images/houses/h_" + std::to_string(k) + "_" + theme;
      const art::ArgbImage h = LoadStageImage(name);
      EXPECT_EQ(h.width, houses[k].width) << name;
      EXPECT_EQ(h.height, houses[k].height) << name;
      EXPECT_EQ(TableEntry(name).rows, 6) << name;
    }
  }
  // The loading bar's fill runs from 10 to 220 pixels; the cursor fits its 64 x 64 patch; the
  // progress fill grows to 266 pixels.
  EXPECT_GE(LoadStageImage("images/loading").width, 230);
  const art::ArgbImage cursor = LoadStageImage("images/cursor_1");
  EXPECT_LE(cursor.width, 64);
  EXPECT_LE(cursor.height, 64);
  EXPECT_GE(LoadStageImage("images/icons/pb_000").height, 266);
  // The location pictures lie on the screen at their draw offsets.
  const struct {
    const char* name;
    int x, y;
  } locations[] = {{"mb_04", 62, 478}, {"mb_01", 124, 398}, {"mb_03", 236, 286}, {"mb_06", 412, 318}, {"mb_08", 694, 254},
                   {"mb_07", 564, 172}, {"mb_09", 380, 124}, {"mb_02", 182, 82},  {"mb_05", 324, 0}};
  for (const auto& l : locations) {
    const art::ArgbImage image = LoadStageImage(std::string("images/dialogs/") + l.name);
    EXPECT_LE(l.x + image.width, 800) << l.name;
    EXPECT_LE(l.y + image.height, 600) << l.name;
  }
}

TEST(ArtImages, DialogSkinMatchesTheSizesTheLayoutUses) {
  const struct {
    int index;
    const char* name;
  } skin[] = {{200, "dial_00"}, {201, "dial_01"}, {202, "dial_02"}, {203, "dial_10"}, {204, "dial_11"}, {205, "dial_12"},
              {206, "dial_20"}, {207, "dial_21"}, {208, "dial_22"}, {210, "b_l"}, {211, "b_m"}, {212, "b_r"},
              {213, "cbox_0"}, {214, "cbox_1"}, {215, "control"}, {216, "b_cont1"}, {217, "b_cont0"},
              {220, "dial_h_0"}, {221, "dial_h_1"}, {222, "dial_h_2"}, {223, "dial_v_0"}, {224, "dial_v_1"},
              {225, "dial_v_2"}, {226, "dial_hv"}, {230, "bin_l"}, {231, "bin_m"}, {232, "bin_r"}};
  for (const auto& s : skin) {
    const std::string name = std::string("images/dialogs/") + s.name;
    const art::ImageEntry entry = TableEntry(name);
    const CelSize expected = DefaultSkinCelSize(s.index);
    EXPECT_EQ(entry.celWidth, expected.width) << name;
    EXPECT_EQ(entry.celHeight, expected.height) << name;
  }
  EXPECT_GE(TableEntry("images/dialogs/control").celWidth, kSliderRangeStart + kSliderRangeLength);
}

TEST(ArtImages, DialogBodiesHideWhatIsBehindThem) {
  // Inside its rim every frame tile is opaque, so that no text behind a dialog shows through it;
  // only the outer edge may be soft.
  for (const char* name : {"dial_00", "dial_01", "dial_02", "dial_10", "dial_11", "dial_12", "dial_20", "dial_21", "dial_22"}) {
    SCOPED_TRACE(name);
    const art::ArgbImage tile = LoadStageImage(std::string("images/dialogs/") + name);
    ASSERT_GT(tile.width, 0);
    const int row = name[5] - '0', column = name[6] - '0';
    // The body starts a rim's width inside the panel, which the corners round off.
    const int x0 = column == 0 ? 14 : 0, x1 = column == 2 ? tile.width - 14 : tile.width;
    const int y0 = row == 0 ? 20 : 0, y1 = row == 2 ? tile.height - 14 : tile.height;
    int clear = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) clear += (tile.pixels[static_cast<size_t>(y) * tile.width + x] >> 24) < 255 ? 1 : 0;
    }
    EXPECT_EQ(clear, 0);
  }
}

// The snow at the foot of the playing screen stops at the stock panel, which runs off the screen's
// bottom: the lowest count stands on the panel's frosted body, not on opaque snow beside it.
TEST(ArtImages, StockPanelStandsOverTheSnow) {
  const art::layout::Rect& panel = art::layout::kStockPanel;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "images/bgnd/bg_0" + std::to_string(n) + "_t";
    const art::ArgbImage overlay = LoadStageImage(name);
    ASSERT_EQ(overlay.width, 800) << name;
    auto alpha = [&](int x, int y) { return overlay.pixels[static_cast<size_t>(y) * overlay.width + x] >> 24; };
    int snowInside = 0;
    for (int y = 570; y < 600; ++y) {
      for (int x = panel.left + art::layout::kPanelRim; x < panel.right; ++x) snowInside += alpha(x, y) > 128 ? 1 : 0;
    }
    EXPECT_EQ(snowInside, 0) << name;
    EXPECT_EQ(alpha(panel.left - 20, 595), 255u) << name;  // the snow beside the panel
  }
}

TEST(ArtImages, LevelMapIsDarkWhereItsSparklesFly) {
  // The map's sparkles are white and added to the screen: they fly out at the left and right edges,
  // where the map must be dark enough for them to be seen.
  const art::ArgbImage map = LoadStageImage("images/mapquest");
  ASSERT_EQ(map.width, 800);
  long sum = 0, count = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x : {0, 10, 20, 30, 769, 779, 789, 799}) {
      const uint32_t p = map.pixels[static_cast<size_t>(y) * map.width + x];
      sum += ((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF);  // luma, x 10
      ++count;
    }
  }
  EXPECT_LT(sum / count / 10, 140);
}

// Column x (or row y) of an image, every cel stacked.
std::vector<uint32_t> Column(const art::ArgbImage& image, int x) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image.height; ++y) out.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return out;
}
std::vector<uint32_t> Row(const art::ArgbImage& image, int y) {
  return std::vector<uint32_t>(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                               image.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
}

TEST(ArtImages, SkinTilesJoinSeamlesslyWhenRepeated) {
  // Middle tiles repeat along their edge: all their columns (or rows) are alike, and they continue
  // the corner or cap beside them without a step.
  const auto tile = [](const char* name) { return LoadStageImage(std::string("images/dialogs/") + name); };
  struct Along {
    const char* first;
    const char* middle;
    const char* last;
    bool horizontal;
  } runs[] = {{"dial_00", "dial_01", "dial_02", true}, {"dial_10", "dial_11", "dial_12", true},
              {"dial_20", "dial_21", "dial_22", true}, {"dial_00", "dial_10", "dial_20", false},
              {"dial_01", "dial_11", "dial_21", false}, {"dial_02", "dial_12", "dial_22", false},
              {"b_l", "b_m", "b_r", true},             {"bin_l", "bin_m", "bin_r", true},
              {"dial_h_0", "dial_h_1", "dial_h_2", true}, {"dial_v_0", "dial_v_1", "dial_v_2", false}};
  for (const Along& run : runs) {
    SCOPED_TRACE(run.middle);
    const art::ArgbImage a = tile(run.first), m = tile(run.middle), b = tile(run.last);
    ASSERT_GT(m.width, 0);
    const auto line = [&](const art::ArgbImage& image, int k) { return run.horizontal ? Column(image, k) : Row(image, k); };
    const int length = run.horizontal ? m.width : m.height;
    for (int k = 1; k < length; ++k) EXPECT_EQ(line(m, k), line(m, 0)) << "line " << k;
    if (std::string(run.first).rfind("dial_h", 0) == 0 || std::string(run.first).rfind("dial_v", 0) == 0) continue;  // caps fade in
    EXPECT_EQ(line(a, (run.horizontal ? a.width : a.height) - 1), line(m, 0));
    EXPECT_EQ(line(b, 0), line(m, 0));
  }
}

// Alpha at the centre of cell (row, column) of the 5 x 5 frame around a cel's centre.
int CellAlpha(const art::ArgbImage& image, const art::ImageEntry& entry, int cel, int row, int column) {
  const int x = entry.celWidth / 2 + (column - 2) * 20, y = cel * entry.celHeight + entry.celHeight / 2 + (row - 2) * 20;
  if (x < 0 || x >= entry.celWidth || y < cel * entry.celHeight || y >= (cel + 1) * entry.celHeight) return 0;
  return static_cast<int>(image.pixels[static_cast<size_t>(y) * image.width + x] >> 24);
}

TEST(ArtImages, PiecePicturesCoverExactlyTheirShapesCells) {
  InitGameTables();
  const char* const strips[5] = {"images/figures1", "images/figures2", "images/figures3", "images/figures4", "images/figures5"};
  art::ArgbImage images[5];
  art::ImageEntry entries[5];
  for (int k = 0; k < 5; ++k) {
    images[k] = LoadStageImage(strips[k]);
    entries[k] = TableEntry(strips[k]);
    ASSERT_GT(images[k].width, 0) << strips[k];
  }
  const art::ArgbImage levels = LoadStageImage("images/levels"), monsters = LoadStageImage("images/monsters");
  const art::ImageEntry levelsEntry = TableEntry("images/levels"), monstersEntry = TableEntry("images/monsters");
  for (int shape = 0; shape < kShapeCount; ++shape) {
    const ShapeRecord& record = ShapeTable[shape];
    const bool special = shape >= kFirstSpecialShape;
    const art::ArgbImage& image = special ? (shape >= kFirstFigureShape ? monsters : levels) : images[record.cellCount - 1];
    const art::ImageEntry& entry = special ? (shape >= kFirstFigureShape ? monstersEntry : levelsEntry) : entries[record.cellCount - 1];
    for (int colour = 0; colour < (special ? 1 : 5); ++colour) {
      const int cel = special ? record.picture : record.picture * 5 + colour;
      ASSERT_LT(cel, entry.rows) << record.name;
      for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
          const int alpha = CellAlpha(image, entry, cel, r, c);
          if (record.mask[r][c] != 0) {
            EXPECT_GT(alpha, 200) << "shape " << shape << " (" << record.name << ") cell " << r << "," << c;
          } else {
            EXPECT_EQ(alpha, 0) << "shape " << shape << " (" << record.name << ") cell " << r << "," << c;
          }
        }
      }
    }
  }
}

}  // namespace
