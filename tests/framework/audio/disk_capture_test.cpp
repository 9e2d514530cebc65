// A sound id played through the manager on the SDL output reaches the output sample for sample:
// SDL's disk driver writes what the device is given to a capture file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "framework/audio/dsound_manager.h"
#include "sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/scoped_env.h"

namespace {

// Points SDL's audio at the disk driver for one scope.
class DiskAudioDriver {
 public:
  explicit DiskAudioDriver(const std::string& file) : file_("SDL_DISKAUDIOFILE", file) {}

 private:
  ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file_;
};

TEST(DiskCaptureTest, PlayedSoundIdIsWrittenToTheCaptureFile) {
  TempWorkDir dir;
  std::vector<int16_t> samples(2000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(1000 + 7 * i);
  WriteTestFile("waves/Woo.wav", MonoWave(samples));
  {
    DiskAudioDriver disk((dir.path() / "capture.raw").string());
    Frost::DSoundManager manager(TestWindow(), false);
    ASSERT_TRUE(manager.HasSoundDevice());
    ASSERT_TRUE(manager.LoadSoundFile(14, "waves/Woo"));
    Frost::SoundInstance* instance = manager.AllocateInstance(14);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Play(false, true));
    for (int i = 0; i < 200 && manager.IsSoundIdPlaying(14); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(manager.IsSoundIdPlaying(14));
  }
  const std::string raw = ReadTestFile("capture.raw");
  std::vector<int16_t> captured(raw.size() / 2);
  std::memcpy(captured.data(), raw.data(), captured.size() * 2);
  size_t first = 0;
  while (first < captured.size() && captured[first] == 0) ++first;
  ASSERT_LE(first + samples.size() * 2, captured.size()) << "captured " << captured.size() / 2 << " frames";
  ASSERT_EQ(first % 2, 0u);
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(captured[first + 2 * i], samples[i]) << "frame " << i;
    ASSERT_EQ(captured[first + 2 * i + 1], samples[i]) << "frame " << i;
  }
  // Silence after the sound ends.
  for (size_t i = first + samples.size() * 2; i < captured.size(); ++i) ASSERT_EQ(captured[i], 0) << i;
}

}  // namespace
