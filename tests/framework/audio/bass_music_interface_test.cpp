// Back end A through a fake library: loading the library, both call forms, the extension table,
// playing, fades and volumes.
#include "framework/audio/bass_music_interface.h"

#include <gtest/gtest.h>

#include "fake_song_library.h"
#include "sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using Frost::BassMusicInterface;

// Module and stream loads share this counter, and it is raised before it is returned, so the first
// handle after a reset to 0 is 1. It runs on from test to test in one process, so a test that
// expects literal handles in the log sets it to 0 before its first load.
uint32_t nextHandle = 0;
// The answer ChannelIsActive gives for any handle: the back end takes 1 as playing and 3 as not
// playing. It keeps its value until it is set again, so a test that depends on it sets it first.
uint32_t activeAnswer = 1;

// The class id is logged as 0 or 1 rather than as an address, which would differ from run to run.
// The unnamed pointer argument is not logged at all.
int32_t Init(int32_t device, uint32_t frequency, uint32_t flags, void*, const void* classId) {
  LogCall("Init", device, frequency, flags, classId == nullptr ? 0 : 1);
  return 1;
}
// The comma operator logs the call first and then yields 1 as the result.
int32_t Free() { return LogCall("Free"), 1; }
int32_t Stop() { return LogCall("Stop"), 1; }
int32_t Start() { return LogCall("Start"), 1; }
int32_t SetGlobalVolumes(int32_t m, int32_t s, int32_t t) { return LogCall("SetGlobalVolumes", m, s, t), 1; }
int32_t SetVolume(uint32_t v) { return LogCall("SetVolume", v), 1; }
int32_t MusicSetAmplify(uint32_t h, uint32_t a) { return LogCall("MusicSetAmplify", h, a), 1; }
uint32_t SetConfig(uint32_t option, uint32_t value) { return LogCall("SetConfig", option, value), value; }
int32_t ChannelStop(uint32_t h) { return LogCall("ChannelStop", h), 1; }
int32_t ChannelPause(uint32_t h) { return LogCall("ChannelPause", h), 1; }
int32_t ChannelResume(uint32_t h) { return LogCall("ChannelResume", h), 1; }
int32_t ChannelSetAttributes(uint32_t h, int32_t f, int32_t v, int32_t p) {
  return LogCall("ChannelSetAttributes", h, f, v, p), 1;
}
// Queries go into the log too, so a test that compares the whole log, or counts positions in it,
// has to allow for its own IsSongPlaying calls.
uint32_t ChannelIsActive(uint32_t h) { return LogCall("ChannelIsActive", h), activeAnswer; }
// The song pointer stays out of the log, so expected lines hold only the numbers, and songs are
// told apart by the handle returned.
uint32_t MusicLoad(int32_t mem, const void*, uint32_t offset, uint32_t length, uint32_t flags, uint32_t frequency) {
  LogCall("MusicLoad", mem, offset, length, flags, frequency);
  return ++nextHandle;
}
int32_t MusicPlay(uint32_t h) { return LogCall("MusicPlay", h), 1; }
int32_t MusicPlayEx(uint32_t h, uint32_t position, int32_t flags, int32_t reset) {
  return LogCall("MusicPlayEx", h, position, flags, reset), 1;
}
int32_t MusicFree(uint32_t h) { return LogCall("MusicFree", h), 1; }
uint32_t StreamCreateFile(int32_t mem, const void*, uint32_t offset, uint32_t length, uint32_t flags) {
  LogCall("StreamCreateFile", mem, offset, length, flags);
  return ++nextHandle;
}
int32_t StreamFree(uint32_t h) { return LogCall("StreamFree", h), 1; }
int32_t StreamPlay(uint32_t h, int32_t flush, uint32_t flags) { return LogCall("StreamPlay", h, flush, flags), 1; }
int32_t ChannelSetPosition(uint32_t h, uint64_t position) { return LogCall("ChannelSetPosition", h, position), 1; }

