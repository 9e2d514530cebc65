// The sound manager on the manual device: channels and their sweep, volumes, pitch, mute.
#include "framework/audio/dsound_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "framework/audio/dsound_instance.h"
#include "framework/audio/volume_to_attenuation.h"
#include "sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using Frost::DSoundInstance;
using Frost::SoundInstance;

// The values are hundredths of a decibel, the unit of DirectSound volumes: 0 is full volume,
// -10000 silence. Below -2000 the curve is cut off, so very quiet volumes jump straight to
// silence.
TEST(VolumeToAttenuationTest, FollowsTheLogCurveWithSilenceBelowMinus2000) {
  EXPECT_EQ(Frost::VolumeToAttenuation(0.0), -10000);
  EXPECT_EQ(Frost::VolumeToAttenuation(0.1), -1682);
  EXPECT_EQ(Frost::VolumeToAttenuation(0.5), -605);
  EXPECT_EQ(Frost::VolumeToAttenuation(1.0), 0);
  // -2000 itself stays; just below it is silence.
  EXPECT_EQ(Frost::VolumeToAttenuation(0.0431), -2000);
  EXPECT_EQ(Frost::VolumeToAttenuation(0.0430), -10000);
  // Out of range: no log of a negative value, and nothing louder than 1.
  EXPECT_EQ(Frost::VolumeToAttenuation(-0.5), -10000);
  EXPECT_EQ(Frost::VolumeToAttenuation(std::numeric_limits<double>::quiet_NaN()), -10000);
  EXPECT_EQ(Frost::VolumeToAttenuation(3.0), 0);
}

// The directory is declared before the sound fixture, so it is made first and removed last, once
// the fixture using its files is gone.
class ManagerTest : public ::testing::Test {
 protected:
  // Loads a 16-bit mono sound of `samples` at 44100 Hz under `id`.
  void Load(int id, const std::vector<int16_t>& samples) {
    const std::string base = "waves/s" + std::to_string(id);
    WriteTestFile(base + ".wav", MonoWave(samples));
    // A failed ASSERT returns from Load alone: the failure is recorded, but the calling test
    // carries on without the sound.
    ASSERT_TRUE(sound_.manager->LoadSoundFile(id, base));
  }
  // Turns a volume into the factor expected on the samples. Amplitude falls tenfold per 20 dB,
  // hence the 2000: a volume of 0.5 gives -605 and so 10^-0.3025, about 0.498.
  static double Gain(double volume) { return std::pow(10.0, Frost::VolumeToAttenuation(volume) / 2000.0); }
  // Asks the instance's own duplicate buffer for the frequency it plays at. The cast is unchecked
  // and holds only for a DSoundInstance; the result stays 0 if the query does not fill it in.
  static uint32_t Frequency(SoundInstance* instance) {
    uint32_t frequency = 0;
    static_cast<DSoundInstance*>(instance)->Duplicate()->GetFrequency(&frequency);
    return frequency;
  }

  TempWorkDir dir_;
  ManualSound sound_;
};

