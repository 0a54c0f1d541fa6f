// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The calling thread's own scratch object of type T, for drawing code that reuses its working
// memory from one call to the next.
#pragma once

namespace morvane::platform {

// The default thread-local model, on purpose: the shared library may be loaded late into any
// process (through an image plugin, say), where the static thread-local block may be used up, so
// it must not claim room there (an initial-exec model would flag it STATIC_TLS and fail to
// load). A program that links the static archive gets the cheapest access anyway: the linker
// turns the access into one relative to the thread pointer.
template <class T>
T& ThreadScratch() {
  thread_local T scratch;
  return scratch;
}

}  // namespace morvane::platform