// The older forms of the two calls that changed.
int32_t InitOld(int32_t device, uint32_t frequency, uint32_t flags, void*) {
  return LogCall("InitOld", device, frequency, flags), 1;
}
// This form has no frequency argument. Its own log name shows which form was called:
// MusicLoadOld(0,0,0,4) here against MusicLoad(0,0,0,516,0).
uint32_t MusicLoadOld(int32_t mem, const void*, uint32_t offset, uint32_t length, uint32_t flags) {
  LogCall("MusicLoadOld", mem, offset, length, flags);
  return ++nextHandle;
}

// Entry points by exported name. The map holds plain void pointers, so the compiler cannot check a
// fake's signature against the one the back end calls it through; change both together.
const std::map<std::string, void*> kNewer = {
    {"BASS_Init", Entry(Init)},
    {"BASS_Free", Entry(Free)},
    {"BASS_Stop", Entry(Stop)},
    {"BASS_Start", Entry(Start)},
    {"BASS_SetGlobalVolumes", Entry(SetGlobalVolumes)},
    {"BASS_SetVolume", Entry(SetVolume)},
    {"BASS_MusicSetAmplify", Entry(MusicSetAmplify)},
    {"BASS_SetConfig", Entry(SetConfig)},
    {"BASS_ChannelStop", Entry(ChannelStop)},
    {"BASS_ChannelPause", Entry(ChannelPause)},
    {"BASS_ChannelResume", Entry(ChannelResume)},
    {"BASS_ChannelSetAttributes", Entry(ChannelSetAttributes)},
    {"BASS_ChannelIsActive", Entry(ChannelIsActive)},
    {"BASS_MusicLoad", Entry(MusicLoad)},
    {"BASS_MusicPlay", Entry(MusicPlay)},
    {"BASS_MusicPlayEx", Entry(MusicPlayEx)},
    {"BASS_MusicFree", Entry(MusicFree)},
    {"BASS_StreamCreateFile", Entry(StreamCreateFile)},
    {"BASS_StreamFree", Entry(StreamFree)},
    {"BASS_StreamPlay", Entry(StreamPlay)},
    {"BASS_ChannelSetPosition", Entry(ChannelSetPosition)},
};

// Works on a copy, so kNewer stays whole for the other tests. BASS_Init and BASS_MusicLoad keep
// their names but take fewer arguments, so the absence of BASS_SetConfig is the only difference a
// lookup by name can see.
std::map<std::string, void*> Older() {
  std::map<std::string, void*> older = kNewer;
  older.erase("BASS_SetConfig");
  older["BASS_Init"] = Entry(InitOld);
  older["BASS_MusicLoad"] = Entry(MusicLoadOld);
  return older;
}

// A null table stands for a library that cannot be opened. Every call below must then be harmless,
// and the empty log at the end shows that none reached an entry point.
TEST(BassBackEndTest, MissingLibraryLeavesEverySongOperationSilent) {
  RecordBoxes boxes;
  ServeFakeLibrary serve("bass.dll", nullptr);
  BassMusicInterface music(TestWindow());
  EXPECT_EQ(serve.opened, std::vector<std::string>{"bass.dll"});
  EXPECT_TRUE(boxes.boxes.empty());  // a missing library is no error
  EXPECT_FALSE(music.LoadSong(1, "a.ogg"));
  music.PlaySong(1, 0, false);
  music.FadeOutAllSongs(true, 0.1);
  music.UpdateFades();
  music.SetOverallVolume(0.5);
  EXPECT_FALSE(music.IsSongPlaying(1));
  EXPECT_TRUE(CallLog().empty());
}

