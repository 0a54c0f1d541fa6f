// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The language of `morvane script`: one statement a line, run against the control in a headless
// container. Every name is looked up through the control's dispatch interface and every call is
// made by identifier, as an automation client makes them.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

namespace morvane::cli {

// The syntax, as `morvane script --help` shows it.
extern const char* const kScriptSyntax;

struct ScriptOptions {
  bool strict = false;  // stop at the first error
};

// A line longer than this stops the script: no statement is that long.
constexpr std::size_t kMaxScriptLineBytes = std::size_t{1} << 20;

// Runs the lines of in. Printed values, events and message boxes go to out; each error is one
// line on err, "line N: what", and the script goes on unless it is strict. The exit status: 0, or
// 1 when a strict script stopped at an error or a line is too long.
int ExecuteScript(std::istream& in, std::ostream& out, std::ostream& err,
                  const ScriptOptions& options);

}  // namespace morvane::cli
