// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "themes/cursor_theme.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "themes/scheme_inf.h"

namespace morvane::themes {
namespace {

namespace fs = std::filesystem;

// Bounds of what a scheme source may make the importer read.
constexpr std::int64_t kMaxInfBytes = std::int64_t{1} << 20;
constexpr std::int64_t kMaxXcursorFileBytes = std::int64_t{1} << 30;
// Counts the cursor files CursorFilesIn has collected, not the entries it has passed, so files
// with other extensions do not use it up.
constexpr std::size_t kMaxSourceFiles = 4096;
// Compared with the iterator's depth, where 0 is an entry directly in the source folder: files at
// depth 3 are still listed, but folders there are not entered.
constexpr int kMaxSourceDepth = 3;
// Schemes one import makes themes of; real installers hold one or a few.
constexpr std::size_t kMaxSchemes = 64;
// The bytes of all the files one import makes, held until they are written.
constexpr std::int64_t kMaxImportBytes = std::int64_t{1} << 30;

// The form in which file names, extensions and theme folders are compared here. The cast matters:
// std::tolower is undefined for a negative char, which a non-ASCII byte is where char is signed.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The extensions passed in must be lower case and carry their dot, since the path's side alone is
// lowered: "Busy.ANI" gives ".ani".
bool HasExtension(const fs::path& path, std::initializer_list<std::string_view> extensions) {
  const std::string extension = Lower(path.extension().string());
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The cursor and animated-cursor files of the folder and its folders a few levels down, by
// their names in lower case; the first in name order where two share a name.
std::map<std::string, fs::path> CursorFilesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  // The error_code overloads keep an unreadable folder from throwing; a failed step ends the walk,
  // and what was found so far is used.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // Has to come before the loop's increment, which is what steps into the folder the iterator
    // stands on.
    if (it.depth() >= kMaxSourceDepth) it.disable_recursion_pending();
    if (found.size() >= kMaxSourceFiles) break;
    if (it->is_regular_file(error) && HasExtension(it->path(), {".cur", ".ani"})) {
      found.push_back(it->path());
    }
  }
  // Directory order is unspecified, so sorting makes the choice repeatable, and emplace keeps the
  // earlier path for a key already there. With a/Busy.ani and b/busy.ani, the key busy.ani holds
  // a/Busy.ani.
  std::sort(found.begin(), found.end());
  std::map<std::string, fs::path> files;
  for (const fs::path& path : found) files.emplace(Lower(path.filename().string()), path);
  return files;
}

// A name as a folder name: what a file system or a theme path cannot hold becomes '_'.
std::string FolderName(const std::string& name) {
  std::string folder;
  for (const char c : name) {
    // Unsigned, so that the bytes of UTF-8 sequences, 0x80 and up, do not count as control
    // characters and pass through unchanged.
    const auto u = static_cast<unsigned char>(c);
    folder.push_back(
        u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ? '_' : c);
  }
  // A dot name would lead to the containing folder or its parent instead of a folder of the
  // theme's own.
  if (folder.empty() || folder == "." || folder == "..") folder = "scheme";
  return folder;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string IndexTheme(const std::string& name, const std::string& comment,
                       const std::string& inherits) {
  std::string text = "[Icon Theme]\nName=" + name + "\nComment=" + comment + "\n";
  if (!inherits.empty()) text += "Inherits=" + inherits + "\n";
  return text;
}

// The theme of one scheme: each role's file, found, loaded and drawn at every size.
ImportedTheme ImportScheme(const CursorScheme& scheme, const std::map<std::string, fs::path>& files,
                           const ImportOptions& options, std::int64_t& made) {
  // Each role ends either with its file and links in theme.files or with its index in
  // theme.missing, so every continue below must record the role first. ImportCursorScheme counts
  // the missing ones to tell whether the theme holds any cursor.
  ImportedTheme theme;
  theme.name = scheme.name;
  theme.folder = FolderName(scheme.name);
  const auto roles = CursorRoles();
  for (std::size_t role = 0; role < kRoleCount; ++role) {
    const std::string& named = scheme.files[role];
    const fs::path* path = nullptr;
    // An empty name goes straight to the search by usual names.
    if (const auto found = files.find(Lower(named)); !named.empty() && found != files.end()) {
      path = &found->second;
    } else {
      // Candidates come in the map's name order, so the first match is repeatable. An unknown name
      // gives an empty optional, which equals no role number, not even 0.
      for (const auto& [lower, candidate] : files) {
        if (RoleOfFileName(lower) == role) {
          path = &candidate;
          break;
        }
      }
      // Reported even when a substitute was found, and the line then names it. A role the scheme
      // names no file for gets no problem line here.
      if (!named.empty()) {
        theme.problems.push_back(
            std::string(roles[role].title) + ": " + named + " is not there" +
            (path ? ", " + path->filename().string() + " taken by its name" : ""));
      }
    }
    if (path == nullptr) {
      theme.missing.push_back(role);
      continue;
    }
    IconDocument document({});
    document.Clear();
    if (!document.LoadIconFile(path->string())) {
      theme.problems.push_back(std::string(roles[role].title) + ": " + path->filename().string() +
                               ": " + document.LastFailure().detail);
      theme.missing.push_back(role);
      continue;
    }
    const CursorImages images = XcursorOfDocument(document, options.sizes, options.filter);
    // Written only from images that converted; otherwise this is a placeholder, which is why the
    // problem line below asks images.ok() first to pick the error that applies.
    const formats::WrittenXcursor written =
        images.ok() ? formats::WriteXcursor(images.content) : formats::WrittenXcursor{};
    if (!images.ok() || !written.ok()) {
      theme.problems.push_back(std::string(roles[role].title) + ": " + path->filename().string() +
                               ": " + (images.ok() ? written.error : images.error));
      theme.missing.push_back(role);
      continue;
    }
    // Tested before anything is added, so a refused role leaves made as it was and a smaller
    // cursor after it can still fit. The shift turns bytes into MiB for the message: 1 << 30 >> 20
    // is 1024.
    if (made + static_cast<std::int64_t>(written.bytes.size()) > kMaxImportBytes) {
      theme.problems.push_back(std::string(roles[role].title) + ": " + path->filename().string() +
                               ": over the " + std::to_string(kMaxImportBytes >> 20) +
                               " MiB of cursors one import makes");
      theme.missing.push_back(role);
      continue;
    }
    made += static_cast<std::int64_t>(written.bytes.size());
    // Needs at least one X name for every role, as front() of an empty span is undefined.
    const auto& names = roles[role].x_names;
    const std::string file(names.front());
    theme.files.files.push_back({"cursors/" + file, written.bytes});
    for (std::size_t k = 1; k < names.size(); ++k) {
      // The target is the bare file name because a link is resolved from its own folder; with
      // "cursors/" in front it would lead to cursors/cursors/.
      theme.files.links.push_back({"cursors/" + std::string(names[k]), file});
    }
  }
  theme.files.files.push_back(
      {"index.theme", Bytes(IndexTheme(scheme.name, "The Windows cursor scheme " + scheme.name,
                                       options.inherits))});
  return theme;
}

// A quote inside a quoted .inf field is written twice: a"b becomes "a""b". Fields in
// scheme_inf.cpp undoes the same doubling.
std::string InfQuoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string InstallInf(const std::string& name, const std::array<std::string, kRoleCount>& files) {
  const auto roles = CursorRoles();
  // Built in one pass and tied together by file_stem: list refers to %stem%, strings defines that
  // stem as the file's name, and copies has the same file copied.
  std::string list, copies, strings;
  for (std::size_t role = 0; role < kRoleCount; ++role) {
    // The comma comes before the check for an empty file because a role is known by its place in
    // the list. With roles 0 and 2 alone, the list is the first, nothing, the third, then fourteen
    // more commas.
    if (role > 0) list += ",";
    if (files[role].empty()) continue;
    const std::string key(roles[role].file_stem);
    list += "%10%\\%CUR_DIR%\\%" + key + "%";
    copies += files[role] + "\r\n";
    strings += key + " = " + InfQuoted(files[role]) + "\r\n";
  }
  // The list sits in one quoted field, so its commas do not split the registry line. CUR_DIR
  // serves both the copy's destination and the paths in the list, which keeps the two in step; it
  // passes through FolderName, while SCHEME_NAME keeps the name as given.
  return "; The cursor scheme " + name +
         ". To install it, right-click this file and choose Install; then choose the scheme in\r\n"
         "; the mouse settings, under Pointers.\r\n"
         "[Version]\r\nsignature=\"$CHICAGO$\"\r\n\r\n"
         "[DefaultInstall]\r\nCopyFiles = Scheme.Cur\r\nAddReg = Scheme.Reg\r\n\r\n"
         "[DestinationDirs]\r\nScheme.Cur = 10,\"%CUR_DIR%\"\r\n\r\n"
         "[Scheme.Reg]\r\nHKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"" +
         list + "\"\r\n\r\n[Scheme.Cur]\r\n" + copies +
         "\r\n[Strings]\r\nCUR_DIR = " + InfQuoted("Cursors\\" + FolderName(name)) +
         "\r\nSCHEME_NAME = " + InfQuoted(name) + "\r\n" + strings;
}

// The Name= of index.theme, empty when there is none.
std::string ThemeName(const fs::path& folder) {
  std::vector<std::uint8_t> bytes;
  // Any failure to read counts as no name, and ExportCursorTheme then falls back to the folder's
  // name.
  if (!ReadSmallFile((folder / "index.theme").string(), kMaxInfBytes, bytes).empty()) return {};
  const std::string text(bytes.begin(), bytes.end());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A prefix test, since rfind from position 0 can match nowhere else. A localized key such as
    // Name[de]= does not match, and the first plain one wins.
    if (line.rfind("Name=", 0) == 0) return line.substr(5);
  }
  return {};
}

}  // namespace