// The channels fill as 1 held, 30 looping and 1 short, 32 in all. The clock never moves in this
// test, so the reclaiming does not depend on the timed sweep.
TEST_F(ManagerTest, ThirtyTwoChannelsAndTheThirtyThirdWaitsForAFinishedAutoReleaseInstance) {
  Load(1, std::vector<int16_t>(100, 1000));
  Load(2, {1, 2, 3, 4});
  Frost::DSoundManager& m = *sound_.manager;
  SoundInstance* held = m.AllocateInstance(1);  // not auto-release: never reclaimed
  ASSERT_TRUE(held->Play(false, false));
  for (int i = 1; i < 31; ++i) {
    SoundInstance* instance = m.AllocateInstance(1);
    ASSERT_NE(instance, nullptr) << i;
    instance->Play(true, true);
  }
  SoundInstance* shortOne = m.AllocateInstance(2);
  ASSERT_TRUE(shortOne->Play(false, true));
  EXPECT_EQ(m.AllocateInstance(1), nullptr);

  // The short sound ends: its channel is taken again at once.
  sound_.output->Pull(10);
  EXPECT_FALSE(shortOne->IsPlaying());
  SoundInstance* next = m.AllocateInstance(2);
  ASSERT_NE(next, nullptr);
  next->Play(false, false);
  EXPECT_EQ(m.AllocateInstance(1), nullptr);

  // Looping auto-release instances are reclaimed once stopped by StopAllInstances; the finished
  // instance without auto-release keeps its channel.
  sound_.output->Pull(200);
  m.StopAllInstances();
  int taken = 0;
  while (m.AllocateInstance(1) != nullptr) ++taken;
  // Two of the 32 channels stay taken, by `held` and `next`, both played without auto-release. The
  // loop ends because the instances it allocates are not played, and so are not reclaimed in turn.
  EXPECT_EQ(taken, 30);
  EXPECT_EQ(m.ChannelInstance(0), held);
}

TEST_F(ManagerTest, SweepRunsOnlyAfterMoreThanASecond) {
  Load(1, {5, 5});
  Frost::DSoundManager& m = *sound_.manager;
  SoundInstance* a = m.AllocateInstance(1);
  SoundInstance* b = m.AllocateInstance(1);
  a->Play(false, true);
  b->Play(false, true);
  sound_.output->Pull(4);
  // Within the second the first channel is reused; the second keeps its finished instance.
  sound_.tick += 1000;
  SoundInstance* c = m.AllocateInstance(1);
  EXPECT_EQ(c, m.ChannelInstance(0));
  EXPECT_EQ(m.ChannelInstance(1), b);
  // Past the second the sweep reclaims every finished instance, not only the one taken.
  c->Play(false, true);
  sound_.output->Pull(4);
  // The clock now stands 1001 ms past its start; at exactly 1000 the sweep had not yet run, so the
  // limit is exclusive.
  sound_.tick += 1;
  SoundInstance* d = m.AllocateInstance(1);
  EXPECT_EQ(d, m.ChannelInstance(0));
  EXPECT_EQ(m.ChannelInstance(1), nullptr);
}

// A stopped instance gives up its channel only while its auto-release flag is set. StopSoundId
// leaves the flag alone, which is what lets a looping sound stopped by id free its channel.
TEST_F(ManagerTest, StopSoundIdKeepsAutoReleaseSoTheChannelIsReclaimed) {
  Load(1, {5, 5, 5, 5});
  Frost::DSoundManager& m = *sound_.manager;
  SoundInstance* music = m.AllocateInstance(1);
  music->Play(true, true);
  EXPECT_TRUE(m.IsSoundIdPlaying(1));
  m.StopSoundId(1);
  EXPECT_FALSE(m.IsSoundIdPlaying(1));
  EXPECT_TRUE(music->CheckDiscarded());

  // Stop clears auto-release: that instance stays.
  SoundInstance* other = m.AllocateInstance(1);
  other->Play(true, true);
  other->Stop();
  EXPECT_FALSE(other->CheckDiscarded());
}

// Each shift counts from the sound's own 44100 Hz, not from the last result: after the drop to
// 100, -12 still gives about half of 44100. A shift of 48 would give 705600 and is held to 100000;
// -120 would give 43 and is held to 100.
TEST_F(ManagerTest, ShiftPitchScalesTheSoundsFrequencyWithinTheLimits) {
  Load(1, {0, 0});
  SoundInstance* instance = sound_.manager->AllocateInstance(1);
  EXPECT_EQ(Frequency(instance), 44100u);
  instance->ShiftPitch(12);
  EXPECT_EQ(Frequency(instance), 88200u);
  instance->ShiftPitch(48);
  EXPECT_EQ(Frequency(instance), 100000u);
  instance->ShiftPitch(-120);
  EXPECT_EQ(Frequency(instance), 100u);
  // The product is truncated: 44100 x 2^-1 comes out a hair under 22050.
  instance->ShiftPitch(-12);
  EXPECT_EQ(Frequency(instance), 22049u);
}

