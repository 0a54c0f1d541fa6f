// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/type_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "automation/expected_interfaces.h"

namespace morvane::automation {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// Checks the IDL text that IdlText writes for TypeLibrary(), mostly by cutting blocks out of it
// and comparing them with tables of what they must hold. The text is built once, on the first
// call, and shared by the tests, so references into it stay valid between calls. BlockOf cuts out
// one interface or class by its opening line, and MemberLines reduces an interface to "id kind
// name" strings in the same form that Expected makes from the expected members. The last test
// leaves the text aside and compares the event interface's own data, including parameter types and
// by-reference flags.
const std::string& Idl() {
  static const std::string text = IdlText(TypeLibrary());
  return text;
}

// The text from the line that opens a block ("interface _cImage : IDispatch {") to its "};",
// with the attribute list written before it.
struct Block {
  std::string attributes;
  std::string body;
};

// An opening that is not in the text fails the test here and yields an empty Block, because substr
// with npos as its start would throw. The caller goes on, so its later comparisons may fail as
// well.
Block BlockOf(const std::string& opening) {
  const std::string& idl = Idl();
  // The line break and four spaces in front tie the match to the start of a line: "interface X {"
  // cannot match inside "dispinterface X {". The found position is that line break, so a body
  // starts with an empty line.
  const std::size_t start = idl.find("\n    " + opening + "\n");
  EXPECT_NE(start, std::string::npos) << opening;
  if (start == std::string::npos) return {};
  // Searching backwards from the opening finds the nearest attribute list, the block's own; a
  // forward search would stop at the first list in the text. A member's list cannot match, since
  // "[id(" has no line break after its bracket.
  const std::size_t attributes = idl.rfind("    [\n", start);
  const std::size_t end = idl.find("\n    };", start);
  return {idl.substr(attributes, start - attributes), idl.substr(start, end - start)};
}

// "id kind name" for each member line of a block, in order.
std::vector<std::string> MemberLines(const std::string& body) {
  // propputref has to stand before propput: alternatives are tried in order, so with propput first
  // a propputref member would be read as propput and the "ref" swallowed by the part that skips
  // further attributes, such as nonbrowsable.
  static const std::regex line(
      R"(\[id\((0x[0-9a-f]{8})\)(?:, (propget|propputref|propput))?[^\]]*\] (?:HRESULT|void) (\w+)\()");
  std::vector<std::string> found;
  for (auto m = std::sregex_iterator(body.begin(), body.end(), line); m != std::sregex_iterator();
       ++m) {
    // Identifiers are printed as unsigned hex but DISPID is signed: 0xfffffdd8 becomes -552.
    // Parsing as unsigned long keeps values above 0x7fffffff from being out of range where long
    // has 32 bits.
    const DISPID id = static_cast<DISPID>(std::stoul((*m)[1].str(), nullptr, 16));
    // A method has no kind, so its second group is empty and two spaces remain, as in "1610809379
    // GetItemIndex" for 0x60030023.
    found.push_back(std::to_string(id) + " " + (*m)[2].str() + " " + (*m)[3].str());
  }
  return found;
}

// Kinds are bit flags, so one member can give several lines: get, set and let together give
// propget, propputref and propput, in that order. The comparison is ordered, so the text must list
// them the same way.
std::vector<std::string> Expected(const std::vector<expected::Member>& members) {
  std::vector<std::string> lines;
  for (const expected::Member& m : members) {
    const std::string id = std::to_string(m.id) + " ";
    if (m.kinds & kGet) lines.push_back(id + "propget " + m.name);
    if (m.kinds & kSet) lines.push_back(id + "propputref " + m.name);
    if (m.kinds & kLet) lines.push_back(id + "propput " + m.name);
    // The second space stands for the empty kind that MemberLines leaves for a method.
    if (m.kinds & kMethod) lines.push_back(id + " " + m.name);
  }
  return lines;
}

TEST(TypeLibraryTest, TheLibraryAttributes) {
  // Cutting at the library line keeps an attribute of some later block from satisfying the checks.
  const std::string head = Idl().substr(0, Idl().find("library TWMorvane"));
  for (const char* attribute :
       {"uuid(D55B7632-976A-4B24-8E0E-505663D808DB)", "version(1.0)", "lcid(0x0409)",
        "helpfile(\"Morvane.chm\")", "helpcontext(0x00000000)", "platform Win32"}) {
    EXPECT_THAT(head, HasSubstr(attribute));
  }
  EXPECT_THAT(Idl(), HasSubstr("library TWMorvane\n{\n    importlib(\"stdole2.tlb\");"));
}

TEST(TypeLibraryTest, EveryMemberInOrderWithItsIdentifier) {
  const struct {
    const char* opening;
    std::vector<expected::Member> members;
  } interfaces[] = {
      {"interface _Morvane : IDispatch {", expected::kControl},
      {"dispinterface __Morvane {", expected::kEvents},
      {"interface _cImages : IDispatch {", expected::Collection(Type::Image)},
      {"interface _cImage : IDispatch {", expected::kImage},
      {"interface _cThumbnails : IDispatch {", expected::Collection(Type::Thumbnail)},
      {"interface _cThumbnail : IDispatch {", expected::kThumbnail},
  };
  for (const auto& i : interfaces) {
    SCOPED_TRACE(i.opening);
    const Block block = BlockOf(i.opening);
    // Compares count and order too, so an extra, missing or moved member fails.
    EXPECT_THAT(MemberLines(block.body), ElementsAreArray(Expected(i.members)));
    // False for the events' "dispinterface", so the two checks on dual and oleautomation below
    // demand their absence there and their presence on the others.
    const bool dual = std::string(i.opening).starts_with("interface");
    EXPECT_THAT(block.attributes, HasSubstr("hidden"));
    EXPECT_THAT(block.attributes, HasSubstr("nonextensible"));
    EXPECT_EQ(block.attributes.find("dual") != std::string::npos, dual);
    EXPECT_EQ(block.attributes.find("oleautomation") != std::string::npos, dual);
  }
}

TEST(TypeLibraryTest, ParametersAndMemberAttributes) {
  const Block control = BlockOf("interface _Morvane : IDispatch {");
  const Block image = BlockOf("interface _cImage : IDispatch {");
  const Block images = BlockOf("interface _cImages : IDispatch {");
  const Block events = BlockOf("dispinterface __Morvane {");
  const struct {
    const char* name;
    // Refers to one of the four blocks above, which outlive the table.
    const Block& block;
    // Matched as a substring, so an entry may leave out the identifier or the start of a long
    // declaration.
    std::string line;
  } lines[] = {
      {"Filename is hidden from the property browser", control,
       "[id(0x00000000), propget, nonbrowsable] HRESULT Filename([out, retval] BSTR*);"},
      {"BorderStyle is the designer's first property", control,
       "[id(0x68030007), propput, uidefault] HRESULT BorderStyle([in] emvBorderStyles "
       "New_BorderStyle);"},
      {"the colour type", control,
       "[id(0x68030008), propput] HRESULT BackColor([in] OLE_COLOR New_BackColor);"},
      {"the two puts of SelectedItem", control,
       "[id(0x68030000), propputref] HRESULT SelectedItem([in] VARIANT New_SelectedItem);"},
      {"the about box", control, "[id(0xfffffdd8)] HRESULT ShowAboutBox();"},
      {"a method's result", control,
       "[id(0x60030023)] HRESULT GetItemIndex([in] BSTR sID, [out, retval] long*);"},
      {"Item takes its key by reference", images,
       "HRESULT Item([in, out] VARIANT* vID, [out, retval] _cImage**);"},
      {"Add takes the record by reference", images,
       "HRESULT Add([in, out] _cImage** mImage, [in] BSTR sKey);"},
      {"Render's optional arguments", image,
       "[in] long iDstHeight, [in, optional] long iSrcX, [in, optional] long iSrcY, [in, "
       "optional] long iSrcWidth, [in, optional] long iSrcHeight, [in, optional] long "
       "iQuality, [out, retval] VARIANT_BOOL*);"},
      {"MouseDown is the designer's first event", events,
       "[id(0x00000004), uidefault] void MouseDown([in, out] _cImage** Img, [in] short Button, "
       "[in] short Shift, [in] float X, [in] float Y);"},
      {"the keys", events, "void KeyUp([in] short KeyCode, [in] short Shift);"},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.name);
    EXPECT_THAT(l.block.body, HasSubstr(l.line));
  }
}

