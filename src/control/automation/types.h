// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The vocabulary of the automation interface: result codes, member identifiers, the kinds of a
// call, and the 128-bit identifiers of the library, its classes and its interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "morvane/platform/export.h"

namespace morvane::automation {

// A call's result: 0 or 1 for success, a negative value (top bit set) for an error.
using HRESULT = std::int32_t;
// A member's identifier in its interface.
using DISPID = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000F);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);

constexpr bool Succeeded(HRESULT hr) {
  return hr >= 0;
}

// The kinds of a call, combined as flags: a client that cannot tell a method from a property
// read passes both, as for Images(1).
inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// The identifier of the member that stands for an object's value, and of the about box.
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_ABOUTBOX = -552;

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  friend bool operator==(const GUID&, const GUID&) = default;
};

namespace detail {
consteval std::uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  throw "not a hexadecimal digit";  // rejected at compile time
}
consteval std::uint32_t Hex(const char* text, int digits) {
  std::uint32_t value = 0;
  for (int i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[i]);
  return value;
}
}  // namespace detail

// A GUID from its text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", checked at compile time.
consteval GUID MakeGuid(const char (&text)[37]) {
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    throw "a GUID is written 8-4-4-4-12";
  }
  GUID guid;
  guid.Data1 = detail::Hex(text, 8);
  guid.Data2 = static_cast<std::uint16_t>(detail::Hex(text + 9, 4));
  guid.Data3 = static_cast<std::uint16_t>(detail::Hex(text + 14, 4));
  guid.Data4[0] = static_cast<std::uint8_t>(detail::Hex(text + 19, 2));
  guid.Data4[1] = static_cast<std::uint8_t>(detail::Hex(text + 21, 2));
  for (int i = 0; i < 6; ++i) {
    guid.Data4[2 + i] = static_cast<std::uint8_t>(detail::Hex(text + 24 + 2 * i, 2));
  }
  return guid;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry names classes.
MORVANE_EXPORT std::string ToString(const GUID& guid);

}  // namespace morvane::automation
