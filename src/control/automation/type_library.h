// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The description of the module's type library: its classes, their interfaces with every member
// (name, identifier, kinds, types, attributes, and the code that answers a call), the event
// interface and the enumerations. Name lookup, the checks and conversions of a call, and the
// library's text all read these tables, so they cannot disagree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "morvane/control/automation/types.h"
#include "morvane/control/events.h"
#include "morvane/host/object.h"
#include "morvane/host/variant.h"
#include "morvane/platform/export.h"

namespace morvane::automation {

// The types of the values that cross the interface.
enum class Type : std::uint8_t {
  Void,     // a method without a result
  Integer,  // 16-bit
  Long,     // 32-bit
  Single,
  Boolean,  // True is -1, crossing as a Boolean
  String,
  Variant,  // any value, passed as it is
  Color,    // 32 bits, an RGB value or a system colour; crosses as a Long with the same bits
  // The enumerations: 32-bit, crossing as Longs.
  BorderStyles,
  Border,
  Qualities,
  Types,
  // Objects, crossing as themselves.
  Image,
  Images,
  Thumbnail,
  Thumbnails,
};

constexpr bool IsObjectType(Type type) {
  return type >= Type::Image;
}

struct Param {
  std::string_view name;
  Type type;
  bool by_ref = false;
  bool optional = false;  // omitted, it arrives as 0
};

// The kinds of a member, as the flags of the calls that reach them.
inline constexpr std::uint16_t kMethod = DISPATCH_METHOD;
inline constexpr std::uint16_t kGet = DISPATCH_PROPERTYGET;
inline constexpr std::uint16_t kLet = DISPATCH_PROPERTYPUT;
inline constexpr std::uint16_t kSet = DISPATCH_PROPERTYPUTREF;

// Attributes a host's designer reads.
inline constexpr std::uint8_t kNonBrowsable = 1;  // not listed in the property browser
inline constexpr std::uint8_t kUiDefault = 2;     // the property or event a designer offers first

// One call as a member's handler receives it: the arguments have been counted and converted to
// the member's declared types (an omitted optional one is 0), the value of a put comes last.
struct Call {
  host::Object& self;
  std::uint16_t kind;  // exactly one of the kinds
  std::span<host::Variant> args;
  host::Variant& result;

