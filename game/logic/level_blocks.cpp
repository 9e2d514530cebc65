// Reading, writing and stacking level blocks.
#include "game/logic/level_blocks.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "framework/pack/pack_file.h"
#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/logic/movement.h"
#include "game/logic/plane_ops.h"

namespace {

// Rows a built plane may fill; the scroll code looks one row past the front.
constexpr int kBuildRows = 510;

// Colours outside 0 to 4 and the rainbow value count as unset, and ChooseColour draws a new one
// for them.
bool ValidColour(int colour) { return (colour >= 0 && colour <= 4) || colour == kRainbowColour; }

int ChooseColour(const Plane& plane, int stored, bool newColours) {
  return (newColours || !ValidColour(stored)) ? PickPlaneColour(plane) : stored;
}

// The first value inside the range wins, the description before the tuning. For the range 0.01 to
// 1, a description of 0 with tuning 0.2 gives 0.2; if both are outside, the fixed last value is
// used.
float FactorOrFallback(float value, float lo, float hi, float tuning, float last) {
  if (value >= lo && value <= hi) return value;
  if (tuning >= lo && tuning <= hi) return tuning;
  return last;
}

// Places the anchors of `block` into `plane` at row offset `top`; false when one is refused.
bool StackBlock(const Plane& block, Plane& plane, int top, bool newColours) {
  for (int i = 0; i < block.height; ++i) {
    for (int j = 0; j < block.width; ++j) {
      const PlaneCell& cell = block.cells[i][j];
      // A piece is placed once, from its anchor cell; without this test it would be placed again
      // for each of its other cells.
      if (cell.kind == kCellEmpty || cell.anchor == 0) continue;
      int colour = ChooseColour(plane, cell.colour, newColours);
      if (!PlacePiece(plane, cell.kind, cell.shape, colour, j, top + i, false, cell.bonus, -1)) return false;
    }
  }
  return true;
}

}  // namespace

// Cuts the base name at its last dot and adds the block's kind and a two-digit number: "Ice.txt"
// with 7 gives "AIce.P07", or "AIce.E07" for a special block. The length is bounded because a file
// name may fill its array without a terminating zero.
void LevelBlockName(const char* baseName, int number, bool special, char* out, size_t outSize) {
  std::string base(baseName, strnlen(baseName, sizeof(PlaneDescription::fileName)));
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  std::snprintf(out, outSize, special ? "A%s.E%.02d" : "A%s.P%.02d", base.c_str(), number);
}

void InitPlane(Plane& plane, const PlaneDescription& d) {
  plane.width = d.width;
  plane.height = d.height;
  plane.startHeight = d.height;
  plane.scrollDelay = d.scrollDelay;
  plane.scrollFactor = Game.StartScrollFactor;
  plane.colourCount = d.colourCount;
  float sum = 0;
  for (int i = 0; i < 16; ++i) {
    plane.colourWeights[i] = d.colourWeights[i];
    sum += d.colourWeights[i];
  }
  plane.colourWeightSum = sum;
  plane.cleared52 = 0;
  plane.cleared56 = 0;
  // Puts the plane's end at relScrollPos: 2 with a height of 12 starts at -10, which places row 11
  // at position 1.
  plane.startScroll = d.relScrollPos - static_cast<float>(d.height);
  plane.scroll = plane.startScroll;
  plane.specialRow = d.specialRow;
  plane.specialKind = d.specialKind;
  plane.baseSpeed = d.scrollSpeed;
  float f = FactorOrFallback(d.minSpeedFactor, 0.01f, 1.0f, Game.MinScrollSpeedFactor, 0.1f);
  float g = FactorOrFallback(d.maxSpeedFactor, 1.0f, 10.0f, Game.MaxScrollSpeedFactor, 1.5f);
  plane.minSpeed = f * plane.baseSpeed;
  plane.maxSpeed = g * plane.baseSpeed;
  // The plane starts at its slowest: base speed 2 with factors 0.5 and 1.5 starts at 1 and has 3
  // as its maximum.
  plane.speed = f * plane.baseSpeed;
  UpdatePlaneSpeedGrowth(plane);
  plane.scrollDelayDeath = d.scrollDelayDeath;
  std::memcpy(plane.shapeWeights, d.shapeWeights, sizeof(plane.shapeWeights));
  plane.bonusWeight = d.bonusWeight;
  std::memcpy(plane.bonusWeights, d.bonusWeights, sizeof(plane.bonusWeights));
}

