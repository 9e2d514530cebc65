// Back end B through a fake library: loading the library, the cached WAV file it writes, the
// intro-and-loop join, fades and volumes.
#include "framework/audio/fmod_music_interface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_song_library.h"
#include "sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using Frost::FModMusicInterface;

// A sample of the fake library: what "files" hold and what Sample_Alloc makes.
struct FakeSample {
  int32_t frequency = 44100;
  uint32_t mode = 0;  // 16-bit stereo
  uint32_t length = 0;  // frames
  std::vector<uint8_t> bytes;
  int32_t loopStart = -1;
  int32_t loopLength = -1;
};

// Takes the place of the disk for loading: SampleLoad finds a sample only under the exact path
// used as its key, extension included.
std::map<std::string, FakeSample>& Files() {
  static std::map<std::string, FakeSample> files;
  return files;
}
// Samples made and not yet freed, so a test can count what the player still owns or has failed to
// release.
std::set<FakeSample*>& LiveSamples() {
  static std::set<FakeSample*> live;
  return live;
}
// The lock hands out at most this many bytes in its first region (the rest in the second).
uint32_t lockLimit = 0xFFFFFFFF;
bool lockFails = false;
int32_t channelPlaying = 0;
int32_t modulePlaying = 0;

// Copies the sample, so writing into it or freeing it leaves the "file" intact for a later load.
// The copy stays in LiveSamples until SampleFree or TearDown deletes it.
FakeSample* New(const FakeSample& sample) {
  auto* made = new FakeSample(sample);
  LiveSamples().insert(made);
  return made;
}