  std::int16_t Integer(std::size_t i) const { return *args[i].ToInteger(); }
  std::int32_t Long(std::size_t i) const { return *args[i].ToLong(); }
  bool Boolean(std::size_t i) const { return *args[i].ToBoolean(); }
  const std::string& String(std::size_t i) const { return *args[i].AsString(); }
  template <class T>
  std::shared_ptr<T> Object(std::size_t i) const {
    return std::static_pointer_cast<T>(args[i].ToObject());
  }
};
using Handler = void (*)(Call& call);

// One member, or one of a property's two rows when its get and its puts differ in type. The
// members of an interface keep the order of their table.
struct Member {
  std::string_view name;
  DISPID id;
  std::uint16_t kinds;
  Type type;  // the property's value, or the method's result
  std::span<const Param> params = {};
  std::uint8_t attributes = 0;
  Handler handler = nullptr;  // events have none: the control raises them
};

enum class InterfaceKind : std::uint8_t {
  Dual,    // hidden, dual, non-extensible, automation-compatible, derived from IDispatch
  Events,  // hidden, non-extensible pure dispatch interface that the control calls
};

struct InterfaceInfo {
  std::string_view name;
  GUID iid;
  InterfaceKind kind;
  std::span<const Member> members;
};

struct EnumValue {
  std::string_view name;  // also its help string
  std::int32_t value;
};

struct EnumInfo {
  std::string_view name;
  GUID guid;
  std::span<const EnumValue> values;
};

struct CoclassInterface {
  const InterfaceInfo* interface;
  bool is_default;
  bool source;  // the events the class raises
};

struct CoclassInfo {
  std::string_view name;
  GUID clsid;
  bool control;    // a control a host places on a form
  bool creatable;  // hosts may create it; the others only the control creates
  std::span<const CoclassInterface> interfaces;
};

struct LibraryInfo {
  std::string_view name;
  GUID libid;
  std::uint16_t major_version;
  std::uint16_t minor_version;
  std::uint32_t lcid;
  std::string_view platform;
  std::string_view help_file;
  std::uint32_t help_context;
  std::string_view imports;  // the library of IDispatch and OLE_COLOR
  std::span<const EnumInfo> enums;
  std::span<const CoclassInfo> coclasses;
};

// The identifiers, chosen once; hosts keep them in their saved forms, so they never change.
inline constexpr GUID LIBID_TWMorvane = MakeGuid("D55B7632-976A-4B24-8E0E-505663D808DB");
inline constexpr GUID CLSID_Morvane = MakeGuid("B84E0D74-B798-44C8-A367-6427248343F4");
inline constexpr GUID CLSID_cImages = MakeGuid("FA05397A-4E3A-4766-9A02-6418E1F6E396");
inline constexpr GUID CLSID_cImage = MakeGuid("84C0F19C-47E0-43A1-8165-933EF9BC57C3");
inline constexpr GUID CLSID_cThumbnails = MakeGuid("E748BEB5-3EDC-44D0-8628-FAB36273221B");
inline constexpr GUID CLSID_cThumbnail = MakeGuid("2C00C391-423B-4399-9B5C-D787C34C5A23");
inline constexpr GUID IID__Morvane = MakeGuid("A5040AD4-AEF1-4A47-94C3-E6EC4A498C0F");
inline constexpr GUID DIID___Morvane = MakeGuid("2E999F4E-6E1F-4670-8AA7-CFA2EE947AC2");
inline constexpr GUID IID__cImages = MakeGuid("47B52C8A-44BF-4842-99D8-0F4B845121FC");
inline constexpr GUID IID__cImage = MakeGuid("543C28EE-D05E-46EA-967F-EAEB1FB5C485");
inline constexpr GUID IID__cThumbnails = MakeGuid("B5BE2853-6373-4949-AEDD-43DA40B72CEA");
inline constexpr GUID IID__cThumbnail = MakeGuid("96F7D576-8EA2-467C-92EB-C6637CE6EDDF");
inline constexpr GUID GUID_emvBorderStyles = MakeGuid("0A7B7168-16FF-4DD9-B10C-48A314C624E0");
inline constexpr GUID GUID_emvBorder = MakeGuid("AAD98DEA-C639-49FC-8EBF-46E2B6E5C1A6");
inline constexpr GUID GUID_emvQualities = MakeGuid("BC06BDC7-E4BB-49D6-A6DC-729C198C2CDF");
inline constexpr GUID GUID_emvTypes = MakeGuid("B968B96F-9A36-4A4E-B038-60E428655B1A");

// The identifiers of the events of __Morvane: their place in the event table, from 1.
constexpr DISPID DispidOf(Event event) {
  return static_cast<DISPID>(event) + 1;
}
enum EventId : DISPID {
  kKeyDown = DispidOf(Event::KeyDown),
  kKeyUp = DispidOf(Event::KeyUp),
  kMouseMove = DispidOf(Event::MouseMove),
  kMouseDown = DispidOf(Event::MouseDown),
  kMouseUp = DispidOf(Event::MouseUp),
  kClick = DispidOf(Event::Click),
  kDblClick = DispidOf(Event::DblClick),
  kHitTest = DispidOf(Event::HitTest),
  kSelChanged = DispidOf(Event::SelChanged),
};

MORVANE_EXPORT const LibraryInfo& TypeLibrary();
MORVANE_EXPORT const InterfaceInfo& ControlInterface();  // _Morvane
MORVANE_EXPORT const InterfaceInfo& EventInterface();    // __Morvane
MORVANE_EXPORT const InterfaceInfo& ImagesInterface();   // _cImages
MORVANE_EXPORT const InterfaceInfo& ImageInterface();    // _cImage
MORVANE_EXPORT const InterfaceInfo& ThumbnailsInterface();
MORVANE_EXPORT const InterfaceInfo& ThumbnailInterface();
// The interface of an object the module hands out; null for any other object.
MORVANE_EXPORT const InterfaceInfo* InterfaceOf(const host::Object& object);

// The first member of the interface with that name, regardless of ASCII letter case; null when
// there is none.
MORVANE_EXPORT const Member* FindMember(const InterfaceInfo& interface, std::string_view name);

// The library as interface definition text: its attributes, the enumerations with their values,
// and each class with its interfaces, every member in order with its identifier and attributes.
MORVANE_EXPORT std::string IdlText(const LibraryInfo& library);

}  // namespace morvane::automation
