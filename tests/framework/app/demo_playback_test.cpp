// Recording a scripted run of the application and playing it back: the same input reaches the
// widgets at the same update counts, the services answer what they answered then, the seed and
// the loading hand-over come from the recording; damaged recordings end playback cleanly.
#include <gtest/gtest.h>

#include "demo_test_support.h"

namespace {

class DemoPlaybackTest : public DemoRunTest {
 protected:
  // keys: playback keys typed before the run starts.
  RunResult Play(const std::string& path, const std::string& keys = std::string()) {
    RunResult r;
    win::SetManualClockMs(700000);  // another start tick: the seed must come from the file
    DemoApp app;
    app.demoDrawsEachUpdate = drawsEachUpdate_;
    app.widget.scripting = false;
    app.widget.stopAt = 2000;  // a backstop; the end of playback stops the run
    app.StartDemoPlayback(path);
    app.Init();
    r.initialized = app.initialized;
    r.exits = app.exitCodes;
    if (!app.initialized) return r;
    r.seed = app.startTick;
    r.generatorWord = FrameworkGenerator.state[0];
    r.musicVolume = app.musicVolume;
    for (char c : keys) Frost::AppBase::WindowProc(app.mainWindow, win::WM_CHAR, static_cast<win::WPARAM>(c), 0);
    app.Run();
    r.muteCount = app.muteCount;
    r.log = app.widget.log;
    r.updates = app.updateCount;
    r.handOverAt = app.handOverAt;
    r.endedAt = app.endedAt;
    r.ended = app.DemoPlaybackEnded();
    r.failed = app.DemoPlaybackFailed();
    r.message = app.DemoPlaybackMessage();
    r.events = app.events;
    return r;
  }

  // A stored volume that the recorded run read and the played run must not.
  void StoreMusicVolume(int percent) {
    TestApp app;
    ASSERT_TRUE(app.WriteRegistryInteger("MusicVolume", percent));
  }
};

TEST_F(DemoPlaybackTest, PlaybackRepeatsTheRecordedRun) {
  StoreMusicVolume(40);
  const RunResult recorded = Record();
  ASSERT_GE(recorded.handOverAt, 0);
  ASSERT_GE(recorded.log.size(), 10u);
  StoreMusicVolume(90);

  const RunResult played = Play(DemoPath());
  ASSERT_TRUE(played.initialized);
  EXPECT_EQ(played.log, recorded.log);
  EXPECT_EQ(played.endedAt, recorded.updates);
  EXPECT_EQ(played.handOverAt, recorded.handOverAt);
  EXPECT_EQ(played.seed, recorded.seed);
  EXPECT_EQ(played.generatorWord, recorded.generatorWord);
  EXPECT_DOUBLE_EQ(played.musicVolume, 0.40);
  EXPECT_TRUE(played.ended);
  EXPECT_FALSE(played.failed) << played.message;
  EXPECT_TRUE(boxes.empty());
  // The played run wrote nothing of its own into the settings.
  TestApp check;
  int value = 0;
  ASSERT_TRUE(check.ReadRegistryInteger("DemoValue", &value));
  EXPECT_EQ(value, 7);
}

TEST_F(DemoPlaybackTest, FastForwardJumpsAndSpeedPlayTheSameRun) {
  const RunResult recorded = Record();
  for (const std::string keys : {"m", "0", "+++"}) {
    SCOPED_TRACE(keys);
    const RunResult fast = Play(DemoPath(), keys);
    EXPECT_EQ(fast.log, recorded.log);
    EXPECT_EQ(fast.endedAt, recorded.updates);
    EXPECT_TRUE(fast.ended);
    EXPECT_FALSE(fast.failed) << fast.message;
    EXPECT_EQ(fast.muteCount, 0);  // the automatic mute of fast playback is undone
  }
}

TEST_F(DemoPlaybackTest, FilesThatCannotStartPlaybackShowTheFatalBoxAndExitWithZero) {
  Record();
  const std::vector<char> bytes = ReadDemo();
  struct Case {
    std::string name;
    std::vector<char> bytes;
    std::string text;
  };
  std::vector<char> wrongMagic = bytes;
  wrongMagic[0] ^= 1;
  std::vector<char> otherVersion = bytes;
  otherVersion[14] ^= 0x20;  // the first character of the version text
  const Case cases[] = {
      {"cut.dmo", std::vector<char>(bytes.begin(), bytes.begin() + 10), "Invalid demo file."},
      {"magic.dmo", wrongMagic, "Invalid demo file."},
      {"version.dmo", otherVersion, "This demo file appears to be for '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const std::string path = (dir_.path() / c.name).string();
    WriteDemo(path, c.bytes);
    const RunResult r = Play(path);
    EXPECT_FALSE(r.initialized);
    EXPECT_EQ(r.exits, std::vector<int>{0});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(c.text, 0), 0u) << boxes[0].text;
  }
  boxes.clear();
  const RunResult missing = Play((dir_.path() / "none.dmo").string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Demo file not found: " + (dir_.path() / "none.dmo").string());
  EXPECT_EQ(missing.exits, std::vector<int>{0});
}

TEST_F(DemoPlaybackTest, TruncatedAndBitFlippedRecordingsEndPlaybackCleanly) {
  const RunResult recorded = Record();
  const std::vector<char> bytes = ReadDemo();
  const size_t headerBytes = 34;  // up to the event stream, with a short version text
  ASSERT_GT(bytes.size(), headerBytes + 20);

  std::vector<std::vector<char>> damaged;
  damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(headerBytes + (bytes.size() - headerBytes) / 2));
  damaged.emplace_back(bytes.begin(), bytes.end() - 1);
  for (size_t bit = headerBytes * 8; bit < bytes.size() * 8; bit += 53) {
    std::vector<char> flipped = bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    damaged.push_back(flipped);
  }
  int failures = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    boxes.clear();
    const std::string path = (dir_.path() / ("damaged" + std::to_string(i) + ".dmo")).string();
    WriteDemo(path, damaged[i]);
    const RunResult r = Play(path);
    if (!r.initialized) continue;  // a flip in the version text or the counts: refused at start
    EXPECT_TRUE(r.ended);
    EXPECT_LT(r.updates, 2000);
    if (r.failed) {
      ++failures;
      EXPECT_FALSE(r.message.empty());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, r.message);
    }
  }
  // Cutting the stream short leaves the registry read at update 90 unanswered.
  EXPECT_GT(failures, 0);
  (void)recorded;
}

// An application whose draw changes its state is drawn once after every update, and at no other
// time, while it records and while it plays back (fast-forward included), so both runs draw alike.
TEST_F(DemoPlaybackTest, AnApplicationThatStepsInItsDrawIsDrawnAfterEveryUpdate) {
  drawsEachUpdate_ = true;
  auto alternates = [](const std::string& events) {
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i] != (i % 2 == 0 ? 'U' : 'D')) return false;
    }
    return events.size() % 2 == 0;
  };
  const RunResult recorded = Record();
  EXPECT_TRUE(alternates(recorded.events)) << recorded.events;
  EXPECT_EQ(recorded.events.size(), 2u * static_cast<size_t>(recorded.updates));
  for (const std::string keys : {"", "m"}) {
    SCOPED_TRACE(keys);
    const RunResult played = Play(DemoPath(), keys);
    EXPECT_TRUE(played.ended);
    EXPECT_FALSE(played.failed) << played.message;
    EXPECT_EQ(played.log, recorded.log);
    EXPECT_EQ(played.events, recorded.events);
  }
}

}  // namespace
