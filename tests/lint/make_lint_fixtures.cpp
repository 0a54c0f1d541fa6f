// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes each lint rule's fixture into a folder as RULE.EXT, for the cross-reader test.
#include <iostream>
#include <string>

#include "lint/lint_fixtures.h"
#include "support/file_bytes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_lint_fixtures DIR\n";
    return 2;
  }
  for (const morvane::test_support::LintFixture& fixture : morvane::test_support::LintFixtures()) {
    const std::string path =
        std::string(argv[1]) + "/" + std::string(fixture.rule) + std::string(fixture.extension);
    if (!morvane::test_support::WriteFileBytes(path, fixture.bytes)) {
      std::cerr << "make_lint_fixtures: cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
