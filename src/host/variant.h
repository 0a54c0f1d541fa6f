// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The value that crosses the automation boundary: property values, method arguments and results,
// and what the property bag reader and the script interpreter pass around.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "morvane/host/object.h"
#include "morvane/platform/export.h"

namespace morvane::host {

enum class VariantType { Empty, Null, Integer, Long, Single, Double, Boolean, String, Object };

// Reads text as a number, independent of the locale:
//   - blanks (spaces and tabs only) may surround the number;
//   - decimal: an optional sign, digits with an optional '.' fraction (at least one digit: ".5"
//     and "5." count), an optional exponent e/E with optional sign and at least one digit;
//     '.' is the only decimal separator and there are no thousands separators;
//   - &H followed by 1 to 8 hex digits, or &O followed by 1 to 11 octal digits that fit in 32 bits
//     (prefix letters in either case, no sign): the value of the 32-bit pattern as a signed Long,
//     so "&HFFFF" is 65535 and "&HFFFFFFFF" is -1.
// A decimal too large for a double is not a number; one too small for a double reads as zero.
[[nodiscard]] MORVANE_EXPORT std::optional<double> ParseNumericText(std::string_view text);

// A value type; copies of an Object variant share the object.
//
// The conversions return nullopt when the value does not convert; they never throw. Numbers
// convert between each other; Empty reads as 0 (or "" as text); True as -1 and False as 0; a
// String as the number ParseNumericText reads in it. Null and Object convert to nothing except
// through ToObject.
class MORVANE_EXPORT Variant {
 public:
  Variant() = default;  // Empty
  static Variant Null() {
    Variant null;
    null.value_ = NullValue{};
    return null;
  }

  // Implicit, so that property setters and method calls take plain values. int picks Long and
  // int16_t Integer; other integer types are ambiguous on purpose: say which one you mean.
  Variant(std::int16_t value) : value_(value) {}
  Variant(std::int32_t value) : value_(value) {}
  Variant(float value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(bool value) : value_(value) {}
  Variant(std::string text) : value_(std::move(text)) {}
  Variant(std::string_view text) : value_(std::string(text)) {}
  // Without this a string literal would convert to bool. text must not be null.
  Variant(const char* text) : value_(std::string(text)) {}
  Variant(std::shared_ptr<Object> object) : value_(std::move(object)) {}
  // Lets a shared_ptr to an image or a collection convert without a cast at the call site.
  template <std::derived_from<Object> T>
  Variant(std::shared_ptr<T> object) : value_(std::shared_ptr<Object>(std::move(object))) {}
  // The Object variant Nothing: an object reference that refers to no object.
  Variant(std::nullptr_t) : value_(std::shared_ptr<Object>()) {}

  VariantType Type() const { return static_cast<VariantType>(value_.index()); }
  bool IsEmpty() const { return Type() == VariantType::Empty; }
  bool IsNull() const { return Type() == VariantType::Null; }
  bool IsObject() const { return Type() == VariantType::Object; }
  bool IsString() const { return Type() == VariantType::String; }
  // Exactly when ToDouble succeeds: Empty, Boolean, the number types, and numeric text. A
  // String reading "True" is not numeric, although it converts to a Boolean.
  bool IsNumeric() const { return ToDouble().has_value(); }

  // Doubles and Singles round half to even (2.5 -> 2, 3.5 -> 4), then must fit the range, so
  // 32767.5 does not convert to an Integer; NaN and infinities do not convert.
  [[nodiscard]] std::optional<std::int16_t> ToInteger() const;
  [[nodiscard]] std::optional<std::int32_t> ToLong() const;
  // Fails for a finite value beyond the range of a float; infinities and NaN carry over.
  [[nodiscard]] std::optional<float> ToSingle() const;
  [[nodiscard]] std::optional<double> ToDouble() const;
  // Nonzero numbers are True. Text is "True" or "False" in any case, blanks allowed around it,
  // or else numeric text.
  [[nodiscard]] std::optional<bool> ToBoolean() const;
  // Booleans as "True" or "False". Singles and Doubles in the shortest text that reads back as
  // the same value of their type: 2 as "2", 2.5 as "2.5", and, where it is shorter, the exponent
  // form with an uppercase E, a sign and at least two digits: "1E+20", "1E-05". -0 prints as "0";
  // infinities and NaN print as "inf", "-inf" and "nan", which do not read back as numbers.
  [[nodiscard]] std::optional<std::string> ToString() const;
  // The object of an Object variant (nullptr for Nothing); nullptr for every other type.
  std::shared_ptr<Object> ToObject() const;

  const std::string* AsString() const { return std::get_if<std::string>(&value_); }

  // Same type and same value; Objects are equal when they are the same object.
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  struct NullValue {
    bool operator==(const NullValue&) const = default;
  };
  // The alternatives in the order of VariantType, so that the index is the type.
  using Storage = std::variant<std::monostate, NullValue, std::int16_t, std::int32_t, float, double,
                               bool, std::string, std::shared_ptr<Object>>;
  static_assert(std::variant_size_v<Storage> == static_cast<std::size_t>(VariantType::Object) + 1);

  Storage value_;
};

}  // namespace morvane::host
