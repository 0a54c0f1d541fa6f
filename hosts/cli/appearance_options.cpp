#include "cli/appearance_options.h"

#include <climits>
#include <iostream>
#include <map>
#include <tuple>

#include "cli/options.h"

namespace morvane::cli {

AppearanceOptions::Parsed AppearanceOptions::Take(const std::string& command,
                                                  const std::vector<std::string>& args,
                                                  std::size_t& i) {
  using Setter = void (Morvane::*)(std::int32_t);
  static const std::map<std::string, std::tuple<std::int64_t, std::int64_t, Setter>> kIntegers = {
      {"--thumb-size", {-32768, 32767, &Morvane::setThumbSize}},
      {"--thumb-space", {-32768, 32767, &Morvane::setThumbSpace}},
      {"--thumb-border", {INT32_MIN, INT32_MAX, &Morvane::setThumbBorderStyle}},
      {"--label-border", {INT32_MIN, INT32_MAX, &Morvane::setLabelBorderStyle}},
      {"--border", {0, 1, &Morvane::setBorderStyle}},
      {"--quality", {0, 2, &Morvane::setQuality}},
  };
  const std::string& arg = args[i];
  const auto found = kIntegers.find(arg);
  if (found == kIntegers.end() && arg != "--back-color") return Parsed::NotMine;
  if (i + 1 >= args.size()) {
    std::cerr << "morvane " << command << ": " << arg << " wants a value\n";
    return Parsed::Bad;
  }
  const std::string& text = args[++i];
  if (arg == "--back-color") {
    const auto color = ParseInteger(text, 0, 0xFFFFFFFF);
    if (!color) {
      std::cerr << "morvane " << command << ": --back-color wants 0xNNNNNNNN, not '" << text
                << "'\n";
      return Parsed::Bad;
    }
    settings_.push_back(
        [c = static_cast<std::uint32_t>(*color)](Morvane& m) { m.setBackColor(c); });
    return Parsed::Taken;
  }
  const auto& [low, high, setter] = found->second;
  const auto value = ParseInteger(text, low, high);
  if (!value) {
    std::cerr << "morvane " << command << ": " << arg << " wants a number from " << low << " to "
              << high << ", not '" << text << "'\n";
    return Parsed::Bad;
  }
  settings_.push_back(
      [setter = setter, n = static_cast<std::int32_t>(*value)](Morvane& m) { (m.*setter)(n); });
  return Parsed::Taken;
}

void AppearanceOptions::ApplyTo(Morvane& control) const {
  for (const auto& apply : settings_) apply(control);
}

}  // namespace morvane::cli
