// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/appearance_options.h"

#include <array>
#include <iostream>
#include <map>
#include <string_view>

#include "cli/options.h"

namespace morvane::cli {
namespace {

using Setter = void (Morvane::*)(std::int32_t);

constexpr std::array<std::string_view, 8> kFrameStyles = {"thin-raised-light",
                                                          "thin-raised-dark",
                                                          "thin-sunken-light",
                                                          "thin-sunken-dark",
                                                          "raised",
                                                          "sunken",
                                                          "etched",
                                                          "bump"};
constexpr std::array<std::string_view, 3> kQualities = {"low", "medium", "high"};
constexpr std::array<std::string_view, 2> kBorders = {"none", "fixed-single"};

struct IntegerOption {
  std::int64_t low, high;
  Setter setter;
};
struct NamedOption {
  std::span<const std::string_view> names;
  Setter setter;
};

std::string Choices(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + std::string(names[i]) + "|" + std::to_string(i);
  }
  return text;
}

}  // namespace

AppearanceOptions::Parsed AppearanceOptions::Take(const std::string& command,
                                                  const std::vector<std::string>& args,
                                                  std::size_t& i) {
  // The ranges are the control's own: its setters would clamp a value outside them.
  static const std::map<std::string, IntegerOption> kIntegers = {
      {"--thumb-size", {22, 200, &Morvane::setThumbSize}},
      {"--thumb-space", {1, 20, &Morvane::setThumbSpace}},
  };
  static const std::map<std::string, NamedOption> kNamed = {
      {"--thumb-border", {kFrameStyles, &Morvane::setThumbBorderStyle}},
      {"--label-border", {kFrameStyles, &Morvane::setLabelBorderStyle}},
      {"--border", {kBorders, &Morvane::setBorderStyle}},
      {"--quality", {kQualities, &Morvane::setQuality}},
  };
  const std::string& arg = args[i];
  const auto integer = kIntegers.find(arg);
  const auto named = kNamed.find(arg);
  if (integer == kIntegers.end() && named == kNamed.end() && arg != "--back-color") {
    return Parsed::NotMine;
  }
  const auto bad = [&](const std::string& why) {
    std::cerr << "morvane " << command << ": " << arg << " " << why << '\n';
    return Parsed::Bad;
  };
  if (i + 1 >= args.size()) return bad("wants a value");
  const std::string& text = args[++i];
  if (arg == "--back-color") {
    const auto color = ParseControlColor(text);
    if (!color) {
      return bad("wants #RRGGBB, 0x00BBGGRR or a system colour 0x80000000 to 0x8000001E, not '" +
                 text + "'");
    }
    settings_.push_back([c = *color](Morvane& m) { m.setBackColor(c); });
    return Parsed::Taken;
  }
  if (named != kNamed.end()) {
    const auto value = ParseNamed(text, named->second.names);
    if (!value) return bad("wants one of " + Choices(named->second.names) + ", not '" + text + "'");
    settings_.push_back(
        [setter = named->second.setter, n = *value](Morvane& m) { (m.*setter)(n); });
    return Parsed::Taken;
  }
  const auto& [low, high, setter] = integer->second;
  const auto value = ParseInteger(text, low, high);
  if (!value) {
    return bad("wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
               ", not '" + text + "'");
  }
  settings_.push_back(
      [setter = setter, n = static_cast<std::int32_t>(*value)](Morvane& m) { (m.*setter)(n); });
  return Parsed::Taken;
}

void AppearanceOptions::ApplyTo(Morvane& control) const {
  for (const auto& apply : settings_) apply(control);
}

}  // namespace morvane::cli
