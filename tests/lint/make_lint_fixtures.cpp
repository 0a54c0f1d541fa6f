// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes each lint rule's fixture into a folder as RULE.EXT, for the cross-reader test; or, with
// --fix-cases, files that test how fix rewrites what its writer cannot make as it is.
#include <iostream>
#include <string>

#include "lint/lint_fixtures.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

int main(int argc, char** argv) {
  using morvane::test_support::IconFileBuilder;
  using morvane::test_support::WriteFileBytes;
  if (argc == 3 && std::string(argv[1]) == "--fix-cases") {
    const std::string dir = argv[2];
    // The builder's patterns set mask bits over colours that are not black.
    const auto inverting = IconFileBuilder().Cursor().Image(16, 16, 4).Build();
    // Black and white are no colours of this 1-bpp palette, which no 1-bpp bitmap the writer
    // makes keeps.
    const auto red_and_blue = IconFileBuilder()
                                  .Image(16, 16, 1)
                                  .ColorTable({0, 0, 255, 0, 255, 0, 0, 0})
                                  .MaskBits(std::vector<std::uint8_t>(16 * 4, 0))
                                  .Build();
    return WriteFileBytes(dir + "/inverting.cur", inverting) &&
                   WriteFileBytes(dir + "/red-and-blue.ico", red_and_blue)
               ? 0
               : 1;
  }
  if (argc != 2) {
    std::cerr << "usage: make_lint_fixtures DIR | --fix-cases DIR\n";
    return 2;
  }
  for (const morvane::test_support::LintFixture& fixture : morvane::test_support::LintFixtures()) {
    const std::string path =
        std::string(argv[1]) + "/" + std::string(fixture.rule) + std::string(fixture.extension);
    if (!WriteFileBytes(path, fixture.bytes)) {
      std::cerr << "make_lint_fixtures: cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
