// The ordered image loader: items read on several workers are taken in list order, an item that did
// not load is null, and what nobody took is deleted with the loader.
#include "game/presentation/ordered_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/graphics/memory_image.h"

namespace {

using Frost::MemoryImage;
using Frost::OrderedImageLoader;

// An image that counts the live ones.
class CountedImage : public MemoryImage {
 public:
  explicit CountedImage(std::atomic<int>* live) : MemoryImage(nullptr), live_(live) { ++*live_; }
  ~CountedImage() override { --*live_; }

 private:
  std::atomic<int>* live_;
};

TEST(OrderedImageLoaderTest, ItemsComeInListOrderWhateverOrderTheyFinishIn) {
  std::atomic<int> live{0};
  std::atomic<int> loads{0};
  {
    // Early items take longest, so the workers finish them last; every third item does not load.
    OrderedImageLoader loader(12, 4, [&](size_t i) -> MemoryImage* {
      ++loads;
      std::this_thread::sleep_for(std::chrono::milliseconds(12 - static_cast<int>(i)));
      if (i % 3 == 2) return nullptr;
      auto* image = new CountedImage(&live);
      image->Create(static_cast<int32_t>(i) + 1, 1);
      return image;
    });
    for (size_t i = 0; i < 12; ++i) {
      MemoryImage* image = loader.Take(i);
      if (i % 3 == 2) {
        EXPECT_EQ(image, nullptr) << i;
        continue;
      }
      ASSERT_NE(image, nullptr) << i;
      EXPECT_EQ(image->GetWidth(), static_cast<int32_t>(i) + 1);
      delete image;
    }
    EXPECT_EQ(loader.Take(0), nullptr);   // already taken
    EXPECT_EQ(loader.Take(12), nullptr);  // past the list
  }
  EXPECT_EQ(loads.load(), 12);  // each item read once
  EXPECT_EQ(live.load(), 0);
}

TEST(OrderedImageLoaderTest, WhatNobodyTookIsDeletedWithTheLoader) {
  std::atomic<int> live{0};
  {
    OrderedImageLoader loader(40, 3, [&](size_t) -> MemoryImage* { return new CountedImage(&live); });
    // The caller stops after the first item, as the loading does at a failure.
    delete loader.Take(0);
  }
  EXPECT_EQ(live.load(), 0);
  // An empty list starts and ends.
  OrderedImageLoader empty(0, 4, [](size_t) -> MemoryImage* { return nullptr; });
  EXPECT_EQ(empty.Take(0), nullptr);
}

}  // namespace
