// Device, buffers, duplicates and the mixer's output, pulled from the manual device.
#include "platform/dsound/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dsound/wave_out_volume.h"
#include "support/manual_audio_device.h"
#include "support/scoped_env.h"

namespace {

using namespace dsound;

// Checks the sound device, its buffers and the mixer's arithmetic without real time passing: the
// fixture's output device mixes frames only when a test calls Pull, which returns interleaved left
// and right 16-bit samples. Buffers made through the fixture's helpers are recorded and released
// at teardown, before the device. Two further tests stand outside the fixture, one for the stored
// wave volume and one for the SDL output.
WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// A made-up, non-null handle; the tests only pass it on as the owner window.
win::HWND Window() { return reinterpret_cast<win::HWND>(static_cast<uintptr_t>(0x1000)); }

// DirectSound allows frequency, pan and volume changes only on buffers created with the matching
// control flags, so the helper asks for all three.
constexpr uint32_t kAllControls = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY |
                                  DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<ManualAudioDevice>();
    // Kept before the move because the sound device takes ownership. The pointer is good only
    // while ds_ lives.
    output_ = device.get();
    ASSERT_EQ(DirectSoundCreateOn(std::move(device), &ds_), DS_OK);
    // Making the primary buffer needs this level; one test lowers it to see the refusal.
    ASSERT_EQ(ds_->SetCooperativeLevel(Window(), DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the device that made them.
    for (DirectSoundBuffer* b : buffers_) b->Release();
    ds_->Release();
  }

  HRESULT Create(const WAVEFORMATEX& format, uint32_t bytes, DirectSoundBuffer** out) {
    DSBUFFERDESC desc;
    desc.dwSize = 20;
    desc.dwFlags = kAllControls;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    HRESULT hr = ds_->CreateSoundBuffer(&desc, out);
    // Only buffers that were really made are recorded, so refused requests leave nothing to
    // release.
    if (hr == DS_OK) buffers_.push_back(*out);
    return hr;
  }

  // A filled buffer of `bytes` in `format`.
  DirectSoundBuffer* Filled(const WAVEFORMATEX& format, const void* bytes, uint32_t size) {
    DirectSoundBuffer* b = nullptr;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_EQ(Create(format, size, &b), DS_OK);
    void* p1 = nullptr;
    uint32_t n1 = 0;
    // A lock from 0 over the full size never wraps, so one piece covers it and the second pointer
    // can be null.
    EXPECT_EQ(b->Lock(0, size, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p1, bytes, n1);
    EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    return b;
  }
  DirectSoundBuffer* Mono16(const std::vector<int16_t>& samples, uint32_t rate) {
    // Two bytes per sample: 5 samples make a 10-byte buffer.
    return Filled(Pcm(1, rate, 16), samples.data(), static_cast<uint32_t>(samples.size() * 2));
  }
  DirectSoundBuffer* Duplicate(DirectSoundBuffer* original) {
    DirectSoundBuffer* d = nullptr;
    // For calls meant to succeed; a test that expects a refusal calls the device directly.
    EXPECT_EQ(ds_->DuplicateSoundBuffer(original, &d), DS_OK);
    if (d != nullptr) buffers_.push_back(d);
    return d;
  }
  // Needed before a test releases a buffer itself, or TearDown would release it a second time.
  void Forget(DirectSoundBuffer* b) { std::erase(buffers_, b); }

  ManualAudioDevice* output_ = nullptr;
  DirectSound* ds_ = nullptr;
  std::vector<DirectSoundBuffer*> buffers_;
};

TEST_F(DeviceTest, SecondaryBuffersKeepDirectSoundsLimits) {
  struct Case {
    WAVEFORMATEX format;
    uint32_t bytes;
    HRESULT expected;
  };
  WAVEFORMATEX badTag = Pcm(1, 22050, 16);
  badTag.wFormatTag = 3;
  WAVEFORMATEX badAlign = Pcm(2, 22050, 16);
  // Two channels of 16 bits need 4 bytes per frame, so 2 contradicts the other fields.
  badAlign.nBlockAlign = 2;
  // Limits are tried on both sides: 4 bytes pass and 3 fail, 100 and 100000 Hz pass while 99 and
  // 100001 fail. The bad formats use 12 bytes, a permitted size, so the format alone is the cause.
  const Case cases[] = {
      {Pcm(1, 22050, 16), 4, DS_OK},
      {Pcm(2, 100, 8), DSBSIZE_MAX, DS_OK},
      {Pcm(2, 100000, 16), 8, DS_OK},
      {Pcm(1, 22050, 16), 3, DSERR_INVALIDPARAM},
      {Pcm(1, 22050, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
      {Pcm(3, 22050, 16), 12, DSERR_BADFORMAT},
      {Pcm(0, 22050, 16), 12, DSERR_BADFORMAT},
      {Pcm(1, 22050, 12), 12, DSERR_BADFORMAT},
      {Pcm(1, 99, 16), 12, DSERR_BADFORMAT},
      {Pcm(1, 100001, 16), 12, DSERR_BADFORMAT},
      {badTag, 12, DSERR_BADFORMAT},
      {badAlign, 12, DSERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    DirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Create(c.format, c.bytes, &b), c.expected)
        << c.format.nChannels << " ch " << c.format.nSamplesPerSec << " Hz " << c.bytes << " bytes";
    // The largest buffer is freed at once.
    if (b != nullptr) {
      Forget(b);
      b->Release();
    }
  }
}

TEST_F(DeviceTest, PrimaryBufferNeedsPriorityLevelAndTakesTheOutputFormat) {
  DSBUFFERDESC desc;
  desc.dwSize = 20;
  // No format or size is given for the primary buffer; its format is set afterwards with
  // SetFormat.
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  DirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary), DS_OK);
  WAVEFORMATEX out = Pcm(2, 44100, 16);
  out.cbSize = 18;
  EXPECT_EQ(primary->SetFormat(&out), DS_OK);
  WAVEFORMATEX read;
  EXPECT_EQ(primary->GetFormat(&read), DS_OK);
  // 44100 frames of 4 bytes each.
  EXPECT_EQ(read.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDCALL);
  // Not recorded by the fixture, so it has to be released here.
  primary->Release();

  ASSERT_EQ(ds_->SetCooperativeLevel(Window(), DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &primary), DSERR_PRIOLEVELNEEDED);
  // The variable still had the old pointer before the call, so null shows that a refusal clears
  // it.
  EXPECT_EQ(primary, nullptr);
}

TEST_F(DeviceTest, VoiceOutputFollowsResamplingVolumeAndPan) {
  const std::vector<int16_t> samples = {0, 1000, -2000, 3000, 400};
  DirectSoundBuffer* b = Mono16(samples, 22050);
  // Volume and pan are in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501.
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  ASSERT_EQ(b->SetPan(1000), DS_OK);  // left 10 dB down
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // Five samples at half the output rate last 10 frames; the last two frames pulled must be
  // silent.
  const std::vector<int16_t> out = output_->Pull(12);

  const double gain = std::pow(10.0, -600 / 2000.0);
  // The pan multiplies the left side by a further 0.316, giving about 0.158 in all.
  const double left = gain * std::pow(10.0, -1000 / 2000.0);
  for (size_t i = 0; i < 12; ++i) {
    // 22050 Hz into 44100 Hz: every second output frame lies halfway between two samples; past
    // the last sample the voice holds it, and after 5 samples it has ended.
    double expected = 0.0;
    if (i < 10) {
      const size_t k = i / 2;
      const double a = samples[k];
      const double next = k + 1 < samples.size() ? samples[k + 1] : samples[k];
      // Frame 3 lies between samples 1 and 2: (1000 - 2000) / 2 = -500, so about -251 on the right
      // and -79 on the left. Frame 9 has no next sample and holds 400.
      expected = (i % 2 == 0) ? a : (a + next) / 2;
    }
    EXPECT_NEAR(out[2 * i], expected * left, 1.0) << "frame " << i;
    EXPECT_NEAR(out[2 * i + 1], expected * gain, 1.0) << "frame " << i;
  }
  // Starts at a value other than the expected one, so the 0 must come from the call; play below
  // does the same.
  uint32_t status = 1;
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  uint32_t play = 7;
  EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
  // A sound that has run out is back at its start.
  EXPECT_EQ(play, 0u);
}

TEST_F(DeviceTest, LoopWrapsAndInterpolatesTowardsTheFirstSample) {
  const std::vector<int16_t> samples = {100, 200, 300};
  DirectSoundBuffer* b = Mono16(samples, 44100);
  ASSERT_EQ(b->SetFrequency(66150), DS_OK);  // 1.5 samples per output frame
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  const std::vector<int16_t> out = output_->Pull(6);
  // Positions 0, 1.5, 3 = 0 (wrapped), 4.5 = 1.5, 6 = 0, 7.5 = 1.5.
  const double expected[] = {100, 250, 100, 250, 100, 250};
  // Position 1.5 lies halfway between 200 and 300, hence 250. Only the left channel is compared.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i], expected[i], 1.0) << i;
  uint32_t status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

  // Between the last sample and the wrap the voice heads for the first one: 300 -> 100.
  b->Stop();
  ASSERT_EQ(b->SetFrequency(22050), DS_OK);
  // Positions are in bytes, so 4 is the third sample, 300.
  ASSERT_EQ(b->SetCurrentPosition(4), DS_OK);
  b->Play(0, 0, DSBPLAY_LOOPING);
  // Half a sample per frame: position 2 gives 300, and 2.5 gives (300 + 100) / 2 = 200. Index 2 is
  // the left side of the second frame.
  const std::vector<int16_t> wrap = output_->Pull(2);
  EXPECT_EQ(wrap[0], 300);
  EXPECT_EQ(wrap[2], 200);
}

TEST_F(DeviceTest, EightBitStereoMixesWithSaturation) {
  // 8-bit unsigned: 255 is +127 x 256, 0 is -128 x 256, 128 silence.
  const uint8_t frames[] = {255, 0, 128, 160};
  DirectSoundBuffer* a = Filled(Pcm(2, 44100, 8), frames, sizeof frames);
  // The duplicate plays the same samples, so each output value is twice that of one buffer.
  DirectSoundBuffer* b = Duplicate(a);
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  const std::vector<int16_t> out = output_->Pull(2);
  EXPECT_EQ(out[0], 32767);   // 2 x 32512 saturates
  EXPECT_EQ(out[1], -32768);  // 2 x -32768 saturates
  EXPECT_EQ(out[2], 0);
  // 160 is 32 above silence: 32 x 256 = 8192, and twice that is 16384, still within range.
  EXPECT_EQ(out[3], 2 * 32 * 256);
}

TEST_F(DeviceTest, DuplicatesShareSamplesThatOutliveTheOriginal) {
  DirectSoundBuffer* original = Mono16({5000, 5000, 5000, 5000}, 44100);
  DirectSoundBuffer* dup = Duplicate(original);
  ASSERT_NE(dup, nullptr);
  uint32_t frequency = 0;
  dup->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 44100u);
  // Shared samples are never written again.
  void* p1 = nullptr;
  uint32_t n1 = 0;
  // Once a duplicate exists, even the original is refused a lock.
  EXPECT_EQ(original->Lock(0, 8, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDCALL);

  // Each has its own volume and status.
  dup->SetVolume(-10000);
  original->Play(0, 0, 0);
  EXPECT_EQ(output_->Pull(1)[0], 5000);
  original->Stop();
  dup->SetVolume(0);
  // Looping, because the pull below takes 8 frames from 4 samples.
  dup->Play(0, 0, DSBPLAY_LOOPING);
  Forget(original);
  // The duplicate plays on after this, so the samples must live as long as any buffer that uses
  // them.
  original->Release();
  const std::vector<int16_t> out = output_->Pull(8);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], 5000) << i;
}

