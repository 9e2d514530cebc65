// Seeding of the framework generator.
#include "framework/util/twister_generator.h"

TwisterGenerator FrameworkGenerator;

void TwisterGenerator::Seed(unsigned seed) {
  state[0] = seed != 0 ? seed : kDefaultSeed;
  // Unsigned arithmetic wraps modulo 2^32, so the overflow is defined. Seed 1 gives 1, 69069 and
  // so on.
  for (int i = 1; i < kStateWords; ++i) state[i] = state[i - 1] * 69069u;
  index = kStateWords;
}

void SeedFrameworkGenerator(unsigned seed) { FrameworkGenerator.Seed(seed); }
