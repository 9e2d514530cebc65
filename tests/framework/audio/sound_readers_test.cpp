// The sound file readers over files built in the tests, and the manager's file search.
#include "framework/audio/sound_readers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using Frost::DecodedSound;

// Runs the sound readers over files made in a temporary folder and checks the format and bytes of
// the buffers they fill. The fixture's read helper writes the input, calls one reader and copies a
// successful result into the fixture, where the tests inspect it. A refused file leaves the
// previous result in place, so the format and samples mean something only after a success. The
// last two tests go through the manager instead and tell by data size which candidate file it
// loaded.
class ReaderTest : public ::testing::Test {
 protected:
  using Reader = bool (*)(dsound::DirectSound*, std::FILE*, DecodedSound*);

  // Reads `bytes` with `read`; on success the buffer's format and samples are kept.
  bool Read(Reader read, const std::string& bytes, bool readerCloses = false) {
    WriteTestFile("input.bin", bytes);
    std::FILE* file = std::fopen("input.bin", "rb");
    DecodedSound sound;
    const bool ok = read(sound_.manager->Device(), file, &sound);
    // A reader that closes the file itself must be called with readerCloses set, or the file would
    // be closed twice. The Ogg tests set it for refused files too.
    if (!readerCloses) std::fclose(file);
    // A refusal must also leave no buffer behind, as nothing here would release one.
    if (!ok) {
      EXPECT_EQ(sound.buffer, nullptr);
      return false;
    }
    EXPECT_EQ(sound.buffer->GetFormat(&format_), dsound::DS_OK);
    void* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(sound.buffer->Lock(0, sound.dataSize, &data, &size, nullptr, nullptr, 0), dsound::DS_OK);
    // The bytes are copied while the buffer is locked, so the tests can look at them after its
    // release.
    samples_.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    sound.buffer->Unlock(data, size, nullptr, 0);
    sound.buffer->Release();
    return true;
  }
  std::vector<int16_t> Samples16() const {
    // Whole samples only: an odd last byte would be dropped.
    std::vector<int16_t> out(samples_.size() / 2);
    std::memcpy(out.data(), samples_.data(), out.size() * 2);
    return out;
  }

  // Members are destroyed in reverse order, so the manager goes before the folder it works in.
  TempWorkDir dir_;
  ManualSound sound_;
  dsound::WAVEFORMATEX format_{};
  std::vector<uint8_t> samples_;
};

TEST_F(ReaderTest, WaveFilesLoadOrFailAsTheirChunksSay) {
  // Eight data bytes, shared by the cases. The leading :: is needed because the fixture's own
  // Samples16 hides the free function.
  const std::string four = Chunk("data", ::Samples16({1, -2, 3, -4}));
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    uint16_t channels, bits;
    uint32_t rate, byteRate;
  };
  // Expected rates are worked out from channels, bits and sample rate: 11025 * 2 * 8 / 8 = 22050,
  // not the 999 in the header. In the case reaching past the end, the LIST size bytes become 04 00
  // FF FF, which is 0xFFFF0004 in little-endian order.
  const Case cases[] = {
      {"LIST before fmt", Riff(Chunk("LIST", "INFOISFT") + PcmFormat(1, 22050, 16) + four), true, 1, 16, 22050, 44100},
      {"8-bit stereo, header's rate and alignment ignored",
       Riff(Chunk("fmt ", FormatBody(1, 2, 11025, 8, 999, 7)) + four), true, 2, 8, 11025, 22050},
      {"fmt with extra bytes", Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 16, 0, 0) + "xx") + four), true, 2, 16,
       44100, 176400},
      {"no fmt: 16-bit mono 22050 Hz", Riff(four), true, 1, 16, 22050, 44100},
      {"no data", Riff(PcmFormat(1, 22050, 16)), false, 0, 0, 0, 0},
      {"format tag 3", Riff(Chunk("fmt ", FormatBody(3, 1, 44100, 16, 88200, 2)) + four), false, 0, 0, 0, 0},
      {"fmt under 16 bytes", Riff(Chunk("fmt ", FormatBody(1, 1, 44100, 16, 88200, 2).substr(0, 14)) + four), false,
       0, 0, 0, 0},
      {"3 channels", Riff(Chunk("fmt ", FormatBody(1, 3, 44100, 16, 0, 0)) + four), false, 0, 0, 0, 0},
      {"0 channels", Riff(Chunk("fmt ", FormatBody(1, 0, 44100, 16, 0, 0)) + four), false, 0, 0, 0, 0},
      {"24 bits", Riff(Chunk("fmt ", FormatBody(1, 1, 44100, 24, 0, 0)) + four), false, 0, 0, 0, 0},
      {"rate 0", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16, 0, 0)) + four), false, 0, 0, 0, 0},
      {"data larger than the file", Riff(PcmFormat(1, 22050, 16) + four.substr(0, 10)), false, 0, 0, 0, 0},
      {"chunk reaching past the end", Riff(Chunk("LIST", "abcd").substr(0, 6) + "\xff\xff" + four), false, 0, 0, 0, 0},
      {"not RIFF", "RIFX" + Riff(four).substr(4), false, 0, 0, 0, 0},
      {"not WAVE", Riff(four).replace(8, 4, "AVI "), false, 0, 0, 0, 0},
      {"truncated header", "RIFF\x10\0\0\0WA", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Read(Frost::ReadWaveStream, c.bytes), c.ok);
    // A refused case has zeros for its format, which must not be compared with what an earlier
    // case left.
    if (!c.ok) continue;
    EXPECT_EQ(format_.nChannels, c.channels);
    EXPECT_EQ(format_.wBitsPerSample, c.bits);
    EXPECT_EQ(format_.nSamplesPerSec, c.rate);
    EXPECT_EQ(format_.nAvgBytesPerSec, c.byteRate);
    EXPECT_EQ(format_.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(samples_.size(), 8u);
  }
}

