// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Keyboard navigation: the position a navigation key moves the selection to.
#pragma once

#include <cstdint>
#include <optional>

#include "host/virtual_keys.h"

namespace morvane::interaction {

using host::IsNavigationKey;
using host::VK_DOWN;
using host::VK_END;
using host::VK_HOME;
using host::VK_LEFT;
using host::VK_NEXT;
using host::VK_PRIOR;
using host::VK_RIGHT;
using host::VK_UP;

// The zero-based target of a navigation key from the selected position idx, in a list of
// items_count with rows_visible rows on screen; nothing when the key stops at an end. A page
// moves rows_visible - 1 items; no key wraps around.
[[nodiscard]] std::optional<std::int64_t> NavigationTarget(std::int16_t key_code, std::int64_t idx,
                                                           std::int64_t items_count,
                                                           std::int64_t rows_visible);

}  // namespace morvane::interaction