TEST(TypeLibraryTest, ClassesAndTheirInterfaces) {
  const struct {
    const char* name;
    // Ends in the line break straight after the last word: a comma there, and so a further
    // attribute, would fail the match.
    std::string attributes;
    std::vector<std::string> interfaces;
  } classes[] = {
      {"Morvane",
       "uuid(B84E0D74-B798-44C8-A367-6427248343F4),\n      control\n",
       {"[default] interface _Morvane;", "[default, source] dispinterface __Morvane;"}},
      {"cImages",
       "uuid(FA05397A-4E3A-4766-9A02-6418E1F6E396),\n      noncreatable\n",
       {"[default] interface _cImages;"}},
      {"cImage",
       "uuid(84C0F19C-47E0-43A1-8165-933EF9BC57C3),\n      noncreatable\n",
       {"[default] interface _cImage;"}},
      {"cThumbnails",
       "uuid(E748BEB5-3EDC-44D0-8628-FAB36273221B),\n      noncreatable\n",
       {"[default] interface _cThumbnails;"}},
      {"cThumbnail",
       "uuid(2C00C391-423B-4399-9B5C-D787C34C5A23),\n      noncreatable\n",
       {"[default] interface _cThumbnail;"}},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    const Block block = BlockOf("coclass " + std::string(c.name) + " {");
    EXPECT_THAT(block.attributes, HasSubstr(c.attributes));
    std::vector<std::string> listed;
    std::istringstream body(block.body);
    for (std::string line; std::getline(body, line);) {
      // Drops the eight columns of indentation. A line that contains "interface" has at least nine
      // characters, so substr cannot throw.
      if (line.find("interface") != std::string::npos) listed.push_back(line.substr(8));
    }
    EXPECT_EQ(listed, c.interfaces);
  }
  // Searches the whole text, so the name may not appear even as a parameter type.
  EXPECT_EQ(std::string(Idl()).find("cDIB"), std::string::npos);
}