TEST_F(ManagerTest, EffectsAndMusicVolumesRouteByIdAndMuteSilencesBoth) {
  Load(3, std::vector<int16_t>(64, 10000));
  Load(250, std::vector<int16_t>(64, 10000));
  Frost::DSoundManager& m = *sound_.manager;
  m.SetEffectsVolume(0.5);
  m.SetMusicVolume(0.1);
  SoundInstance* effect = m.AllocateInstance(3);
  effect->Play(true, true);
  EXPECT_NEAR(sound_.Left(1)[0], 10000 * Gain(0.5), 1.0);
  // Leaves the music alone in the next reading. Stop also clears auto-release, which keeps this
  // instance in its channel for the second Play below.
  effect->Stop();

  SoundInstance* music = m.AllocateInstance(250);
  music->Play(true, true);
  EXPECT_NEAR(sound_.Left(1)[0], 10000 * Gain(0.1), 1.0);
  // A volume change reaches the playing loop at once.
  m.SetMusicVolume(1.0);
  EXPECT_NEAR(sound_.Left(1)[0], 10000, 1.0);

  effect->Play(true, true);
  m.SetMuted(true);
  EXPECT_EQ(sound_.Left(4), std::vector<int16_t>(4, 0));
  m.SetMuted(false);
  // Unmuting brings back the volumes set earlier: the music at 1.0 adds 10000 and the effect at
  // 0.5 about 4983, and the two are summed.
  EXPECT_NEAR(sound_.Left(1)[0], 10000 + 10000 * Gain(0.5), 1.0);
}

TEST_F(ManagerTest, DefaultVolumeAndPanReachNewInstancesOnly) {
  Load(4, std::vector<int16_t>(64, 8000));
  Frost::DSoundManager& m = *sound_.manager;
  SoundInstance* before = m.AllocateInstance(4);
  ASSERT_TRUE(m.SetSoundDefaultVolume(4, 0.5));
  ASSERT_TRUE(m.SetSoundDefaultPan(4, -600));  // right side 6 dB down
  EXPECT_FALSE(m.SetSoundDefaultVolume(256, 0.5));
  EXPECT_FALSE(m.SetSoundDefaultPan(-1, 0));
  SoundInstance* after = m.AllocateInstance(4);
  after->SetVolume(0.5);
  // GetVolume answers the instance's own volume. The sound's default is multiplied in only for the
  // output, giving 0.5 x 0.5 = 0.25 below.
  EXPECT_DOUBLE_EQ(after->GetVolume(), 0.5);
  after->Play(false, true);
  const std::vector<int16_t> out = sound_.output->Pull(1);
  EXPECT_NEAR(out[0], 8000 * Gain(0.25), 1.0);
  EXPECT_NEAR(out[1], 8000 * Gain(0.25) * std::pow(10.0, -600 / 2000.0), 1.0);
  after->Stop();
  before->Play(false, true);
  EXPECT_NEAR(sound_.Left(1)[0], 8000, 1.0);
}

// Reading 20 samples from an 8-frame loop wraps around twice, so the sample data has to outlive
// the unloaded table entry while the instance uses it.
TEST_F(ManagerTest, UnloadedSoundPlaysOnInItsInstance) {
  Load(5, std::vector<int16_t>(8, 3000));
  SoundInstance* instance = sound_.manager->AllocateInstance(5);
  instance->Play(true, true);
  sound_.manager->UnloadSound(5);
  EXPECT_EQ(sound_.manager->DataSize(5), 0u);
  EXPECT_EQ(sound_.manager->AllocateInstance(5), nullptr);
  EXPECT_EQ(sound_.Left(20), std::vector<int16_t>(20, 3000));
}

