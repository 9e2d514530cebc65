// Program path, working directory, command line, built-in libraries and debugger output.
#include "platform/win/module.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win/last_error.h"

namespace win {
namespace {

// Handles of the program and of the built-in libraries: addresses of these markers.
char programMarker;
// Only the addresses matter: they are distinct and never null. Entry i stands for the name
// kBuiltIn[i], so both arrays and the loop in GetModuleHandle must keep the same length.
char libraryMarkers[4];
constexpr const char* kBuiltIn[4] = {"ddraw.dll", "dsound.dll", "version.dll", "user32.dll"};

std::mutex commandLock;
std::string commandLine;
bool commandLineSet = false;

std::mutex outputLock;
std::function<void(const std::string&)> outputHook;

// The program's path, read until it is known not to have been cut.
std::string ProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts silently and adds no terminator, so a result that fills the buffer may be
    // incomplete. A path of exactly 256 bytes is therefore read again with 512.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    if (buffer.size() >= 1 << 20) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The argument `say "hi"` becomes `"say hi"`. An empty argument becomes a pair of quotes, so it
// keeps its place in the line.
std::string Quote(const std::string& argument) {
  std::string cleaned;
  for (char c : argument) {
    if (c != '"') cleaned += c;
  }
  if (!cleaned.empty() && cleaned.find_first_of(" \t") == std::string::npos) return cleaned;
  return "\"" + cleaned + "\"";
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += Quote(arguments[i]);
  }
  return line;
}

// The kernel gives the arguments as one run of bytes with a NUL after each. Empty arguments are
// kept: the bytes a, NUL, NUL, b, NUL give three entries. When the file cannot be opened the list
// is empty.
std::vector<std::string> ProcessArguments() {
  std::vector<std::string> arguments;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return arguments;
  std::string bytes;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < (1 << 20)) bytes.append(chunk, static_cast<size_t>(n));
  close(fd);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    // The last argument may lack its NUL, for instance when reading stopped at the size limit.
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace

// An unknown name gives null without setting the last error; LoadLibrary sets it for its own
// callers.
HMODULE GetModuleHandle(const char* name) {
  if (name == nullptr) return &programMarker;
  for (int i = 0; i < 4; ++i) {
    if (strcasecmp(name, kBuiltIn[i]) == 0) return &libraryMarkers[i];
  }
  return nullptr;
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module != nullptr && module != &programMarker) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string path = ProgramPath();
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    buffer[0] = 0;
    return 0;
  }
  // Equal sizes do not fit either, as the terminator needs a byte. A path of 10 characters with
  // size 10 yields 9 characters and a NUL, and returns 10.
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  SetLastError(0);
  return static_cast<DWORD>(path.size());
}

DWORD GetCurrentDirectory(DWORD size, char* buffer) {
  std::vector<char> path(4096);
  while (getcwd(path.data(), path.size()) == nullptr) {
    // Only a buffer that is too small is worth another try; the doubling stops at 1 MiB.
    if (errno != ERANGE || path.size() >= (1 << 20)) return 0;
    path.resize(path.size() * 2);
  }
  const size_t length = std::strlen(path.data());
  // For "/tmp" the result is 4 when the buffer holds at least 5 bytes, and 5 otherwise, so a
  // result below `size` means that the path was copied.
  if (buffer == nullptr || length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, path.data(), length + 1);
  return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectory(const char* path) {
  if (path == nullptr || chdir(path) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return 1;
}

// The line is built on the first call and kept. The pointer refers to the shared string, so it
// holds only until SetCommandLineArguments replaces the text.
const char* GetCommandLine() {
  std::lock_guard<std::mutex> guard(commandLock);
  if (!commandLineSet) {
    commandLine = JoinArguments(ProcessArguments());
    commandLineSet = true;
  }
  return commandLine.c_str();
}

// Even an empty list counts as set, after which GetCommandLine no longer reads the process's
// arguments.
void SetCommandLineArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc && argv != nullptr; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
  std::lock_guard<std::mutex> guard(commandLock);
  commandLine = JoinArguments(arguments);
  commandLineSet = true;
}

HMODULE LoadLibrary(const char* name) {
  HMODULE module = name == nullptr ? nullptr : GetModuleHandle(name);
  if (module == &programMarker) return nullptr;
  if (module == nullptr) SetLastError(ERROR_FILE_NOT_FOUND);
  return module;
}

// Handles are not counted: freeing a built-in library any number of times succeeds and leaves its
// handle usable. The program's own handle gives 0.
BOOL FreeLibrary(HMODULE module) {
  for (char& marker : libraryMarkers) {
    if (module == &marker) return 1;
  }
  return 0;
}

void ExitProcess(UINT exitCode) {
  std::fflush(nullptr);
  // _exit skips the C library's own flushing, hence the fflush before it. Only the low eight bits
  // of a code reach the parent process, so 259 arrives as 3.
  _exit(static_cast<int>(exitCode & 0xFF));
}

void OutputDebugString(const char* text) {
  if (text == nullptr) return;
  const char* wanted = std::getenv("KIVRA_DEBUG_OUTPUT");
  if (wanted != nullptr && wanted[0] != 0) std::fputs(text, stderr);
  // The hook runs while outputLock is held, so it must not call OutputDebugString or
  // SetDebugOutputHook itself: the mutex is not recursive.
  std::lock_guard<std::mutex> guard(outputLock);
  if (outputHook) outputHook(text);
}

// An empty function removes the hook. The lock makes the change wait for a hook call in progress
// on another thread.
void SetDebugOutputHook(std::function<void(const std::string& text)> hook) {
  std::lock_guard<std::mutex> guard(outputLock);
  outputHook = std::move(hook);
}

}  // namespace win