// The names in braces are withheld from the table. Each block has its own library and back end,
// while the recorded boxes add up over all three.
TEST(BassBackEndTest, MissingEntryPointFallsBackToSilence) {
  RecordBoxes boxes;
  {
    ServeFakeLibrary serve("bass.dll", &kNewer, {"BASS_ChannelStop"});
    BassMusicInterface music(TestWindow());
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Error: BASS_ChannelStop function not found in bass.dll"});
    EXPECT_FALSE(music.LoadSong(1, "a.ogg"));
    // The back end is still alive here, so the library was released when the lookup failed and not
    // by the destructor.
    EXPECT_EQ(serve.live, 0);  // the library is freed again
  }
  {
    // Either volume call is enough by itself, so the error comes only when both are withheld. The
    // third block withholds just one of them and gets no box.
    ServeFakeLibrary serve("bass.dll", &kNewer, {"BASS_SetGlobalVolumes", "BASS_SetVolume"});
    BassMusicInterface music(TestWindow());
    EXPECT_EQ(boxes.boxes.back(), "Error: Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
  }
  {
    // The optional entry points may be missing one at a time.
    ServeFakeLibrary serve("bass.dll", &kNewer, {"BASS_SetVolume", "BASS_ChannelSetPosition"});
    BassMusicInterface music(TestWindow());
    // These are the two boxes of the blocks above; a third would mean that an optional entry point
    // was treated as required.
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(music.LoadSong(1, "a.ogg"));
  }
}

// Runs the same steps against both tables and compares the exact calls, so a change in the order,
// flags or scaling of either form shows up here.
TEST(BassBackEndTest, NewerAndOlderCallForms) {
  struct Form {
    bool newer;
    std::vector<std::string> start;
    std::string load;
    std::string play;
    std::string playOnce;
    std::vector<std::string> overall;
  };
  // In both forms a looping play adds 4 to the flags and a single play leaves it out. The newer
  // form also carries 512, giving 512 + 4 = 516 and 512, where the older gives 4 and 0. An overall
  // volume of 0.5 becomes 50 in two SetConfig calls, or 20 for each of the three values of
  // SetGlobalVolumes.
  const Form forms[] = {
      {true, {"Init(1,44100,0,0)", "SetConfig(0,2000)", "Start()"}, "MusicLoad(0,0,0,516,0)", "MusicPlayEx(1,3,516,1)",
       "MusicPlayEx(1,0,512,1)", {"SetConfig(6,50)", "SetConfig(5,50)"}},
      {false, {"InitOld(-1,44100,0)", "Start()"}, "MusicLoadOld(0,0,0,4)", "MusicPlayEx(1,3,4,1)",
       "MusicPlayEx(1,0,0,1)", {"SetGlobalVolumes(20,20,20)"}},
  };
  const std::map<std::string, void*> older = Older();
  for (const Form& form : forms) {
    SCOPED_TRACE(form.newer ? "newer" : "older");
    ServeFakeLibrary serve("bass.dll", form.newer ? &kNewer : &older);
    // Both passes expect handle 1 in their strings, so the count starts again for each.
    nextHandle = 0;
    {
      // The inner block destroys the back end while the fake library is still served, so the calls
      // made by its destructor can be checked below.
      BassMusicInterface music(TestWindow());
      // Nothing is cleared before this comparison: the log has to be empty when a pass begins, or
      // the Stop and Free of the first pass would precede the second's start.
      EXPECT_EQ(CallLog(), form.start);
      CallLog().clear();
      ASSERT_TRUE(music.LoadSong(7, "songs/title.xm"));
      EXPECT_EQ(CallLog(), std::vector<std::string>{form.load});
      CallLog().clear();
      music.PlaySong(7, 3, false);
      // The volume is set and the channel stopped before the play call, so a song already playing
      // starts afresh.
      EXPECT_EQ(CallLog(), (std::vector<std::string>{"ChannelSetAttributes(1,-1,100,-101)", "ChannelStop(1)", form.play}));
      music.PlaySong(7, 0, true);
      EXPECT_EQ(CallLog().back(), form.playOnce);
      CallLog().clear();
      music.SetOverallVolume(0.5);
      EXPECT_EQ(CallLog(), form.overall);
      CallLog().clear();
    }
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Stop()", "Free()"}));
    EXPECT_EQ(serve.live, 0);
  }
}

TEST(BassBackEndTest, ExtensionDecidesBetweenStreamAndModule) {
  ServeFakeLibrary serve("bass.dll", &kNewer);
  BassMusicInterface music(TestWindow());
  // The extension is matched without regard to case and only in the last part of the path:
  // "dir.ogg/tune" has none and loads as a module, as does a name with no extension.
  const struct {
    const char* path;
    bool stream;
  } cases[] = {{"a.MOD", false}, {"b.Ogg", true},  {"c.WAV", true},       {"d.mp3", true},
               {"noext", false}, {"e.it", false}, {"dir.ogg/tune", false}, {"f.s3m", false}};
  int id = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(music.LoadSong(++id, c.path)) << c.path;
    // Exactly one of the two handles is set, and the other stays 0.
    EXPECT_EQ(music.Song(id)->stream != 0, c.stream) << c.path;
    EXPECT_EQ(music.Song(id)->module != 0, !c.stream) << c.path;
  }
}

