// Random plane generator: piece placement with fillability tests, and the level-block writer loop.
#include "game/logic/plane_generator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "platform/win/clock.h"

namespace {

constexpr float kWeightEpsilon = 0.001f;
constexpr int kStrictLimit = 100;
constexpr int kLooseLimit = 10;
constexpr int kTrimRows = 10;          // trimming looks at most this far below the height at start
constexpr int kPlacementRows = 3;      // first row that is not full and the 2 rows after it
constexpr int kPieceTries = 10;        // AddRandomPiece1
constexpr int kAttempts = 3;           // PlaneGenerateRandom1
constexpr int kStepsPerPiece = 200;
// Fill tests one call of PlaneGenerateRandom1 may make. The game's plane files need at most about
// 1500; a damaged one (weights missing, special row past the block) would otherwise keep the
// generator trying for minutes before it gives up.
constexpr long kFillTestBudget = 25000;
constexpr int kBonusBaseShape = 18;    // "O4"
constexpr int kI1Kind = 12;
constexpr int kI5Kind = 10;
constexpr int kSpecialKinds = 34;      // 0..9 digits, 10..33 figures

PlaneGeneratorHooks DefaultHooks() {
  return PlaneGeneratorHooks{[] { win::Sleep(1); }, [] { return false; }};
}

PlaneGeneratorHooks& Hooks() {
  static PlaneGeneratorHooks hooks = DefaultHooks();
  return hooks;
}

void SleepStep() {
  if (Hooks().sleepStep) Hooks().sleepStep();
}

bool QuitRequested() { return Hooks().quitRequested && Hooks().quitRequested(); }

bool RowFull(const Plane& plane, int row) {
  for (int c = 0; c < plane.width; ++c) {
    if (CellEmpty(plane.cells[row][c])) return false;
  }
  return true;
}

// The state a placement can change: everything before the cells, the rows in use, the census.
// Restoring it is equivalent to restoring a whole copy of the plane, at a fraction of the size.
class PlaneSnapshot {
 public:
  explicit PlaneSnapshot(const Plane& plane)
      : rows_(std::max(plane.height, plane.startHeight)), cells_(static_cast<size_t>(rows_) * kPlaneColumns) {
    std::memcpy(head_, &plane, sizeof(head_));
    if (rows_ > 0) std::memcpy(cells_.data(), plane.cells, cells_.size() * sizeof(PlaneCell));
    census_ = plane.census;
  }
  void Restore(Plane& plane) const {
    std::memcpy(&plane, head_, sizeof(head_));
    if (rows_ > 0) std::memcpy(plane.cells, cells_.data(), cells_.size() * sizeof(PlaneCell));
    plane.census = census_;
  }

 private:
  unsigned char head_[offsetof(Plane, cells)];
  int rows_;
  std::vector<PlaneCell> cells_;
  ShapeCensus census_;
};

// Fill tests left to the running PlaneGenerateRandom1; counts down only while it runs.
long fillTestsLeft = -1;

bool FillTest(Plane& plane, int limit) {
  if (!PlaneDimensionsValid(plane)) return false;
  if (fillTestsLeft == 0) return false;  // out of budget: nothing more counts as fillable
  if (fillTestsLeft > 0) --fillTestsLeft;
  const float* w = plane.shapeWeights;
  if (w[kI1Kind] > kWeightEpsilon) return true;
  bool allow2 = w[13] > kWeightEpsilon;
  bool allow3 = w[14] > kWeightEpsilon || w[15] > kWeightEpsilon;
  bool allow4 = false;
  for (int k = 16; k <= kShapeKindBonus; ++k) allow4 = allow4 || w[k] > kWeightEpsilon;
  bool allow5 = false;
  for (int k = 0; k < 12; ++k) allow5 = allow5 || w[k] > kWeightEpsilon;

  int size = 0;
  if (LabelEmptyRegions(plane, &size) > 1) return false;  // the empty space must be connected
  bool fails = (!allow2 || size % 2 != 0) && (!allow3 || size % 3 != 0) && (!allow4 || size % 4 != 0) && allow5 &&
               size < limit && size % 5 != 0;
  return !fails;
}

int CountEmptyCells(const Plane& plane) {
  int count = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) count += CellEmpty(plane.cells[r][c]);
  }
  return count;
}

