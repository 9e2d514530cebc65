// The ordered image loader's workers and hand-over.
#include "game/presentation/ordered_loader.h"

#include <algorithm>
#include <utility>

#include "framework/graphics/memory_image.h"

namespace Frost {

// Workers claim indexes in ascending order under the lock, load without holding it, and publish
// each result in its slot. Take blocks on that slot and moves the image out to the caller. The
// destructor joins the workers first, so it can delete the images left in the slots without
// locking.
OrderedImageLoader::OrderedImageLoader(size_t count, unsigned threads, LoadFunction load)
    : load_(std::move(load)), slots_(count) {
  const unsigned workers = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(count, 1))));
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

OrderedImageLoader::~OrderedImageLoader() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  for (std::thread& worker : workers_) worker.join();
  for (Slot& slot : slots_) delete slot.image;
}

unsigned OrderedImageLoader::DefaultThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void OrderedImageLoader::Work() {
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_ || next_ >= slots_.size()) return;
      index = next_++;
    }
    // Loads run outside the lock, so load_ has to cope with concurrent calls for different
    // indexes.
    MemoryImage* image = load_(index);
    {
      std::lock_guard<std::mutex> guard(lock_);
      slots_[index].image = image;
      slots_[index].done = true;
    }
    changed_.notify_all();
  }
}

MemoryImage* OrderedImageLoader::Take(size_t index) {
  if (index >= slots_.size()) return nullptr;
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [&] { return slots_[index].done; });
  // The slot stays done with a null image, so a second Take returns null at once instead of
  // waiting.
  return std::exchange(slots_[index].image, nullptr);
}

}  // namespace Frost