// Repeats InitPlane's scroll step with the plane's present height. BuildPlaneFromBlocks changes
// the height but not the scroll, so this has to follow it: a plane grown from 12 to 30 rows with
// relScrollPos 2 starts at -28.
void SetInitialScroll(Plane& plane, const PlaneDescription& d) {
  plane.startScroll = d.relScrollPos - static_cast<float>(plane.height);
  plane.scroll = plane.startScroll;
}

// The caller's plane supplies the width and colour weights; the file supplies only the height and
// the pieces. A bad header leaves the plane untouched, but a bad record leaves it partly filled,
// so its contents count only when 1 is returned.
int ReadLevelBlock(const char* fileName, Plane& plane, bool newColours) {
  PackFileHandle handle;
  if (!PackOpen(fileName, "rb", &handle)) return 0;
  LevelBlockHeader header;
  // The fields are looked at only after a complete read. The unsigned casts turn negative sizes
  // into huge ones, so one comparison refuses both.
  bool ok = PackRead(&header, sizeof(header), 1, &handle) == 1 &&
            std::memcmp(header.magic, "ALEVEL\0\0\0\0\0\0\0\0\0\0", sizeof(header.magic)) == 0 &&
            header.version == kLevelBlockVersion && static_cast<uint32_t>(header.width) < kPlaneColumns &&
            header.height > 0 && static_cast<uint32_t>(header.height) < kPlaneRows &&
            PlaneDimensionsValid(plane);
  if (!ok) {
    PackClose(&handle);
    return 0;
  }
  plane.height = header.height;
  std::memset(plane.cells, 0, sizeof(plane.cells));
  for (int32_t i = 0; ok && i < header.recordCount; ++i) {
    LevelBlockRecord record;
    if (PackRead(&record, sizeof(record), 1, &handle) != 1) {
      ok = false;
      break;
    }
    // Checked against the plane's width, not the header's, so a block with a piece starting beyond
    // this plane is refused.
    if (record.row < 0 || record.row >= plane.height || record.column < 0 || record.column >= plane.width) {
      ok = false;
      break;
    }
    int colour = ChooseColour(plane, record.colour, newColours);
    ok = PlacePiece(plane, record.kind, record.shape, colour, record.column, record.row, false, record.bonus, -1);
  }
  PackClose(&handle);
  if (!ok) return 0;
  std::memset(plane.rows, 0, sizeof(plane.rows));
  return 1;
}

// Random draws come first, for variety among the low numbers; the ordered sweep then finds a block
// the draws missed, such as a set holding only number 12. A file that exists but fails to read is
// passed over like a missing one.
int LoadRandomLevelBlock(const PlaneDescription& d, Plane& plane, bool newColours, bool special) {
  char name[96];
  auto tryNumber = [&](int n) {
    LevelBlockName(d.fileName, n, special, name, sizeof(name));
    return FileExists(name) && ReadLevelBlock(name, plane, newColours) == 1;
  };
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (tryNumber(RandomInt(10))) return 1;
  }
  for (int n = 0; n < kLevelBlockNumbers; ++n) {
    if (tryNumber(n)) return 1;
  }
  return 0;
}

