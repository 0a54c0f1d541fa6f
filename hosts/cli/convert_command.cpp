// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane convert: one cursor between a cursor or animated cursor and an XCursor file.
#include <filesystem>
#include <iostream>

#include <morvane/host/output_file.h>
#include <morvane/themes/cursor_theme.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/theme_options.h"

namespace morvane::cli {
namespace {

// 1 GiB, the cap for either kind of input, as the file is read before its kind is known.
constexpr std::int64_t kMaxXcursorInputBytes = std::int64_t{1} << 30;

// The extension in lower case with its dot: "Arrow.CUR" gives ".cur", a name without one gives an
// empty string. The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string Extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
  std::vector<std::int32_t> sizes;
  std::int32_t filter = themes::kDefaultFilter;
  const Option options[] = {
      Valued("--sizes",
             [&](const std::string& text) { return ParseSizeList("--sizes", text, sizes); }),
      Valued("--filter", [&](const std::string& text) { return ParseFilter(text, filter); }),
  };
  std::vector<std::string> operands;
  if (!ParseArguments("convert", args, options, operands)) return kExitUsage;
  if (operands.size() != 2) return UsageError("convert", "name IN and OUT");
  const std::string& in = operands[0];
  const std::string& out = operands[1];
  const auto fail = [](const std::string& why) {
    std::cerr << "morvane convert: " << why << '\n';
    return kExitFailed;
  };
  std::error_code error;
  // With an error code the call returns false instead of throwing, so an OUT that does not exist
  // yet passes.
  if (std::filesystem::equivalent(in, out, error)) return fail(out + " is the input itself");

  std::vector<std::uint8_t> head;
  std::string why = themes::ReadSmallFile(in, kMaxXcursorInputBytes, head);
  if (!why.empty()) return fail(why);
  std::vector<std::uint8_t> bytes;
  if (formats::IsXcursor(head)) {
    const formats::XcursorRead read = formats::ReadXcursor(head);
    if (!read.ok()) return fail(in + ": " + read.error);
    if (!sizes.empty())
      return fail("--sizes is for cursor inputs; an XCursor file keeps its sizes");
    themes::CursorFile cursor = themes::CursorFileOfXcursor(read.content);
    if (!cursor.ok()) return fail(in + ": " + cursor.error);
    // Whether the cursor animates is known only after the conversion, so OUT's extension can be
    // checked only now.
    const std::string wanted = cursor.animated ? ".ani" : ".cur";
    if (Extension(out) != wanted) {
      return fail(in + (cursor.animated ? " animates" : " does not animate") +
                  ": OUT should be a " + wanted + " file");
    }
    bytes = std::move(cursor.bytes);
  } else {
    IconDocument document({});
    document.Clear();
    if (!document.LoadIconData(head)) return fail(in + ": " + document.LastFailure().detail);
    // sizes is empty when --sizes was not given.
    const themes::CursorImages images = themes::XcursorOfDocument(document, sizes, filter);
    if (!images.ok()) return fail(in + ": " + images.error);
    formats::WrittenXcursor written = formats::WriteXcursor(images.content);
    if (!written.ok()) return fail(in + ": " + written.error);
    bytes = std::move(written.bytes);
  }
  // Both directions end here. Each failure above returns earlier, so a bad input leaves an
  // existing OUT untouched.
  if (std::string failed = host::WriteOutputFile(out, bytes); !failed.empty()) return fail(failed);
  return kExitOk;
}

}  // namespace morvane::cli
