// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/appearance_options.h"

#include <array>
#include <string>
#include <string_view>

namespace morvane::cli {
namespace {

using Setter = void (Morvane::*)(std::int32_t);

// Order matters: Choices prints each name with its index, so "raised" is offered as 4, and moving
// a name would change the number shown for it.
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

// The ranges are the control's own: its setters would clamp a value outside them.
struct IntegerOption {
  // Also the start of the error text, as in "--thumb-size wants a number from 22 to 200".
  std::string_view name;
  std::int64_t low, high;
  Setter setter;
};
// The callbacks made in AddTo hold references to these entries, so the table has to be static
// rather than local to that function.
constexpr IntegerOption kIntegers[] = {
    {"--thumb-size", 22, 200, &Morvane::setThumbSize},
    {"--thumb-space", 1, 20, &Morvane::setThumbSpace},
};

struct NamedOption {
  std::string_view name;
  std::span<const std::string_view> names;
  Setter setter;
};
constexpr NamedOption kNamed[] = {
    {"--thumb-border", kFrameStyles, &Morvane::setThumbBorderStyle},
    {"--label-border", kFrameStyles, &Morvane::setLabelBorderStyle},
    {"--border", kBorders, &Morvane::setBorderStyle},
    {"--quality", kQualities, &Morvane::setQuality},
};

// Lists each name with its number for an error message; kBorders gives "none|0, fixed-single|1".
std::string Choices(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + std::string(names[i]) + "|" + std::to_string(i);
  }
  return text;
}

}  // namespace

// Each callback returns an empty string when it took the value, else the error text. Nothing
// reaches a control here: a good value is queued in settings_ as a closure, and ApplyTo runs the
// queue later.
void AppearanceOptions::AddTo(std::vector<Option>& options) {
  for (const IntegerOption& option : kIntegers) {
    // The captured reference names the table entry, not the loop variable, so it stays good after
    // the loop ends.
    options.push_back(Valued(option.name, [this, &option](const std::string& text) {
      const auto value = ParseInteger(text, option.low, option.high);
      if (!value) {
        return std::string(option.name) + " wants a number from " + std::to_string(option.low) +
               " to " + std::to_string(option.high) + ", not '" + text + "'";
      }
      // Setter and number are copied into the closure, which then needs neither the text nor the
      // table. The narrowing cannot lose anything, as the highest bound is 200.
      settings_.push_back([setter = option.setter,
                           n = static_cast<std::int32_t>(*value)](Morvane& m) { (m.*setter)(n); });
      return std::string();
    }));
  }
  for (const NamedOption& option : kNamed) {
    options.push_back(Valued(option.name, [this, &option](const std::string& text) {
      const auto value = ParseNamed(text, option.names);
      if (!value) {
        return std::string(option.name) + " wants one of " + Choices(option.names) + ", not '" +
               text + "'";
      }
      settings_.push_back([setter = option.setter, n = *value](Morvane& m) { (m.*setter)(n); });
      return std::string();
    }));
  }
  options.push_back(Valued("--back-color", [this](const std::string& text) {
    // Tested before the general parse so that asking for no colour gets its own explanation
    // instead of the list of accepted forms.
    if (IsNoColor(text)) {
      return "--back-color " + text +
             ": the control paints its background, it has no transparent one";
    }
    const auto color = ParseControlColor(text);
    if (!color) {
      return std::string("--back-color wants ") + kRgbForms +
             ", the control's own 0x00BBGGRR or a system colour 0x80000000 to 0x8000001E, not '" +
             text + "'";
    }
    settings_.push_back([c = *color](Morvane& m) { m.setBackColor(c); });
    return std::string();
  }));
}

// An option given twice is queued twice, so the later value is set last. The queue is not cleared,
// and the same settings can be applied to another control.
void AppearanceOptions::ApplyTo(Morvane& control) const {
  for (const auto& apply : settings_) apply(control);
}

}  // namespace morvane::cli
