// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/property_bag.h"

#include <array>
#include <cmath>

namespace morvane::host {
namespace {

// Keeps a control's saved properties in a map and turns them into lines of text and back. ToText
// writes each value through kTypeNames and Escape, and FromText splits the lines and hands type
// and value to ParseValue, which undoes both. WriteProperty drops values that EqualsDefault
// matches, so a later read falls back to the caller's default. The type names spelled in
// ParseValue must match this table, or saved text no longer loads.
constexpr std::array<const char*, 8> kTypeNames = {"Empty",  "Null",   "Integer", "Long",
                                                   "Single", "Double", "Boolean", "String"};

bool IsNumber(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Integer:
    case VariantType::Long:
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Boolean:
      return true;
    default:
      return false;
  }
}

// Keeps a value on one line, since FromText splits at line breaks. The backslash is escaped as
// well, so that a backslash followed by n in the text doesn't come back as a line break.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the letter after the backslash; a backslash that ends the text has none and fails
    // the whole value.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The value of the text form of a type, or nothing when it does not read as one.
std::optional<Variant> ParseValue(std::string_view type, std::string_view text) {
  const Variant as_text{text};
  if (type == "Empty") return text.empty() ? std::optional<Variant>(Variant()) : std::nullopt;
  if (type == "Null") return text.empty() ? std::optional<Variant>(Variant::Null()) : std::nullopt;
  if (type == "String") {
    const auto unescaped = Unescape(text);
    return unescaped ? std::optional<Variant>(Variant(*unescaped)) : std::nullopt;
  }
  if (type == "Boolean") {
    if (text == "True") return Variant(true);
    if (text == "False") return Variant(false);
    return std::nullopt;
  }
  // Numbers must read back as written: integers without a fraction, in range.
  const std::optional<double> number = ParseNumericText(text);
  if (!number) return std::nullopt;
  if (type == "Integer" || type == "Long") {
    // Checked before converting, so 2.5 is refused as a Long instead of depending on how the
    // conversion treats a fraction.
    if (std::trunc(*number) != *number) return std::nullopt;
    if (type == "Integer") {
      const auto v = as_text.ToInteger();
      return v ? std::optional<Variant>(Variant(*v)) : std::nullopt;
    }
    const auto v = as_text.ToLong();
    return v ? std::optional<Variant>(Variant(*v)) : std::nullopt;
  }
  if (type == "Single") {
    const auto v = as_text.ToSingle();
    return v ? std::optional<Variant>(Variant(*v)) : std::nullopt;
  }
  if (type == "Double") return Variant(*number);
  return std::nullopt;
}

}  // namespace

// Text that reads as a number is still text here: a String 5 against a Long 5 goes to Variant's
// own comparison.
bool EqualsDefault(const Variant& value, const Variant& default_value) {
  if (IsNumber(value) && IsNumber(default_value))
    return value.ToDouble() == default_value.ToDouble();
  return value == default_value;
}

Variant MemoryPropertyBag::ReadProperty(std::string_view name, const Variant& default_value) {
  const auto found = values_.find(name);
  return found != values_.end() ? found->second : default_value;
}

void MemoryPropertyBag::WriteProperty(std::string_view name, const Variant& value,
                                      const Variant& default_value) {
  if (EqualsDefault(value, default_value)) {
    // Without the erase, a value stored earlier would hide the default on the next read.
    if (const auto found = values_.find(name); found != values_.end()) values_.erase(found);
    return;
  }
  values_.insert_or_assign(std::string(name), value);
}

std::string MemoryPropertyBag::ToText() const {
  std::string text;
  for (const auto& [name, value] : values_) {
    // Objects have no text form; a bag of design-time properties holds none.
    if (value.IsObject()) continue;
    // The type's numeric value is the index, so kTypeNames must keep the order of VariantType.
    text += name + "=" + kTypeNames[static_cast<std::size_t>(value.Type())] + ":";
    if (value.IsString()) {
      text += Escape(*value.AsString());
    } else if (!value.IsEmpty() && !value.IsNull()) {
      text += value.ToString().value_or("");
    }
    text += '\n';
  }
  return text;
}

std::optional<MemoryPropertyBag> MemoryPropertyBag::FromText(std::string_view text,
                                                             std::string* error) {
  MemoryPropertyBag bag;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line break; npos + 1 would wrap to 0 and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Takes off the CR of a CRLF ending; a String's own CR is written escaped, so it survives.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    // Searching from the equals sign lets a key contain a colon. Width=Long:120 has them at 5 and
    // 10, giving the type Long and the value 120; later signs belong to the value.
    const std::size_t colon = equals == std::string_view::npos ? equals : line.find(':', equals);
    const auto fail = [&](const std::string& why) {
      if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + why;
      return std::nullopt;
    };
    if (equals == 0 || colon == std::string_view::npos) return fail("not Key=Type:Value");
    const std::string_view type = line.substr(equals + 1, colon - equals - 1);
    const std::optional<Variant> value = ParseValue(type, line.substr(colon + 1));
    if (!value) return fail("not a value of type " + std::string(type));
    // A key that appears twice keeps its last value, and values equal to a default are stored too.
    bag.Set(std::string(line.substr(0, equals)), *value);
  }
  return bag;
}

}  // namespace morvane::host