// The allocation still hands back an instance, so a caller that checks only for null goes on to
// use it. Play then answers false, and the pitch and volume calls must cope without a buffer.
TEST_F(ManagerTest, FailedDuplicateLeavesASilentInstance) {
  Load(6, {1, 2});
  sound_.manager->Device()->Faults().Fail(dsound::FaultOperation::Duplicate, 1, dsound::DSERR_OUTOFMEMORY);
  SoundInstance* instance = sound_.manager->AllocateInstance(6);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->Play(false, true));
  EXPECT_FALSE(instance->IsPlaying());
  instance->ShiftPitch(3);
  instance->SetVolume(0.2);
  EXPECT_NE(sound_.manager->AllocateInstance(6), nullptr);
}

TEST_F(ManagerTest, IdsOutsideTheTableAreIgnored) {
  Frost::DSoundManager& m = *sound_.manager;
  EXPECT_FALSE(m.LoadSoundFile(256, "waves/none"));
  EXPECT_FALSE(m.LoadSoundFile(-1, "waves/none"));
  m.UnloadSound(300);
  m.UnloadSound(-5);
  EXPECT_EQ(m.AllocateInstance(256), nullptr);
  EXPECT_EQ(m.AllocateInstance(-1), nullptr);
  EXPECT_FALSE(m.IsSoundIdPlaying(999));
  EXPECT_FALSE(m.LoadSoundFile(7, "waves/none"));  // no such file: not loaded
  EXPECT_EQ(m.AllocateInstance(7), nullptr);
}

// The files are written before the thread starts, so the loader only reads them. It loads the same
// eight sounds twenty times over while the main thread allocates and plays them.
TEST_F(ManagerTest, LoadingThreadPublishesWhileTheMainThreadPlays) {
  for (int id = 1; id <= 8; ++id) {
    WriteTestFile("waves/t" + std::to_string(id) + ".wav", MonoWave(std::vector<int16_t>(64 * id, 100)));
  }
  Frost::DSoundManager& m = *sound_.manager;
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int round = 0; round < 20; ++round) {
      for (int id = 1; id <= 8; ++id) m.LoadSoundFile(id, "waves/t" + std::to_string(id));
    }
    done = true;
  });
  while (!done) {
    for (int id = 1; id <= 8; ++id) {
      if (SoundInstance* instance = m.AllocateInstance(id)) instance->Play(false, true);
    }
    sound_.output->Pull(64);
  }
  // Joined before the sizes are read. Each sound has 64 x id samples of 16 bits, hence 128 x id
  // bytes.
  loader.join();
  for (int id = 1; id <= 8; ++id) EXPECT_EQ(m.DataSize(id), 128u * id);
}

using OutputChange = Frost::DSoundManager::OutputChange;

// The output check acts once 1000 ms have passed, so 999 gives nothing and one more tick gives the
// loss. The sweep of the channels, by contrast, needs more than 1000.
TEST_F(ManagerTest, LostOutputIsToldOnceAndOpenedAgainWithTheMusicPlayingOn) {
  Load(250, std::vector<int16_t>(64, 10000));
  Load(3, std::vector<int16_t>(22050, 5000));  // half a second
  Frost::DSoundManager& m = *sound_.manager;
  m.SetMusicVolume(1.0);
  m.AllocateInstance(250)->Play(true, true);
  EXPECT_EQ(sound_.Left(1)[0], 10000);

  sound_.output->lost = true;
  sound_.output->opens = false;
  sound_.tick += 999;
  EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone);
  sound_.tick += 1;
  const Frost::DSoundManager::OutputNotice lost = m.KeepOutputOpen();
  EXPECT_EQ(lost.change, OutputChange::kLost);
  EXPECT_EQ(lost.reason, "the test output stopped");

  // An effect played while no output is open runs out unheard; the retries come once a second and
  // are not told again.
  SoundInstance* effect = m.AllocateInstance(3);
  ASSERT_TRUE(effect->Play(false, true));
  const int starts = sound_.output->starts;
  // Six steps of 500 ms make 3000 ms and so three retries; the second call at the same tick must
  // do nothing. The half-second effect runs out in that time, while the looping music still counts
  // as playing.
  for (int i = 0; i < 6; ++i) {
    sound_.tick += 500;
    EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone) << i;
    EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone) << i;
  }
  EXPECT_EQ(sound_.output->starts - starts, 3);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_TRUE(m.IsSoundIdPlaying(250));

  sound_.output->opens = true;
  sound_.tick += 1000;
  EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kRegained);
  EXPECT_EQ(sound_.Left(3), std::vector<int16_t>(3, 10000));
  sound_.tick += 1000;
  EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone);
}

