// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The container's property bag: named values a control writes when its container saves a form
// and reads when the form is loaded. A value equal to the default passed with it is not stored,
// so a control left at its defaults saves nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/host/variant.h"
#include "morvane/platform/export.h"

namespace morvane::host {

class MORVANE_EXPORT PropertyBag {
 public:
  virtual ~PropertyBag() = default;
  // The value stored under name, or default_value when there is none.
  virtual Variant ReadProperty(std::string_view name, const Variant& default_value) = 0;
  // Stores value under name; removes the name instead when value equals default_value.
  virtual void WriteProperty(std::string_view name, const Variant& value,
                             const Variant& default_value) = 0;
};

// Whether a value equals a default as the bag compares them: numbers (Booleans included) by
// value whatever their types, text by its characters, anything else only when identical.
MORVANE_EXPORT bool EqualsDefault(const Variant& value, const Variant& default_value);

// A bag in memory, in key order, with a text form of one key a line:
//
//   # a comment
//   Key=Type:Value
//
// Type is Empty, Null, Integer, Long, Single, Double, Boolean or String; a String's value is
// written with \\, \n, \r and \t escaped and reads back exactly. Keys are case-sensitive and
// hold no '=' and no line break.
class MORVANE_EXPORT MemoryPropertyBag final : public PropertyBag {
 public:
  Variant ReadProperty(std::string_view name, const Variant& default_value) override;
  void WriteProperty(std::string_view name, const Variant& value,
                     const Variant& default_value) override;

  // Stores a value as it is, as a form file written by hand would.
  void Set(std::string name, Variant value) { values_[std::move(name)] = std::move(value); }
  const std::map<std::string, Variant, std::less<>>& values() const { return values_; }

  std::string ToText() const;
  // The bag of the text, or nothing with the number of the first bad line and why in error.
  [[nodiscard]] static std::optional<MemoryPropertyBag> FromText(std::string_view text,
                                                                 std::string* error);

 private:
  std::map<std::string, Variant, std::less<>> values_;
};

}  // namespace morvane::host
