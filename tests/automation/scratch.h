// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Icon files the automation tests load, written into a folder of the test's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/icon_document.h"
#include "support/icon_file_builder.h"
#include "support/scratch_dir.h"

namespace morvane::automation::testing_files {

using Scratch = test_support::ScratchDir;

// Ten images, 20 x 20 to 29 x 29 at 4 bpp: the display index of each is its file position. At a
// client area of 120 x 300 rows are 87 pixels apart and four are on screen.
inline std::vector<std::uint8_t> TenImages() {
  test_support::IconFileBuilder file;
  for (int i = 0; i < 10; ++i) file.Image(20 + i, 20 + i, 4);
  return file.Build();
}

// The ID of the image at display index i of TenImages.
inline std::string TenId(int i) {
  return IconDocument::MakeImageID(19 + i, 19 + i, 4);
}

}  // namespace morvane::automation::testing_files