// The entry is put together by hand because LogCall converts its arguments with std::to_string,
// which takes only numbers. It is logged before the lookup, so attempts at a missing file show up
// too.
void* SampleLoad(int32_t index, const char* name, uint32_t mode, int32_t offset) {
  CallLog().push_back(std::string("Sample_Load(") + std::to_string(index) + "," + name + "," + std::to_string(mode) +
                      "," + std::to_string(offset) + ")");
  auto it = Files().find(name);
  return it == Files().end() ? nullptr : New(it->second);
}
void* SampleAlloc(int32_t index, int32_t length, uint32_t mode, int32_t frequency, int32_t volume, int32_t pan,
                  int32_t priority) {
  LogCall("Sample_Alloc", index, length, mode, frequency, volume, pan, priority);
  FakeSample s;
  s.frequency = frequency;
  s.mode = mode;
  s.length = static_cast<uint32_t>(length);
  // Frames to bytes: bit 0x20 means one channel and bit 0x08 one byte per value; otherwise each
  // counts two. 150 frames in mode 2 take 150 x 2 x 2 = 600 bytes.
  s.bytes.assign(static_cast<size_t>(length) * ((mode & 0x20) ? 1 : 2) * ((mode & 0x08) ? 1 : 2), 0);
  return New(s);
}
void SampleFree(void* sample) {
  CallLog().push_back("Sample_Free");
  // Taken out of the set before the delete, or TearDown would delete it again.
  LiveSamples().erase(static_cast<FakeSample*>(sample));
  delete static_cast<FakeSample*>(sample);
}
// Hands out the sample as one or two regions. Asking for 300 bytes with a limit of 100 gives 100
// and 200; when everything fits in the first, the second is null with 0 bytes. A length beyond the
// sample's data answers 0 and leaves the outputs unset.
int32_t SampleLock(void* sample, int32_t offset, int32_t length, void** part1, void** part2, uint32_t* bytes1,
                   uint32_t* bytes2) {
  LogCall("Sample_Lock", offset, length);
  auto* s = static_cast<FakeSample*>(sample);
  if (lockFails || static_cast<size_t>(length) > s->bytes.size()) return 0;
  const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(length), lockLimit);
  *part1 = s->bytes.data();
  *bytes1 = first;
  *part2 = first < static_cast<uint32_t>(length) ? s->bytes.data() + first : nullptr;
  *bytes2 = static_cast<uint32_t>(length) - first;
  return 1;
}
int32_t SampleUnlock(void*, void*, void*, uint32_t bytes1, uint32_t bytes2) {
  return LogCall("Sample_Unlock", bytes1, bytes2), 1;
}
// `end` is stored unchanged as the loop's length: the join test expects 50 for a loop of 50 frames
// that starts at 100.
int32_t SampleSetLoopPoints(void* sample, int32_t start, int32_t end) {
  static_cast<FakeSample*>(sample)->loopStart = start;
  static_cast<FakeSample*>(sample)->loopLength = end;
  return LogCall("Sample_SetLoopPoints", start, end), 1;
}
uint32_t SampleGetLength(void* sample) { return static_cast<FakeSample*>(sample)->length; }
// Succeeds only when the caller asks for the frequency alone and passes null for the rest.
int32_t SampleGetDefaults(void* sample, int32_t* frequency, int32_t* volume, int32_t* pan, int32_t* priority) {
  if (frequency != nullptr) *frequency = static_cast<FakeSample*>(sample)->frequency;
  return volume == nullptr && pan == nullptr && priority == nullptr ? 1 : 0;
}
uint32_t SampleGetMode(void* sample) { return static_cast<FakeSample*>(sample)->mode; }
// Answers with the channel it was asked for, which lets the tests expect a sample song's id as its
// channel in the later calls.
int32_t PlaySound(int32_t channel, void*) { return LogCall("PlaySound", channel), channel; }
int32_t StopSound(int32_t channel) { return LogCall("StopSound", channel), 1; }
int32_t SetVolume(int32_t channel, int32_t volume) { return LogCall("SetVolume", channel, volume), 1; }
int32_t SetPaused(int32_t channel, int32_t paused) { return LogCall("SetPaused", channel, paused), 1; }
int32_t SetLoopMode(int32_t channel, uint32_t mode) { return LogCall("SetLoopMode", channel, mode), 1; }
int32_t IsPlaying(int32_t channel) { return LogCall("IsPlaying", channel), channelPlaying; }
// Every module loads but one under missing/, each load with a handle of its own.
void* LoadSong(const char* name) {
  LogCall("LoadSong");
  // A handle is just a distinct address that the fakes never read through. The addresses repeat
  // after 64 loads, more than a single test makes.
  static char modules[64];
  static size_t loaded = 0;
  if (std::string(name).rfind("missing/", 0) == 0) return nullptr;
  return &modules[loaded++ % 64];
}
int32_t MusicPlaySong(void*) { return LogCall("Music_PlaySong"), 1; }
int32_t MusicStopSong(void*) { return LogCall("Music_StopSong"), 1; }
int32_t MusicSetLooping(void*, int32_t v) { return LogCall("Music_SetLooping", v), 1; }
int32_t MusicSetOrder(void*, int32_t v) { return LogCall("Music_SetOrder", v), 1; }
int32_t MusicSetPaused(void*, int32_t v) { return LogCall("Music_SetPaused", v), 1; }
int32_t MusicSetMasterVolume(void*, int32_t v) { return LogCall("Music_SetMasterVolume", v), 1; }
int32_t MusicIsPlaying(void*) { return LogCall("Music_IsPlaying"), modulePlaying; }
// Fills entry points that the player looks up but whose calls the tests do not check; it answers 0
// and logs nothing.
int32_t Unused() { return 0; }

