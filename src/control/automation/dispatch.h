// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Dispatch: an object of the module bound to its interface, so that a client reaches its members
// by name and calls them by identifier, with arguments and results as Variants.
//
//   const auto control = Dispatch::Of(control_object);
//   DISPID id;
//   control->GetIDsOfNames("ItemsCount", &id);
//   host::Variant count;
//   control->Invoke(id, DISPATCH_PROPERTYGET, {}, &count);
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "morvane/control/automation/type_library.h"
#include "morvane/platform/export.h"

namespace morvane::automation {

class MORVANE_EXPORT Dispatch {
 public:
  // The interface of an object the module hands out (the control object, a collection, an
  // image, a row); nothing for Nothing, a value that is no object, or another object.
  [[nodiscard]] static std::optional<Dispatch> Of(std::shared_ptr<host::Object> object);

  const InterfaceInfo& Interface() const { return *interface_; }
  const std::shared_ptr<host::Object>& Object() const { return object_; }

  // The identifier of the member with that name, regardless of ASCII letter case;
  // DISP_E_UNKNOWNNAME when the interface has none.
  [[nodiscard]] HRESULT GetIDsOfNames(std::string_view name, DISPID* id) const;

  // Calls the member as flags say: DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT,
  // DISPATCH_PROPERTYPUTREF, or METHOD | PROPERTYGET when the client cannot tell them apart (a
  // method is then called, or else a property read). args come in the order of the member's
  // parameters, a put's value last. Each argument is converted to its parameter's type as
  // ChangeType does; an omitted optional one is 0. result, when not null, receives a get's value or
  // a method's result (Empty for none). A read of an object property that takes no arguments, given
  // some, passes them on to the default member of the object it gives: Images(1) reads Images, then
  // its Item(1); an object without one makes that DISP_E_BADPARAMCOUNT.
  //
  // S_OK, or: DISP_E_MEMBERNOTFOUND (no such identifier, or not of that kind),
  // DISP_E_BADPARAMCOUNT (too many arguments), DISP_E_PARAMNOTOPTIONAL (too few),
  // DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW (an argument does not convert, or does not fit its
  // type), E_INVALIDARG (flags of no kind, or of an unknown one).
  [[nodiscard]] HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<host::Variant> args,
                               host::Variant* result) const;

 private:
  Dispatch(const InterfaceInfo& interface, std::shared_ptr<host::Object> object)
      : interface_(&interface), object_(std::move(object)) {}

  const InterfaceInfo* interface_;
  std::shared_ptr<host::Object> object_;
};

// Converts a value to a member's declared type, into out:
//   - Integer, Long, the enumerations: a number (Booleans, Empty and numeric text included)
//     rounded half to even; Single likewise, unrounded;
//   - Color: a number from -2^31 to 2^32 - 1, as its low 32 bits in a Long;
//   - Boolean: nonzero numbers are True; text "True" or "False", or numeric text;
//   - String: numbers in their shortest text, Booleans as "True" or "False", Empty as "";
//   - Variant: the value as it is;
//   - an object type: Nothing or an object of that class.
// An object given for a value type stands for the value of its default member (identifier 0).
// DISP_E_TYPEMISMATCH when the value does not convert, DISP_E_OVERFLOW when a number does not
// fit.
[[nodiscard]] MORVANE_EXPORT HRESULT ChangeType(const host::Variant& value, Type type,
                                                host::Variant& out);

}  // namespace morvane::automation
