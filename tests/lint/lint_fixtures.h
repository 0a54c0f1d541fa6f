// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// One small file a lint rule, built in code, that has that rule's finding and no other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test_support {

struct LintFixture {
  std::string_view rule;       // its ID
  std::string_view extension;  // ".ico", ".cur", ".ani"; none for an XCursor file
  std::vector<std::uint8_t> bytes;
  // The finding's text, and the ID of the image it names (empty for the file).
  std::string_view text;
  std::string_view image;
};

// Every fixture, one a rule of the reader's (lint's own ICO000, a file that does not load,
// included), in the rules' order.
std::vector<LintFixture> LintFixtures();

}  // namespace morvane::test_support