// The names carry the 32-bit stdcall decoration, a leading underscore and the size of the
// arguments in bytes: Sample_Lock@28 takes seven arguments of 4 bytes. Names are matched exactly,
// and a single missing one is enough to leave the player silent.
const std::map<std::string, void*> kFmod = {
    {"_FSOUND_SetBufferSize@4", Entry(Unused)},
    {"_FSOUND_SetHWND@4", Entry(Unused)},
    {"_FSOUND_Init@12", Entry(Unused)},
    {"_FSOUND_Close@0", Entry(Unused)},
    {"_FSOUND_Sample_Load@16", Entry(SampleLoad)},
    {"_FSOUND_Sample_Alloc@28", Entry(SampleAlloc)},
    {"_FSOUND_Sample_Free@4", Entry(SampleFree)},
    {"_FSOUND_Sample_Lock@28", Entry(SampleLock)},
    {"_FSOUND_Sample_Unlock@20", Entry(SampleUnlock)},
    {"_FSOUND_Sample_SetLoopPoints@12", Entry(SampleSetLoopPoints)},
    {"_FSOUND_Sample_GetLength@4", Entry(SampleGetLength)},
    {"_FSOUND_Sample_GetDefaults@20", Entry(SampleGetDefaults)},
    {"_FSOUND_Sample_GetMode@4", Entry(SampleGetMode)},
    {"_FSOUND_PlaySound@8", Entry(PlaySound)},
    {"_FSOUND_StopSound@4", Entry(StopSound)},
    {"_FSOUND_SetVolume@8", Entry(SetVolume)},
    {"_FSOUND_SetPaused@8", Entry(SetPaused)},
    {"_FSOUND_SetLoopMode@8", Entry(SetLoopMode)},
    {"_FSOUND_IsPlaying@4", Entry(IsPlaying)},
    {"_FSOUND_Stream_OpenFile@12", Entry(Unused)},
    {"_FSOUND_Stream_Close@4", Entry(Unused)},
    {"_FSOUND_Stream_Play@8", Entry(Unused)},
    {"_FMUSIC_LoadSong@4", Entry(LoadSong)},
    {"_FMUSIC_PlaySong@4", Entry(MusicPlaySong)},
    {"_FMUSIC_StopSong@4", Entry(MusicStopSong)},
    {"_FMUSIC_SetLooping@8", Entry(MusicSetLooping)},
    {"_FMUSIC_SetOrder@8", Entry(MusicSetOrder)},
    {"_FMUSIC_SetPaused@8", Entry(MusicSetPaused)},
    {"_FMUSIC_SetMasterVolume@8", Entry(MusicSetMasterVolume)},
    {"_FMUSIC_IsPlaying@4", Entry(MusicIsPlaying)},
};

// A sample "file" of `frames` frames whose bytes count up from `first`.
FakeSample Tone(uint32_t frames, int32_t frequency = 44100, uint32_t mode = 0, uint8_t first = 1) {
  FakeSample s;
  s.frequency = frequency;
  s.mode = mode;
  s.length = frames;
  s.bytes.resize(static_cast<size_t>(frames) * ((mode & 0x20) ? 1 : 2) * ((mode & 0x08) ? 1 : 2));
  // The values wrap past 255: a tone starting at 200 holds 200 to 255 and then goes on from 0.
  // Different starting values let the join test tell the intro from the loop.
  for (size_t i = 0; i < s.bytes.size(); ++i) s.bytes[i] = static_cast<uint8_t>(first + i);
  return s;
}

// The library is served for the whole of a test, and the server's constructor clears the call log,
// so each test starts with an empty one.
class FmodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Files().clear();
    lockLimit = 0xFFFFFFFF;
    lockFails = false;
  }
  // Runs after the test body, when its local player is already destroyed, and deletes the samples
  // still in the set so that none reach the next test.
  void TearDown() override {
    for (FakeSample* s : LiveSamples()) delete s;
    LiveSamples().clear();
  }

  TempWorkDir dir_;
  ServeFakeLibrary serve_{"fmod.dll", &kFmod};
};