// An empty return means success. The size is checked before the buffer grows, so a file over the
// limit is refused without allocating for it.
std::string ReadSmallFile(const std::string& path, std::int64_t max_bytes,
                          std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return path + " is not a file";
  const auto size = fs::file_size(path, error);
  if (error) return "cannot read " + path + ": " + error.message();
  if (size > static_cast<std::uintmax_t>(max_bytes)) {
    return path + " is over the " + std::to_string(max_bytes >> 20) + " MiB read of such a file";
  }
  std::ifstream in(path, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  // Fails when the file has become shorter than the size taken above. An empty file passes, as
  // reading zero bytes succeeds.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return "cannot read " + path;
  }
  return {};
}

ThemeImport ImportCursorScheme(const std::string& source, const ImportOptions& options) {
  ThemeImport result;
  std::error_code error;
  const fs::path path(source);
  fs::path folder, inf;
  if (fs::is_directory(path, error)) {
    folder = path;
    for (const auto& entry : fs::directory_iterator(path, error)) {
      // The smallest path wins where a folder holds several .inf files, whatever order the
      // directory lists them in.
      if (entry.is_regular_file(error) && HasExtension(entry.path(), {".inf"}) &&
          (inf.empty() || entry.path() < inf)) {
        inf = entry.path();
      }
    }
  } else if (fs::is_regular_file(path, error)) {
    // A bare file name has an empty parent path, which cannot be opened as a folder, so "." takes
    // its place.
    folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    inf = path;
  } else {
    result.error = source + " is neither an .inf file nor a folder";
    return result;
  }
  std::vector<CursorScheme> schemes;
  if (!inf.empty()) {
    std::vector<std::uint8_t> bytes;
    if (std::string why = ReadSmallFile(inf.string(), kMaxInfBytes, bytes); !why.empty()) {
      result.error = why;
      return result;
    }
    schemes =
        ParseSchemeInf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The two are equal when the source is the file itself. A folder whose .inf sets up nothing
    // goes on and has its files matched by name.
    if (schemes.empty() && inf == path) {
      result.error = source + " sets up no cursor scheme";
      return result;
    }
    if (schemes.size() > kMaxSchemes) {
      result.error = inf.string() + " sets up " + std::to_string(schemes.size()) +
                     " cursor schemes, more than the " + std::to_string(kMaxSchemes) +
                     " one import makes";
      return result;
    }
  }
  const std::map<std::string, fs::path> files = CursorFilesIn(folder);
  if (schemes.empty()) schemes.emplace_back();  // every role by its usual file name
  const std::string folder_name =
      fs::absolute(folder, error).lexically_normal().filename().string();
  for (CursorScheme& scheme : schemes) {
    // The caller's name is for a lone scheme; given to several, it would make them all alike.
    // After this loop every scheme has a name.
    if (schemes.size() == 1 && !options.name.empty()) scheme.name = options.name;
    if (scheme.name.empty()) scheme.name = folder_name.empty() ? "Imported" : folder_name;
  }
  // Two schemes of one name would share a folder: the later ones get a number.
  std::set<std::string> folders;
  // Shared by all the calls below, because the byte limit holds for the whole import.
  std::int64_t made = 0;
  for (const CursorScheme& scheme : schemes) {
    ImportedTheme theme = ImportScheme(scheme, files, options, made);
    // Compared in lower case, so the folders stay apart on file systems that ignore case. Three
    // schemes named Aero get Aero, Aero 2 and Aero 3; theme.name is not changed.
    for (int n = 2; !folders.insert(Lower(theme.folder)).second; ++n) {
      theme.folder = FolderName(scheme.name) + " " + std::to_string(n);
    }
    result.themes.push_back(std::move(theme));
  }
  const bool any =
      std::any_of(result.themes.begin(), result.themes.end(),
                  [](const ImportedTheme& t) { return t.missing.size() < kRoleCount; });
  if (!any) {
    result.error = "no cursor of any role was found in " + folder.string();
    for (const ImportedTheme& theme : result.themes) {
      // The themes are dropped below, so the first problem of each is carried over into the error.
      if (!theme.problems.empty()) result.error += " (" + theme.problems.front() + ")";
    }
    result.themes.clear();
  }
  return result;
}

