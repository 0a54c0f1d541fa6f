// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Pixel memory of bitmaps, drawn from the arena of a file load when one is active.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/surface_load_scope.h"

namespace morvane::platform {

class ArenaChunk;

// The pixel array of one bitmap: 64-byte aligned and zero-filled when handed out.
class PixelMemory {
 public:
  PixelMemory() = default;
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;
  ~PixelMemory();

  // Null memory when the bytes cannot be had: over the limits, over the active load's budget,
  // or out of memory.
  static PixelMemory Allocate(std::int64_t bytes);

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void Release();

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  std::shared_ptr<ArenaChunk> chunk_;  // set when the memory lives in a load's arena
  bool mapped_ = false;                // a standalone mapping of its own
};

}  // namespace morvane::platform