TEST_F(DeviceTest, ControlsRefuseValuesOutOfRange) {
  DirectSoundBuffer* b = Mono16({1, 2}, 22050);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100000), DS_OK);
  // Returns to the rate the buffer was created with, 22050.
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  uint32_t frequency = 0;
  b->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 22050u);
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  // Two 16-bit samples are 4 bytes, so the last valid position lies below 4.
  EXPECT_EQ(b->SetCurrentPosition(4), DSERR_INVALIDPARAM);
}

TEST_F(DeviceTest, FaultPlanFailsTheChosenCall) {
  DirectSoundBuffer* b = Mono16({1, 2}, 22050);
  // Only the second duplication fails; the first and the third go through.
  ds_->Faults().Fail(FaultOperation::Duplicate, 2, DSERR_OUTOFMEMORY);
  DirectSoundBuffer* first = Duplicate(b);
  EXPECT_NE(first, nullptr);
  DirectSoundBuffer* second = nullptr;
  EXPECT_EQ(ds_->DuplicateSoundBuffer(b, &second), DSERR_OUTOFMEMORY);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(Duplicate(b), nullptr);
}

TEST_F(DeviceTest, ReopenedOutputPlaysTheVoicesOnFromWhereTheyWere) {
  DirectSoundBuffer* loop = Mono16({100, 200, 300, 400}, 44100);
  // 441 samples at 44100 Hz last exactly 10 ms.
  DirectSoundBuffer* once = Mono16(std::vector<int16_t>(441, 1000), 44100);
  loop->Play(0, 0, DSBPLAY_LOOPING);
  once->Play(0, 0, 0);
  // Both voices add up, 100 + 1000, and each moves on by one frame.
  EXPECT_EQ(output_->Pull(1)[0], 1100);

  output_->lost = true;
  EXPECT_TRUE(ds_->OutputLost());
  EXPECT_EQ(ds_->OutputFailure(), "the test output stopped");
  // Makes the next attempt to reopen fail, until it is set back.
  output_->opens = false;
  EXPECT_FALSE(ds_->ReopenOutput());
  // 10 ms without an output: the short sound ends, the loop moves on 441 frames.
  ds_->AdvanceSilently(10);
  uint32_t status = 1;
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  output_->opens = true;
  EXPECT_TRUE(ds_->ReopenOutput());
  EXPECT_FALSE(ds_->OutputLost());
  // The loop was at frame 1; 1 + 441 = 442, which is 2 modulo 4, so it goes on with 300 and then
  // 400, each on both sides.
  EXPECT_EQ(output_->Pull(2), (std::vector<int16_t>{300, 300, 400, 400}));
}

