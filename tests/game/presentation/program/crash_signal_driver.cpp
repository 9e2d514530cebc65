// Crashes the real program many times at random moments and checks that every crash leaves its
// report: a fault signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT) is sent with tgkill to a
// random thread of the running game that takes it (main, loading, cursor, sound, the graphics
// library's), at a random moment from the game's start, and the run counts only when crash.txt was
// written to the user data folder, the report window was reached (its answer is on stderr, through
// KIVRA_CRASH_WINDOW_ANSWER) and the game ended by that signal. A run that shows none of this in
// time is a frozen crash: the stacks of its threads are printed before it is killed.
//
// Usage: crash_signal_driver PROGRAM RUNS SEED. Run i draws its moment, signal and thread from the
// seed SEED + i, which its line prints: `crash_signal_driver PROGRAM 1 SEED+i` makes the same
// choices again. Needs DISPLAY (an X server). Prints one line per run, then "N passed, N failed";
// exit 0 only when every run passed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a crash may take to reach its report window in a sanitizer build on a loaded machine.
constexpr auto kReportLimit = std::chrono::seconds(30);
// The line the report window writes when the variable answers it.
constexpr const char* kAnsweredLine = "Fatal Error! window: answered Close Now";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<pid_t> Threads(pid_t pid) {
  std::vector<pid_t> threads;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') threads.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    closedir(dir);
  }
  return threads;
}

// Whether the thread blocks signo: such a thread never takes a signal sent to it alone (the
// graphics library's worker threads block every signal), as no fault can arise there unseen.
bool BlocksSignal(pid_t pid, pid_t tid, int signo) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signo - 1)) & 1;
  }
  return true;
}

std::string ThreadName(pid_t pid, pid_t tid) {
  std::string name = ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// Whether the process holds the game's single-instance lock (an abstract socket "@kivra..."): it is
// then the one game of this user, past its start-up checks, and its crash handler is installed. A
// game started while another one runs ends at once instead, and is not signalled.
bool HoldsInstanceLock(pid_t pid) {
  std::vector<std::string> inodes;
  std::istringstream sockets(ReadFile("/proc/net/unix"));
  std::string line;
  while (std::getline(sockets, line)) {
    std::istringstream fields(line);
    std::string field, inode, path;
    for (int i = 0; i < 6 && fields >> field; ++i) {
    }
    if (fields >> inode >> path && path.rfind("@kivra.", 0) == 0) inodes.push_back("socket:[" + inode + "]");
  }
  if (inodes.empty()) return false;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  bool holds = false;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      char target[128];
      const ssize_t length = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
      if (length <= 0) continue;
      target[length] = 0;
      for (const std::string& inode : inodes) holds = holds || inode == target;
    }
    closedir(dir);
  }
  return holds;
}

// What a frozen game's threads wait in, before it is killed: each thread's state and kernel stack,
// then every thread's own stack from gdb when it is installed.
void DescribeFrozen(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  for (pid_t tid : Threads(pid)) {
    std::string state;
    std::istringstream status(ReadFile(tasks + std::to_string(tid) + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("State:", 0) == 0) state = line;
    }
    std::printf("thread %d (%s) %s, waiting in %s\n%s", tid, ThreadName(pid, tid).c_str(), state.c_str(),
                ReadFile(tasks + std::to_string(tid) + "/wchan").c_str(),
                ReadFile(tasks + std::to_string(tid) + "/stack").c_str());
  }
  std::fflush(stdout);
  const std::string gdb = "command -v gdb > /dev/null && timeout 120 gdb -p " + std::to_string(pid) +
                          " -batch -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)'";
  if (std::system(gdb.c_str()) != 0) std::printf("(no stacks from gdb)\n");
}