// In the first block no library opens; in the second one name is withheld, which must bring up a
// box naming it and unload the library again. Calls on a player without a library must answer
// false or do nothing.
TEST(FmodHolderTest, MissingLibraryOrEntryPointFallsBackToSilence) {
  RecordBoxes boxes;
  {
    ServeFakeLibrary serve("fmod.dll", nullptr);
    FModMusicInterface music(nullptr);
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Error: Can't find fmod.dll."});
    EXPECT_FALSE(music.LoadSongSample(1, "music/intro", true));
    EXPECT_FALSE(music.LoadSong(1, "a.mod"));
    music.FadeOutAllSongs(true, 0.1);
    music.UpdateFades();
    EXPECT_FALSE(music.IsSongPlaying(1));
  }
  {
    ServeFakeLibrary serve("fmod.dll", &kFmod, {"_FMUSIC_IsPlaying@4"});
    FModMusicInterface music(nullptr);
    EXPECT_EQ(boxes.boxes.back(), "Error: \"_FMUSIC_IsPlaying@4\" function not found in fmod.dll");
    EXPECT_FALSE(music.LoadSongSampleWithIntro(1, "a", "b", true));
    EXPECT_EQ(serve.live, 0);
  }
}

TEST_F(FmodTest, CachedWaveIsPreferredAndTheOggNeverOpened) {
  Files()["music/cached_intro.wav"] = Tone(10);
  Files()["music/intro.ogg"] = Tone(20);
  FModMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSongSample(1, "music/intro", true));
  EXPECT_EQ(CallLog(), std::vector<std::string>{"Sample_Load(-1,music/cached_intro.wav,0,0)"});
  // The WAV exists only in the fake table, so a file on disk would mean the player had written the
  // cache again.
  EXPECT_FALSE(std::filesystem::exists("music/cached_intro.wav"));
}

TEST_F(FmodTest, OggSampleWritesTheCachedWave) {
  // The folder has to exist on disk because the player does not create it for the cache; the last
  // case of the next test relies on that.
  std::filesystem::create_directory("music");
  Files()["music/intro.ogg"] = Tone(1000);
  FModMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSongSample(1, "music/intro", true));
  const std::string wav = ReadTestFile("music/cached_intro.wav");
  std::string header = "RIFF";
  // 1000 stereo frames of 16 bits are 4000 bytes, and the RIFF size adds the 36 header bytes that
  // follow it, giving 4036. At 4 bytes a frame, 44100 frames make the 176400 bytes a second below.
  PutU32(&header, 4036);
  header += "WAVEfmt ";
  PutU32(&header, 16);
  PutU16(&header, 1);
  PutU16(&header, 2);
  PutU32(&header, 44100);
  PutU32(&header, 176400);
  PutU16(&header, 4);
  PutU16(&header, 16);
  header += "data";
  PutU32(&header, 4000);
  ASSERT_EQ(wav.size(), 44u + 4000u);
  EXPECT_EQ(wav.substr(0, 44), header);
  const FakeSample tone = Tone(1000);
  EXPECT_EQ(std::memcmp(wav.data() + 44, tone.bytes.data(), 4000), 0);
  EXPECT_FALSE(std::filesystem::exists("music/cached_intro.wav.tmp"));
  EXPECT_TRUE(Logged("Sample_Unlock(4000,0)"));
}