// The load still succeeds and still creates a handle, but the song already under the id stays and
// the new handle is freed. Handles here run 1, 2, 3 in load order, so handle 1 survives both later
// loads.
TEST(BassBackEndTest, SongLoadedIntoAnIdInUseFreesTheNewHandle) {
  ServeFakeLibrary serve("bass.dll", &kNewer);
  nextHandle = 0;
  BassMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSong(1, "first.ogg"));
  CallLog().clear();
  ASSERT_TRUE(music.LoadSong(1, "second.ogg"));
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"StreamCreateFile(0,0,0,0)", "StreamFree(2)"}));
  EXPECT_EQ(music.Song(1)->stream, 1u);
  CallLog().clear();
  ASSERT_TRUE(music.LoadSong(1, "third.xm"));
  // The surplus handle is freed by its own kind: the .xm file was loaded as a module, so it goes
  // to MusicFree although the song that stays is a stream.
  EXPECT_TRUE(Logged("MusicFree(3)"));
  // Unloading stops and frees the song that stayed.
  CallLog().clear();
  music.UnloadSong(1);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"ChannelStop(1)", "StreamFree(1)"}));
  EXPECT_EQ(music.Song(1), nullptr);
}

TEST(BassBackEndTest, FadesRiseToTheLimitAndFallToAStop) {
  ServeFakeLibrary serve("bass.dll", &kNewer);
  nextHandle = 0;
  BassMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSong(1, "loop.ogg"));
  music.StopSong(1);
  // A start offset of -1 gives StreamPlay a 0 as its second argument, where PlaySong with offset
  // 500 gives a 1 and then sets the position.
  music.FadeInSong(1, -1, 0.01, false);
  EXPECT_TRUE(Logged("StreamPlay(1,0,4)"));
  // The fade starts from 0 in steps of 0.01, so 99 updates reach about 0.99 and it is still
  // running. The hundredth reaches the limit of 1.0, which clears the step.
  for (int i = 0; i < 99; ++i) music.UpdateFades();
  EXPECT_NE(music.Song(1)->fadeStep, 0.0);
  music.UpdateFades();
  EXPECT_EQ(music.Song(1)->fadeStep, 0.0);
  EXPECT_DOUBLE_EQ(music.Song(1)->volume, 1.0);
  EXPECT_EQ(CallLog().back(), "ChannelSetAttributes(1,-1,100,-101)");

  // Fading out with stop-when-silent stops the channel once the volume falls below 0.
  music.SetSongVolume(1, 0.05);
  CallLog().clear();
  // From 0.05 the updates give 0.03, 0.01 and then -0.01, logged as 3, 1 and 0. The third falls
  // below 0, so the channel is stopped first and the volume then set to 0.
  music.FadeOutSong(1, true, 0.02);
  music.UpdateFades();
  music.UpdateFades();
  EXPECT_FALSE(Logged("ChannelStop(1)"));
  music.UpdateFades();
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"ChannelSetAttributes(1,-1,3,-101)",
                                                  "ChannelSetAttributes(1,-1,1,-101)", "ChannelStop(1)",
                                                  "ChannelSetAttributes(1,-1,0,-101)"}));
  // At volume 0 a fade-out changes no step, but FadeOutAllSongs does.
  music.FadeOutSong(1, false, 0.1);
  EXPECT_EQ(music.Song(1)->fadeStep, 0.0);
  EXPECT_FALSE(music.Song(1)->stopWhenSilent);
  music.FadeOutAllSongs(true, 0.1);
  EXPECT_DOUBLE_EQ(music.Song(1)->fadeStep, -0.1);
  EXPECT_TRUE(music.Song(1)->stopWhenSilent);
}

