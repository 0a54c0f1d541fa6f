// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/object.h"

#include <atomic>

namespace morvane::host {
namespace {

// Records may be released on any thread a host passes them to.
std::atomic<std::int64_t> g_alive{0};

}  // namespace

Object::Object() noexcept {
  g_alive.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(const Object&) noexcept {
  g_alive.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
  g_alive.fetch_sub(1, std::memory_order_relaxed);
}

std::int64_t Object::Alive() noexcept {
  return g_alive.load(std::memory_order_relaxed);
}

}  // namespace morvane::host
