// A small seeded generator and value noise: every painting and sound is made from fixed seeds.
#pragma once

#include <cmath>
#include <cstdint>

namespace art {

// Supplies repeatable randomness in two forms. The class is a sequence: each draw advances one
// 64-bit state, so adding or removing a draw changes all later ones. The free functions keep no
// state and compute a value from position and seed alone, so they may be called in any order;
// lattice hashes are blended into smooth noise, and octaves of that are summed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and stays
  // below 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // n must be positive; 0 would divide by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// Smooth 1-D value noise in [0, 1] with a fixed lattice per seed.
inline float Hash1(int i, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + seed * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

inline float Noise1(float x, uint32_t seed) {
  // Floor rather than a plain cast keeps negative positions continuous: -0.25 gives cell -1 and
  // fraction 0.75.
  const int i = static_cast<int>(std::floor(x));
  const float f = x - static_cast<float>(i);
  const float t = f * f * (3 - 2 * f);
  return Hash1(i, seed) + (Hash1(i + 1, seed) - Hash1(i, seed)) * t;
}

inline float Hash2(int x, int y, uint32_t seed) {
  const uint32_t mixed = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  return Hash1(static_cast<int>(mixed & 0x7FFFFFFF), seed);
}

inline float Noise2(float x, float y, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  const float tx = fx * fx * (3 - 2 * fx), ty = fy * fy * (3 - 2 * fy);
  const float a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
  const float c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of a few octaves, in [0, 1].
inline float Fractal2(float x, float y, uint32_t seed, int octaves = 4) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, so the lattices do not repeat one another. Dividing by the
    // summed amplitudes, 0.9375 for four octaves, keeps the result in [0, 1].
    sum += Noise2(x, y, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
    total += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

}  // namespace art
