// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The type library as interface definition text.
#include "control/automation/type_library.h"

#include <cstdio>
#include <sstream>

namespace morvane::automation {
namespace {

// Turns the tables that describe a type library into interface definition text. IdlText drives the
// work through one string stream: a header, a declaration of each interface by name, the
// enumerations, and then for each coclass its interfaces in full followed by the coclass itself.
// The small helpers return text fragments, and WriteInterface and WriteDualMember join these into
// lines on the stream. No state outlives a call, and the order of the output is the order of the
// tables.
std::string_view TypeName(Type type) {
  switch (type) {
    case Type::Void:
      return "void";
    case Type::Integer:
      return "short";
    case Type::Long:
      return "long";
    case Type::Single:
      return "float";
    case Type::Boolean:
      return "VARIANT_BOOL";
    case Type::String:
      return "BSTR";
    case Type::Variant:
      return "VARIANT";
    case Type::Color:
      return "OLE_COLOR";
    case Type::BorderStyles:
      return "emvBorderStyles";
    case Type::Border:
      return "emvBorder";
    case Type::Qualities:
      return "emvQualities";
    case Type::Types:
      return "emvTypes";
    case Type::Image:
      return "_cImage*";
    case Type::Images:
      return "_cImages*";
    case Type::Thumbnail:
      return "_cThumbnail*";
    case Type::Thumbnails:
      return "_cThumbnails*";
  }
  return "void";
}

// The text of a GUID without its braces, as the uuid attribute takes it.
std::string Uuid(const GUID& guid) {
  // The second argument of substr is a length, not an end position, so both braces are taken off
  // by size minus 2: a text of 38 characters gives 36.
  const std::string text = ToString(guid);
  return text.substr(1, text.size() - 2);
}

// The cast to unsigned gives a negative identifier its two's complement digits: -4 becomes
// 0xfffffffc. At most ten characters and the terminator are written, which fit the buffer.
std::string Id(DISPID id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(id));
  return text;
}

// An empty kind adds nothing, which is how plain methods and event members are written:
// [id(0x00000001)]. A nonbrowsable getter with identifier 2 gives [id(0x00000002), propget,
// nonbrowsable].
std::string Attributes(const Member& member, std::string_view kind) {
  std::string text = "[id(" + Id(member.id) + ")";
  if (!kind.empty()) text += ", " + std::string(kind);
  if ((member.attributes & kNonBrowsable) != 0) text += ", nonbrowsable";
  if ((member.attributes & kUiDefault) != 0) text += ", uidefault";
  return text + "]";
}

// By reference shows in two places, the direction and the asterisk, and both come from by_ref: an
// optional Long by reference named Index gives [in, out, optional] long* Index.
std::string Parameter(const Param& param) {
  std::string text = param.by_ref ? "[in, out" : "[in";
  if (param.optional) text += ", optional";
  text += "] ";
  text += TypeName(param.type);
  if (param.by_ref) text += "*";
  return text + " " + std::string(param.name);
}

// A member without parameters gives an empty text, which WriteDualMember tests for to avoid a
// leading comma.
std::string Parameters(const Member& member) {
  std::string text;
  for (const Param& param : member.params) {
    if (!text.empty()) text += ", ";
    text += Parameter(param);
  }
  return text;
}

// One line of a dual interface for each kind of the member: get, then put by reference, then
// put, then a method.
void WriteDualMember(std::ostringstream& out, const Member& member) {
  const std::string value_type(TypeName(member.type));
  const std::string name(member.name);
  const auto line = [&](std::string_view kind, const std::string& params) {
    out << "        " << Attributes(member, kind) << " HRESULT " << name << "(" << params << ");\n";
  };
  // Puts last behind the member's own parameters, since the new value of a put and the retval of a
  // get must end the list. With no parameters last stands alone.
  const auto with = [&](const std::string& last) {
    const std::string params = Parameters(member);
    return params.empty() ? last : params + ", " + last;
  };
  // The kinds are bits tested one by one, so a property that can be read and put gives two lines
  // with the same identifier and name. A Long property Count without parameters reads as HRESULT
  // Count([out, retval] long*) for propget and HRESULT Count([in] long New_Count) for propput.
  if ((member.kinds & kGet) != 0) line("propget", with("[out, retval] " + value_type + "*"));
  if ((member.kinds & kSet) != 0) line("propputref", with("[in] " + value_type + " New_" + name));
  if ((member.kinds & kLet) != 0) line("propput", with("[in] " + value_type + " New_" + name));
  if ((member.kinds & kMethod) != 0) {
    // The declared return type is taken by HRESULT, so a method's result becomes a last retval
    // parameter; a Void method has none.
    line("", member.type == Type::Void ? Parameters(member)
                                       : with("[out, retval] " + value_type + "*"));
  }
}

void WriteInterface(std::ostringstream& out, const InterfaceInfo& interface) {
  out << "    [\n      uuid(" << Uuid(interface.iid) << "),\n      hidden,\n";
  if (interface.kind == InterfaceKind::Dual) {
    out << "      dual,\n      nonextensible,\n      oleautomation\n    ]\n    interface "
        << interface.name << " : IDispatch {\n";
    for (const Member& member : interface.members) WriteDualMember(out, member);
  } else {
    // Members of a dispinterface are all written as void methods under the methods heading,
    // whatever their kinds and type say; the properties heading stays empty.
    out << "      nonextensible\n    ]\n    dispinterface " << interface.name
        << " {\n        properties:\n        methods:\n";
    for (const Member& member : interface.members) {
      out << "            " << Attributes(member, "") << " void " << member.name << "("
          << Parameters(member) << ");\n";
    }
  }
  out << "    };\n\n";
}

// Must agree with the keyword WriteInterface writes, because the same interface is named with it
// in the declarations at the top and in the coclass body.
std::string_view Keyword(const InterfaceInfo& interface) {
  return interface.kind == InterfaceKind::Dual ? "interface" : "dispinterface";
}

}  // namespace

