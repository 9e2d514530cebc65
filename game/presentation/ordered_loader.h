// Loads the items of a list on a few worker threads at once while one caller takes the results in
// list order: the caller sees what a one-by-one load would give, item after item, only sooner.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Frost {

class MemoryImage;

class OrderedImageLoader {
 public:
  // Loads item i (null when it does not load); called on the workers, for each item at most once.
  using LoadFunction = std::function<MemoryImage*(size_t index)>;

  // Starts `threads` workers (at least 1) over items 0..count-1.
  OrderedImageLoader(size_t count, unsigned threads, LoadFunction load);
  // Stops the workers after their current item and deletes every result not taken.
  ~OrderedImageLoader();
  OrderedImageLoader(const OrderedImageLoader&) = delete;
  OrderedImageLoader& operator=(const OrderedImageLoader&) = delete;

  // Waits for item `index` and hands it to the caller (who owns it from then on); null when it did
  // not load, or was already taken.
  MemoryImage* Take(size_t index);

  // Worker threads for a load on this machine: one per core, 1 to 4.
  static unsigned DefaultThreads();

 private:
  void Work();

  struct Slot {
    MemoryImage* image = nullptr;
    bool done = false;
  };

  LoadFunction load_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t next_ = 0;  // the next item a worker starts
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace Frost
