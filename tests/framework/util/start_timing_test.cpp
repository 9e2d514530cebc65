// The start-up timing log: one line per event, the picture events only once a present followed.
#include "framework/util/start_timing.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The events of the log, in order, with each line's time checked for its form.
std::vector<std::string> Events(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> events;
  std::string event;
  double seconds = 0.0;
  while (in >> event >> seconds) {
    EXPECT_GT(seconds, 1.0e9) << event;  // seconds since the epoch
    events.push_back(event);
  }
  return events;
}

TEST(StartTimingTest, EventsOnceEachAndPictureEventsAtTheNextPresent) {
  // The log is enabled by the variable, which is read at the first call: this is the only test of
  // the program that calls it.
  char folder[] = "/tmp/start_timing_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/log";
  ScopedEnv enabled("KIVRA_START_TIMING", path);
  ASSERT_TRUE(StartTimingEnabled());

  StartTimingMark("main");
  StartTimingMark("main");  // written once
  StartTimingMarkAtPresent("title");
  EXPECT_EQ(Events(path), (std::vector<std::string>{"main"}));  // not before a present
  StartTimingPresented();
  StartTimingMarkAtPresent("title");  // already written
  StartTimingPresented();
  EXPECT_EQ(Events(path), (std::vector<std::string>{"main", "first_present", "title"}));

  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
