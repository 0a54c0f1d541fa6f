// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes each lint rule's fixture into a folder as RULE.EXT, for the cross-reader test; or, with
// --inverting, a cursor whose pixels invert what lies below, which fix cannot rewrite.
#include <iostream>
#include <string>

#include "lint/lint_fixtures.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--inverting") {
    // The builder's patterns set mask bits over colours that are not black.
    return morvane::test_support::WriteFileBytes(
               argv[2], morvane::test_support::IconFileBuilder().Cursor().Image(16, 16, 4).Build())
               ? 0
               : 1;
  }
  if (argc != 2) {
    std::cerr << "usage: make_lint_fixtures DIR | --inverting FILE\n";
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
