// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What lint and fix report of a file: the notes its load made, worded, with the image each names.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <morvane/document/icon_document.h>
#include <morvane/formats/lint.h>

namespace morvane::cli {

struct Finding {
  const LintRule* rule;
  std::string image;  // the ID of the image concerned; empty for the file
  std::string text;
};

// The findings of the load into document, in the order it read the file; when it failed, the
// failure (why) last.
std::vector<Finding> FindingsOf(IconDocument& document, bool loaded, const std::string& why);
// Whether any finding is a warning or an error.
bool AnyAboveNote(std::span<const Finding> findings);
// "CUR001 error hot-spot-outside: image 03203232: the hot spot 40,2 lies outside the 32x32 image"
std::string FindingLine(const Finding& finding);
// The readers the rule affects and how: "Pillow refuses the file; Qt drops the image"; empty
// when it affects none.
std::string ReadersLine(const LintRule& rule);

}  // namespace morvane::cli
