// Effect synthesis and the WAV writer.
#include "tools/kivra-art/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "tools/kivra-art/png_io.h"
#include "tools/kivra-art/random.h"

namespace art {

namespace {

// Effects and music are built by adding layers into a zeroed array of float samples at kSoundRate.
// SynthesiseEffect matches a recipe name, sizes a Buffer for it and runs Bell, Noise, Tone and
// Click over it; these add to what is already there, so layers mix and can overlap.
// SynthesiseMusic mixes in the same way, but into an array it treats as a ring. Neither normalises
// its level: that is left to WriteWave, which measures the loudest sample before it scales, fades
// and stores them.
constexpr float kTwoPi = 6.2831853f;

// The length is fixed here, with the fraction of a sample dropped: 0.35 s gives 7717 samples. The
// generators stop at this end, so a recipe must ask for enough time to hold its tails.
struct Buffer {
  std::vector<float> samples;
  explicit Buffer(float seconds) : samples(static_cast<size_t>(seconds * kSoundRate), 0.0f) {}
  size_t Size() const { return samples.size(); }
};

// Equal temperament: 0 gives 440 Hz, 12 gives 880 Hz, -12 gives 220 Hz and 3 about 523 Hz.
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A glassy bell: inharmonic partials with exponential decays.
void Bell(Buffer& b, float start, float hz, float decay, float gain) {
  static const float ratios[4] = {1.0f, 2.76f, 5.4f, 8.93f};
  static const float levels[4] = {1.0f, 0.45f, 0.22f, 0.1f};
  const size_t first = static_cast<size_t>(start * kSoundRate);
  // A bell has no length of its own and rings to the end of the buffer. A start beyond the end
  // adds nothing.
  for (size_t i = first; i < b.Size(); ++i) {
    const float t = static_cast<float>(i - first) / kSoundRate;
    float v = 0;
    // Higher partials die sooner: with decay 5 the four rates are 5, 9, 13 and 17 per second, so
    // the tone starts bright and ends close to a pure sine.
    for (int k = 0; k < 4; ++k) v += std::sin(kTwoPi * hz * ratios[k] * t) * levels[k] * std::exp(-t * decay * (1 + k * 0.8f));
    // The ramp reaches full level after 1/800 s, about 28 samples, which softens the onset.
    b.samples[i] += v * gain * std::min(1.0f, t * 800);
  }
}

// Noise through a one-pole band, shaped by an envelope of (time) -> gain.
template <typename Envelope>
void Noise(Buffer& b, uint64_t seed, float start, float length, float lowHz, float highHz, Envelope envelope) {
  // A generator local to the call makes the noise depend on the seed alone, not on which layers
  // ran before it.
  Random random(seed);
  const size_t first = static_cast<size_t>(start * kSoundRate);
  // A zero length gives an empty range, so the division by length below is never reached.
  const size_t last = std::min(b.Size(), first + static_cast<size_t>(length * kSoundRate));
  float low = 0, lower = 0;
  for (size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSoundRate;
    const float u = t / length;
    // The cutoff glides from lowHz at the start to highHz at the end, so these are not the two
    // edges of a band and lowHz may be the larger. Interpolating logarithms gives even musical
    // steps: 300 to 2400 passes about 849 halfway. Both must be above zero.
    const float hi = std::exp(std::log(lowHz) + (std::log(highHz) - std::log(lowHz)) * u);
    const float a = 1 - std::exp(-kTwoPi * hi / kSoundRate);
    // The second filter sits two octaves below the first. Subtracting it further down removes the
    // low end and leaves roughly the band from hi / 4 to hi.
    const float a2 = 1 - std::exp(-kTwoPi * hi * 0.25f / kSoundRate);
    const float white = random.Unit() * 2 - 1;
    low += (white - low) * a;
    lower += (white - lower) * a2;
    b.samples[i] += (low - lower) * envelope(t);
  }
}

void Tone(Buffer& b, float start, float length, float hz, float gain, float bright = 0.3f) {
  const size_t first = static_cast<size_t>(start * kSoundRate);
  const size_t last = std::min(b.Size(), first + static_cast<size_t>(length * kSoundRate));
  for (size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(i - first) / kSoundRate;
    // Rises over 5 ms and falls over the last 1/60 s of the tone. The fall is timed from length,
    // so a tone cut short by the buffer end would stop abruptly.
    const float env = std::min(1.0f, t * 200) * std::min(1.0f, (length - t) * 60);
    const float ph = kTwoPi * hz * t;
    b.samples[i] += (std::sin(ph) + bright * std::sin(2 * ph) + bright * 0.5f * std::sin(3 * ph)) * env * gain;
  }
}

// A 30 ms noise burst gives the impact, and a fast-fading bell 2 ms later gives the pitch. The
// burst has dropped to about 0.5% when it is cut off.
void Click(Buffer& b, uint64_t seed, float ringHz) {
  Noise(b, seed, 0, 0.03f, 2500, 6000, [](float t) { return std::exp(-t * 180); });
  Bell(b, 0.002f, ringHz, 40, 0.35f);
}

}  // namespace

// Each branch sizes its own buffer and returns its samples. An unmatched name falls through to the
// empty vector at the end, which callers can test for.
std::vector<float> SynthesiseEffect(const std::string& recipe) {
  if (recipe == "bonus0" || recipe == "bonus1" || recipe == "bonus2") {
    // The last character picks the row, so "bonus1" plays 17, 22, 26 with starts 80 ms apart.
    const int shift = recipe.back() - '0';
    Buffer b(1.0f);
    static const int notes[3][3] = {{15, 19, 22}, {17, 22, 26}, {12, 19, 24}};
    for (int k = 0; k < 3; ++k) Bell(b, k * 0.08f, NoteHz(notes[shift][k]), 5, 0.35f);
    return b.samples;
  }
  if (recipe == "error") {
    Buffer b(0.35f);
    Tone(b, 0, 0.14f, 196, 0.5f, 0.6f);
    Tone(b, 0.16f, 0.16f, 147, 0.5f, 0.6f);
    return b.samples;
  }
  if (recipe == "eventup") {
    Buffer b(1.1f);
    static const int notes[4] = {3, 7, 10, 15};
    for (int k = 0; k < 4; ++k) Bell(b, k * 0.09f, NoteHz(notes[k] + 12), 4, 0.3f);
    return b.samples;
  }
  if (recipe == "menu") {
    Buffer b(0.12f);
    Click(b, 5, 1400);
    return b.samples;
  }
  if (recipe == "menulo") {
    Buffer b(0.08f);
    Bell(b, 0, 880, 60, 0.3f);
    return b.samples;
  }
  if (recipe == "open" || recipe == "woo") {
    const float length = recipe == "open" ? 0.45f : 0.6f;
    Buffer b(length);
    // The half-sine envelope is silent at both ends and loudest in the middle. "open" sweeps
    // upwards and "woo" downwards.
    Noise(b, recipe == "open" ? 7 : 14, 0, length, recipe == "open" ? 300.0f : 1800.0f, recipe == "open" ? 2400.0f : 250.0f,
          [&](float t) { return std::sin(3.14159f * t / length); });
    return b.samples;
  }
  if (recipe == "bad") {
    Buffer b(0.6f);
    Tone(b, 0, 0.22f, NoteHz(-5), 0.45f);
    Tone(b, 0.24f, 0.3f, NoteHz(-9), 0.45f);
    return b.samples;
  }
  if (recipe == "glass") {
    Buffer b(0.8f);
    Noise(b, 9, 0, 0.05f, 3000, 8000, [](float t) { return std::exp(-t * 90) * 0.8f; });
    Bell(b, 0, 2350, 7, 0.35f);
    Bell(b, 0.003f, 3170, 9, 0.25f);
    return b.samples;
  }
  if (recipe == "click0" || recipe == "click1" || recipe == "click2") {
    const int k = recipe.back() - '0';
    Buffer b(0.15f);
    Click(b, 10 + static_cast<uint64_t>(k), 2200.0f + k * 330.0f);
    return b.samples;
  }
  if (recipe == "warning") {
    Buffer b(0.9f);
    for (int k = 0; k < 2; ++k) {
      Tone(b, k * 0.42f, 0.17f, NoteHz(7), 0.4f, 0.2f);
      Tone(b, k * 0.42f + 0.19f, 0.17f, NoteHz(2), 0.4f, 0.2f);
    }
    return b.samples;
  }
  if (recipe == "match0" || recipe == "match1") {
    const int k = recipe.back() - '0';
    Buffer b(0.9f);
    Noise(b, 15 + static_cast<uint64_t>(k), 0, 0.25f, 6000, 1500, [](float t) { return std::exp(-t * 14) * 0.9f; });
    Random random(40 + static_cast<uint64_t>(k));
    // Notes step down two semitones from 24 to 14, or from 21 to 11 for "match1". The random
    // offset keeps the 50 ms spacing from sounding mechanical.
    for (int n = 0; n < 6; ++n) Bell(b, n * 0.05f + random.Range(0, 0.02f), NoteHz(24 - n * 2 - k * 3), 9, 0.18f);
    return b.samples;
  }
  if (recipe == "fire") {
    Buffer b(2.0f);
    Noise(b, 17, 0, 2.0f, 700, 700, [](float t) { return 0.5f + 0.2f * std::sin(t * 9); });
    Random random(18);
    for (int n = 0; n < 26; ++n) {
      const float at = random.Range(0.02f, 1.9f);
      // Each crackle has its own seed; a shared one would repeat the same burst 26 times.
      Noise(b, 100 + static_cast<uint64_t>(n), at, 0.02f, 3000, 5000, [](float t) { return std::exp(-t * 250) * 1.5f; });
    }
    return b.samples;
  }
  if (recipe == "boom") {
    Buffer b(1.3f);
    for (size_t i = 0; i < b.Size(); ++i) {
      const float t = static_cast<float>(i) / kSoundRate;
      const float hz = 40 + 90 * std::exp(-t * 8);
      b.samples[i] += std::sin(kTwoPi * hz * t) * std::exp(-t * 4) * 0.9f;
    }
    Noise(b, 19, 0, 1.2f, 2500, 200, [](float t) { return std::exp(-t * 3.5f) * 1.4f; });
    return b.samples;
  }
  if (recipe == "wind") {
    Buffer b(3.5f);
    // Equal cutoffs hold the filter still, so the movement comes from the gain, which stays
    // between 0.2 and 1.0.
    Noise(b, 20, 0, 3.5f, 500, 500, [](float t) { return 0.6f + 0.4f * std::sin(t * 1.9f) * std::sin(t * 0.7f + 1); });
    return b.samples;
  }
  return {};
}

std::vector<float> SynthesiseMusic(float seconds) {
  // A calm loop in A minor: soft pads on a chord cycle and a music-box melody. Every note is
  // written modulo the loop length, so tails that run past the end continue at the start and the
  // loop point has no seam.
  const size_t n = static_cast<size_t>(seconds * kSoundRate);
  // seconds must yield at least one sample, because the writes below take indexes modulo n.
  std::vector<float> out(n, 0.0f);
  static const int chords[8][3] = {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-7, -4, 0}, {-5, -1, 2}, {0, 3, 7}};
  const float chordSeconds = seconds / 8;
  for (int c = 0; c < 8; ++c) {
    for (int v = 0; v < 3; ++v) {
      const float hz = NoteHz(chords[c][v] - 12);
      const size_t start = static_cast<size_t>(c * chordSeconds * kSoundRate);
      // Each pad outlasts its slot by 2.5 s, fading while the next chord takes 1.2 s to rise. By
      // the cut it is down to about 0.4%.
      const size_t length = static_cast<size_t>((chordSeconds + 2.5f) * kSoundRate);
      for (size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        const float attack = std::min(1.0f, t / 1.2f);
        const float release = t > chordSeconds ? std::exp(-(t - chordSeconds) * 2.2f) : 1.0f;
        const float ph = kTwoPi * hz * t;
        const float wobble = 1 + 0.003f * std::sin(t * 3.1f + v);
        const float s = std::sin(ph * wobble) + 0.35f * std::sin(2 * ph * 1.002f) + 0.15f * std::sin(3 * ph * 0.998f);
        out[(start + i) % n] += s * attack * release * 0.09f;
      }
    }
  }
  static const int scale[7] = {0, 2, 3, 5, 7, 8, 10};
  Random random(250);
  const float beat = 0.5f;
  const int beats = static_cast<int>(seconds / beat);
  int degree = 7;
  for (int b = 0; b < beats; ++b) {
    // A skipped beat leaves degree where it was, so the melody resumes from its last note.
    if (random.Unit() < 0.35f) continue;
    // The clamp keeps degree positive, so the remainder below is a valid scale index and the
    // quotient an octave: 7 gives 0 + 12 and 13 gives 10 + 12.
    degree = std::clamp(degree + random.Below(5) - 2, 3, 13);
    const int chord = static_cast<int>(b * beat / chordSeconds) % 8;
    const int semis = scale[degree % 7] + 12 * (degree / 7) + (random.Unit() < 0.3f ? chords[chord][0] - chords[chord][0] % 12 : 0);
    const float hz = NoteHz(semis + 3);
    const size_t start = static_cast<size_t>(b * beat * kSoundRate);
    const size_t length = static_cast<size_t>(2.0f * kSoundRate);
    for (size_t i = 0; i < length; ++i) {
      const float t = static_cast<float>(i) / kSoundRate;
      const float env = std::min(1.0f, t * 400) * std::exp(-t * 3.0f);
      const float ph = kTwoPi * hz * t;
      out[(start + i) % n] += (std::sin(ph) + 0.25f * std::sin(4.01f * ph)) * env * 0.12f;
    }
  }
  return out;
}

