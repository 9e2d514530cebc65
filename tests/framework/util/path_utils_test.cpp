/*
 * Checks path helpers that work on text alone and accept both slash and backslash as separators.
 * DirectoryOf cuts at the last separator, the two trailing-separator helpers remove or add one,
 * and ResolvePath joins a path to a base directory.
 */
#include "framework/util/path_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(PathUtilsTest, DirectoryOf) {
  EXPECT_EQ(DirectoryOf("fonts/big\\x.txt", false), "fonts/big");
  EXPECT_EQ(DirectoryOf("fonts/big\\x.txt", true), "fonts/big\\");
  EXPECT_EQ(DirectoryOf("x.txt", false), "");
  EXPECT_EQ(DirectoryOf("x.txt", true), "");
  EXPECT_EQ(DirectoryOf("/x", false), "");
  EXPECT_EQ(DirectoryOf("/x", true), "/");
  EXPECT_EQ(DirectoryOf("", true), "");
}

TEST(PathUtilsTest, TrailingSeparators) {
  // Only one separator is removed per call.
  EXPECT_EQ(StripTrailingSeparator("a//"), "a/");
  EXPECT_EQ(StripTrailingSeparator("SOFTWARE\\"), "SOFTWARE");
  EXPECT_EQ(StripTrailingSeparator("a"), "a");
  EXPECT_EQ(StripTrailingSeparator(""), "");
  // An empty path stays empty, since a lone separator would turn it into the root.
  EXPECT_EQ(EnsureTrailingSeparator("", true), "");
  EXPECT_EQ(EnsureTrailingSeparator("", false), "");
  EXPECT_EQ(EnsureTrailingSeparator("a", true), "a\\");
  EXPECT_EQ(EnsureTrailingSeparator("a", false), "a/");
  // The flag only picks the separator to add, true for a backslash; one already there is kept,
  // whichever kind it is.
  EXPECT_EQ(EnsureTrailingSeparator("a/", true), "a/");
  EXPECT_EQ(EnsureTrailingSeparator("a\\", false), "a\\");
}

TEST(PathUtilsTest, ResolvePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* result;
  };
  // Leading ".." steps each remove a directory from the base, while those after a name stay as
  // written. With "a/" as base, "../../x" uses up "a" and keeps the other step, giving "../x". A
  // ".." inside the base is not removed either. A path starting with a separator takes just the
  // drive of the base.
  const Case cases[] = {
      {"../images/a.png", "data/fonts", "data/images/a.png"},
      {"a/../b", "d/", "d/a/../b"},
      {"../../x", "a/", "../x"},
      {"/x", "c:/dir/", "c:/x"},
      {"c:\\abs/file", "data/fonts", "c:\\abs/file"},
      {"q:", "base", "q:"},
      {"a\\b/c", "", "a\\b\\c"},
      {"a/b", "", "a/b"},
      {"./x/y", "base", "base/x/y"},
      {"x", "base", "base/x"},
      {"../x", "a/../", "a/../../x"},
      {"../x/../y", "p/q/", "p/x/../y"},
      {"../x", "data\\fonts", "data\\x"},
      {"img/a.png", "data\\fonts", "data\\fonts\\img\\a.png"},
      {"../a.png", "c:dir", "c:a.png"},
      {"sub/a.png", "c:", "c:sub/a.png"},
      {"../../x", "/", "../x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(c.path, c.base), c.result) << '"' << c.path << "\" against \"" << c.base << '"';
  }
}

}  // namespace