TEST_F(ReaderTest, AuMuLawDecodesByTheTableAndLinearBecomesUnsigned) {
  struct Value {
    unsigned char byte;
    int16_t sample;
  };
  // The values follow a bias of 128, where G.711 decoders commonly use 132. 0xE0 inverted is 0x1F,
  // exponent 1 and mantissa 15: (15 * 8 + 128) * 2 - 128 = 368; a bias of 132 would give 372. 0xFF
  // and 0x7F are the two zeros.
  const Value values[] = {{0xFF, 0},    {0x7F, 0},     {0xF0, 120},    {0x70, -120},    {0xE0, 368},
                          {0xA0, 7808}, {0x8F, 16256}, {0x80, 31616},  {0x00, -31616}, {0x10, -15744}};
  std::string data;
  std::vector<int16_t> expected;
  for (const Value& v : values) {
    EXPECT_EQ(Frost::MuLawSample(v.byte), v.sample) << std::hex << int(v.byte);
    data.push_back(static_cast<char>(v.byte));
    expected.push_back(v.sample);
  }
  ASSERT_TRUE(Read(Frost::ReadAuStream, AuFile(1, 8000, 1, data, static_cast<uint32_t>(data.size()))));
  EXPECT_EQ(format_.wBitsPerSample, 16);
  EXPECT_EQ(format_.nSamplesPerSec, 8000u);
  EXPECT_EQ(Samples16(), expected);

  // The explicit length keeps the leading zero byte. Signed samples become unsigned by adding 0x80
  // modulo 256, so 0x7F gives 0xFF and 0x80 gives 0x00.
  ASSERT_TRUE(Read(Frost::ReadAuStream, AuFile(2, 11025, 2, std::string("\x00\x7f\x80\xff", 4), 4)));
  EXPECT_EQ(format_.wBitsPerSample, 8);
  EXPECT_EQ(format_.nChannels, 2);
  EXPECT_EQ(samples_, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}));

  EXPECT_FALSE(Read(Frost::ReadAuStream, AuFile(3, 8000, 1, "abcd", 4)));  // 16-bit linear
  EXPECT_FALSE(Read(Frost::ReadAuStream, AuFile(1, 8000, 1, "abcd", 5)));  // more than the file
  EXPECT_FALSE(Read(Frost::ReadAuStream, AuFile(1, 8000, 1, "abcd", 0xFFFFFFFF)));
  EXPECT_FALSE(Read(Frost::ReadAuStream, AuFile(1, 8000, 3, "abcdef", 6)));  // 3 channels
  EXPECT_FALSE(Read(Frost::ReadAuStream, AuFile(1, 8000, 1, "abcd", 4).replace(0, 4, ".snx")));
  std::string farOffset = AuFile(1, 8000, 1, "abcd", 4);
  // Byte 7 is the low byte of the big-endian data offset: 24 becomes 100, past the end of this
  // 28-byte file.
  farOffset[7] = 100;
  EXPECT_FALSE(Read(Frost::ReadAuStream, farOffset));
}

