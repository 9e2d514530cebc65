// A set of rows of a surface, kept as sorted bands that neither overlap nor touch.
#pragma once

#include <utility>
#include <vector>

namespace dd {

class RowSet {
 public:
  struct Band {
    int top;
    int bottom;  // exclusive
  };

  // Adds rows top to bottom (exclusive); an empty range adds nothing.
  void Add(int top, int bottom);
  void Add(const RowSet& other);
  void Clear() { bands_.clear(); }
  bool Empty() const { return bands_.empty(); }
  const std::vector<Band>& Bands() const& { return bands_; }
  // Of a temporary set, a copy, so that a loop over it outlives the set.
  std::vector<Band> Bands() && { return std::move(bands_); }
  // The rows inside [top, bottom).
  RowSet Within(int top, int bottom) const;

 private:
  std::vector<Band> bands_;
};

}  // namespace dd