TEST(BassBackEndTest, VolumesLimitsAndQueries) {
  ServeFakeLibrary serve("bass.dll", &kNewer);
  nextHandle = 0;
  BassMusicInterface music(TestWindow());
  ASSERT_TRUE(music.LoadSong(2, "tune.xm"));
  CallLog().clear();
  // In double arithmetic 0.29 * 100 comes out just under 29, so truncation gives 28 where rounding
  // would give 29.
  music.SetSongVolume(2, 0.29);  // truncated: 28
  // A limit below the current volume takes effect at once: the second logged call already sends
  // 20.
  music.SetSongVolumeLimit(2, 0.2);
  music.SetSongAmplification(2, 0.5);
  activeAnswer = 1;
  EXPECT_TRUE(music.IsSongPlaying(2));
  activeAnswer = 3;  // paused
  EXPECT_FALSE(music.IsSongPlaying(2));
  EXPECT_FALSE(music.IsSongPlaying(5));
  music.PlaySong(2, 0, false);
  // These three calls were made before the IsSongPlaying queries, so their places in the log are
  // fixed.
  EXPECT_EQ(CallLog()[0], "ChannelSetAttributes(1,-1,28,-101)");
  EXPECT_EQ(CallLog()[1], "ChannelSetAttributes(1,-1,20,-101)");
  EXPECT_EQ(CallLog()[2], "MusicSetAmplify(1,50)");
  EXPECT_TRUE(Logged("ChannelSetAttributes(1,-1,20,-101)"));
  // A stream started at an offset is positioned there.
  ASSERT_TRUE(music.LoadSong(3, "tune.ogg"));
  CallLog().clear();
  music.PlaySong(3, 500, true);
  // Song 3 was the second load, so its handle is 2. The position is set after StreamPlay, which
  // makes it the last call.
  EXPECT_EQ(CallLog().back(), "ChannelSetPosition(2,500)");
  EXPECT_TRUE(Logged("StreamPlay(2,1,0)"));
  music.PauseAllSongs();
  music.ResumeAllSongs();
  EXPECT_TRUE(Logged("ChannelPause(1)") && Logged("ChannelResume(2)"));
}

// The second back end uses the library the first one opened, and the library is released only when
// both are gone.
TEST(BassBackEndTest, HolderIsSharedAndCounted) {
  ServeFakeLibrary serve("bass.dll", &kNewer);
  {
    BassMusicInterface first(TestWindow());
    BassMusicInterface second(TestWindow());
    EXPECT_EQ(serve.opened.size(), 1u);
    EXPECT_EQ(serve.live, 1);
  }
  EXPECT_EQ(serve.live, 0);
}

TEST(BassBackEndTest, LibraryLoadsOnlyFromTheProgramsFolder) {
  // The real opener: "bass.dll" is built beside this test program; "fmod.dll" only in the working
  // directory, where libraries are never looked for.
  TempWorkDir dir;
  // The copy is a real library under another name, so the null result for "fmod.dll" below comes
  // from where it lies and not from a missing or unreadable file.
  std::filesystem::copy_file(Frost::ProgramFolder() + "bass.dll", "fmod.dll");
  {
    BassMusicInterface music(TestWindow());
    ASSERT_TRUE(music.LoadSong(1, "x.ogg"));
    EXPECT_TRUE(music.IsSongPlaying(1));
  }
  EXPECT_EQ(Frost::OpenLibraryBesideProgram("fmod.dll"), nullptr);
  // A name that leads out of the program's folder is refused as well.
  EXPECT_EQ(Frost::OpenLibraryBesideProgram("../audio/bass.dll"), nullptr);
  // The plain name still opens, so the two null results above do not come from an opener that
  // refuses everything.
  EXPECT_NE(Frost::OpenLibraryBesideProgram("bass.dll"), nullptr);
}

}  // namespace
