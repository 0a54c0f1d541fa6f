// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Output files written on threads of their own while the caller goes on loading: encoding and
// creating files are most of an extraction's time, and they touch no platform object, which
// only the caller's thread may use.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane::cli {

class FileWriters {
 public:
  // A job writes one file and returns an error line, or nothing when it wrote it.
  using Job = std::function<std::string()>;

  explicit FileWriters(std::size_t threads);
  ~FileWriters();
  FileWriters(const FileWriters&) = delete;
  FileWriters& operator=(const FileWriters&) = delete;

  // Queues the job, which holds bytes of picture or stream; waits while kMaxQueued jobs or
  // kMaxQueuedBytes are waiting already, so what is held stays small. A job larger than that
  // waits for an empty queue.
  void Submit(Job job, std::size_t bytes);
  // Waits until every job has run; the error lines they returned.
  std::vector<std::string> Finish();

 private:
  static constexpr std::size_t kMaxQueued = 64;
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{32} << 20;
  struct Queued {
    Job job;
    std::size_t bytes;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  std::size_t queued_bytes_ = 0;
  std::size_t running_ = 0;
  bool closing_ = false;
  std::vector<std::string> errors_;
  std::vector<std::thread> threads_;
};

}  // namespace morvane::cli
