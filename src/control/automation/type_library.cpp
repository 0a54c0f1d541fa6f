// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The tables of the type library: every interface's members with the code that answers them.
#include "control/automation/type_library.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <typeinfo>

#include "control/automation/control_object.h"
#include "document/image.h"
#include "view/thumbnails.h"

namespace morvane::automation {
namespace {

// The object a handler works on: the control behind a control object, or the object itself.
template <class Self>
Self& SelfOf(const Call& c) {
  // Morvane is reached through the ControlObject that wraps it, while the other classes are the
  // called object themselves. Both casts are unchecked, so a handler may only run on an object
  // whose interface table lists it.
  if constexpr (std::is_same_v<Self, Morvane>) {
    return static_cast<ControlObject&>(c.self).control();
  } else {
    return static_cast<Self&>(c.self);
  }
}

// An argument in the C++ type of the setter that takes it; Invoke has converted it to the
// member's declared type already.
template <class T>
T ArgAs(const Call& c, std::size_t i) {
  // The test is on the exact type, so T must come without const or reference. Accessor::Arg strips
  // both for this.
  if constexpr (std::is_same_v<T, std::string>) {
    return c.String(i);
  } else if constexpr (std::is_same_v<T, bool>) {
    return c.Boolean(i);
  } else {
    // This branch is compiled only when T is neither text nor bool, so a setter taking, say, a
    // float stops the build here instead of being handed a converted Long.
    static_assert(std::is_same_v<T, std::int32_t>, "setters take Longs, text or Booleans");
    return c.Long(i);
  }
}

// Takes a member function pointer type apart into its class and, for a setter, its argument type.
// The primary template stays undefined, so a pointer of any other shape, a noexcept one included,
// fails to compile.
template <class F>
struct Accessor;
template <class C, class R>
struct Accessor<R (C::*)() const> {
  using Class = C;
};
// Getters that are not const need their own match, because const is part of the pointer's type.
template <class C, class R>
struct Accessor<R (C::*)()> {
  using Class = C;
};
// A setter taking const std::string& yields Arg = std::string, the form ArgAs compares against.
template <class C, class A>
struct Accessor<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};

// Handlers of plain properties, from the getter and the setter of the class.
template <auto kGetter>
void Get(Call& c) {
  // The getter's return type alone picks the Variant made here. The Type in the member's row is
  // not consulted, so the two have to be kept in agreement by hand.
  c.result = host::Variant((SelfOf<typename Accessor<decltype(kGetter)>::Class>(c).*kGetter)());
}

// One handler answers both directions of a property, so its row must carry kGet | kLet.
template <auto kGetter, auto kSetter>
void GetLet(Call& c) {
  // The kind is exactly one flag, so whatever is not kGet (2) goes on to the setter, for instance
  // kLet (4), with the new value in argument 0.
  if (c.kind == kGet) return Get<kGetter>(c);
  using Setter = Accessor<decltype(kSetter)>;
  (SelfOf<typename Setter::Class>(c).*kSetter)(ArgAs<typename Setter::Arg>(c, 0));
}

// The keyed collections.
template <class Record>
KeyedCollection<Record>& CollectionOf(const Call& c) {
  // The cast is unchecked: Item<cImage> belongs only in the table of the collection of cImage
  // records, and likewise for cThumbnail.
  return static_cast<KeyedCollection<Record>&>(c.self);
}
template <class Record>
void Item(Call& c) {
  // The argument goes on as the raw Variant, because its parameter is declared Type::Variant; what
  // it selects is decided by the collection.
  c.result = host::Variant(CollectionOf<Record>(c).Item(c.args[0]));
}
template <class Record>
void Count(Call& c) {
  c.result = host::Variant(CollectionOf<Record>(c).Count());
}
template <class Record>
void Add(Call& c) {
  // Object<Record> casts without a check, so it relies on the row declaring the matching object
  // type for argument 0. The pointer passed on shares ownership with the caller's.
  CollectionOf<Record>(c).Add(c.Object<Record>(0), c.String(1));
}
template <class Record>
void Remove(Call& c) {
  CollectionOf<Record>(c).Remove(c.args[0]);
}

// The tables keep one member a row, in interface order.
// clang-format off
constexpr Param kIdParams[] = {{"sID", Type::String}};

// Identifiers run down from 0x68030011 for the properties and up from 0x60030020 for the methods.
// Filename takes DISPID_VALUE, which makes it the control's value. SelectedItem fills two rows
// with one identifier, since its get yields an Image and its puts take a Variant, so a row is only
// determined by identifier and kind together.
constexpr Member kControlMembers[] = {
    {"hWnd", 0x68030011, kGet, Type::Long, {}, 0, &Get<&Morvane::hWnd>},
    {"hDC", 0x68030010, kGet, Type::Long, {}, 0, &Get<&Morvane::hDC>},
    {"ResourceType", 0x6803000F, kGet, Type::Types, {}, 0, &Get<&Morvane::ResourceType>},
    {"ItemsCount", 0x6803000E, kGet, Type::Long, {}, 0, &Get<&Morvane::ItemsCount>},
    {"VisibleItems", 0x6803000D, kGet, Type::Long, {}, 0, &Get<&Morvane::VisibleItems>},
    {"VisibleFirst", 0x6803000C, kGet, Type::Long, {}, 0, &Get<&Morvane::VisibleFirst>},
    {"VisibleLast", 0x6803000B, kGet, Type::Long, {}, 0, &Get<&Morvane::VisibleLast>},
    {"Images", 0x6803000A, kGet, Type::Images, {}, 0, &Get<&Morvane::Images>},
    {"Thumbnails", 0x68030009, kGet, Type::Thumbnails, {}, 0, &Get<&Morvane::Thumbnails>},
    {"BackColor", 0x68030008, kGet | kLet, Type::Color, {}, 0,
     [](Call& c) {
       // The colour's 32 bits cross as a Long.
       if (c.kind == kGet) {
         // The cast keeps the bit pattern, so a colour with the top bit set reads as negative:
         // 0x8000000F crosses as -2147483633.
         c.result = host::Variant(static_cast<std::int32_t>(SelfOf<Morvane>(c).BackColor()));
       } else {
         // The reverse cast restores the same bits: -2147483633 becomes 0x8000000F again.
         SelfOf<Morvane>(c).setBackColor(static_cast<std::uint32_t>(c.Long(0)));
       }
     }},
    {"BorderStyle", 0x68030007, kGet | kLet, Type::BorderStyles, {}, kUiDefault,
     &GetLet<&Morvane::BorderStyle, &Morvane::setBorderStyle>},
    {"Enabled", 0x68030006, kGet | kLet, Type::Boolean, {}, 0,
     &GetLet<&Morvane::Enabled, &Morvane::setEnabled>},
    {"ThumbBorderStyle", 0x68030005, kGet | kLet, Type::Border, {}, 0,
     &GetLet<&Morvane::ThumbBorderStyle, &Morvane::setThumbBorderStyle>},
    {"LabelBorderStyle", 0x68030004, kGet | kLet, Type::Border, {}, 0,
     &GetLet<&Morvane::LabelBorderStyle, &Morvane::setLabelBorderStyle>},
    {"ThumbSpace", 0x68030003, kGet | kLet, Type::Integer, {}, 0,
     &GetLet<&Morvane::ThumbSpace, &Morvane::setThumbSpace>},
    {"ThumbSize", 0x68030002, kGet | kLet, Type::Integer, {}, 0,
     &GetLet<&Morvane::ThumbSize, &Morvane::setThumbSize>},
    {"Quality", 0x68030001, kGet | kLet, Type::Qualities, {}, 0,
     &GetLet<&Morvane::Quality, &Morvane::setQuality>},
    {"Filename", DISPID_VALUE, kGet | kLet, Type::String, {}, kNonBrowsable,
     &GetLet<&Morvane::Filename, &Morvane::setFilename>},
    {"SelectedItem", 0x68030000, kGet, Type::Image, {}, 0, &Get<&Morvane::SelectedItem>},
    {"SelectedItem", 0x68030000, kSet | kLet, Type::Variant, {}, 0,
     [](Call& c) {
       // Assignment by reference and by value share this row but reach different setters, so the
       // kind has to be tested. Both receive the Variant unconverted.
       if (c.kind == kSet) {
         SelfOf<Morvane>(c).setSelectedItem(c.args[0]);
       } else {
         SelfOf<Morvane>(c).letSelectedItem(c.args[0]);
       }
     }},
    {"Clear", 0x60030020, kMethod, Type::Void, {}, 0,
     [](Call& c) { SelfOf<Morvane>(c).Clear(); }},
    {"Refresh", 0x60030021, kMethod, Type::Void, {}, 0,
     [](Call& c) { SelfOf<Morvane>(c).Refresh(); }},
    {"Redraw", 0x60030022, kMethod, Type::Void, {}, 0,
     [](Call& c) { SelfOf<Morvane>(c).Redraw(); }},
    {"GetItemIndex", 0x60030023, kMethod, Type::Long, kIdParams, 0,
     [](Call& c) { c.result = host::Variant(SelfOf<Morvane>(c).GetItemIndex(c.String(0))); }},
    {"EnsureVisible", 0x60030024, kMethod, Type::Void, kIdParams, 0,
     [](Call& c) { SelfOf<Morvane>(c).EnsureVisible(c.String(0)); }},
    {"ShowAboutBox", DISPID_ABOUTBOX, kMethod, Type::Void, {}, 0,
     [](Call& c) { SelfOf<Morvane>(c).ShowAboutBox(); }},
};

constexpr Param kKeyParams[] = {{"KeyCode", Type::Integer}, {"Shift", Type::Integer}};
constexpr Param kMoveParams[] = {
    {"Button", Type::Integer}, {"Shift", Type::Integer}, {"X", Type::Single}, {"Y", Type::Single}};
// The third field marks Img as by reference, which is how a handler's assignment to it gets back
// to the control. The other arguments go by value.
constexpr Param kPointerParams[] = {
    {"Img", Type::Image, true}, {"Button", Type::Integer}, {"Shift", Type::Integer},
    {"X", Type::Single}, {"Y", Type::Single}};
constexpr Param kImgParams[] = {{"Img", Type::Image, true}};

// __Morvane, made from the event table.
constexpr std::span<const Param> ParamsOf(EventArgs args) {
  // There is no default label, so a compiler can warn when an EventArgs value is added without a
  // case.
  switch (args) {
    case EventArgs::Key:
      return kKeyParams;
    case EventArgs::Move:
      return kMoveParams;
    case EventArgs::Pointer:
      return kPointerParams;
    case EventArgs::Image:
      // Image leaves the switch for the return below, which gives the function a value on every
      // path.
      break;
  }
  return kImgParams;
}

// Built at compile time, with each row at its event's own index. MouseDown has value 3, so row 3
// gets identifier 4, the five pointer parameters and, being kDefaultEvent, kUiDefault. The handler
// keeps its null default.
constexpr std::array<Member, kEventCount> kEventMembers = [] {
  std::array<Member, kEventCount> members{};
  for (std::size_t i = 0; i < kEventCount; ++i) {
    const auto event = static_cast<Event>(i);
    // The zero is spelled as a uint8_t because a plain 0 would make the conditional an int, which
    // the braces reject as narrowing.
    members[i] = {InfoOf(event).name, DispidOf(event), kMethod, Type::Void,
                  ParamsOf(InfoOf(event).args), event == kDefaultEvent ? kUiDefault : std::uint8_t{0}};
  }
  return members;
}();

// Serves Item and Remove of both collections, so a change here alters four members.
constexpr Param kItemParams[] = {{"vID", Type::Variant, true}};
constexpr Param kAddImageParams[] = {{"mImage", Type::Image, true}, {"sKey", Type::String}};
constexpr Param kAddThumbnailParams[] = {
    {"mThumbnail", Type::Thumbnail, true}, {"sKey", Type::String}};

// Item sits at DISPID_VALUE, so Images(1) reaches it without naming it. It is a property read,
// flag 2, which a client passing 1 | 2 = 3 also includes.
constexpr Member kImagesMembers[] = {
    {"Item", DISPID_VALUE, kGet, Type::Image, kItemParams, 0, &Item<cImage>},
    {"Count", 0x68030000, kGet, Type::Long, {}, 0, &Count<cImage>},
    {"Add", 0x60030003, kMethod, Type::Void, kAddImageParams, 0, &Add<cImage>},
    {"Remove", 0x60030004, kMethod, Type::Void, kItemParams, 0, &Remove<cImage>},
};

// The parameter list and the handler's record type must change together: Add<cThumbnail> next to
// kAddImageParams would compile and then treat an image as a thumbnail.
constexpr Member kThumbnailsMembers[] = {
    {"Item", DISPID_VALUE, kGet, Type::Thumbnail, kItemParams, 0, &Item<cThumbnail>},
    {"Count", 0x68030000, kGet, Type::Long, {}, 0, &Count<cThumbnail>},
    {"Add", 0x60030003, kMethod, Type::Void, kAddThumbnailParams, 0, &Add<cThumbnail>},
    {"Remove", 0x60030004, kMethod, Type::Void, kItemParams, 0, &Remove<cThumbnail>},
};

// The first five arguments are required. In the last five, the false is by_ref and the true is
// optional.
constexpr Param kRenderParams[] = {
    {"hDC", Type::Long}, {"iDstX", Type::Long}, {"iDstY", Type::Long},
    {"iDstWidth", Type::Long}, {"iDstHeight", Type::Long},
    {"iSrcX", Type::Long, false, true}, {"iSrcY", Type::Long, false, true},
    {"iSrcWidth", Type::Long, false, true}, {"iSrcHeight", Type::Long, false, true},
    {"iQuality", Type::Long, false, true},
};

// No row uses DISPID_VALUE, so an image has no value member, unlike a thumbnail.
constexpr Member kImageMembers[] = {
    {"ID", 0x6803000A, kGet | kLet, Type::String, {}, 0, &GetLet<&cImage::ID, &cImage::setID>},
    {"Width", 0x68030009, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::Width, &cImage::setWidth>},
    {"Height", 0x68030008, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::Height, &cImage::setHeight>},
    {"Size", 0x68030007, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::Size, &cImage::setSize>},
    {"BPP", 0x68030006, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::BPP, &cImage::setBPP>},
    {"HotSpotX", 0x68030005, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::HotSpotX, &cImage::setHotSpotX>},
    {"HotSpotY", 0x68030004, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cImage::HotSpotY, &cImage::setHotSpotY>},
    {"Selected", 0x68030003, kGet | kLet, Type::Boolean, {}, 0,
     &GetLet<&cImage::Selected, &cImage::setSelected>},
    {"Text", 0x68030002, kGet | kLet, Type::String, {}, 0,
     &GetLet<&cImage::Text, &cImage::setText>},
    {"Render", 0x6003000D, kMethod, Type::Boolean, kRenderParams, 0,
     [](Call& c) {
       // The indices follow kRenderParams, so reordering that table means reordering these. A call
       // with only the five required arguments reads 0 at indices 5 to 9.
       c.result = host::Variant(SelfOf<cImage>(c).Render(c.Long(0), c.Long(1), c.Long(2),
                                                         c.Long(3), c.Long(4), c.Long(5),
                                                         c.Long(6), c.Long(7), c.Long(8),
                                                         c.Long(9)));
     }},
};

// ID takes DISPID_VALUE here, so a thumbnail used as a value stands for its ID.
constexpr Member kThumbnailMembers[] = {
    {"ID", DISPID_VALUE, kGet | kLet, Type::String, {}, 0,
     &GetLet<&cThumbnail::ID, &cThumbnail::setID>},
    {"ThumbLeft", 0x68030005, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::ThumbLeft, &cThumbnail::setThumbLeft>},
    {"ThumbTop", 0x68030004, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::ThumbTop, &cThumbnail::setThumbTop>},
    {"ThumbRight", 0x68030003, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::ThumbRight, &cThumbnail::setThumbRight>},
    {"ThumbBottom", 0x68030002, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::ThumbBottom, &cThumbnail::setThumbBottom>},
    {"LabelTop", 0x68030001, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::LabelTop, &cThumbnail::setLabelTop>},
    {"LabelBottom", 0x68030000, kGet | kLet, Type::Long, {}, 0,
     &GetLet<&cThumbnail::LabelBottom, &cThumbnail::setLabelBottom>},
};
// clang-format on

constexpr InterfaceInfo kControl{"_Morvane", IID__Morvane, InterfaceKind::Dual, kControlMembers};
// The one interface of kind Events: its rows have no handlers, as the control makes these calls
// rather than answering them.
constexpr InterfaceInfo kEvents{"__Morvane", DIID___Morvane, InterfaceKind::Events, kEventMembers};
constexpr InterfaceInfo kImages{"_cImages", IID__cImages, InterfaceKind::Dual, kImagesMembers};
constexpr InterfaceInfo kImage{"_cImage", IID__cImage, InterfaceKind::Dual, kImageMembers};
constexpr InterfaceInfo kThumbnails{"_cThumbnails", IID__cThumbnails, InterfaceKind::Dual,
                                    kThumbnailsMembers};
constexpr InterfaceInfo kThumbnail{"_cThumbnail", IID__cThumbnail, InterfaceKind::Dual,
                                   kThumbnailMembers};

// Each value comes from the enumerator itself, so the published numbers follow the C++
// enumerations; only the names are written twice.
constexpr EnumValue kBorderStyles[] = {{"mvsNone", mvsNone}, {"mvsFixedSingle", mvsFixedSingle}};
constexpr EnumValue kBorders[] = {
    {"mvoThinRaisedLight", mvoThinRaisedLight},
    {"mvoThinRaisedDark", mvoThinRaisedDark},
    {"mvoThinSunkenLight", mvoThinSunkenLight},
    {"mvoThinSunkenDark", mvoThinSunkenDark},
    {"mvoRaised", mvoRaised},
    {"mvoSunken", mvoSunken},
    {"mvoEtched", mvoEtched},
    {"mvoBump", mvoBump},
};
constexpr EnumValue kQualities[] = {
    {"mvqLow", mvqLow}, {"mvqMedium", mvqMedium}, {"mvqHigh", mvqHigh}};
constexpr EnumValue kTypes[] = {{"mvtIcon", mvtIcon}, {"mvtCursor", mvtCursor}};

constexpr EnumInfo kEnums[] = {
    {"emvBorderStyles", GUID_emvBorderStyles, kBorderStyles},
    {"emvBorder", GUID_emvBorder, kBorders},
    {"emvQualities", GUID_emvQualities, kQualities},
    {"emvTypes", GUID_emvTypes, kTypes},
};

// The flags are is_default, then source. Both entries are defaults, one for the calls the control
// answers and one for the events it raises.
constexpr CoclassInterface kControlInterfaces[] = {{&kControl, true, false},
                                                   {&kEvents, true, true}};
constexpr CoclassInterface kImagesInterfaces[] = {{&kImages, true, false}};
constexpr CoclassInterface kImageInterfaces[] = {{&kImage, true, false}};
constexpr CoclassInterface kThumbnailsInterfaces[] = {{&kThumbnails, true, false}};
constexpr CoclassInterface kThumbnailInterfaces[] = {{&kThumbnail, true, false}};

// The flags are control, then creatable. Only Morvane has them set; hosts get the other four
// classes from the control.
constexpr CoclassInfo kCoclasses[] = {
    {"Morvane", CLSID_Morvane, true, true, kControlInterfaces},
    {"cImages", CLSID_cImages, false, false, kImagesInterfaces},
    {"cImage", CLSID_cImage, false, false, kImageInterfaces},
    {"cThumbnails", CLSID_cThumbnails, false, false, kThumbnailsInterfaces},
    {"cThumbnail", CLSID_cThumbnail, false, false, kThumbnailInterfaces},
};

// The root of the description. It holds spans and pointers into the tables above, which therefore
// have to be defined before it and live as long as the program.
constexpr LibraryInfo kLibrary{.name = "TWMorvane",
                               .libid = LIBID_TWMorvane,
                               .major_version = 1,
                               .minor_version = 0,
                               .lcid = 0x409,
                               .platform = "Win32",
                               .help_file = "Morvane.chm",
                               .help_context = 0,
                               .imports = "stdole2.tlb",
                               .enums = kEnums,
                               .coclasses = kCoclasses};

// Works on ASCII alone and ignores the locale, so a name matches alike on every system. Bytes
// outside A to Z come back unchanged.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const LibraryInfo& TypeLibrary() {
  return kLibrary;
}
// This is the same object whose address InterfaceOf returns, so callers may compare the addresses
// to tell interfaces apart.
const InterfaceInfo& ControlInterface() {
  return kControl;
}
// InterfaceOf never returns this one, since no object implements the events as its own interface.
const InterfaceInfo& EventInterface() {
  return kEvents;
}
const InterfaceInfo& ImagesInterface() {
  return kImages;
}
const InterfaceInfo& ImageInterface() {
  return kImage;
}
const InterfaceInfo& ThumbnailsInterface() {
  return kThumbnails;
}
const InterfaceInfo& ThumbnailInterface() {
  return kThumbnail;
}