int LastPieceRow(const Plane& plane) {
  for (int r = plane.height - 1; r >= 0; --r) {
    for (int c = 0; c < plane.width; ++c) {
      if (!CellEmpty(plane.cells[r][c])) return r;
    }
  }
  return -1;
}

// May a bonus piece be anchored in row `row`? Kept away from the special object, never on a
// shortened plane, and spaced by NumLinesNoBonus rows.
bool BonusRowAllowed(const Plane& plane, int row) {
  if (std::abs(row - plane.specialRow) <= 4) return false;
  if (plane.height != plane.startHeight) return false;
  const int spacing = Game.NumLinesNoBonus;
  if (spacing < 1) return true;
  if (row < spacing) return false;
  const int distance = std::abs(row - plane.lastBonusRow);
  return row <= plane.specialRow ? distance >= spacing : distance > 2;
}

bool FillableAfterPlacement(Plane& plane) { return CanFillEmptySpace(plane) || TrimPlaneToFit(plane); }

// Copies `rows` rows of `block` into `plane` from row `top` on (never past the last row), the keys
// rebased to the plane's index and moved down by `top`.
void CopyBlockRows(const Plane& block, int rows, Plane& plane, int top) {
  for (int i = 0; i < rows && top + i < kPlaneRows; ++i) {
    for (int c = 0; c < kPlaneColumns; ++c) {
      PlaneCell cell = block.cells[i][c];
      DecodedKey k;
      if (!CellEmpty(cell) && DecodePieceKey(cell.key, &k)) cell.key = MakePieceKey(plane.index, k.column, k.row + top);
      plane.cells[top + i][c] = cell;
    }
  }
}

}  // namespace

void SetPlaneGeneratorHooks(PlaneGeneratorHooks hooks) { Hooks() = std::move(hooks); }

void ResetPlaneGeneratorHooks() { Hooks() = DefaultHooks(); }

bool GrowRegionStep(Plane& plane, int label) {
  bool changed = false;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (!CellEmpty(cell) || cell.region != -1) continue;
      bool touches = (c > 0 && plane.cells[r][c - 1].region == label && CellEmpty(plane.cells[r][c - 1])) ||
                     (c + 1 < plane.width && plane.cells[r][c + 1].region == label && CellEmpty(plane.cells[r][c + 1])) ||
                     (r > 0 && plane.cells[r - 1][c].region == label && CellEmpty(plane.cells[r - 1][c])) ||
                     (r + 1 < plane.height && plane.cells[r + 1][c].region == label && CellEmpty(plane.cells[r + 1][c]));
      if (touches) {
        cell.region = label;
        changed = true;
      }
    }
  }
  return changed;
}

int LabelEmptyRegions(Plane& plane, int* firstRegionSize) {
  *firstRegionSize = 0;
  if (!PlaneDimensionsValid(plane)) return 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) plane.cells[r][c].region = -1;
  }
  // Each region is flooded from its first cell in row order with a stack of cells, so every cell is
  // visited once: the labels and sizes are those of growing the region step by step, at a cost
  // that stays linear in the plane's size even for a tall, empty plane.
  std::vector<std::pair<int, int>> pending;
  int regions = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      PlaneCell& cell = plane.cells[r][c];
      if (!CellEmpty(cell) || cell.region != -1) continue;
      const int label = regions++;
      int size = 0;
      cell.region = label;
      pending.assign(1, {r, c});
      while (!pending.empty()) {
        const auto [pr, pc] = pending.back();
        pending.pop_back();
        ++size;
        const std::pair<int, int> neighbours[4] = {{pr, pc - 1}, {pr, pc + 1}, {pr - 1, pc}, {pr + 1, pc}};
        for (const auto& [nr, nc] : neighbours) {
          if (nr < 0 || nr >= plane.height || nc < 0 || nc >= plane.width) continue;
          PlaneCell& next = plane.cells[nr][nc];
          if (!CellEmpty(next) || next.region != -1) continue;
          next.region = label;
          pending.emplace_back(nr, nc);
        }
      }
      if (label == 0) *firstRegionSize = size;
    }
  }
  return regions;
}

