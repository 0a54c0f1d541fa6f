// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane script: statements run against the control through its dispatch interface.
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/script.h"

namespace morvane::cli {

int RunScript(const std::vector<std::string>& args) {
  ScriptOptions script;
  const Option options[] = {Flag("--strict", script.strict)};
  std::vector<std::string> files;
  if (!ParseArguments("script", args, options, files)) return kExitUsage;
  if (files.size() > 1) return UsageError("script", "one file at a time");
  const std::string file = files.empty() ? std::string() : files.front();
  if (file.empty() || file == "-") return ExecuteScript(std::cin, std::cout, std::cerr, script);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "morvane script: " << file << ": cannot be read\n";
    return kExitFailed;
  }
  return ExecuteScript(in, std::cout, std::cerr, script);
}

}  // namespace morvane::cli