ThemeExport ExportCursorTheme(const std::string& theme_folder, const std::string& name) {
  ThemeExport result;
  const fs::path folder(theme_folder);
  std::error_code error;
  if (!fs::is_directory(folder / "cursors", error)) {
    result.error = theme_folder + " is not a cursor theme: it has no cursors folder";
    return result;
  }
  std::string scheme = name.empty() ? ThemeName(folder) : name;
  if (scheme.empty()) scheme = fs::absolute(folder, error).lexically_normal().filename().string();
  const auto roles = CursorRoles();
  std::array<std::string, kRoleCount> files;
  for (std::size_t role = 0; role < kRoleCount; ++role) {
    const auto& names = roles[role].x_names;
    // The order of x_names is the order of preference. is_regular_file follows symbolic links, so
    // a name linked to another cursor counts as present.
    const auto found = std::find_if(names.begin(), names.end(), [&](std::string_view x) {
      return fs::is_regular_file(folder / "cursors" / x, error);
    });
    if (found == names.end()) {
      result.missing.push_back(role);
      continue;
    }
    const std::string source = (folder / "cursors" / *found).string();
    std::vector<std::uint8_t> bytes;
    // why carries the first failure through reading, decoding and converting: each step runs while
    // it is still empty, and the assignments inside the conditions keep the result for the next
    // step.
    std::string why = ReadSmallFile(source, kMaxXcursorFileBytes, bytes);
    formats::XcursorRead read;
    if (why.empty() && !(read = formats::ReadXcursor(bytes)).ok()) why = source + ": " + read.error;
    CursorFile cursor;
    if (why.empty() && !(cursor = CursorFileOfXcursor(read.content)).ok())
      why = source + ": " + cursor.error;
    if (!why.empty()) {
      result.problems.push_back(std::string(roles[role].title) + ": " + why);
      result.missing.push_back(role);
      continue;
    }
    // A skipped role leaves its entry empty, which InstallInf turns into an empty place in the
    // list.
    files[role] = std::string(roles[role].file_stem) + (cursor.animated ? ".ani" : ".cur");
    result.files.files.push_back({files[role], std::move(cursor.bytes)});
  }
  if (result.missing.size() == kRoleCount) {
    result.error = "no cursor of any role was found in " + theme_folder;
    result.files.files.clear();
    return result;
  }
  // Comes last because it needs the file names, extensions included, that the loop settled.
  result.files.files.push_back({"install.inf", Bytes(InstallInf(scheme, files))});
  return result;
}

}  // namespace morvane::themes
