// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/file_writers.h"

namespace morvane::cli {

// With zero threads the list stays empty, which Submit takes as the sign to run each job itself.
FileWriters::FileWriters(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

FileWriters::~FileWriters() {
  {
    // Set under the mutex so that a worker between its check and its wait cannot miss it; workers
    // empty the queue before returning, so the joins wait for queued jobs too.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void FileWriters::Submit(Job job, std::size_t bytes) {
  if (threads_.empty()) {
    if (std::string error = job(); !error.empty()) errors_.push_back(std::move(error));
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return queue_.empty() ||
           (queue_.size() < kMaxQueued && queued_bytes_ + bytes <= kMaxQueuedBytes);
  });
  queue_.push_back({std::move(job), bytes});
  queued_bytes_ += bytes;
  lock.unlock();
  changed_.notify_all();
}

std::vector<std::string> FileWriters::Finish() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, since the last job may still be running with its error line not
  // yet stored.
  changed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  return std::move(errors_);
}

void FileWriters::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closing, with nothing left
    Job job = std::move(queue_.front().job);
    queued_bytes_ -= queue_.front().bytes;
    queue_.pop_front();
    // Counted before the lock is released, so Finish never sees an empty queue and zero running
    // while this job is in hand.
    ++running_;
    lock.unlock();
    changed_.notify_all();  // room in the queue
    std::string error = job();
    lock.lock();
    --running_;
    if (!error.empty()) errors_.push_back(std::move(error));
    changed_.notify_all();
  }
}

}  // namespace morvane::cli
