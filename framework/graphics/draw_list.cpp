#include "framework/graphics/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/graphics/draw_mode.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"

namespace Frost {

void DrawList::Clear() {
  ops_.clear();
  text_.clear();
  for (Image*& target : targets_) target = nullptr;
  unrepeatable_ = false;
  firstTargetOnly_ = true;
}

void DrawList::SetTarget(int index, Image* image) {
  if (index >= 0 && index < kMaxTargets) targets_[index] = image;
}

void DrawList::Appended() {
  DrawOp& added = ops_.back();
  added.imageSerial = 0;
  added.imageChanges = 0;
  if (added.target != 0 || added.kind == DrawOp::kText) firstTargetOnly_ = false;
  if (added.image == nullptr) return;
  for (Image* target : targets_) {
    if (target == added.image) {
      // A source that is a target reads pixels of this frame.
      firstTargetOnly_ = false;
      return;
    }
  }
  added.imageSerial = added.image->GetSerial();
  added.imageChanges = added.image->GetChanges();
}

void DrawList::AddText(DrawOp op, const std::string& text) {
  op.textOffset = static_cast<uint32_t>(text_.size());
  op.textLength = static_cast<uint32_t>(text.size());
  text_ += text;
  Add(op);
}

bool DrawList::StartsOpaque() const {
  Image* target = targets_[0];
  if (ops_.empty() || target == nullptr) return false;
  const DrawOp& first = ops_.front();
  if (first.target != 0 || first.drawMode != kDrawNormal || first.color.alpha < 255) return false;
  Rect covered;
  if (first.kind == DrawOp::kFill) {
    covered = first.rect;
  } else if (first.kind == DrawOp::kBlt) {
    auto* source = MemoryImageOf(first.image);
    // Flags set by hand (forced) may not say what the pixels hold: only a scan counts.
    if (source == nullptr || source->ScanPending() || source->FlagsForced() || source->HasTransparent() ||
        source->HasTranslucent() || first.color != Color::White) {
      return false;
    }
    // The target must take the pixels as they are: composed "over", an opaque pixel still lets
    // what lay beneath show through by a step, and drawing the frame again would change it.
    if (!target->BltCopiesOpaque(source)) return false;
    covered = Rect(first.rect.x, first.rect.y, first.source.width, first.source.height);
  } else {
    return false;
  }
  return Rect(0, 0, target->GetWidth(), target->GetHeight()).Intersection(covered) ==
         Rect(0, 0, target->GetWidth(), target->GetHeight());
}

namespace {

bool Overlaps(const Rect& a, const Rect& b) { return !a.Intersection(b).IsEmpty(); }

bool Inside(const Rect& inner, const Rect& outer) { return inner.Intersection(outer) == inner; }

// Operations compared a block at a time while the two lists run alike.
constexpr size_t kSameBlock = 16;

// How many operations at the start of a and b (n at most) are the same.
size_t SharedStart(const DrawOp* a, const DrawOp* b, size_t n) {
  size_t i = 0;
  while (i + kSameBlock <= n && std::memcmp(a + i, b + i, kSameBlock * sizeof(DrawOp)) == 0) i += kSameBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// How many operations before aEnd and bEnd (n at most) are the same.
size_t SharedEnd(const DrawOp* aEnd, const DrawOp* bEnd, size_t n) {
  size_t i = 0;
  while (i + kSameBlock <= n &&
         std::memcmp(aEnd - i - kSameBlock, bEnd - i - kSameBlock, kSameBlock * sizeof(DrawOp)) == 0) {
    i += kSameBlock;
  }
  while (i < n && aEnd[-1 - static_cast<ptrdiff_t>(i)] == bEnd[-1 - static_cast<ptrdiff_t>(i)]) ++i;
  return i;
}

// A square of side 2 * radius about (x, y), cut to the clip; float coordinates far outside the
// int32 range are cut to it first.
Rect AboutPoint(double x, double y, double radius, const Rect& clip) {
  const double limit = 1e9;
  const double left = std::clamp(std::floor(x - radius), -limit, limit);
  const double top = std::clamp(std::floor(y - radius), -limit, limit);
  const double right = std::clamp(std::ceil(x + radius), -limit, limit);
  const double bottom = std::clamp(std::ceil(y + radius), -limit, limit);
  return Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
              static_cast<int32_t>(bottom - top))
      .Intersection(clip);
}

}  // namespace

bool DrawList::Bounds(const DrawOp& op, Rect* bounds) {
  // A margin of 2 pixels covers the filtered edges of the float, rotated and stretched forms.
  constexpr double kMargin = 2.0;
  switch (op.kind) {
    case DrawOp::kFill:
      *bounds = op.rect;
      return true;
    case DrawOp::kBlt:
      *bounds = Rect(op.rect.x, op.rect.y, op.source.width, op.source.height);
      return true;
    case DrawOp::kBltTiled:
      // Recorded only where every tile lies inside the int32 range (Graphics::DrawImageTiled).
      if (op.across < 1 || op.down < 1) {
        *bounds = Rect();
      } else {
        *bounds = Rect(op.rect.x, op.rect.y, (op.across - 1) * op.rect.width + op.source.width,
                       (op.down - 1) * op.rect.height + op.source.height);
      }
      return true;
    case DrawOp::kStretch: {
      const Rect& r = op.rect;
      *bounds = Rect(r.x - 2, r.y - 2, r.width + 4, r.height + 4).Intersection(op.clip);
      return true;
    }
    case DrawOp::kBltAtFloat: {
      const double half = std::hypot(op.source.width, op.source.height) / 2.0;
      *bounds = AboutPoint(op.x + op.source.width / 2.0, op.y + op.source.height / 2.0, half + kMargin, op.clip);
      return true;
    }
    case DrawOp::kBltRotated: {
      // Every corner lies within the source's diagonal of the centre, and the centre within its
      // own offset of the position, whichever way the angle turns.
      // A scaled blit (3D) grows the picture about the centre.
      const double diagonal = std::hypot(op.source.width, op.source.height) * std::max(1.0, std::fabs(double{op.scale}));
      const double offset = std::hypot(op.centerX, op.centerY);
      *bounds = AboutPoint(op.x + op.centerX, op.y + op.centerY, diagonal + offset + kMargin, op.clip);
      return true;
    }
    case DrawOp::kText:
      return false;
  }
  return false;
}

DrawOp DrawList::Tile(const DrawOp& tiled, int32_t column, int32_t row) {
  DrawOp tile = tiled;
  tile.kind = DrawOp::kBlt;
  tile.rect = Rect(tiled.rect.x + column * tiled.rect.width, tiled.rect.y + row * tiled.rect.height, 0, 0);
  tile.across = 0;
  tile.down = 0;
  return tile;
}

bool DrawList::ChangedArea(const DrawList& last, Rect* area) const {
  if (!DescribesFirstTarget() || !last.DescribesFirstTarget() || text_ != last.text_) return false;
  const size_t count = ops_.size();
  const size_t lastCount = last.ops_.size();
  const size_t start = SharedStart(ops_.data(), last.ops_.data(), std::min(count, lastCount));
  const size_t end =
      SharedEnd(ops_.data() + count, last.ops_.data() + lastCount, std::min(count, lastCount) - start);
  // The two lists are lined up operation for operation, equal with equal and in order, skipping
  // the fewest operations to the nearest equal pair ahead (within a reach). A pixel outside every
  // operation left unpaired meets the paired ones alone, the same in the same order in both lists.
  constexpr size_t kReach = 32;
  Rect changed;
  Rect bounds;
  const auto unpaired = [&](const DrawList& list, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if (Bounds(list.ops_[k], &bounds)) changed = changed.Union(bounds);
    }
  };
  const size_t stop = count - end;
  const size_t lastStop = lastCount - end;
  size_t i = start;
  size_t j = start;
  while (i < stop || j < lastStop) {
    if (i < stop && j < lastStop && ops_[i] == last.ops_[j]) {
      ++i;
      ++j;
      continue;
    }
    bool paired = false;
    for (size_t reach = 1; reach <= kReach && !paired; ++reach) {
      for (size_t skip = 0; skip <= reach && !paired; ++skip) {
        const size_t lastSkip = reach - skip;
        if (i + skip < stop && j + lastSkip < lastStop && ops_[i + skip] == last.ops_[j + lastSkip]) {
          unpaired(*this, i, i + skip);
          unpaired(last, j, j + lastSkip);
          i += skip;
          j += lastSkip;
          paired = true;
        }
      }
    }
    if (!paired) {
      unpaired(*this, i, stop);
      unpaired(last, j, lastStop);
      break;
    }
  }
  *area = Grown(changed);
  return true;
}

Rect DrawList::Grown(Rect area) const {
  // An operation that cannot be cut is drawn whole or not at all: one crossing the edge widens it.
  Rect bounds;
  for (bool grown = true; grown && !area.IsEmpty();) {
    grown = false;
    for (const DrawOp& op : ops_) {
      if (CutsExactly(op) || !Bounds(op, &bounds) || bounds.IsEmpty()) continue;
      if (Overlaps(bounds, area) && !Inside(bounds, area)) {
        area = area.Union(bounds);
        grown = true;
      }
    }
  }
  return area;
}

}  // namespace Frost
