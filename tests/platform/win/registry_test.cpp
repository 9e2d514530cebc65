// The settings store: types round-trip through the file, names without case, sizes, a value of
// another type counts as absent, damaged lines are skipped, and an interrupted save keeps the
// previous file whole.
#include "platform/win/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/registry_file.h"
#include "support/in_child.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

namespace {

using namespace win;

// Points the store at a fresh file in a temporary folder; the previous setting comes back after.
class RegistryTest : public ::testing::Test {
 protected:
  // The store finds its file through the environment variable that registry_ holds, so changing it
  // moves the store.
  void UseFile(const std::string& path) { registry_.Set(path); }
  // Makes the store read its file again, as a new run would.
  void Reload() {
    // The store keeps what it has loaded while the path stays the same. Opening a key under
    // another path makes it drop that, and after the switch back the next access reads the real
    // file. The result of that open does not matter.
    UseFile(file_ + ".other");
    HKEY k;
    RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &k);
    UseFile(file_);
  }
  static HKEY Create(const char* path) {
    HKEY key{};
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
  }
  // Asks twice, first without a buffer for the size and then for the data. A missing value and an
  // empty one both give an empty vector, so callers tell them apart by `type`.
  static std::vector<BYTE> Query(HKEY key, const char* name, DWORD* type) {
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return {};
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    return data;
  }