// Encodes a sine tone with the test's encoder program.
std::string EncodeOgg(int channels, long rate, long frames) {
  // The program path is quoted so that spaces in it survive the shell. The output lands in the
  // working directory, which is the fixture's folder. A failed run gives an empty string, so
  // callers check for that first.
  const std::string command = std::string("\"") + KIVRA_OGG_ENCODER + "\" fixture.ogg " + std::to_string(channels) +
                              " " + std::to_string(rate) + " " + std::to_string(frames);
  if (std::system(command.c_str()) != 0) return "";
  return ReadTestFile("fixture.ogg");
}

TEST_F(ReaderTest, OggDecodesTheWholeStreamThroughTremor) {
  struct Case {
    int channels;
    long rate;
    long frames;
  };
  for (const Case& c : {Case{1, 22050, 1000}, Case{2, 44100, 3000}}) {
    SCOPED_TRACE(c.channels);
    const std::string ogg = EncodeOgg(c.channels, c.rate, c.frames);
    ASSERT_FALSE(ogg.empty());
    ASSERT_TRUE(Read(Frost::ReadOggStream, ogg, true));
    EXPECT_EQ(format_.nChannels, c.channels);
    EXPECT_EQ(format_.nSamplesPerSec, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(format_.wBitsPerSample, 16);
    // Two bytes per sample: 1000 mono frames give 2000 bytes and 3000 stereo frames give 12000.
    EXPECT_EQ(samples_.size(), static_cast<size_t>(c.frames * c.channels * 2));
    int16_t peak = 0;
    for (int16_t v : Samples16()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    // Half scale is about 16384; the lower bound leaves room for lossy coding.
    EXPECT_GT(peak, 10000);  // a 0.5 sine
  }
  // More channels than a buffer holds.
  const std::string surround = EncodeOgg(3, 22050, 100);
  // The encoder must succeed here, so that the refusal below is the reader's own.
  ASSERT_FALSE(surround.empty());
  EXPECT_FALSE(Read(Frost::ReadOggStream, surround, true));
  EXPECT_FALSE(Read(Frost::ReadOggStream, "OggS but not really", true));
  EXPECT_FALSE(Read(Frost::ReadOggStream, "", true));
}

// The stream with its last page's granule position (the total sample count a reader is told) set
// to `granule`, the page's checksum made to match again.
std::string WithLastGranule(std::string ogg, uint64_t granule) {
  // A page: 27 header bytes, its segment table and the segments.
  auto pageSize = [&ogg](size_t at) {
    // Byte 26 of a page counts its segments, and the table after the header holds their lengths.
    // Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
    const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(ogg[at + 27 + i]);
    return size;
  };
  size_t last = 0;
  // Steps from page to page and keeps the start of the last one. The input must be a row of
  // complete pages with at least one in it.
  for (size_t at = 0; at + 27 <= ogg.size(); at += pageSize(at)) last = at;
  const size_t size = pageSize(last);
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>(granule >> (8 * i));
  // The checksum is computed with its own four bytes as zero, so they are cleared first.
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
  uint32_t crc = 0;
  for (size_t i = last; i < last + size; ++i) {
    crc ^= static_cast<uint32_t>(static_cast<unsigned char>(ogg[i])) << 24;
    // Ogg's CRC takes the high bit first, starts at zero and has no final inversion, so a
    // zlib-style CRC-32 would not match.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>(crc >> (8 * i));
  return ogg;
}

TEST_F(ReaderTest, OggClaimingMoreSamplesThanItHoldsIsRefusedBeforeAnyBufferIsMade) {
  // Long enough for several pages: the total is the last page's position less the first's start.
  const std::string ogg = EncodeOgg(1, 22050, 200000);
  ASSERT_FALSE(ogg.empty());
  // Writing back the true count must change nothing, which proves the offsets and the checksum
  // code before they are relied on.
  ASSERT_EQ(WithLastGranule(ogg, 200000), ogg);
  // The next buffer creation is planned to fail: a reader that made a buffer for the claimed ten
  // million samples (20 MB) would use the planned failure up.
  sound_.manager->Device()->Faults().Fail(dsound::FaultOperation::CreateBuffer, 1, dsound::DSERR_OUTOFMEMORY);
  EXPECT_FALSE(Read(Frost::ReadOggStream, WithLastGranule(ogg, 10'000'000), true));
  // This file is valid, so it fails only by using up the planned failure, which shows that the Ogg
  // reader had not. The same bytes then load, as one failure was planned.
  EXPECT_FALSE(Read(Frost::ReadWaveStream, MonoWave({1, 2, 3})));
  EXPECT_TRUE(Read(Frost::ReadWaveStream, MonoWave({1, 2, 3})));
}

// Sets a file's last-write time.
void SetWriteTime(const char* path, time_t seconds, long nanoseconds) {
  // The first entry is the access time and the second the write time.
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
}

// Eight bytes, low half first, as a FILETIME is laid out.
std::string FileTimeBytes(uint64_t fileTime) {
  std::string s;
  PutU32(&s, static_cast<uint32_t>(fileTime));
  PutU32(&s, static_cast<uint32_t>(fileTime >> 32));
  return s;
}

TEST_F(ReaderTest, CachedWaveIsUsedOnlyWhileItsSourceIsUnchanged) {
  WriteTestFile("waves/Bonus.wav", MonoWave({100, 100}));
  SetWriteTime("waves/Bonus.wav", 1700000000, 123456789);
  const uint64_t written = Frost::GetFileWriteTime("waves/Bonus.wav");
  // A FILETIME counts 100 ns steps from 1601, which is 11644473600 seconds before the Unix epoch.
  // The 123456789 ns are cut down to 1234567 steps.
  EXPECT_EQ(written, (1700000000ull + 11644473600ull) * 10000000ull + 1234567ull);
  EXPECT_EQ(Frost::GetFileWriteTime("waves/none.wav"), 0u);
  EXPECT_EQ(Frost::GetFileWriteTime("waves"), 0u);

  // The dep body is the length of the source path, the path and its write time: 2 + 15 + 8 = 25
  // bytes. The length must be changed along with the path. Chunk adds no pad byte, so the data
  // chunk follows directly at an odd distance.
  std::string dep;
  PutU16(&dep, 15);
  dep += "waves/Bonus.wav" + FileTimeBytes(written);
  WriteTestFile("waves/cached_Bonus.wav",
                Riff(PcmFormat(1, 44100, 16) + Chunk("dep ", dep) + Chunk("data", ::Samples16({7000, 7000, 7000}))));
  Frost::DSoundManager& m = *sound_.manager;
  ASSERT_TRUE(m.LoadSoundFile(1, "waves/Bonus"));
  // Three cached samples make 6 bytes and the two in the plain file make 4, so the size tells
  // which was read.
  EXPECT_EQ(m.DataSize(1), 6u);

  // The source changed after caching: the plain file is read instead.
  SetWriteTime("waves/Bonus.wav", 1700000001, 123456789);
  ASSERT_TRUE(m.LoadSoundFile(1, "waves/Bonus"));
  EXPECT_EQ(m.DataSize(1), 4u);
}

TEST_F(ReaderTest, SearchPrefersCachedThenWaveThenOggThenAu) {
  // A bare name is looked for in the working directory.
  Frost::DSoundManager& m = *sound_.manager;
  // Files are added from the lowest rank to the highest while the earlier ones stay, and each has
  // its own size. Ten mu-law bytes decode to 20 bytes.
  WriteTestFile("Zap.au", AuFile(1, 8000, 1, std::string(10, '\x80'), 10));
  ASSERT_TRUE(m.LoadSoundFile(2, "Zap"));
  EXPECT_EQ(m.DataSize(2), 20u);
  WriteTestFile("Zap.ogg", EncodeOgg(1, 22050, 100));
  ASSERT_TRUE(m.LoadSoundFile(2, "Zap"));
  EXPECT_EQ(m.DataSize(2), 200u);
  WriteTestFile("Zap.wav", MonoWave({1, 2, 3}));
  ASSERT_TRUE(m.LoadSoundFile(2, "Zap"));
  EXPECT_EQ(m.DataSize(2), 6u);
  WriteTestFile("cached_Zap.wav", MonoWave({1, 2, 3, 4}));
  ASSERT_TRUE(m.LoadSoundFile(2, "Zap"));
  EXPECT_EQ(m.DataSize(2), 8u);
  // A broken first candidate falls through to the next one.
  WriteTestFile("cached_Zap.wav", "RIFF");
  // The bare RIFF tag is refused, so the three samples of Zap.wav load.
  ASSERT_TRUE(m.LoadSoundFile(2, "Zap"));
  EXPECT_EQ(m.DataSize(2), 6u);
  // The cached name goes inside the folder.
  WriteTestFile("waves/cached_Zip.wav", MonoWave({1, 2, 3, 4, 5}));
  // There is no plain waves/Zip.wav, and the cached file has no dep chunk, yet it loads.
  ASSERT_TRUE(m.LoadSoundFile(3, "waves/Zip"));
  EXPECT_EQ(m.DataSize(3), 10u);
}

}  // namespace
