// Row sets: each addition merges with the bands it overlaps or touches.
#include "platform/ddraw/row_set.h"

#include <algorithm>

namespace dd {

void RowSet::Add(int top, int bottom) {
  if (top >= bottom) return;
  // The first band that ends at or after top: everything before it stays apart.
  auto first = std::lower_bound(bands_.begin(), bands_.end(), top,
                                [](const Band& band, int row) { return band.bottom < row; });
  auto last = first;
  while (last != bands_.end() && last->top <= bottom) {
    top = std::min(top, last->top);
    bottom = std::max(bottom, last->bottom);
    ++last;
  }
  first = bands_.erase(first, last);
  bands_.insert(first, Band{top, bottom});
}

void RowSet::Add(const RowSet& other) {
  for (const Band& band : other.bands_) Add(band.top, band.bottom);
}

RowSet RowSet::Within(int top, int bottom) const {
  RowSet inside;
  for (const Band& band : bands_) {
    const int t = std::max(band.top, top);
    const int b = std::min(band.bottom, bottom);
    if (t < b) inside.bands_.push_back(Band{t, b});
  }
  return inside;
}

}  // namespace dd