int BuildPlaneFromBlocks(const PlaneDescription& d, Plane& plane, bool newColours) {
  // The scratch plane is 273 KB: it lives on the heap, never on a thread's stack.
  auto scratch = std::make_unique<Plane>(plane);
  // Kept because the height is raised while blocks are stacked; the height finally set is the
  // number of rows filled.
  const int wanted = plane.height;
  plane.height = kBuildRows;
  std::memset(plane.cells, 0, sizeof(plane.cells));

  auto fail = [&](bool restoreHeight) {
    if (restoreHeight) plane.height = wanted;
    return 0;
  };
  auto fits = [&](int top) { return top + scratch->height <= kBuildRows; };

  int row = 0;
  // Stored colours are kept on loading, since StackBlock makes the choice for newColours. The
  // scratch plane began as a copy, so it has the same width and weights.
  if (!LoadRandomLevelBlock(d, *scratch, false, false)) return fail(true);
  if (!fits(row) || !StackBlock(*scratch, plane, row, newColours)) return fail(true);
  row += scratch->height;
  const int firstBlockRows = row;

  // The special block always comes second, directly after the first ordinary one.
  if (!LoadRandomLevelBlock(d, *scratch, false, true)) return fail(false);
  if (!fits(row) || !StackBlock(*scratch, plane, row, newColours)) return fail(true);
  row += scratch->height;

  for (;;) {
    if (!LoadRandomLevelBlock(d, *scratch, false, false)) return fail(true);
    // The first block's rows come on top of the wanted height. With 40 wanted, a first block of
    // 12, a special one of 8 and further blocks of 15, the rows go 20, 35, 50, 65 and stop there,
    // since 65 is past 52. The block just loaded is discarded.
    if (row >= wanted + firstBlockRows) break;
    if (!fits(row)) break;  // the plane is as deep as it can be
    if (!StackBlock(*scratch, plane, row, newColours)) return fail(true);
    row += scratch->height;
  }
  plane.height = row;
  plane.startHeight = row;
  return 1;
}

// Has to count by the same test as the loop in WriteLevelBlock, which compares its records with
// this number.
int CountPlanePieces(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  int count = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      count += cell.kind != kCellEmpty && cell.anchor != 0;
    }
  }
  return count;
}

bool WriteLevelBlock(const char* fileName, const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return false;
  // Zeroed first because ReadLevelBlock compares the whole magic field, including the zeros after
  // the name.
  LevelBlockHeader header{};
  std::memcpy(header.magic, "ALEVEL", 6);
  header.version = kLevelBlockVersion;
  header.width = plane.width;
  header.height = plane.height;
  header.specialRow = plane.specialRow;
  header.specialKind = plane.specialKind;
  std::memcpy(header.shapeWeights, plane.shapeWeights, sizeof(header.shapeWeights));
  header.bonusWeight = plane.bonusWeight;
  std::memcpy(header.bonusWeights, plane.bonusWeights, sizeof(header.bonusWeights));
  header.recordCount = CountPlanePieces(plane);

  std::FILE* file = OpenDiskFile(fileName, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(&header, sizeof(header), 1, file) == 1;
  int written = 0;
  for (int r = plane.height - 1; ok && r >= 0; --r) {
    for (int c = 0; ok && c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (cell.kind == kCellEmpty || cell.anchor == 0) continue;
      LevelBlockRecord record{};
      record.kind = static_cast<int16_t>(cell.kind);
      record.row = static_cast<int16_t>(r);
      record.column = static_cast<int16_t>(c);
      record.shape = static_cast<int16_t>(cell.shape);
      record.bonus = cell.bonus;
      record.colour = static_cast<int16_t>(cell.colour);
      ok = std::fwrite(&record, sizeof(record), 1, file) == 1;
      written += ok;
    }
  }
  // The file is closed even after a failed write, and the close itself counts, because buffered
  // data may fail to reach the disk only then.
  ok = (std::fclose(file) == 0) && ok;
  return ok && written == header.recordCount;
}

// Takes the first free number and never overwrites a block. The result is 0 when all numbers are
// used or the write fails; a failed write does not move on to the next number.
int SaveLevelBlock(const char* baseName, const Plane& plane, bool special) {
  char name[96];
  for (int n = 0; n < kLevelBlockNumbers; ++n) {
    LevelBlockName(baseName, n, special, name, sizeof(name));
    if (DiskFileExists(name)) continue;
    return WriteLevelBlock(name, plane) ? 1 : 0;
  }
  return 0;
}
