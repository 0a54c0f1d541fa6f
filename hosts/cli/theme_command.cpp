// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane theme: Windows cursor schemes as XCursor themes (import) and back (export).
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include <morvane/host/output_file.h>
#include <morvane/themes/cursor_theme.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/theme_options.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

// A link made beside its place and renamed over it, so what was there is replaced, never
// followed.
std::string WriteLink(const fs::path& path, const std::string& target) {
  // The process id keeps two running processes apart and the counter keeps this one's links apart:
  // the first link for "arrow" in process 812 is made as ".arrow.812.1.link".
  static int made = 0;
  std::string name = ".";
  name += path.filename().string();
  name += '.';
  name += std::to_string(getpid());
  name += '.';
  name += std::to_string(++made);
  name += ".link";
  // In the same folder as the final place, since a rename cannot move a link to another file
  // system.
  const fs::path temporary = path.parent_path() / name;
  std::error_code error;
  // The target is stored as given and need not exist; a relative one is read from the link's own
  // folder, not from the working directory.
  fs::create_symlink(target, temporary, error);
  if (!error) fs::rename(temporary, path, error);
  if (!error) return {};
  fs::remove(temporary);
  return "cannot write " + path.string() + ": " + error.message();
}

// The files and links into folder, its sub-folders made; the first failure's line, else empty.
std::string WriteThemeFiles(const fs::path& folder, const themes::ThemeFiles& files) {
  std::error_code error;
  for (const auto& file : files.files) {
    fs::create_directories((folder / file.path).parent_path(), error);
    if (std::string why = host::WriteOutputFile((folder / file.path).string(), file.bytes);
        !why.empty()) {
      return why;
    }
  }
  // No folder is made for a link, so the files go first: a link's folder has to exist already or
  // come from one of the files above.
  for (const auto& link : files.links) {
    if (std::string why = WriteLink(folder / link.path, link.target); !why.empty()) return why;
  }
  return {};
}

// Each number is an index into CursorRoles() and has to be in its range. The titles keep the order
// of roles, and an empty list gives an empty string.
std::string RoleTitles(const std::vector<std::size_t>& roles) {
  std::string titles;
  for (const std::size_t role : roles) {
    if (!titles.empty()) titles += ", ";
    titles += themes::CursorRoles()[role].title;
  }
  return titles;
}

// Joined without spaces, the form ParseSizeList splits: 24 and 32 give "24,32".
std::string SizeList(const std::vector<std::int32_t>& sizes) {
  std::string list;
  for (const std::int32_t size : sizes) {
    if (!list.empty()) list += ',';
    list += std::to_string(size);
  }
  return list;
}

// Checks the whole command line before any scheme is read, so a usage error leaves the disk
// untouched. After that, the themes are written one by one, and the exit code tells whether all of
// them were.
int Import(const std::vector<std::string>& args) {
  const std::string command = "theme import";
  themes::ImportOptions import;
  std::string output;
  // The options write straight into import and output through references, so whatever is not given
  // on the command line keeps the value it started with.
  const Option options[] = {
      Text("-o", output),
      Text("--name", import.name),
      Text("--inherits", import.inherits),
      Valued("--sizes",
             [&](const std::string& text) { return ParseSizeList("--sizes", text, import.sizes); }),
      Valued("--filter", [&](const std::string& text) { return ParseFilter(text, import.filter); }),
  };
  std::vector<std::string> operands;
  if (!ParseArguments(command, args, options, operands)) return kExitUsage;
  if (operands.size() != 1)
    return UsageError("theme", "import takes one SCHEME, an .inf file or a folder");
  if (output.empty()) return UsageError("theme", "import needs -o THEME_DIR");

  const themes::ThemeImport result = themes::ImportCursorScheme(operands.front(), import);
  if (!result.ok()) {
    std::cerr << "morvane theme import: " << result.error << '\n';
    return kExitFailed;
  }
  // One scheme makes the theme THEME_DIR; several, a theme each inside it.
  bool failed = false;
  for (const themes::ImportedTheme& theme : result.themes) {
    const fs::path folder =
        result.themes.size() == 1 ? fs::path(output) : fs::path(output) / theme.folder;
    // Problems are only reported: the theme that has them is still written and does not count as
    // failed for their sake.
    for (const std::string& problem : theme.problems) {
      std::cerr << "morvane theme import: " << theme.name << ": " << problem << '\n';
    }
    // A theme that cannot be written does not stop the ones after it, but failed makes the command
    // end with kExitFailed even if the rest succeed. Files written before the failure stay in
    // place.
    if (std::string why = WriteThemeFiles(folder, theme.files); !why.empty()) {
      std::cerr << "morvane theme import: " << why << '\n';
      failed = true;
      continue;
    }
    std::cout << folder.string() << ": " << theme.name << ", "
              << CountOf(themes::kRoleCount - theme.missing.size(), "role") << " at sizes "
              << SizeList(import.sizes) << '\n';
    // Missing roles are no failure either. They are listed with the theme they will come from: the
    // one named by --inherits, or the desktop's default when that name is empty.
    if (!theme.missing.empty()) {
      std::cout << "  not found (from "
                << (import.inherits.empty() ? "the desktop's default" : import.inherits)
                << "): " << RoleTitles(theme.missing) << '\n';
    }
  }
  return failed ? kExitFailed : kExitOk;
}

// The way back, with the same order of checks as Import. There is a single result, so the files go
// straight into the -o folder and the first write that fails ends the command.
int Export(const std::vector<std::string>& args) {
  std::string output, name;
  const Option options[] = {Text("-o", output), Text("--name", name)};
  std::vector<std::string> operands;
  if (!ParseArguments("theme export", args, options, operands)) return kExitUsage;
  if (operands.size() != 1) return UsageError("theme", "export takes one THEME_DIR");
  if (output.empty()) return UsageError("theme", "export needs -o DIR");

  // Without --name, name is passed on empty.
  const themes::ThemeExport result = themes::ExportCursorTheme(operands.front(), name);
  // Printed before the result is tested, so that the problems found on the way are seen even when
  // the export as a whole fails.
  for (const std::string& problem : result.problems)
    std::cerr << "morvane theme export: " << problem << '\n';
  if (!result.ok()) {
    std::cerr << "morvane theme export: " << result.error << '\n';
    return kExitFailed;
  }
  if (std::string why = WriteThemeFiles(output, result.files); !why.empty()) {
    std::cerr << "morvane theme export: " << why << '\n';
    return kExitFailed;
  }
  std::cout << output << ": " << CountOf(themes::kRoleCount - result.missing.size(), "role")
            << " and install.inf\n";
  // As with import, roles that were not found are listed on standard output and the command still
  // succeeds.
  if (!result.missing.empty()) std::cout << "  not found: " << RoleTitles(result.missing) << '\n';
  return kExitOk;
}

}  // namespace

// Takes the first argument as the subcommand and hands on only those after it, so Import and
// Export see just their own options and operands. The test for an empty list has to come first,
// since begin() + 1 and front() need an element.
int RunTheme(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("theme", "name import or export");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args.front() == "import") return Import(rest);
  if (args.front() == "export") return Export(rest);
  return UsageError("theme", "'" + args.front() + "' is neither import nor export");
}

}  // namespace morvane::cli