// Whether the process (not yet reaped) has ended; its wait status then.
bool Ended(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

struct Run {
  pid_t pid = -1;
  std::string folder;
  std::string log;
};

bool Start(const std::string& program, const std::string& folder, Run* run) {
  run->folder = folder;
  run->log = folder + "/game.log";
  mkdir((folder + "/data").c_str(), 0700);
  mkdir((folder + "/config").c_str(), 0700);
  // The game works in a folder of its own, with the data set beside it.
  const std::string programFolder = program.substr(0, program.rfind('/'));
  for (const char* name : {"KIVRA.DAT", "waves"}) {
    if (symlink((programFolder + "/" + name).c_str(), (folder + "/" + name).c_str()) != 0 && errno != EEXIST) {
      return false;
    }
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
        entry.rfind("KIVRA_", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + folder + "/data");
  env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
  env.push_back("KIVRA_REGISTRY=" + folder + "/registry");
  env.push_back("KIVRA_CRASH_WINDOW_ANSWER=close-now");
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string programArg = program;
  char* argv[] = {programArg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run->log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const int failed = posix_spawn(&run->pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
}

const char* SignalName(int signo) {
  switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PROGRAM RUNS SEED\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const int runs = std::atoi(argv[2]);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  std::printf("crash_signal_driver: %d runs, seeds %u to %u\n", runs, seed, seed + runs - 1);
  char folderTemplate[] = "/tmp/kivra-crash-XXXXXX";
  const char* work = mkdtemp(folderTemplate);
  if (work == nullptr) return 2;
  // Kills fall while the game loads and runs its first screens, drawing, presenting and mixing.
  std::uniform_int_distribution<int> delayMs(0, 3000);
  const int kSignals[] = {SIGSEGV, SIGSEGV, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  std::uniform_int_distribution<size_t> signalIndex(0, sizeof kSignals / sizeof kSignals[0] - 1);

  int passed = 0, failed = 0, busyWaits = 0;
  for (int i = 0; i < runs;) {
    const std::string folder = std::string(work) + "/run" + std::to_string(i);
    mkdir(folder.c_str(), 0700);
    Run run;
    if (!Start(program, folder, &run)) {
      std::printf("run %d: the program could not be started\n", i);
      return 2;
    }
    const unsigned runSeed = seed + static_cast<unsigned>(i);
    std::mt19937 random(runSeed);
    const int delay = delayMs(random);
    const int signo = kSignals[signalIndex(random)];
    // The moment is counted from the game's taking of its single-instance lock.
    int status = 0;
    bool ended = false;
    const auto started = Clock::now();
    while (!(ended = Ended(run.pid, &status)) && !HoldsInstanceLock(run.pid) && Clock::now() - started < kReportLimit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (ended || Ended(run.pid, &status)) {
      // Another instance of the game runs for this user (another developer's test): wait and try
      // again, for at most 300 s in a row.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && ++busyWaits < 300) {
        unlink(run.log.c_str());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        continue;
      }
      std::printf("run %d (seed %u): the game ended by itself before the signal (status %d)\n%s\n", i, runSeed,
                  status, ReadFile(run.log).c_str());
      ++failed;
      ++i;
      busyWaits = 0;
      continue;
    }
    // A random thread of those that take the signal; one that ended meanwhile is replaced. A thread
    // that starts another blocks every signal for a moment: then the choice waits a little.
    std::string threadName;
    pid_t tid = -1;
    for (int attempt = 0; attempt < 200 && tid < 0; ++attempt) {
      std::vector<pid_t> threads = Threads(run.pid);
      std::erase_if(threads, [&](pid_t t) { return BlocksSignal(run.pid, t, signo); });
      if (threads.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const pid_t candidate = threads[std::uniform_int_distribution<size_t>(0, threads.size() - 1)(random)];
      // The game's own threads share its name: the main one is told apart.
      threadName = ThreadName(run.pid, candidate) + (candidate == run.pid ? " (main)" : "");
      if (syscall(SYS_tgkill, run.pid, candidate, signo) == 0) tid = candidate;
    }
    const auto sent = Clock::now();
    bool answered = false;
    while (Clock::now() - sent < kReportLimit) {
      if (!ended) ended = Ended(run.pid, &status);
      answered = ReadFile(run.log).find(kAnsweredLine) != std::string::npos;
      if (ended && answered) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool report = ReadFile(folder + "/data/kivra/crash.txt").rfind("Exception: ", 0) == 0 ||
                        ReadFile(folder + "/data/kivra/crash.txt").rfind("Unknown exception: ", 0) == 0;
    const bool bySignal = ended && WIFSIGNALED(status) && WTERMSIG(status) == signo;
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    const bool ok = tid >= 0 && report && answered && bySignal;
    std::printf("run %d (seed %u): %s to thread %s after %d ms: %s (crash.txt %s, window %s, %s) in %.1f s\n", i,
                runSeed, SignalName(signo), threadName.c_str(), delay, ok ? "reported" : "FAILED",
                report ? "written" : "missing", answered ? "reached" : "not reached",
                !ended ? "still running: frozen" : bySignal ? "ended by the signal" : "ended otherwise", took);
    if (!ended) {
      DescribeFrozen(run.pid);
      kill(run.pid, SIGKILL);
      waitpid(run.pid, &status, 0);
    }
    busyWaits = 0;
    if (!ok) {
      std::printf("%s\n", ReadFile(run.log).c_str());
      ++failed;
    } else {
      ++passed;
    }
    std::fflush(stdout);
    ++i;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  if (failed == 0) {
    const std::string remove = std::string("rm -rf '") + work + "'";
    if (std::system(remove.c_str()) != 0) std::printf("could not remove %s\n", work);
  }
  return failed == 0 ? 0 : 1;
}
