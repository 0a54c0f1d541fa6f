// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane props: the property bag a host saves for a control with those appearance settings.
#include <iostream>

#include <morvane/host/output_file.h>

#include "cli/appearance_options.h"
#include "cli/commands.h"
#include "headless/headless_container.h"

namespace morvane::cli {

// Produces the property bag text that a control with the chosen appearance writes. The options are
// applied to the control of a headless host, the control writes its properties into a memory bag,
// and the text of the bag goes to standard output or, with -o, to a file. The options must be
// applied before WriteProperties, or the bag would not hold them.
int RunProps(const std::vector<std::string>& args) {
  AppearanceOptions appearance;
  std::string out;
  std::vector<Option> options = {Text("-o", out)};
  appearance.AddTo(options);
  std::vector<std::string> operands;
  if (!ParseArguments("props", args, options, operands)) return kExitUsage;
  if (!operands.empty()) return UsageError("props", "takes no file, only options");
  headless::HeadlessHost host(120, 300, &std::cerr);
  appearance.ApplyTo(*host.control);
  host::MemoryPropertyBag bag;
  host.control->WriteProperties(bag);
  if (out.empty()) {
    std::cout << bag.ToText();
    return kExitOk;
  }
  // Kept in a variable because the write below is given a pointer into it.
  const std::string text = bag.ToText();
  if (const std::string error = host::WriteOutputFile(
          out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      !error.empty()) {
    std::cerr << "morvane props: " << error << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace morvane::cli
