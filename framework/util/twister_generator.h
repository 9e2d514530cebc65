// The framework's seedable generator state. Nothing draws numbers from it; the game has its own.
#pragma once

#include <cstdint>

struct TwisterGenerator {
  static constexpr int kStateWords = 624;
  static constexpr uint32_t kDefaultSeed = 4357;

  TwisterGenerator() { Seed(kDefaultSeed); }
  // state[0] = seed (kDefaultSeed for 0), each further word the previous one times 69069.
  void Seed(unsigned seed);

  uint32_t state[kStateWords];
  int index;  // next word to use; kStateWords after seeding
};

// The framework's one instance, seeded with kDefaultSeed at start-up.
extern TwisterGenerator FrameworkGenerator;

void SeedFrameworkGenerator(unsigned seed);