TEST_F(FmodTest, CacheWriterWritesOnlyTheBytesItWasGiven) {
  std::filesystem::create_directory("music");
  Files()["music/mono8.ogg"] = Tone(300, 22050, Frost::fmod::kModeMono | Frost::fmod::kMode8Bits);
  // The 300 one-byte frames come back from the lock as regions of 100 and 200 bytes, so writing
  // only the first would leave a short file.
  lockLimit = 100;
  FModMusicInterface music(TestWindow());
  // Both regions are written, and never more than the data size.
  ASSERT_TRUE(music.LoadSongSample(2, "music/mono8", false));
  std::string wav = ReadTestFile("music/cached_mono8.wav");
  ASSERT_EQ(wav.size(), 44u + 300u);
  // The low byte of the RIFF size: 300 + 36 = 336, which leaves 80 after taking off 256.
  EXPECT_EQ(static_cast<uint8_t>(wav[4]), 300 + 36 - 256);
  EXPECT_EQ(wav.substr(22, 2), std::string("\x01\x00", 2));  // mono
  EXPECT_EQ(wav.substr(34, 2), std::string("\x08\x00", 2));  // 8 bits

  // A lock that fails writes nothing; a folder that cannot take the file leaves no file behind.
  lockFails = true;
  Files()["music/other.ogg"] = Tone(10);
  // A cache file that cannot be written is not an error: the song still loads.
  ASSERT_TRUE(music.LoadSongSample(3, "music/other", false));
  EXPECT_FALSE(std::filesystem::exists("music/cached_other.wav"));
  lockFails = false;
  Files()["missing/other.ogg"] = Tone(10);
  ASSERT_TRUE(music.LoadSongSample(4, "missing/other", false));
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST_F(FmodTest, IntroAndLoopJoinIntoOneLoopingSample) {
  Files()["music/intro.ogg"] = Tone(100, 44100, 0, 1);
  Files()["music/loop.ogg"] = Tone(50, 44100, 0, 200);
  Files()["music/slow.ogg"] = Tone(50, 22050, 0, 7);
  Files()["music/mono.ogg"] = Tone(50, 44100, Frost::fmod::kModeMono, 7);
  FModMusicInterface music(TestWindow());
  // Different frequencies or modes are not joined, and nothing is left loaded.
  EXPECT_FALSE(music.LoadSongSampleWithIntro(1, "music/intro", "music/slow", true));
  EXPECT_FALSE(music.LoadSongSampleWithIntro(1, "music/intro", "music/mono", true));
  EXPECT_FALSE(music.LoadSongSampleWithIntro(1, "music/intro", "music/none", true));
  EXPECT_TRUE(LiveSamples().empty());

  CallLog().clear();
  ASSERT_TRUE(music.LoadSongSampleWithIntro(1, "music/intro", "music/loop", true));
  ASSERT_EQ(LiveSamples().size(), 1u);
  const FakeSample& joined = **LiveSamples().begin();
  EXPECT_TRUE(Logged("Sample_Alloc(-1,150,2,44100,255,128,0)"));
  // The loop region begins right after the 100 intro frames, so the intro is heard once and only
  // the 50 frames behind it repeat.
  EXPECT_EQ(joined.loopStart, 100);
  EXPECT_EQ(joined.loopLength, 50);
  const FakeSample intro = Tone(100, 44100, 0, 1);
  const FakeSample loop = Tone(50, 44100, 0, 200);
  EXPECT_EQ(std::memcmp(joined.bytes.data(), intro.bytes.data(), 400), 0);
  EXPECT_EQ(std::memcmp(joined.bytes.data() + 400, loop.bytes.data(), 200), 0);
  EXPECT_EQ(music.Song(1)->sample, &joined);

  // A joined sample that cannot be locked fails, and frees what it loaded.
  lockFails = true;
  EXPECT_FALSE(music.LoadSongSampleWithIntro(2, "music/intro", "music/loop", true));
  // Only the first joined sample is left: the failed attempt released its intro, its loop and the
  // sample meant to hold both.
  EXPECT_EQ(LiveSamples().size(), 1u);
  EXPECT_EQ(music.Song(2), nullptr);
}

TEST_F(FmodTest, SongsInAnIdInUseKeepTheEarlierOne) {
  Files()["music/a.ogg"] = Tone(10);
  FModMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSongSample(1, "music/a", false));
  // Answers true although nothing new is kept: the first song stays, and with it its non-looping
  // setting.
  ASSERT_TRUE(music.LoadSongSample(1, "music/a", true));
  EXPECT_EQ(LiveSamples().size(), 1u);
  EXPECT_FALSE(music.Song(1)->looping);
  // A module for an id in use is still tried: true only when one loads, the earlier song kept.
  ASSERT_TRUE(music.LoadSong(1, "tune.mod"));
  EXPECT_EQ(music.Song(1)->module, nullptr);
  ASSERT_TRUE(music.LoadSong(2, "tune.mod"));
  // Each load here returns a new handle, so an equal handle at the end proves that the first
  // module was kept.
  const Frost::fmod::Module first = music.Song(2)->module;
  EXPECT_FALSE(music.LoadSong(2, "missing/tune.mod"));
  EXPECT_TRUE(music.LoadSong(2, "other.mod"));
  EXPECT_EQ(music.Song(2)->module, first);
}