TEST(WaveOutVolumeTest, IsAStoredValue) {
  uint32_t value = 0;
  ASSERT_TRUE(GetWaveOutVolume(&value));
  EXPECT_EQ(value, 65535u);
  // Values above 65535 are held at that maximum.
  SetWaveOutVolume(70000);
  GetWaveOutVolume(&value);
  EXPECT_EQ(value, 65535u);
  SetWaveOutVolume(1234);
  GetWaveOutVolume(&value);
  EXPECT_EQ(value, 1234u);
  // The value is not tied to any object and would outlast the test, so full volume is put back.
  SetWaveOutVolume(65535);
}

TEST(SdlDeviceTest, OpensUnderTheDummyDriverAndFailsWithoutADriver) {
  DirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ds->Release();

  {
    // The variable is changed for this block only; the creation after it succeeds again.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    // ds still pointed at the released device, so this shows that a failed creation clears it.
    EXPECT_EQ(ds, nullptr);
    std::string failure;
    EXPECT_EQ(DirectSoundCreateOn(NewSdlAudioDevice(), &ds, &failure), DSERR_NODRIVER);
    EXPECT_NE(failure, "");
  }
  // Closed and opened again, as after a loss.
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  EXPECT_FALSE(ds->OutputLost());
  // Reopening is allowed even when the output was never lost.
  EXPECT_TRUE(ds->ReopenOutput());
  EXPECT_FALSE(ds->OutputLost());
  ds->Release();
}

}  // namespace
