// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane script: statements run against the control through its dispatch interface.
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/script.h"

namespace morvane::cli {

int RunScript(const std::vector<std::string>& args) {
  ScriptOptions options;
  std::string file;
  for (const std::string& arg : args) {
    if (arg == "--strict") {
      options.strict = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("script", "unknown option '" + arg + "'");
    } else if (!file.empty()) {
      return UsageError("script", "one file at a time");
    } else {
      file = arg;
    }
  }
  if (file.empty() || file == "-") return ExecuteScript(std::cin, std::cout, std::cerr, options);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "morvane script: " << file << ": cannot be read\n";
    return kExitFailed;
  }
  return ExecuteScript(in, std::cout, std::cerr, options);
}

}  // namespace morvane::cli