bool WriteWave(const std::string& path, const std::vector<float>& samples, float peak) {
  if (!MakeParentFolders(path)) return false;
  // The tiny floor avoids a division by zero when the samples are silent or empty.
  float max = 1e-6f;
  for (float s : samples) max = std::max(max, std::fabs(s));
  const float gain = peak / max;
  const size_t fade = kSoundRate / 200;
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float s = samples[i] * gain;
    if (i < fade) s *= static_cast<float>(i) / fade;
    // The fade-in takes 110 samples and the fade-out 220, ending on exactly zero. Both follow the
    // scaling, so a peak inside a fade comes out lower than requested.
    if (samples.size() - i <= 2 * fade) s *= static_cast<float>(samples.size() - i - 1) / (2 * fade);
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Bytes are written lowest first by shifting, as WAV requires, whatever the host byte order.
  auto u32 = [&](uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, file);
  };
  auto u16 = [&](uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, file);
  };
  const uint32_t dataSize = static_cast<uint32_t>(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, file);
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
  // header, then the samples. One second gives 36 + 44100.
  u32(36 + dataSize);
  std::fwrite("WAVEfmt ", 1, 8, file);
  u32(16);
  u16(1);                 // PCM
  u16(1);                 // mono
  u32(kSoundRate);
  u32(kSoundRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, file);
  u32(dataSize);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  const bool ok = std::ferror(file) == 0;
  // fclose comes first in the test so that the file is closed even after a failed write. It also
  // flushes, so its result can reveal a late error.
  return std::fclose(file) == 0 && ok;
}

}  // namespace art
