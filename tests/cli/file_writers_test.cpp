// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/file_writers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace morvane::cli {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The writer's thread is held in a first job while more are queued: a submission that would
// pass the queue's bytes waits, one that fits does not, and the errors come back.
TEST(FileWritersTest, TheQueueIsBoundByBytes) {
  FileWriters writers(1);
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  writers.Submit(
      [&] {
        started.set_value();
        released.wait();
        return std::string();
      },
      1);
  started.get_future().wait();
  std::atomic<int> submitted = 0;
  std::thread submitter([&] {
    writers.Submit([] { return std::string("first failed"); }, 20 * kMiB);
    ++submitted;
    writers.Submit([] { return std::string(); }, 20 * kMiB);  // 40 MiB would be waiting
    ++submitted;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(submitted, 1);
  release.set_value();
  submitter.join();
  EXPECT_EQ(submitted, 2);
  EXPECT_EQ(writers.Finish(), std::vector<std::string>{"first failed"});
}

// A job larger than the whole bound still runs, alone, rather than waiting for ever.
TEST(FileWritersTest, AJobLargerThanTheBoundRunsAlone) {
  for (const std::size_t threads : {0, 2}) {
    FileWriters writers(threads);
    std::atomic<int> ran = 0;
    for (int i = 0; i < 3; ++i) {
      writers.Submit(
          [&] {
            ++ran;
            return std::string();
          },
          100 * kMiB);
    }
    EXPECT_TRUE(writers.Finish().empty());
    EXPECT_EQ(ran, 3);
  }
}

}  // namespace
}  // namespace morvane::cli
