// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "host/numeric.h"

namespace morvane::automation {
namespace {

// Render takes the most arguments: ten. A put takes its value besides.
constexpr std::size_t kMaxArgs = 11;
// The order in which Invoke tries the kinds when flags names several: with kMethod and kGet both
// set, a method with the identifier wins over a property read.
constexpr std::uint16_t kKinds[] = {kMethod, kGet, kLet, kSet};

// A value that is no number is a type mismatch; a number that does not fit Int once rounded is an
// overflow, as 40000 is for a 16-bit Integer. out is written only on success.
template <typename Int>
HRESULT ToInteger(const host::Variant& value, host::Variant& out) {
  const std::optional<double> number = value.ToDouble();
  if (!number) return DISP_E_TYPEMISMATCH;
  const std::optional<Int> fitted = host::RoundToInteger<Int>(*number);
  if (!fitted) return DISP_E_OVERFLOW;
  out = host::Variant(*fitted);
  return S_OK;
}

// A colour is 32 bits whichever way a host writes them: &H8000000F and 2147483663 are the same.
HRESULT ToColor(const host::Variant& value, host::Variant& out) {
  const std::optional<double> number = value.ToDouble();
  if (!number) return DISP_E_TYPEMISMATCH;
  const double rounded = host::RoundHalfToEven(*number);
  // The range joins the signed and unsigned 32-bit ranges. The test is negated so that NaN, which
  // fails each comparison, is refused too.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::uint32_t>::max())) {
    return DISP_E_OVERFLOW;
  }
  // Going through 64 bits keeps negative numbers defined, as a negative double cast straight to
  // unsigned is not: -2147483633 and 2147483663 both become the bits &H8000000F.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(rounded));
  out = host::Variant(static_cast<std::int32_t>(bits));
  return S_OK;
}

HRESULT ToSingle(const host::Variant& value, host::Variant& out) {
  // Asked first only to tell a value that is no number from one that does not fit a Single.
  if (!value.ToDouble()) return DISP_E_TYPEMISMATCH;
  const std::optional<float> number = value.ToSingle();
  if (!number) return DISP_E_OVERFLOW;
  out = host::Variant(*number);
  return S_OK;
}

const InterfaceInfo& InterfaceOfType(Type type) {
  switch (type) {
    case Type::Images:
      return ImagesInterface();
    case Type::Thumbnail:
      return ThumbnailInterface();
    case Type::Thumbnails:
      return ThumbnailsInterface();
    default:
      return ImageInterface();
  }
}

HRESULT ToObject(const host::Variant& value, Type type, host::Variant& out) {
  if (!value.IsObject()) return DISP_E_TYPEMISMATCH;
  const std::shared_ptr<host::Object> object = value.ToObject();
  // A null object passes for each object type. Interfaces are compared by address, so this relies
  // on there being one table per interface.
  if (object != nullptr && InterfaceOf(*object) != &InterfaceOfType(type)) {
    return DISP_E_TYPEMISMATCH;
  }
  out = value;
  return S_OK;
}

bool HasDefaultMember(const InterfaceInfo& interface) {
  return std::any_of(interface.members.begin(), interface.members.end(),
                     [](const Member& member) { return member.id == DISPID_VALUE; });
}

// The value of an object's default member, which stands for the object where a value is wanted.
HRESULT DefaultValue(const host::Variant& value, host::Variant& out) {
  // A default member that yields another object is refused, so ChangeType unwraps one level at
  // most and its recursion ends.
  const std::optional<Dispatch> object = Dispatch::Of(value.ToObject());
  if (!object || !Succeeded(object->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &out)) ||
      out.IsObject()) {
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

}  // namespace

HRESULT ChangeType(const host::Variant& value, Type type, host::Variant& out) {
  // An object given where a plain value is wanted is replaced by its default member's value.
  // Variant and object parameters keep the object itself.
  if (value.IsObject() && type != Type::Variant && !IsObjectType(type)) {
    host::Variant inner;
    const HRESULT hr = DefaultValue(value, inner);
    return Succeeded(hr) ? ChangeType(inner, type, out) : hr;
  }
  switch (type) {
    case Type::Integer:
      return ToInteger<std::int16_t>(value, out);
    case Type::Long:
    case Type::BorderStyles:
    case Type::Border:
    case Type::Qualities:
    case Type::Types:
      return ToInteger<std::int32_t>(value, out);
    case Type::Single:
      return ToSingle(value, out);
    case Type::Color:
      return ToColor(value, out);
    case Type::Boolean:
      if (const std::optional<bool> truth = value.ToBoolean()) {
        out = host::Variant(*truth);
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    case Type::String:
      if (std::optional<std::string> text = value.ToString()) {
        out = host::Variant(std::move(*text));
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    case Type::Variant:
      out = value;
      return S_OK;
    case Type::Image:
    case Type::Images:
    case Type::Thumbnail:
    case Type::Thumbnails:
      return ToObject(value, type, out);
    case Type::Void:
      break;
  }
  return DISP_E_TYPEMISMATCH;
}

std::optional<Dispatch> Dispatch::Of(std::shared_ptr<host::Object> object) {
  if (object == nullptr) return std::nullopt;
  const InterfaceInfo* interface = InterfaceOf(*object);
  if (interface == nullptr) return std::nullopt;
  return Dispatch(*interface, std::move(object));
}

HRESULT Dispatch::GetIDsOfNames(std::string_view name, DISPID* id) const {
  const Member* member = FindMember(*interface_, name);
  if (member == nullptr) return DISP_E_UNKNOWNNAME;
  *id = member->id;
  return S_OK;
}

HRESULT Dispatch::Invoke(DISPID id, std::uint16_t flags, std::span<host::Variant> args,
                         host::Variant* result) const {
  if (flags == 0 || (flags & ~(kMethod | kGet | kLet | kSet)) != 0) return E_INVALIDARG;
  const Member* member = nullptr;
  std::uint16_t kind = 0;
  // The kinds form the outer loop, so their order decides before the order of the member table.
  // One identifier may stand in several entries with different kinds.
  for (const std::uint16_t k : kKinds) {
    if ((flags & k) == 0) continue;
    for (const Member& m : interface_->members) {
      if (m.id == id && (m.kinds & k) != 0) {
        member = &m;
        kind = k;
        break;
      }
    }
    if (member != nullptr) break;
  }
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

  host::Variant discarded;
  host::Variant& out = result != nullptr ? *result : discarded;
  // Arguments given to an object property that takes none are meant for the object's default
  // member: reading an Images property with one argument first reads the property, then invokes
  // the default member of the result with that argument. A null object, or one without a default
  // member, makes it a wrong argument count.
  if (kind == kGet && IsObjectType(member->type) && member->params.empty() && !args.empty()) {
    host::Variant object;
    Call read{*object_, kGet, {}, object};
    member->handler(read);
    const std::optional<Dispatch> inner = Of(object.ToObject());
    if (!inner || !HasDefaultMember(inner->Interface())) return DISP_E_BADPARAMCOUNT;
    return inner->Invoke(DISPID_VALUE, flags, args, result);
  }

  const bool put = kind == kLet || kind == kSet;
  const std::size_t takes = member->params.size() + (put ? 1 : 0);
  // A put needs each parameter, even optional ones, and the new value last: with one optional
  // parameter it takes exactly two arguments, while a get of the same member takes none or one.
  std::size_t required = put ? takes : 0;
  if (!put) {
    for (const Param& param : member->params) required += param.optional ? 0 : 1;
  }
  if (args.size() > takes) return DISP_E_BADPARAMCOUNT;
  if (args.size() < required) return DISP_E_PARAMNOTOPTIONAL;

  // The array has a fixed size, so no member may take more than kMaxArgs values, a put's value
  // included.
  std::array<host::Variant, kMaxArgs> converted;
  for (std::size_t i = 0; i < takes; ++i) {
    const Type type = i < member->params.size() ? member->params[i].type : member->type;
    // Omitted optional arguments are converted from an empty Variant, so the handler gets a full
    // span of takes values. The first failed conversion ends the call before the handler runs.
    const HRESULT hr = ChangeType(i < args.size() ? args[i] : host::Variant(), type, converted[i]);
    if (!Succeeded(hr)) return hr;
  }
  // Cleared only once the arguments are converted: a call refused by the checks above leaves the
  // caller's result as it was, and a handler that sets nothing gives an empty one.
  out = host::Variant();
  Call call{*object_, kind, std::span(converted.data(), takes), out};
  member->handler(call);
  return S_OK;
}

}  // namespace morvane::automation