std::string IdlText(const LibraryInfo& library) {
  std::ostringstream out;
  char lcid[16];
  std::snprintf(lcid, sizeof lcid, "0x%04x", library.lcid);
  out << "// " << library.name << " " << library.major_version << "." << library.minor_version
      << ", platform " << library.platform << "\n"
      << "[\n  uuid(" << Uuid(library.libid) << "),\n  version(" << library.major_version << "."
      << library.minor_version << "),\n  lcid(" << lcid << "),\n  helpfile(\"" << library.help_file
      << "\"),\n  helpcontext(" << Id(static_cast<DISPID>(library.help_context)) << ")\n]\nlibrary "
      << library.name << "\n{\n    importlib(\"" << library.imports << "\");\n\n";

  // Declared by name before anything else, so that a member may use an interface whose definition
  // comes further down, such as a collection and its items that refer to each other.
  for (const CoclassInfo& coclass : library.coclasses) {
    for (const CoclassInterface& entry : coclass.interfaces) {
      out << "    " << Keyword(*entry.interface) << " " << entry.interface->name << ";\n";
    }
  }
  out << "\n";

  for (const EnumInfo& info : library.enums) {
    out << "    typedef [uuid(" << Uuid(info.guid) << ")]\n    enum " << info.name << " {\n";
    for (std::size_t i = 0; i < info.values.size(); ++i) {
      const EnumValue& value = info.values[i];
      // The last value is followed by a line break without a comma.
      out << "        [helpstring(\"" << value.name << "\")] " << value.name << " = " << value.value
          << (i + 1 < info.values.size() ? ",\n" : "\n");
    }
    out << "    } " << info.name << ";\n\n";
  }

  for (const CoclassInfo& coclass : library.coclasses) {
    for (const CoclassInterface& entry : coclass.interfaces) WriteInterface(out, *entry.interface);
    out << "    [\n      uuid(" << Uuid(coclass.clsid) << ")";
    if (coclass.control) out << ",\n      control";
    if (!coclass.creatable) out << ",\n      noncreatable";
    out << "\n    ]\n    coclass " << coclass.name << " {\n";
    for (const CoclassInterface& entry : coclass.interfaces) {
      std::string flags = entry.is_default ? "default" : "";
      // The separator depends on what is there already: a default source interface gives [default,
      // source], one that is only a source gives [source].
      if (entry.source) flags += flags.empty() ? "source" : ", source";
      out << "        [" << flags << "] " << Keyword(*entry.interface) << " "
          << entry.interface->name << ";\n";
    }
    out << "    };\n\n";
  }
  out << "};\n";
  return out.str();
}

}  // namespace morvane::automation
