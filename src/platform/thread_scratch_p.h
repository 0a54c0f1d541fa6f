// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The calling thread's own scratch object of type T, for drawing code that reuses its working
// memory from one call to the next.
#pragma once

#include <memory>

namespace morvane::platform {

// A thread-local of a shared library is found through a call into the dynamic loader, which
// runs its slow path at every call once another library has been loaded: hundreds of
// nanoseconds a draw. The thread's copy is found that way once; later calls read a pointer from
// the initial thread-local block, a single load. The object itself lives on the heap: the
// initial block of a library loaded late (dlopen, as plugin hosts do) has room for a few
// pointers, not for scratch memory.
template <class T>
[[gnu::noinline]] T& ThreadScratch() {
  [[gnu::tls_model("initial-exec")]] static thread_local T* mine = nullptr;
  if (mine == nullptr) {
    thread_local const std::unique_ptr<T> scratch = std::make_unique<T>();
    mine = scratch.get();
  }
  return *mine;
}

}  // namespace morvane::platform