TEST_F(FmodTest, PlayFadeAndVolumesOfModulesAndSamples) {
  Files()["music/a.ogg"] = Tone(10);
  FModMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSong(3, "tune.mod"));
  ASSERT_TRUE(music.LoadSongSample(9, "music/a", true));
  music.SetOverallVolume(0.5);
  CallLog().clear();
  music.PlaySong(3, 4, true);
  // The exact order is checked: volume before the start, song order after it. 50 is the overall
  // volume of 0.5 as a percentage, and noLoop arrives as looping 1, where the fade-in below sends
  // 2.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Music_SetMasterVolume(50)", "Music_SetLooping(1)",
                                                  "Music_PlaySong()", "Music_SetOrder(4)"}));
  CallLog().clear();
  music.PlaySong(9, 0, true);  // noLoop does not affect samples
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"PlaySound(9)", "SetLoopMode(9,2)", "SetVolume(9,50)"}));
  CallLog().clear();
  // 0.3 times the overall 0.5 is 0.15, so both kinds of song are set to 15.
  music.SetSongVolume(3, 0.3);
  music.SetSongVolume(9, 0.3);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Music_SetMasterVolume(15)", "SetVolume(9,15)"}));

  // IsSongPlaying asks a sample's own channel.
  channelPlaying = 1;
  EXPECT_TRUE(music.IsSongPlaying(9));
  channelPlaying = 0;
  EXPECT_FALSE(music.IsSongPlaying(9));
  modulePlaying = 1;
  EXPECT_TRUE(music.IsSongPlaying(3));

  music.FadeOutAllSongs(true, 0.2);
  EXPECT_DOUBLE_EQ(music.Song(3)->fadeStep, -0.2);
  EXPECT_DOUBLE_EQ(music.Song(9)->fadeStep, -0.2);
  EXPECT_TRUE(music.Song(3)->stopWhenSilent && music.Song(9)->stopWhenSilent);
  CallLog().clear();
  // The first step takes the volume from 0.3 to 0.1. The second would pass zero, so it is held at
  // 0 and, with the stop flag set, the song is stopped.
  music.UpdateFades();
  music.UpdateFades();
  EXPECT_TRUE(Logged("Music_StopSong()"));
  EXPECT_TRUE(Logged("StopSound(9)"));
  EXPECT_EQ(music.Song(9)->volume, 0.0);

  // Fading in a sample that is not playing starts it; a playing module is not restarted.
  CallLog().clear();
  // A fade-in begins at volume 0. The module is not started again because modulePlaying is still 1
  // from above, while the sample's channel answers 0.
  music.FadeInSong(9, -1, 0.1, false);
  music.FadeInSong(3, -1, 0.1, false);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"IsPlaying(9)", "PlaySound(9)", "SetLoopMode(9,2)", "SetVolume(9,0)",
                                                  "Music_SetMasterVolume(0)", "Music_SetLooping(2)",
                                                  "Music_IsPlaying()"}));
  music.PauseSong(9);
  music.ResumeSong(3);
  EXPECT_TRUE(Logged("SetPaused(9,1)") && Logged("Music_SetPaused(0)"));
}

// The base class can be used on its own as a player without music: callers need no null check,
// since playing and fading an unloaded song must simply do nothing.
TEST(MusicInterfaceTest, SilentPlayerLoadsNothingAndAnswersFalse) {
  Frost::MusicInterface music;
  EXPECT_FALSE(music.LoadSong(1, "music/title.ogg"));
  music.PlaySong(1, 0, false);
  music.FadeInSong(1, 0, 0.1, false);
  music.UpdateFades();
  music.SetOverallVolume(0.5);
  EXPECT_FALSE(music.IsSongPlaying(1));
}

}  // namespace
