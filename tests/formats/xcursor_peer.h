// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The independent judges of XCursor files in the tests: the X cursor library (through the
// xcursor_probe program built beside the tests) and xcursorgen, when it is installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/xcursor.h"

namespace morvane::test_support {

// The images the X cursor library reads from the file; empty when it reads none.
std::vector<formats::XcursorImage> XcursorLibraryFileImages(const std::string& path);

// The images the X cursor library finds for the cursor name in the theme at the size, looking
// through the folders of xcursor_path (as XCURSOR_PATH); empty when it finds none.
std::vector<formats::XcursorImage> XcursorLibraryThemeImages(const std::string& xcursor_path,
                                                             const std::string& theme,
                                                             const std::string& name, int size);

// xcursorgen's path; empty when it is not installed.
std::string XcursorgenPath();

// Runs xcursorgen on the configuration, its PNG names relative to folder; its exit status.
int RunXcursorgen(const std::string& folder, const std::string& config, const std::string& output);

std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace morvane::test_support
