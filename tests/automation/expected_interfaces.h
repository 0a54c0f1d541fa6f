// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interfaces as hosts know them: every member with its identifier, kinds, value type and
// parameters, in interface order. The dispatch and type library tests hold the module to these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/automation/type_library.h"

namespace morvane::automation::expected {

// Constant tables of interface members, and one function that builds a collection's table from its
// record type. Rows rely on aggregate initialisation: what a row leaves out falls back to no
// parameters, a parameter that is required, and no forwarding.
struct Parameter {
  Type type;
  bool optional = false;
};

// One name can have two rows: SelectedItem is read as an Image but assigned as a Variant under the
// same identifier, and the kinds tell the rows apart.
struct Member {
  std::string name;
  DISPID id;
  std::uint16_t kinds;
  Type type;
  // Empty by default, but a row that sets forwards must write {} here first, as Images does.
  std::vector<Parameter> params = {};
  // A read without parameters of an object whose class has a default member: extra arguments
  // go on to that member.
  bool forwards = false;
};

constexpr std::uint16_t kGetLet = kGet | kLet;

// Properties count down from 0x68030011 to 0x68030000 while methods count up from 0x60030020.
// Filename stands apart with 0, the identifier of a default member, and ShowAboutBox with -552.
// Images and Thumbnails forward: Images(1) reads the collection and passes the 1 on to its Item.
inline const std::vector<Member> kControl = {
    {"hWnd", 0x68030011, kGet, Type::Long},
    {"hDC", 0x68030010, kGet, Type::Long},
    {"ResourceType", 0x6803000F, kGet, Type::Types},
    {"ItemsCount", 0x6803000E, kGet, Type::Long},
    {"VisibleItems", 0x6803000D, kGet, Type::Long},
    {"VisibleFirst", 0x6803000C, kGet, Type::Long},
    {"VisibleLast", 0x6803000B, kGet, Type::Long},
    {"Images", 0x6803000A, kGet, Type::Images, {}, true},
    {"Thumbnails", 0x68030009, kGet, Type::Thumbnails, {}, true},
    {"BackColor", 0x68030008, kGetLet, Type::Color},
    {"BorderStyle", 0x68030007, kGetLet, Type::BorderStyles},
    {"Enabled", 0x68030006, kGetLet, Type::Boolean},
    {"ThumbBorderStyle", 0x68030005, kGetLet, Type::Border},
    {"LabelBorderStyle", 0x68030004, kGetLet, Type::Border},
    {"ThumbSpace", 0x68030003, kGetLet, Type::Integer},
    {"ThumbSize", 0x68030002, kGetLet, Type::Integer},
    {"Quality", 0x68030001, kGetLet, Type::Qualities},
    {"Filename", 0, kGetLet, Type::String},
    {"SelectedItem", 0x68030000, kGet, Type::Image},
    {"SelectedItem", 0x68030000, kSet | kLet, Type::Variant},
    {"Clear", 0x60030020, kMethod, Type::Void},
    {"Refresh", 0x60030021, kMethod, Type::Void},
    {"Redraw", 0x60030022, kMethod, Type::Void},
    {"GetItemIndex", 0x60030023, kMethod, Type::Long, {{Type::String}}},
    {"EnsureVisible", 0x60030024, kMethod, Type::Void, {{Type::String}}},
    {"ShowAboutBox", -552, kMethod, Type::Void},
};

// Identifiers run from 1 to 9 in row order. From MouseDown on, the image is the first parameter;
// the key events and MouseMove carry none.
inline const std::vector<Member> kEvents = {
    {"KeyDown", 1, kMethod, Type::Void, {{Type::Integer}, {Type::Integer}}},
    {"KeyUp", 2, kMethod, Type::Void, {{Type::Integer}, {Type::Integer}}},
    {"MouseMove",
     3,
     kMethod,
     Type::Void,
     {{Type::Integer}, {Type::Integer}, {Type::Single}, {Type::Single}}},
    {"MouseDown",
     4,
     kMethod,
     Type::Void,
     {{Type::Image}, {Type::Integer}, {Type::Integer}, {Type::Single}, {Type::Single}}},
    {"MouseUp",
     5,
     kMethod,
     Type::Void,
     {{Type::Image}, {Type::Integer}, {Type::Integer}, {Type::Single}, {Type::Single}}},
    {"Click", 6, kMethod, Type::Void, {{Type::Image}}},
    {"DblClick", 7, kMethod, Type::Void, {{Type::Image}}},
    {"HitTest", 8, kMethod, Type::Void, {{Type::Image}}},
    {"SelChanged", 9, kMethod, Type::Void, {{Type::Image}}},
};

// Item has identifier 0, so it is the member a forwarded argument reaches. Its Variant parameter
// admits a position or a key, as in Images(1) and Images("03203208"). The record type is both
// Item's result and Add's first argument.
inline std::vector<Member> Collection(Type record) {
  return {
      {"Item", 0, kGet, record, {{Type::Variant}}},
      {"Count", 0x68030000, kGet, Type::Long},
      {"Add", 0x60030003, kMethod, Type::Void, {{record}, {Type::String}}},
      {"Remove", 0x60030004, kMethod, Type::Void, {{Type::Variant}}},
  };
}

// No row here has identifier 0, so an image has no default member. Render needs its first five
// arguments and takes up to ten.
inline const std::vector<Member> kImage = {
    {"ID", 0x6803000A, kGetLet, Type::String},
    {"Width", 0x68030009, kGetLet, Type::Long},
    {"Height", 0x68030008, kGetLet, Type::Long},
    {"Size", 0x68030007, kGetLet, Type::Long},
    {"BPP", 0x68030006, kGetLet, Type::Long},
    {"HotSpotX", 0x68030005, kGetLet, Type::Long},
    {"HotSpotY", 0x68030004, kGetLet, Type::Long},
    {"Selected", 0x68030003, kGetLet, Type::Boolean},
    {"Text", 0x68030002, kGetLet, Type::String},
    {"Render",
     0x6003000D,
     kMethod,
     Type::Boolean,
     {{Type::Long},
      {Type::Long},
      {Type::Long},
      {Type::Long},
      {Type::Long},
      {Type::Long, true},
      {Type::Long, true},
      {Type::Long, true},
      {Type::Long, true},
      {Type::Long, true}}},
};

// ID has identifier 0, so a thumbnail used as a value reads as its ID: a script that prints
// Thumbnails(1) gets the ID text.
inline const std::vector<Member> kThumbnail = {
    {"ID", 0, kGetLet, Type::String},
    {"ThumbLeft", 0x68030005, kGetLet, Type::Long},
    {"ThumbTop", 0x68030004, kGetLet, Type::Long},
    {"ThumbRight", 0x68030003, kGetLet, Type::Long},
    {"ThumbBottom", 0x68030002, kGetLet, Type::Long},
    {"LabelTop", 0x68030001, kGetLet, Type::Long},
    {"LabelBottom", 0x68030000, kGetLet, Type::Long},
};

}  // namespace morvane::automation::expected
