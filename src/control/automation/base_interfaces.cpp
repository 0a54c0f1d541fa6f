// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/base_interfaces.h"

namespace morvane::automation {

std::uint32_t PointerReferences::Add(std::shared_ptr<const void> self) {
  if (count_++ == 0) self_ = std::move(self);
  return count_;
}

std::uint32_t PointerReferences::Release() {
  if (count_ == 0) return 0;
  const std::uint32_t left = --count_;
  if (left == 0) {
    // Destroys the owner when no shared pointer holds it either; nothing of this is used after.
    const std::shared_ptr<const void> last = std::move(self_);
  }
  return left;
}

}  // namespace morvane::automation