TEST_F(ManagerTest, OutputThatOpensAgainAtOnceIsNotToldAsLost) {
  Load(250, std::vector<int16_t>(64, 7000));
  Frost::DSoundManager& m = *sound_.manager;
  m.SetMusicVolume(1.0);
  m.AllocateInstance(250)->Play(true, true);
  sound_.output->lost = true;
  sound_.tick += 1000;
  EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kRegained);
  EXPECT_EQ(sound_.Left(2), std::vector<int16_t>(2, 7000));
}

// A null window selects no sound. Loading then answers true even for a missing file, where a
// manager with a device answers false.
TEST(NoSoundModeTest, LoadsSucceedAndInstancesPlayNothing) {
  TempWorkDir dir;
  Frost::DSoundManager m(nullptr, false);
  EXPECT_FALSE(m.HasSoundDevice());
  EXPECT_TRUE(m.LoadSoundFile(1, "waves/missing"));
  SoundInstance* instance = m.AllocateInstance(1);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->Play(false, true));
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_FALSE(m.IsSoundIdPlaying(1));
  m.StopAllInstances();
  m.SetEffectsVolume(0.3);
  m.AttachToWindow(nullptr, true);
}

TEST(NoSoundModeTest, ADeviceThatDoesNotOpenIsNoSoundToldOnceWithItsReason) {
  // Declared before the managers because their clock lambdas hold it by reference, so it must
  // outlive them.
  uint32_t tick = 100;
  Frost::DSoundManager::Seams seams;
  seams.createDevice = [](dsound::DirectSound** out, std::string* failure) {
    *out = nullptr;
    *failure = "no audio server";
    return dsound::DSERR_NODRIVER;
  };
  seams.tickCount = [&tick] { return tick; };
  Frost::DSoundManager m(TestWindow(), false, std::move(seams));
  EXPECT_FALSE(m.HasSoundDevice());
  EXPECT_NE(m.AllocateInstance(3), nullptr);
  EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone);
  tick += 1000;
  const Frost::DSoundManager::OutputNotice missing = m.KeepOutputOpen();
  EXPECT_EQ(missing.change, OutputChange::kMissing);
  EXPECT_EQ(missing.reason, "no audio server");
  for (int i = 0; i < 3; ++i) {
    tick += 1000;
    EXPECT_EQ(m.KeepOutputOpen().change, OutputChange::kNone);
  }

  // No sound chosen (no window) is not told.
  Frost::DSoundManager::Seams noWindow;
  noWindow.tickCount = [&tick] { return tick; };
  Frost::DSoundManager chosen(nullptr, false, std::move(noWindow));
  tick += 1000;
  EXPECT_EQ(chosen.KeepOutputOpen().change, OutputChange::kNone);
}

TEST(SystemWaveVolumeTest, RoundsThroughTheStoredControl) {
  Frost::DSoundManager m(nullptr, false);
  // The control holds 16 bits: 0.5 x 65535 = 32767.5 is cut to 32767, so it reads back slightly
  // under 0.5, while 1.0 comes back exactly.
  m.SetSystemWaveVolume(0.5);
  EXPECT_NEAR(m.GetSystemWaveVolume(), 32767 / 65535.0, 1e-9);
  m.SetSystemWaveVolume(1.0);
  EXPECT_DOUBLE_EQ(m.GetSystemWaveVolume(), 1.0);
}

}  // namespace
