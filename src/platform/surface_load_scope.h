// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The arena and budget that one file load draws the pixel memory of its bitmaps from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace morvane::platform {

class ArenaChunk;

// While a scope is alive on this thread, bitmaps created on it take their pixel memory from one
// arena, and together may not exceed kLoadSurfaceBudget. The arena's chunks start at the size
// the caller expects the load to need and double from there; large ones are backed by huge pages.
// A chunk lives on until the last bitmap in it is deleted. Scopes nest; the inner one counts.
class SurfaceLoadScope {
 public:
  explicit SurfaceLoadScope(std::int64_t expected_bytes);
  ~SurfaceLoadScope();
  SurfaceLoadScope(const SurfaceLoadScope&) = delete;
  SurfaceLoadScope& operator=(const SurfaceLoadScope&) = delete;

  // True once a bitmap was refused because it would have exceeded the budget.
  bool budget_exceeded() const { return budget_exceeded_; }

 private:
  friend class PixelMemory;
  std::byte* Take(std::size_t bytes, std::shared_ptr<ArenaChunk>& chunk);

  SurfaceLoadScope* outer_;
  std::shared_ptr<ArenaChunk> current_;
  std::size_t next_chunk_bytes_;
  std::int64_t committed_ = 0;
  bool budget_exceeded_ = false;
};

}  // namespace morvane::platform