// The answer decides which handlers may run on the object, and their casts are unchecked, so each
// class here must be paired with the table written for it.
const InterfaceInfo* InterfaceOf(const host::Object& object) {
  // The module's own classes by their exact type first: a failing cross-cast costs far more.
  const std::type_info& type = typeid(object);
  if (type == typeid(cImage)) return &kImage;
  if (type == typeid(cThumbnail)) return &kThumbnail;
  if (type == typeid(ControlObject)) return &kControl;
  if (type == typeid(cImages)) return &kImages;
  if (type == typeid(cThumbnails)) return &kThumbnails;
  // The typeid tests miss classes derived from these, so the casts catch them. A foreign object
  // fails all ten tests before it gets null.
  if (dynamic_cast<const cImage*>(&object) != nullptr) return &kImage;
  if (dynamic_cast<const cThumbnail*>(&object) != nullptr) return &kThumbnail;
  if (dynamic_cast<const cImages*>(&object) != nullptr) return &kImages;
  if (dynamic_cast<const cThumbnails*>(&object) != nullptr) return &kThumbnails;
  if (dynamic_cast<const ControlObject*>(&object) != nullptr) return &kControl;
  return nullptr;
}

const Member* FindMember(const InterfaceInfo& interface, std::string_view name) {
  // Passing both ends of both names makes a difference in length a mismatch: "filename" finds
  // Filename, but "File" does not.
  const auto same = [name](const Member& member) {
    return std::equal(member.name.begin(), member.name.end(), name.begin(), name.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
  };
  // The search goes in table order, so "SelectedItem" yields its get row. A put has to go on from
  // there by identifier and kind.
  const auto found = std::find_if(interface.members.begin(), interface.members.end(), same);
  // The pointer leads into a static table; the caller does not own it.
  return found != interface.members.end() ? &*found : nullptr;
}

}  // namespace morvane::automation
