// Median-cut colour reduction.
#include "tools/kivra-art/quantize.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace art {

namespace {

// Reduces an image to a palette plus one index byte per pixel. The distinct visible colours are
// counted first; if they fit they are copied as they are, otherwise they start in one bucket that
// is split again and again, and each final bucket becomes one averaged entry. A lookup from colour
// to entry then maps the pixels. Index 0 is kept for fully transparent pixels throughout.
struct ColourCount {
  uint32_t colour;
  uint64_t count;
};

// Channel 0 is alpha, then red, green and blue: for 0x80FF4020 and c = 1 the shift is 16, which
// leaves 0xFF.
int Channel(uint32_t colour, int c) { return static_cast<int>(colour >> (24 - 8 * c)) & 0xFF; }

struct Bucket {
  std::vector<ColourCount> colours;
  int WidestChannel(int* range) const {
    int best = 0, bestRange = -1;
    for (int c = 0; c < 4; ++c) {
      int lo = 255, hi = 0;
      for (const auto& e : colours) {
        lo = std::min(lo, Channel(e.colour, c));
        hi = std::max(hi, Channel(e.colour, c));
      }
      // The strict comparison gives a tie to the earlier channel, alpha first.
      if (hi - lo > bestRange) {
        bestRange = hi - lo;
        best = c;
      }
    }
    *range = bestRange;
    return best;
  }
  uint32_t Average() const {
    std::array<uint64_t, 4> sum{};
    uint64_t total = 0;
    for (const auto& e : colours) {
      for (int c = 0; c < 4; ++c) sum[c] += static_cast<uint64_t>(Channel(e.colour, c)) * e.count;
      total += e.count;
    }
    uint32_t out = 0;
    // Adding half the total rounds to nearest: values 10 (three pixels) and 20 (one pixel) give
    // (50 + 2) / 4 = 13. The bucket must not be empty, or this divides by zero.
    for (int c = 0; c < 4; ++c) out = out << 8 | static_cast<uint32_t>((sum[c] + total / 2) / total);
    return out;
  }
};

}  // namespace

PalettizedImage Quantize(const std::vector<uint32_t>& pixels, int maxColours) {
  std::map<uint32_t, uint64_t> counts;  // ordered, so the result never depends on hashing
  for (uint32_t p : pixels) {
    if ((p >> 24) != 0) ++counts[p];
  }
  PalettizedImage out;
  out.indices.resize(pixels.size());
  const int room = maxColours - 1;  // entry 0 stays transparent black
  std::unordered_map<uint32_t, uint8_t> lookup;
  out.palette.push_back(0);
  // With the default of 256 there is room for 255 visible colours, and they enter the palette in
  // ascending ARGB order.
  if (static_cast<int>(counts.size()) <= room) {
    for (const auto& [colour, count] : counts) {
      lookup[colour] = static_cast<uint8_t>(out.palette.size());
      out.palette.push_back(colour);
    }
  } else {
    std::vector<Bucket> buckets(1);
    for (const auto& [colour, count] : counts) buckets[0].colours.push_back({colour, count});
    while (static_cast<int>(buckets.size()) < room) {
      // Split the bucket with the widest channel range, at its weighted median.
      int pick = -1, pickRange = 0, pickChannel = 0;
      for (size_t i = 0; i < buckets.size(); ++i) {
        if (buckets[i].colours.size() < 2) continue;
        int range = 0;
        const int channel = buckets[i].WidestChannel(&range);
        if (range > pickRange) {
          pick = static_cast<int>(i);
          pickRange = range;
          pickChannel = channel;
        }
      }
      if (pick < 0) break;
      auto& colours = buckets[pick].colours;
      std::stable_sort(colours.begin(), colours.end(), [&](const ColourCount& a, const ColourCount& b) {
        return Channel(a.colour, pickChannel) < Channel(b.colour, pickChannel);
      });
      uint64_t total = 0;
      for (const auto& e : colours) total += e.count;
      uint64_t run = 0;
      size_t cut = 1;
      // Stopping one short of the end leaves at least one colour for the upper half. Counts 5, 1,
      // 1, 1 cut after the first colour; 1, 1, 1, 5 never reach half within the loop and cut after
      // the third.
      for (size_t i = 0; i + 1 < colours.size(); ++i) {
        run += colours[i].count;
        cut = i + 1;
        if (run * 2 >= total) break;
      }
      Bucket upper;
      upper.colours.assign(colours.begin() + static_cast<std::ptrdiff_t>(cut), colours.end());
      colours.resize(cut);
      // This may move the buckets in memory, so the reference to the split bucket's colours must
      // not be used after it.
      buckets.push_back(std::move(upper));
    }
    for (const auto& bucket : buckets) {
      const uint8_t index = static_cast<uint8_t>(out.palette.size());
      uint32_t average = bucket.Average();
      if ((average >> 24) == 0) average |= 0x01000000;  // never a second transparent entry
      out.palette.push_back(average);
      for (const auto& e : bucket.colours) lookup[e.colour] = index;
    }
  }
  for (size_t i = 0; i < pixels.size(); ++i) {
    out.indices[i] = (pixels[i] >> 24) == 0 ? 0 : lookup[pixels[i]];
  }
  return out;
}

std::vector<uint32_t> Expand(const PalettizedImage& image) {
  std::vector<uint32_t> out(image.indices.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = image.palette[image.indices[i]];
  return out;
}

}  // namespace art
