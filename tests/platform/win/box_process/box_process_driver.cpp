// Shows COUNT OK/Cancel message boxes one after another, each from a box process of this program,
// while another thread allocates and frees memory without pause, as the game's threads may while
// it shows a box. The script that runs this under Xvfb answers each box once it shows. Prints each
// answer; ends with 0.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/box_process.h"
#include "platform/win/dialogs.h"

int main(int argc, char** argv) {
  win::ServeMessageBoxProcess(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 0;
  if (count <= 0) {
    std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
    return 2;
  }
  std::atomic<bool> stop{false};
  std::thread churn([&stop] {
    std::vector<std::unique_ptr<char[]>> blocks(1024);
    while (!stop) {
      // Blocks of every small size, so that the allocator's stores of each are taken in turn.
      for (size_t i = 0; i < blocks.size(); ++i) blocks[i].reset(new char[16 + (i % 32) * 16]);
      for (auto& block : blocks) block.reset();
    }
  });
  for (int i = 1; i <= count; ++i) {
    const std::string text = "Box " + std::to_string(i) + " of " + std::to_string(count);
    const int answer = win::MessageBox(nullptr, text.c_str(), "Box process check", win::MB_OKCANCEL);
    std::printf("box %d: %d\n", i, answer);
    std::fflush(stdout);
  }
  stop = true;
  churn.join();
  return 0;
}
