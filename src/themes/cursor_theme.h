// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Windows cursor schemes as XCursor themes and back. What is made is returned as files and
// links relative to the theme's folder, for the caller to write; nothing here writes a file.
//
// A theme is index.theme (its name and the theme it inherits the cursors it lacks from) and
// cursors/: one XCursor file a role, named by the role's first X name, and a link by each of its
// other names to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvane/platform/export.h"

#include "morvane/themes/cursor_convert.h"
#include "morvane/themes/cursor_roles.h"

namespace morvane::themes {

struct ThemeFiles {
  struct File {
    std::string path;  // relative to the folder, with '/'
    std::vector<std::uint8_t> bytes;
  };
  struct Link {
    std::string path;
    std::string target;  // relative to the link's folder
  };
  std::vector<File> files;
  std::vector<Link> links;
};

struct ImportOptions {
  std::string name;  // the theme's name, for a source of one scheme; else the scheme's own
  std::vector<std::int32_t> sizes = {24, 32, 48, 64, 96};
  std::int32_t filter = kDefaultFilter;
  std::string inherits = "Adwaita";
};

struct ImportedTheme {
  std::string name;
  std::string folder;  // a folder name made of the name, for a source of several schemes
  ThemeFiles files;
  std::vector<std::size_t> missing;   // roles the scheme gives no cursor for
  std::vector<std::string> problems;  // one line each: a file given but not found or not read
};

struct ThemeImport {
  std::vector<ImportedTheme> themes;
  std::string error;  // one line, when nothing could be imported
  bool ok() const { return error.empty(); }
};

// The themes of a scheme source: an .inf file (each scheme it sets up, its files found in the
// .inf's folder and below, their names in any case) or a folder of cursor and animated-cursor
// files (its .inf when it holds one, else its files by their usual role names). A role the .inf
// names no file for, or one the folder lacks, is taken by its usual name when a file has it.
// Bounds: 64 schemes, 4096 files three folders down, 1 GiB of cursors made in all (a role
// beyond is reported and left out).
[[nodiscard]] MORVANE_EXPORT ThemeImport ImportCursorScheme(const std::string& source,
                                                            const ImportOptions& options);

struct ThemeExport {
  ThemeFiles files;  // the cursors and install.inf
  std::vector<std::size_t> missing;
  std::vector<std::string> problems;
  std::string error;
  bool ok() const { return error.empty(); }
};

// An XCursor theme folder as a Windows scheme: each role's cursor (by the first of its X names
// the theme has) as a .cur or .ani of the sizes present, and an install.inf that installs them
// as the scheme name (the theme's own name when empty).
[[nodiscard]] MORVANE_EXPORT ThemeExport ExportCursorTheme(const std::string& theme_folder,
                                                           const std::string& name);

// The whole file, when it is a regular file of at most max_bytes; else why not.
[[nodiscard]] MORVANE_EXPORT std::string ReadSmallFile(const std::string& path,
                                                       std::int64_t max_bytes,
                                                       std::vector<std::uint8_t>& bytes);

}  // namespace morvane::themes