TEST(TypeLibraryTest, Enumerations) {
  const struct {
    const char* name;
    std::vector<std::string> values;
  } enums[] = {
      {"emvBorderStyles", {"mvsNone = 0", "mvsFixedSingle = 1"}},
      {"emvBorder",
       {"mvoThinRaisedLight = 0", "mvoThinRaisedDark = 1", "mvoThinSunkenLight = 2",
        "mvoThinSunkenDark = 3", "mvoRaised = 4", "mvoSunken = 5", "mvoEtched = 6", "mvoBump = 7"}},
      {"emvQualities", {"mvqLow = 0", "mvqMedium = 1", "mvqHigh = 2"}},
      {"emvTypes", {"mvtIcon = 1", "mvtCursor = 2"}},
  };
  for (const auto& e : enums) {
    SCOPED_TRACE(e.name);
    const std::string& idl = Idl();
    // The " {" after the name keeps emvBorder from matching emvBorderStyles.
    const std::size_t start = idl.find("enum " + std::string(e.name) + " {");
    // Ends the whole test rather than this round, since substr below would throw on npos.
    ASSERT_NE(start, std::string::npos);
    const std::string body = idl.substr(start, idl.find("} " + std::string(e.name), start) - start);
    // The "re" delimiter is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    static const std::regex value(R"re(\[helpstring\("(\w+)"\)\] (\w+) = (-?\d+))re");
    std::vector<std::string> found;
    for (auto m = std::sregex_iterator(body.begin(), body.end(), value);
         m != std::sregex_iterator(); ++m) {
      EXPECT_EQ((*m)[1], (*m)[2]);  // each value's help string is its name
      found.push_back((*m)[2].str() + " = " + (*m)[3].str());
    }
    EXPECT_EQ(found, e.values);
  }
}

