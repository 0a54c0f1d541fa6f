// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane props: the property bag a host saves for a control with those appearance settings.
#include <iostream>

#include <morvane/host/output_file.h>

#include "cli/appearance_options.h"
#include "cli/commands.h"
#include "headless/headless_container.h"

namespace morvane::cli {

int RunProps(const std::vector<std::string>& args) {
  AppearanceOptions appearance;
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    switch (appearance.Take("props", args, i)) {
      case AppearanceOptions::Parsed::Taken:
        continue;
      case AppearanceOptions::Parsed::Bad:
        return kExitUsage;
      case AppearanceOptions::Parsed::NotMine:
        break;
    }
    if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      return UsageError("props", "unknown option '" + args[i] + "'");
    }
  }
  headless::HeadlessHost host(120, 300, &std::cerr);
  appearance.ApplyTo(*host.control);
  host::MemoryPropertyBag bag;
  host.control->WriteProperties(bag);
  if (out.empty()) {
    std::cout << bag.ToText();
    return kExitOk;
  }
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
