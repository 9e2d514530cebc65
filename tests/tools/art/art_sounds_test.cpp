// The sounds beside the program: twenty PCM WAV effects under their exact names and the Ogg Vorbis
// music loop, which joins its end to its start without a click.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "art_files.h"

namespace {

// Loads whole sound files into memory and checks them at fixed byte offsets, with U16 and U32
// turning little-endian bytes into numbers. The effects are judged from their header and raw
// samples alone. The music is first checked as an Ogg page, then decoded through vorbisfile into
// one sample vector whose two ends are compared. A file that can't be opened reads as an empty
// vector, so each test asserts a minimum size before it touches an offset.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The top byte is widened before its shift, because a value of 0x80 or more would otherwise reach
// the sign bit of int. Bytes 10 27 00 00 give 0x2710, or 10000.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

TEST(ArtSounds, EffectsAreQuietCleanPcmWavesUnderTheirNames) {
  const char* const names[20] = {"Bonus", "Bonus1", "Bonus2", "Error", "EventUp", "MenuItem", "MenuLo", "MenuSmoothOpen",
                                 "MessageBad", "Metal_Glass_hit", "Piece_Click", "Piece_Click1", "Piece_Click2",
                                 "WarningTamsel", "Woo", "Amb17 oldtime3", "Amb18 oldtime4", "fire", "explosion", "wind"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> file = ReadBytes(BuildPath(std::string("waves/") + name + ".wav"));
    ASSERT_GE(file.size(), 44u) << "missing";
    ASSERT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    ASSERT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U16(file.data() + 20), 1) << "PCM";
    EXPECT_EQ(U16(file.data() + 34), 16) << "16-bit";
    // The data chunk can start at 36 only if the format chunk holds 16 bytes: 12 + 8 + 16.
    ASSERT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
    const uint32_t size = U32(file.data() + 40);
    // This equality also keeps the sample loop below inside the buffer.
    ASSERT_EQ(size, file.size() - 44);
    EXPECT_EQ(size % 2, 0u);
    ASSERT_GT(size, 1000u);
    int peak = 0;
    // The cast to int16_t restores the sign: bytes 00 E0 read as 57344 and become -8192, a peak of
    // 8192.
    for (uint32_t i = 0; i < size; i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(U16(file.data() + 44 + i))));
    EXPECT_GT(peak, 8000);
    EXPECT_LE(peak, 16500) << "about -6 dBFS";
    // Short fades: no click at either end.
    EXPECT_LE(std::abs(static_cast<int16_t>(U16(file.data() + 44))), 64);
    EXPECT_LE(std::abs(static_cast<int16_t>(U16(file.data() + 44 + size - 2))), 64);
  }
}

TEST(ArtSounds, MusicLoopIsVorbisAndJoinsWithoutAClick) {
  const std::string path = BuildPath("waves/Radoverur.ogg");
  const std::vector<unsigned char> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 28u);
  ASSERT_EQ(std::memcmp(bytes.data(), "OggS", 4), 0);
  EXPECT_EQ(U32(bytes.data() + 14), 0x4B495652u) << "the fixed stream serial";
  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
  const vorbis_info* info = ov_info(&vf, -1);
  ASSERT_NE(info, nullptr);
  const int64_t total = ov_pcm_total(&vf, -1);
  // Copied now because info belongs to vf, which is cleared before the count is used.
  const int channels = info->channels;
  EXPECT_GE(total, 30 * info->rate);
  EXPECT_LE(total, 90 * info->rate);
  std::vector<int16_t> samples;
  char buffer[8192];
  int section = 0;
  long got;
  // Asks for little-endian, 16-bit, signed samples. The result is in bytes, hence got / 2; zero or
  // an error ends the loop, and the count check below catches a short decode.
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    samples.insert(samples.end(), s, s + got / 2);
  }
  ov_clear(&vf);
  ASSERT_EQ(static_cast<int64_t>(samples.size()), total * channels);
  // Across the loop point the wave moves no more than it does between neighbours elsewhere.
  int largestStep = 0;
  for (size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
  const int seam = std::abs(samples.front() - samples.back());
  EXPECT_LE(seam, largestStep);
  EXPECT_GT(std::abs(samples[samples.size() / 2]) + std::abs(samples[samples.size() / 3]), 0) << "not silent";
}

}  // namespace
