// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane: looks at icon and cursor files through the list control.
#include <iostream>
#include <string>
#include <vector>

#include <morvane/host/output_file.h>

#include "cli/commands.h"

namespace {

using Command = int (*)(const std::vector<std::string>&);

// Routes a command line to the function that runs the command. main answers version and help
// requests itself, then looks the first argument up here and passes on the arguments after it; the
// function's result becomes the exit status. Names match exactly, case included, and nullptr
// stands for an unknown one.
Command Find(const std::string& name) {
  using namespace morvane::cli;
  if (name == "info") return RunInfo;
  if (name == "extract") return RunExtract;
  if (name == "create") return RunCreate;
  if (name == "lint") return RunLint;
  if (name == "fix") return RunFix;
  if (name == "pick") return RunPick;
  if (name == "render") return RunRender;
  if (name == "draw") return RunDraw;
  if (name == "props") return RunProps;
  if (name == "script") return RunScript;
  if (name == "typelib") return RunTypelib;
  if (name == "theme") return RunTheme;
  if (name == "convert") return RunConvert;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvane::cli;
  morvane::host::IgnoreFileSizeLimitSignal();
  if (argc < 2) {
    PrintSummary(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  // argc is at least 2 here, so argv + 2 is at most the end and rest may be empty.
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (name == "--version") {
    std::cout << Version() << '\n';
    return kExitOk;
  }
  if (name == "help" || name == "--help" || name == "-h") {
    if (name == "help" && !rest.empty()) return PrintCommandHelp(rest.front());
    PrintSummary(std::cout);
    return kExitOk;
  }
  const Command command = Find(name);
  if (command == nullptr) {
    std::cerr << "morvane: unknown command '" << name << "' (see morvane --help)\n";
    return kExitUsage;
  }
  // Looked for before the command parses anything, so --help wins even where it would be another
  // option's value.
  for (const std::string& arg : rest) {
    if (arg == "--help" || arg == "-h") return PrintCommandHelp(name);
  }
  return command(rest);
}
