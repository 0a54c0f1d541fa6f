// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/variant.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include "host/numeric.h"

namespace morvane::host {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// lower must already be in lower case, since only text is folded. Texts of different lengths do
// not match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                    [](char a, char b) { return AsciiLower(a) == b; });
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// digits is the text after an &H or &O prefix.
std::optional<double> ParseBitPattern(std::string_view digits, int base, std::size_t max_digits) {
  // Leading zeros count towards the limit, so nine hex digits are refused even when the number is
  // small.
  if (digits.size() > max_digits) return std::nullopt;
  std::uint32_t bits = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), bits, base);
  // No digits or a sign makes from_chars fail, a stray character leaves end short of the text, and
  // an octal number over 32 bits, such as &O40000000000, is a range error.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<std::int32_t>(bits);
}

std::optional<double> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
  // from_chars reads no '+', so it gets the text after the sign.
  const std::size_t unsigned_start = i;

  // The decimal exponent of the leading significant digit (2 for 123, -2 for 0.05). from_chars
  // reports overflow and underflow alike; this tells them apart.
  std::int64_t order = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    // Leading zeros leave the order alone: "007" ends at 0 and "0120" at 2.
    if (significant) {
      ++order;
    } else {
      significant = text[i] != '0';
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      // Each fraction digit up to and including the first nonzero one lowers the order, so ".003"
      // ends at -3. Later digits do not matter to it.
      if (!significant) {
        --order;
        significant = text[i] != '0';
      }
    }
  }
  // Refuses empty text, a lone sign and a lone point.
  if (digits == 0) return std::nullopt;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool exponent_negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    // More than the digits of any text can offset, and small enough that order cannot overflow.
    constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;
    std::int64_t exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    if (i == exponent_start) return std::nullopt;
    // For "0.05e3" the order goes from -2 to 1, matching 50.
    order += exponent_negative ? -exponent : exponent;
  }
  if (i != text.size()) return std::nullopt;

  // The scan has checked the grammar, and from_chars reads all of it: it can only fail on range.
  double value = 0;
  // "1e400" fails with order 400 and is refused; "0.001e-400" fails with order -403 and becomes
  // zero.
  if (std::from_chars(text.data() + unsigned_start, text.data() + text.size(), value).ec !=
      std::errc()) {
    if (order >= 0) return std::nullopt;  // Too large for a double.
    value = 0;                            // Too small: reads as zero.
  }
  return negative ? -value : value;
}

template <typename Int>
std::optional<Int> RoundToInteger(std::optional<double> value) {
  // The host:: prefix is needed, because the plain name would find this overload instead of the
  // one that takes a double.
  return value ? host::RoundToInteger<Int>(*value) : std::nullopt;
}

template <typename Float>
std::string FormatFloat(Float value) {
  if (value == 0) value = 0;  // Drops the sign of -0.
  // The longest shortest form, "-2.2250738585072014e-308", has 24 characters.
  std::array<char, 32> buffer;
  char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  std::string text(buffer.data(), end);
  // Only the exponent mark can be an 'e' here; "inf" and "nan" contain none and stay as they are.
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

}  // namespace

std::optional<double> ParseNumericText(std::string_view text) {
  text = TrimBlanks(text);
  // The size test allows reading text[1]. A lone "&" goes on to ParseDecimal, which refuses it for
  // having no digits.
  if (text.size() >= 2 && text[0] == '&') {
    const char prefix = AsciiLower(text[1]);
    if (prefix == 'h') return ParseBitPattern(text.substr(2), 16, 8);
    if (prefix == 'o') return ParseBitPattern(text.substr(2), 8, 11);
    return std::nullopt;
  }
  return ParseDecimal(text);
}

std::optional<std::int16_t> Variant::ToInteger() const {
  return RoundToInteger<std::int16_t>(ToDouble());
}

std::optional<std::int32_t> Variant::ToLong() const {
  return RoundToInteger<std::int32_t>(ToDouble());
}

std::optional<float> Variant::ToSingle() const {
  const std::optional<double> value = ToDouble();
  if (!value) return std::nullopt;
  // The range test has to precede the cast, which is undefined for a finite double beyond the
  // range of a float.
  if (std::isfinite(*value) && std::fabs(*value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(*value);
}

std::optional<double> Variant::ToDouble() const {
  return std::visit(
      [](const auto& value) -> std::optional<double> {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          // The bool branch below must stay ahead of the arithmetic one: bool is an arithmetic
          // type too and would otherwise give 1 for True.
          return 0.0;
        } else if constexpr (std::is_same_v<T, bool>) {
          return value ? -1.0 : 0.0;  // True has all bits set.
        } else if constexpr (std::is_arithmetic_v<T>) {
          return static_cast<double>(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return ParseNumericText(value);
        } else {
          return std::nullopt;
        }
      },
      value_);
}

std::optional<bool> Variant::ToBoolean() const {
  // The words are tried first, and other text falls through to the numeric test: "0" is False, "2"
  // is True and "abc" does not convert.
  if (const std::string* text = AsString()) {
    const std::string_view word = TrimBlanks(*text);
    if (EqualsIgnoringCase(word, "true")) return true;
    if (EqualsIgnoringCase(word, "false")) return false;
  }
  const std::optional<double> value = ToDouble();
  if (!value) return std::nullopt;
  // NaN compares unequal to 0 and so counts as True.
  return *value != 0;
}

std::optional<std::string> Variant::ToString() const {
  return std::visit(
      [](const auto& value) -> std::optional<std::string> {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::string();
        } else if constexpr (std::is_same_v<T, bool>) {
          // This comes before the integral branch, which would also accept bool and print 1 or 0.
          return value ? "True" : "False";
        } else if constexpr (std::is_integral_v<T>) {
          return std::to_string(value);
        } else if constexpr (std::is_floating_point_v<T>) {
          // The value keeps its own type, so a Single of 0.1 prints as "0.1" and not with the
          // extra digits it would show as a double.
          return FormatFloat(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else {
          return std::nullopt;
        }
      },
      value_);
}

std::shared_ptr<Object> Variant::ToObject() const {
  const auto* object = std::get_if<std::shared_ptr<Object>>(&value_);
  // Null means either Nothing or another type; IsObject tells the two apart.
  return object != nullptr ? *object : nullptr;
}

}  // namespace morvane::host