bool CanFillEmptySpace(Plane& plane) { return FillTest(plane, kStrictLimit); }

bool CanFillEmptySpaceLoose(Plane& plane) { return FillTest(plane, kLooseLimit); }

bool TrimPlaneToFit(Plane& plane) {
  if (plane.height != plane.startHeight) return false;
  if (!CanFillEmptySpaceLoose(plane)) return false;
  const int empty = CountEmptyCells(plane);
  const int lastPieceRow = LastPieceRow(plane);
  if (empty == 0 || lastPieceRow < 0 || empty % 5 == 0) return true;
  // Dropping n empty rows at the front leaves empty - n x width cells; keep the first n that
  // leaves a multiple of 5.
  for (int n = 1;; ++n) {
    const int j = plane.height - 1 - n;
    if (j <= lastPieceRow || j < plane.startHeight - kTrimRows) return false;
    if ((empty - n * plane.width) % 5 != 0) continue;
    plane.height = j + 1;
    if (CanFillEmptySpace(plane)) return true;
    plane.height = plane.startHeight;
    return false;
  }
}

int ChooseShapeKind(Plane& plane, bool reset, bool* tried) {
  if (reset) {
    UpdateShapeCensus(plane);
    for (int k = 0; k < kShapeKinds; ++k) tried[k] = false;
  }
  plane.shapeWeights[kShapeKindBonus] = plane.bonusWeight;
  const float* w = plane.shapeWeights;
  ShapeChoiceScratch& s = plane.choice;

  float sum = 0;
  for (int k = 0; k < kShapeKinds; ++k) {
    if (!tried[k]) sum += w[k];
  }
  if (sum < kWeightEpsilon) sum = 1;
  s.weightSum = sum;

  float total = 0;
  for (int k = 0; k < kShapeKinds; ++k) {
    s.adjusted[k] = 0;
    if (tried[k]) continue;
    total += w[k];
    if (k == kShapeKindBonus) continue;
    if (plane.census.count[k] % 2 != 0) {
      s.adjusted[k] = w[k] * Game.OddProbFactor;
    } else if (w[k] / sum * Game.SmallProbThresh > plane.census.share[k]) {
      s.adjusted[k] = w[k] * Game.SmallProbFactor;
    } else {
      s.adjusted[k] = w[k];
    }
  }
  s.rawTotal = total;
  s.adjusted[kShapeKindBonus] = plane.bonusWeight;

  float x = RandomFloat(total);
  for (int k = 0; k < kShapeKinds; ++k) {
    if (tried[k] || !(s.adjusted[k] > 0)) continue;
    x -= s.adjusted[k];
    if (x <= 0) {
      tried[k] = true;
      return k;
    }
  }
  tried[kI5Kind] = true;
  return kI5Kind;
}

int AddRandomPiece(Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return 0;
  if (!CanFillEmptySpace(plane) && !TrimPlaneToFit(plane)) return 0;
  const PlaneSnapshot saved(plane);

  int start = 0;
  while (start < plane.height && RowFull(plane, start)) ++start;

  bool tried[kShapeKinds];
  for (int attempt = 0; attempt < kShapeKinds; ++attempt) {
    const int kind = ChooseShapeKind(plane, attempt == 0, tried);
    if (!(plane.shapeWeights[kind] > 0)) continue;
    const bool bonus = kind == kShapeKindBonus;
    const int base = bonus ? kBonusBaseShape : kind;
    const int orientation = RandomInt(8);
    const int colour = PickPlaneColour(plane);
    for (int m = 0; m < 8; ++m) {
      const int shape = base * 8 + (orientation + m) % 8;
      for (int row = start; row < start + kPlacementRows && row < plane.height; ++row) {
        if (bonus && !BonusRowAllowed(plane, row)) continue;
        for (int column = 0; column < plane.width; ++column) {
          if (!CellEmpty(plane.cells[row][column])) continue;
          if (!PlacePiece(plane, kCellIce, shape, colour, column, row, true, bonus ? 1 : 0, -1)) continue;
          if (bonus) plane.lastBonusRow = row;
          if (FillableAfterPlacement(plane)) return 1;
          saved.Restore(plane);
        }
      }
    }
  }
  return 0;
}