// Hosts keep these in saved forms and registries: they never change.
TEST(TypeLibraryTest, TheIdentifiersAreTheOnesChosen) {
  const struct {
    const char* name;
    GUID guid;
    const char* text;
  } guids[] = {
      {"library", LIBID_TWMorvane, "{D55B7632-976A-4B24-8E0E-505663D808DB}"},
      {"Morvane", CLSID_Morvane, "{B84E0D74-B798-44C8-A367-6427248343F4}"},
      {"cImages", CLSID_cImages, "{FA05397A-4E3A-4766-9A02-6418E1F6E396}"},
      {"cImage", CLSID_cImage, "{84C0F19C-47E0-43A1-8165-933EF9BC57C3}"},
      {"cThumbnails", CLSID_cThumbnails, "{E748BEB5-3EDC-44D0-8628-FAB36273221B}"},
      {"cThumbnail", CLSID_cThumbnail, "{2C00C391-423B-4399-9B5C-D787C34C5A23}"},
      {"_Morvane", IID__Morvane, "{A5040AD4-AEF1-4A47-94C3-E6EC4A498C0F}"},
      {"__Morvane", DIID___Morvane, "{2E999F4E-6E1F-4670-8AA7-CFA2EE947AC2}"},
      {"_cImages", IID__cImages, "{47B52C8A-44BF-4842-99D8-0F4B845121FC}"},
      {"_cImage", IID__cImage, "{543C28EE-D05E-46EA-967F-EAEB1FB5C485}"},
      {"_cThumbnails", IID__cThumbnails, "{B5BE2853-6373-4949-AEDD-43DA40B72CEA}"},
      {"_cThumbnail", IID__cThumbnail, "{96F7D576-8EA2-467C-92EB-C6637CE6EDDF}"},
      {"emvBorderStyles", GUID_emvBorderStyles, "{0A7B7168-16FF-4DD9-B10C-48A314C624E0}"},
      {"emvBorder", GUID_emvBorder, "{AAD98DEA-C639-49FC-8EBF-46E2B6E5C1A6}"},
      {"emvQualities", GUID_emvQualities, "{BC06BDC7-E4BB-49D6-A6DC-729C198C2CDF}"},
      {"emvTypes", GUID_emvTypes, "{B968B96F-9A36-4A4E-B038-60E428655B1A}"},
  };
  std::set<std::string> in_the_text;
  // Takes upper-case digits only; an identifier written in lower case would be missed and leave
  // the count below short.
  static const std::regex uuid(R"(uuid\(([0-9A-F-]{36})\))");
  // Both iterators come from the one static string, as Idl() returns a reference to it.
  for (auto m = std::sregex_iterator(Idl().begin(), Idl().end(), uuid); m != std::sregex_iterator();
       ++m) {
    const std::string braced = std::string("{").append((*m)[1].str()).append("}");
    // insert reports false for a value already present, so two items sharing an identifier fail
    // here.
    EXPECT_TRUE(in_the_text.insert(braced).second) << braced << " twice";
  }
  // Equal sizes, together with each table entry being found below, mean the text holds no
  // identifier outside the table.
  EXPECT_EQ(in_the_text.size(), std::size(guids));
  for (const auto& g : guids) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(ToString(g.guid), g.text);
    EXPECT_EQ(in_the_text.count(g.text), 1u);
  }
}

TEST(TypeLibraryTest, EventParametersAreNamedAndImgIsByReference) {
  const InterfaceInfo& events = EventInterface();
  // Stops on a size mismatch, as the loop indexes both lists with the same i; the parameter counts
  // are guarded likewise below.
  ASSERT_EQ(events.members.size(), expected::kEvents.size());
  for (std::size_t i = 0; i < events.members.size(); ++i) {
    const Member& event = events.members[i];
    SCOPED_TRACE(std::string(event.name));
    EXPECT_EQ(event.name, expected::kEvents[i].name);
    EXPECT_EQ(event.id, expected::kEvents[i].id);
    ASSERT_EQ(event.params.size(), expected::kEvents[i].params.size());
    for (std::size_t p = 0; p < event.params.size(); ++p) {
      EXPECT_EQ(event.params[p].type, expected::kEvents[i].params[p].type);
      // Holds in both directions: a parameter named Img must be by reference, and one with another
      // name must not be.
      EXPECT_EQ(event.params[p].by_ref, event.params[p].name == "Img");
    }
  }
  // The loop compares parameter types but not names, so these three samples pin down names at
  // known positions.
  EXPECT_EQ(events.members[3].params[0].name, "Img");
  EXPECT_EQ(events.members[2].params[2].name, "X");
  EXPECT_EQ(events.members[0].params[0].name, "KeyCode");
}

}  // namespace
}  // namespace morvane::automation