  // The order of these three matters: the file's path is built from the folder, and the variable
  // from the path. They go in reverse, so the variable is restored before the folder is removed.
  TempWorkDir dir_;
  std::string file_ = (dir_.path() / "registry").string();
  ScopedEnv registry_{"KIVRA_REGISTRY", file_};
};

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  HKEY key = Create("SOFTWARE\\Orvane\\Kivra");
  const DWORD volume = 85;
  // Line ends, "=" and "[" have a meaning in the file and 0xFF is no text, so the bytes survive
  // only if they are not written raw.
  const BYTE guid[16] = {0, 1, '\n', '\r', '=', '[', 0xFF, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const char path[] = "C:\\Games\\Kivra";  // stored with its terminator
  // Several names use the file's own signs too ("=", "[", "]", "%", "#"), so names need the same
  // care as data. Type 2 stands for a type that gets no special treatment in this test.
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {"MusicVolume", REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&volume), reinterpret_cast<const BYTE*>(&volume) + 4)},
      {"DisplayGUID", REG_BINARY, std::vector<BYTE>(guid, guid + 16)},
      {"Install Path", REG_SZ, std::vector<BYTE>(path, path + sizeof path)},
      {"Warning", REG_SZ, std::vector<BYTE>{'n', 'o', ' ', 'z', 'e', 'r', 'o'}},  // without its terminator
      {"Empty", REG_BINARY, {}},
      {"Odd = name [x]%", 2, {1}},
      {"#1 starts like a comment line", REG_DWORD, {1, 0, 0, 0}},
      {"", REG_SZ, {'d', 0}},  // the key's default value
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS) << c.name;
  }
  RegCloseKey(key);
  Reload();
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const Case& c : cases) {
    // No case has this type, so a value that was not found cannot pass. For "Empty" this is the
    // real check, as its data looks the same when it is missing.
    DWORD type = 99;
    EXPECT_EQ(Query(key, c.name, &type), c.data) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirCase) {
  HKEY key = Create("SOFTWARE\\Orvane\\Kivra\\1.0");
  const char path[] = "/opt/kivra";
  ASSERT_EQ(RegSetValueEx(key, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), ERROR_SUCCESS);
  HKEY other{};
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\orvane\\KIVRA\\1.0", 0, KEY_READ, &other), ERROR_SUCCESS);
  DWORD type = 0;
  // The size counts the terminator: 10 characters and 1.
  EXPECT_EQ(Query(other, "install path", &type).size(), sizeof path);
  HKEY parent{};
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\ORVANE", 0, KEY_READ, &parent), ERROR_SUCCESS) << "keys above exist";
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Missing", 0, KEY_READ, &parent), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Orvane\\Kivra", 0, KEY_READ, &parent), ERROR_FILE_NOT_FOUND)
      << "the other root is apart";
  // The file keeps the spelling the key was created with, although it was opened in other
  // spellings since.
  const std::string text = ReadTestFile(file_);
  EXPECT_NE(text.find("[HKLM\\SOFTWARE\\Orvane\\Kivra\\1.0]"), std::string::npos) << text;
  EXPECT_NE(text.find("Install Path="), std::string::npos) << text;

  DWORD disposition = 0;
  HKEY again{};
  // Creating a key that exists opens it, whatever the case of the path, and the disposition tells
  // which of the two happened.
  RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\orvane\\kivra\\1.0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  RegCloseKey(other);
  RegCloseKey(again);
  // A closed handle stays invalid: closing it again or reading through it is an error, not a
  // silent success.
  EXPECT_EQ(RegCloseKey(again), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueEx(again, "Install Path", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, SizesMissingValuesAndTypeFilters) {
  HKEY key = Create("SOFTWARE\\Orvane\\Kivra");
  const char text[] = "twelve chars";
  RegSetValueEx(key, "MusicVolume", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  BYTE small[4] = {1, 2, 3, 4};
  DWORD size = sizeof small;
  DWORD type = 0;
  // The text takes 13 bytes with its terminator and the buffer has 4. The call fails, puts 13 into
  // `size` and writes no part of the data.
  EXPECT_EQ(RegQueryValueEx(key, "MusicVolume", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(small[0], 1) << "the buffer is left alone";
  EXPECT_EQ(RegQueryValueEx(key, "SfxVolume", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);

  // A REG_SZ where a number is wanted counts as absent.
  DWORD number = 7;
  // `size` is both input and output and still holds 13 from the call above, so it has to be set
  // again before it describes `number`.
  size = sizeof number;
  EXPECT_EQ(RegGetValue(key, nullptr, "MusicVolume", RRF_RT_REG_DWORD, nullptr, &number, &size), ERROR_UNSUPPORTED_TYPE);
  // A refused read leaves the caller's default in place.
  EXPECT_EQ(number, 7u);
  const DWORD eighty = 80;
  RegSetValueEx(key, "SfxVolume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&eighty), 4);
  // Here the value is reached by root and path, without an open key; the other calls pass an open
  // key and a null path.
  EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", "SfxVolume", RRF_RT_REG_DWORD, &type, &number, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(number, 80u);
  // The filter may combine types, and a number is neither of these two, even when just the size is
  // asked for.
  EXPECT_EQ(RegGetValue(key, nullptr, "SfxVolume", RRF_RT_REG_SZ | RRF_RT_REG_BINARY, nullptr, nullptr, &size), ERROR_UNSUPPORTED_TYPE);
  const BYTE two[2] = {1, 2};
  // Storing does not compare the size with the type; the typed read below is what turns the value
  // down.
  RegSetValueEx(key, "Short", 0, REG_DWORD, two, 2);
  EXPECT_EQ(RegGetValue(key, nullptr, "Short", RRF_RT_REG_DWORD, nullptr, &number, &size), ERROR_UNSUPPORTED_TYPE)
      << "a number must be 4 bytes";

  // Deleting matches without case as well, so the second call finds nothing under the original
  // spelling.
  EXPECT_EQ(RegDeleteValue(key, "sfxvolume"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "SfxVolume"), ERROR_FILE_NOT_FOUND);
  // One byte over the limit. It is refused as a bad parameter, not cut.
  std::vector<BYTE> huge(kRegistryMaxData + 1);
  EXPECT_EQ(RegSetValueEx(key, "Huge", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())), ERROR_INVALID_PARAMETER);
  // Null data goes with a size of 0 only.
  EXPECT_EQ(RegSetValueEx(key, "Null", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheOthersKept) {
  WriteTestFile(file_,
                "MusicVolume=4:01000000\n"  // before any section
                "[HKLM\\SOFTWARE\\Orvane\\Kivra]\n"
                "MusicVolume=4:55000000\n"
                "SfxVolume=4:5\n"            // odd hex
                "Muted 4:00000000\n"         // no "="
                "CustomCursors=x:01\n"       // no type
                "ScreenMode=4:0G000000\n"    // bad digit
                "Bad%Name=4:00000000\n"      // broken escape
                "PreferredX=4:40000000\r\n"  // a line end from another system
                "[HKLM\\\\Broken]\n"
                "Orphan=4:00000000\n"
                "[HKLM\\SOFTWARE\\Orvane\\Kivra]\n"
                "PreferredY=4:20000000\n"
                "Cut=4:0000");  // the last line lost its end
  size_t skipped = 0;
  ParseRegistryFile(ReadTestFile(file_), &skipped);
  // The nine are the value before any section, SfxVolume, Muted, CustomCursors, ScreenMode,
  // Bad%Name, the section with an empty part in its path, Orphan, which then has no section, and
  // Cut. The "\r" before a line end does no harm.
  EXPECT_EQ(skipped, 9u);
  // The file was written behind the store's back, so the store has to be made to read it.
  Reload();
  HKEY key{};
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  struct Want {
    const char* name;
    DWORD value;
  } wants[] = {{"MusicVolume", 0x55}, {"PreferredX", 0x40}, {"PreferredY", 0x20}};
  for (const Want& w : wants) {
    // Each query overwrites the size, so it is set anew for every value.
    size = 4;
    EXPECT_EQ(RegQueryValueEx(key, w.name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS) << w.name;
    EXPECT_EQ(value, w.value) << w.name;
  }
  for (const char* gone : {"SfxVolume", "Muted", "ScreenMode", "Cut", "Orphan"}) {
    EXPECT_EQ(RegQueryValueEx(key, gone, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << gone;
  }
  // A save writes back what was good.
  const DWORD one = 1;
  // Setting one value writes the whole store, so the good values must come through the save and a
  // second reading.
  RegSetValueEx(key, "InProgress", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(key);
  Reload();
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", 0, KEY_READ, &key), ERROR_SUCCESS);
  size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "PreferredY", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, TheStoreIsPrivate) {
  const std::string config = (dir_.path() / "config").string();
  // Without its own variable the store falls back to the user's configuration folder, which the
  // next line moves into the temporary one.
  registry_.Set(nullptr);
  ScopedEnv xdg("XDG_CONFIG_HOME", config);
  EXPECT_EQ(RegistryFilePath(), config + "/kivra/registry");
  // Creating a key is enough to make both the folder and the file.
  HKEY key = Create("SOFTWARE\\Orvane\\Kivra");
  RegCloseKey(key);
  struct stat info {};
  ASSERT_EQ(stat((config + "/kivra").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: the folder is open to its owner
  // alone, and so is the file, without the right to execute.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((config + "/kivra/registry").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, ASaveStoppedByAFullDiskKeepsThePreviousFileWhole) {
  HKEY key = Create("SOFTWARE\\Orvane\\Kivra");
  const DWORD volume = 85;
  RegSetValueEx(key, "MusicVolume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&volume), 4);
  // Taken after the first save, so it is a complete file with one value in it.
  const std::string before = ReadTestFile(file_);

  // A full disk: the file size limit stops the write of the bigger file.
  const int result = InChild([&] {
    // By default this signal ends the process. Ignored, the write fails with an error instead, and
    // the store has to deal with that.
    signal(SIGXFSZ, SIG_IGN);
    // Leaves 16 bytes above the present size, while the new value alone has 4000. The limit is set
    // in the child, so the test's own process can go on writing files.
    rlimit limit{before.size() + 16, before.size() + 16};
    // A number of its own for a failed setup, so that it cannot pass for the expected write error.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
    std::vector<BYTE> big(4000, 0xAB);
    return static_cast<int>(RegSetValueEx(key, "DisplayGUID", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())));
  });
  EXPECT_EQ(result, ERROR_WRITE_FAULT);
  EXPECT_EQ(ReadTestFile(file_), before);

  RegCloseKey(key);
}

// A store of `values` values of the largest size, each of its bytes `fill`, so that saving it
// takes a while.
std::vector<RegistryKeyRecord> BigStore(int values, BYTE fill) {
  RegistryKeyRecord record{"HKLM\\SOFTWARE\\Orvane\\Kivra", {}};
  // The names run from Value0 up; Value0 is the one a writer replaces, and the others show whether
  // the rest was kept.
  for (int i = 0; i < values; ++i) {
    record.values.push_back({"Value" + std::to_string(i), REG_BINARY, std::vector<uint8_t>(kRegistryMaxData, fill)});
  }
  return {record};
}

// A writer process that sets the first value's bytes to `fill`: one save of the whole store.
pid_t StartWriter(HKEY key, BYTE fill) {
  // The child gets a copy of the loaded store and of the open key, so it can save at once. What it
  // changes in memory never reaches the parent.
  const pid_t writer = fork();
  if (writer == 0) {
    const std::vector<BYTE> data(kRegistryMaxData, fill);
    // _exit leaves out the exit handlers and the buffered output inherited from the test program.
    // The status is 0 when the save succeeded.
    _exit(static_cast<int>(RegSetValueEx(key, "Value0", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()))));
  }
  return writer;
}

void DrainEvents(int watch) {
  alignas(inotify_event) char events[4096];
  // The watch is non-blocking, so the read fails once no events are left and the loop ends. On a
  // blocking one it would hang here.
  while (read(watch, events, sizeof events) > 0) {
  }
}

// Waits until the writer changes the settings file or its temporary file (a write, a truncation or
// the temporary file's creation); false when the writer ended without touching either.
bool WaitUntilTheSaveStarts(int watch, pid_t writer, const std::string& name) {
  // The buffer is read as event records in place, so it needs their alignment.
  alignas(inotify_event) char events[4096];
  const auto saving = [&] {
    pollfd entry{watch, POLLIN, 0};
    if (poll(&entry, 1, 1) <= 0) return false;
    const ssize_t n = read(watch, events, sizeof events);
    // One read can bring several events of different lengths: a fixed header followed by `len`
    // bytes of name. The step has to add both to land on the next header.
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      const std::string touched = event->len > 0 ? event->name : "";
      if (touched == name || touched == name + ".tmp") return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return false;
  };
  bool started = false;
  EXPECT_TRUE(WaitFor("the writer to start its save, or to end", [&] {
    started = saving();
    // With WNOHANG the call gives 0 while the writer runs and its id once it has ended, so a
    // writer that saves nothing ends the wait too.
    return started || waitpid(writer, nullptr, WNOHANG) == writer;
  }));
  return started;
}

TEST_F(RegistryTest, AWriterKilledInTheMiddleOfASaveLeavesThePreviousFileWhole) {
  constexpr int kValues = 64;
  // 64 values of the largest size make the save long enough for a kill to land inside it.
  WriteTestFile(file_, FormatRegistryFile(BigStore(kValues, 0)));
  Reload();
  HKEY key{};
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);

  // Killed as soon as its save has begun, until a kill lands while the save is still under way (a
  // save that ended first leaves the new file whole, and the next round saves other bytes).
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // The folder is watched, not the file, because the temporary file does not exist yet and its
  // creation has to be seen.
  ASSERT_GE(inotify_add_watch(watch, dir_.path().c_str(), IN_CREATE | IN_MODIFY), 0);
  bool killedMidSave = false;
  BYTE fill = 0;
  const std::string name = std::filesystem::path(file_).filename();
  ASSERT_TRUE(WaitFor("a writer killed in the middle of its save", [&] {
    const std::string before = ReadTestFile(file_);
    // Each round saves other bytes than the file holds. With the same bytes, a finished save would
    // look like an untouched file and pass for one stopped midway.
    ++fill;
    // Events left from an earlier round would make the next save seem to have started already.
    DrainEvents(watch);
    const pid_t writer = StartWriter(key, fill);
    // A failed fork ends the rounds, and the check after the loop reports it, as killedMidSave is
    // still false.
    if (writer <= 0) return true;
    const bool started = WaitUntilTheSaveStarts(watch, writer, name);
    kill(writer, SIGKILL);
    // Once the writer has been waited for, nothing writes any more and the file can be read.
    waitpid(writer, nullptr, 0);
    EXPECT_TRUE(started) << "the writer ended without saving";
    if (!started) return true;
    const std::string after = ReadTestFile(file_);
    // The save had begun but the file is unchanged, so the kill came before the new file took its
    // place. This is the case the test is after.
    if (after == before) {
      killedMidSave = true;
      return true;
    }
    // Not the old file: then the whole new one.
    size_t skipped = 99;
    const std::vector<RegistryKeyRecord> keys = ParseRegistryFile(after, &skipped);
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_FALSE(keys.empty() || keys[0].values.size() != kValues ||
                 keys[0].values[0].data != std::vector<uint8_t>(kRegistryMaxData, fill))
        << "the file is neither the old one nor the new one whole";
    // Once the new file is in place, its temporary name must be gone.
    EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
    // A failed check ends the rounds; otherwise the save was just too quick, and another writer is
    // tried.
    return ::testing::Test::HasFailure();
  }));
  close(watch);
  EXPECT_TRUE(killedMidSave);

  // A writer left to finish replaces the file whole, without a temporary file left over.
  const pid_t writer = StartWriter(key, 0xEE);
  ASSERT_GT(writer, 0);
  // Starts as no clean exit, so the check below rests on what waitpid stores.
  int status = -1;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  size_t skipped = 99;
  const std::vector<RegistryKeyRecord> keys = ParseRegistryFile(ReadTestFile(file_), &skipped);
  EXPECT_EQ(skipped, 0u);
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(keys[0].values.size(), static_cast<size_t>(kValues));
  EXPECT_EQ(keys[0].values[0].data, std::vector<uint8_t>(kRegistryMaxData, 0xEE));
  // The neighbour still has its zeros: the writer saved the whole store and changed Value0 alone.
  EXPECT_EQ(keys[0].values[1].data, std::vector<uint8_t>(kRegistryMaxData, 0));
  EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
  RegCloseKey(key);
}

}  // namespace
