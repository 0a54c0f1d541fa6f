// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/pixel_memory_p.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/limits.h"

namespace morvane::platform {
namespace {

// Hands out zeroed pixel arrays from one of three sources and gives each back the way it came.
// While the calling thread has an active SurfaceLoadScope, Allocate draws on that scope's chunks,
// within a budget; otherwise large arrays get a mapping and small ones come from the heap. An
// arena array shares ownership of its chunk, so it may outlive the scope, and the chunk is
// unmapped when its last holder lets go. Chunk space is not reused, so what is taken next is still
// zero.
constexpr std::size_t kAlignment = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMinChunkBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxChunkBytes = std::size_t{64} << 20;
// Chunks from this size on are aligned to and advised for huge pages.
constexpr std::size_t kHugeChunkBytes = std::size_t{4} << 20;
// Standalone arrays from this size on get a mapping of their own, zeroed by the kernel.
constexpr std::size_t kMapThreshold = std::size_t{256} << 10;

// Per thread, so a load on one thread leaves allocations on the others alone.
thread_local SurfaceLoadScope* active_scope = nullptr;

std::size_t RoundUp(std::size_t value, std::size_t step) {
  return (value + step - 1) / step * step;
}

void* MapZeroed(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

// A run of fresh anonymous memory. A large one is aligned to a huge page and advised for huge
// pages: one fault per 2 MiB instead of one per 4 KiB when a load copies pixels into it.
class ArenaChunk {
 public:
  static std::shared_ptr<ArenaChunk> Map(std::size_t bytes) {
    if (bytes < kHugeChunkBytes) {
      const std::size_t size = RoundUp(bytes, kAlignment);
      auto* base = static_cast<std::byte*>(MapZeroed(size));
      return base != nullptr ? std::make_shared<ArenaChunk>(base, size) : nullptr;
    }
    const std::size_t size = RoundUp(bytes, kHugePage);
    // The spare 2 MiB guarantees room for an aligned start. A 5 MiB request rounds to 6 and maps
    // 8; if raw lies 0.5 MiB past a boundary, 1.5 MiB is cut from the front and 0.5 MiB from the
    // end.
    auto* raw = static_cast<std::byte*>(MapZeroed(size + kHugePage));
    if (raw == nullptr) return nullptr;
    auto* base =
        reinterpret_cast<std::byte*>(RoundUp(reinterpret_cast<std::uintptr_t>(raw), kHugePage));
    if (base != raw) munmap(raw, static_cast<std::size_t>(base - raw));
    const std::size_t tail = static_cast<std::size_t>(raw + size + kHugePage - (base + size));
    if (tail != 0) munmap(base + size, tail);
    madvise(base, size, MADV_HUGEPAGE);
    return std::make_shared<ArenaChunk>(base, size);
  }

  ArenaChunk(std::byte* base, std::size_t size) : base_(base), size_(size) {}
  ~ArenaChunk() { munmap(base_, size_); }
  ArenaChunk(const ArenaChunk&) = delete;
  ArenaChunk& operator=(const ArenaChunk&) = delete;

  // Consumes whole 64-byte steps: 100 bytes advance used_ by 128, so the next array starts
  // aligned.
  std::byte* Take(std::size_t bytes) {
    if (size_ - used_ < bytes) return nullptr;
    std::byte* p = base_ + used_;
    used_ += RoundUp(bytes, kAlignment);
    if (used_ > size_) used_ = size_;
    return p;
  }

 private:
  std::byte* base_;
  std::size_t size_;
  std::size_t used_ = 0;
};

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      chunk_(std::move(other.chunk_)),
      mapped_(std::exchange(other.mapped_, false)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    chunk_ = std::move(other.chunk_);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

PixelMemory::~PixelMemory() {
  Release();
}

// Arena memory must not reach munmap or free here; it just drops its reference to the chunk. The
// fields end up empty, so a second call does nothing.
void PixelMemory::Release() {
  if (data_ != nullptr && chunk_ == nullptr) {
    if (mapped_) {
      munmap(data_, RoundUp(size_, kAlignment));
    } else {
      std::free(data_);
    }
  }
  data_ = nullptr;
  size_ = 0;
  chunk_.reset();
  mapped_ = false;
}

PixelMemory PixelMemory::Allocate(std::int64_t bytes) {
  PixelMemory memory;
  if (bytes <= 0 || bytes > kMaxSurfaceBytes) return memory;
  const auto size = static_cast<std::size_t>(bytes);
  if (active_scope != nullptr) {
    memory.data_ = active_scope->Take(size, memory.chunk_);
  } else if (size >= kMapThreshold) {
    memory.data_ = static_cast<std::byte*>(MapZeroed(RoundUp(size, kAlignment)));
    memory.mapped_ = true;
  } else {
    const std::size_t rounded = RoundUp(size, kAlignment);
    memory.data_ = static_cast<std::byte*>(std::aligned_alloc(kAlignment, rounded));
    if (memory.data_ != nullptr) std::memset(memory.data_, 0, rounded);
  }
  if (memory.data_ != nullptr) memory.size_ = size;
  return memory;
}

// Estimates of zero or less start with 256 KiB chunks, those above 64 MiB with 64 MiB.
SurfaceLoadScope::SurfaceLoadScope(std::int64_t expected_bytes)
    : outer_(active_scope),
      next_chunk_bytes_(
          std::clamp(static_cast<std::size_t>(std::max<std::int64_t>(expected_bytes, 0)),
                     kMinChunkBytes, kMaxChunkBytes)) {
  active_scope = this;
}

// Scopes must end in reverse order on the thread that made them, or active_scope points at the
// wrong one.
SurfaceLoadScope::~SurfaceLoadScope() {
  active_scope = outer_;
}

std::byte* SurfaceLoadScope::Take(std::size_t bytes, std::shared_ptr<ArenaChunk>& chunk) {
  const auto rounded = static_cast<std::int64_t>(RoundUp(bytes, kAlignment));
  // Padding counts too: with the default 512 MiB budget, two 256 MiB surfaces fit exactly and one
  // more byte is refused.
  if (committed_ + rounded > kLoadSurfaceBudget) {
    budget_exceeded_ = true;
    return nullptr;
  }
  std::byte* p = current_ != nullptr ? current_->Take(bytes) : nullptr;
  if (p == nullptr) {
    // An array larger than the planned chunk gets a chunk of its own size, so the Take below finds
    // room. The old chunk's unused end is given up.
    std::shared_ptr<ArenaChunk> fresh = ArenaChunk::Map(std::max(bytes, next_chunk_bytes_));
    if (fresh == nullptr) return nullptr;
    next_chunk_bytes_ = std::min(next_chunk_bytes_ * 2, kMaxChunkBytes);
    p = fresh->Take(bytes);
    current_ = std::move(fresh);
  }
  committed_ += rounded;
  chunk = current_;
  return p;
}

}  // namespace morvane::platform