int AddRandomPiece1(Plane& plane) {
  for (int t = 0; t < kPieceTries; ++t) {
    if (IsPlaneFull(plane)) return 0;
    if (AddRandomPiece(plane)) return 1;
    int holeRow = -1;
    for (int r = 0; r < plane.height && holeRow < 0; ++r) {
      for (int c = 0; c < plane.width; ++c) {
        if (CellEmpty(plane.cells[r][c])) {
          holeRow = r;
          break;
        }
      }
    }
    if (holeRow < 0) return 0;
    for (int r = std::max(0, holeRow - 2); r < plane.height; ++r) {
      for (int c = 0; c < plane.width; ++c) {
        const PlaneCell& cell = plane.cells[r][c];
        if (cell.kind == kCellIce && cell.anchor != 0) RemovePieceAt(plane, c, r);
      }
    }
    plane.lastBonusRow = LastBonusRow(plane);
  }
  return 0;
}

int PlaneGenerateRandom1(Plane& plane, bool withSpecial) {
  if (!PlaneDimensionsValid(plane) || plane.startHeight < 0 || plane.startHeight >= kPlaneRows) return 1;
  fillTestsLeft = kFillTestBudget;
  struct BudgetEnd {
    ~BudgetEnd() { fillTestsLeft = -1; }
  } budgetEnd;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (fillTestsLeft == 0) break;
    plane.height = plane.startHeight;
    std::memset(plane.cells, 0, sizeof(plane.cells));
    plane.lastBonusRow = kNoBonusRow;
    const int kind = plane.specialKind;
    if (withSpecial && kind >= 0 && kind < kSpecialKinds) {
      const int row = std::min(std::max(plane.specialRow, 2), plane.height - 3);
      // The digits 0 and 7 sit one column left of their mask's centre: move them right by one.
      const int column = plane.width / 2 + ((kind == 0 || kind == 7) ? 1 : 0);
      PlacePiece(plane, kCellSpecial, kFirstSpecialShape + kind, 0, column, row, false, 0, -1);
    }
    const long budget = static_cast<long>(plane.width) * plane.height / 5 * kStepsPerPiece;
    for (long step = 0; step < budget; ++step) {
      AddRandomPiece1(plane);
      if (IsPlaneFull(plane)) {
        std::memset(plane.rows, 0, sizeof(plane.rows));
        return 1;
      }
      if (!CanFillEmptySpace(plane) && !TrimPlaneToFit(plane)) break;
      if (QuitRequested()) return 1;
      SleepStep();
    }
  }
  std::memset(plane.rows, 0, sizeof(plane.rows));
  return 1;
}

int GenerateLevelBlocks(Plane& plane, const char* baseName) {
  if (!PlaneDimensionsValid(plane) || GenerateLevelsH < 1 || GenerateLevelsH >= kPlaneRows) return 0;
  auto scratch = std::make_unique<Plane>(plane);
  scratch->height = GenerateLevelsH;
  scratch->startHeight = GenerateLevelsH;
  int saved = 0;

  PlaneGenerateRandom1(*scratch, true);
  if (IsPlaneFull(*scratch)) saved += SaveLevelBlock(baseName, *scratch, true);
  CopyBlockRows(*scratch, GenerateLevelsH, plane, 0);
  int top = GenerateLevelsH;

  scratch->specialKind = -1;
  const int blocks = plane.height / GenerateLevelsH;
  for (int b = 0; b < blocks; ++b) {
    PlaneGenerateRandom1(*scratch, false);
    if (IsPlaneFull(*scratch)) saved += SaveLevelBlock(baseName, *scratch, false);
    CopyBlockRows(*scratch, scratch->height, plane, top);
    top += scratch->height;
  }
  return saved;
}

int LastBonusRow(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return kNoBonusRow;
  for (int r = plane.height - 1; r >= 0; --r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if (cell.kind == kCellIce && cell.anchor != 0 && cell.bonus != 0) return r;
    }
  }
  return kNoBonusRow;
}

bool IsPlaneFull(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return false;
  for (int r = 0; r < plane.height; ++r) {
    if (!RowFull(plane, r)) return false;
  }
  return true;
}
