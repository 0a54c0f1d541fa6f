// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "automation/expected_interfaces.h"
#include "automation/scratch.h"
#include "control/automation/control_object.h"
#include "headless/headless_container.h"

namespace morvane::automation {
namespace {

using headless::HeadlessHost;
using host::Variant;
using host::VariantType;
using testing_files::Scratch;
using testing_files::TenId;
using testing_files::TenImages;

// Checks name lookup and calls by identifier against a live control holding ten loaded images.
// Five tests each hand one object to CheckInterface, which compares its description with the
// expected table, looks its names up and sends each member through CheckKind for all four kinds.
// CheckKind builds a good call from Valid, then spoils it one way at a time, with Refused
// supplying the bad values. The other tests cover unknown names and identifiers, default members,
// argument conversion and omitted arguments. The fixture is built anew for each test, so what one
// changes through Invoke does not reach the next.
constexpr std::uint16_t kKinds[] = {kMethod, kGet, kLet, kSet};

const char* KindName(std::uint16_t kind) {
  switch (kind) {
    case kMethod:
      return "method";
    case kGet:
      return "get";
    case kLet:
      return "let";
    default:
      return "set";
  }
}

// Takes the name by value and changes that copy, so the expected table keeps its spelling.
std::string Cased(std::string name, int (*change)(int)) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [change](char c) { return static_cast<char>(change(c)); });
  return name;
}

const InterfaceInfo& InterfaceOfObjectType(Type type) {
  switch (type) {
    case Type::Images:
      return ImagesInterface();
    case Type::Thumbnails:
      return ThumbnailsInterface();
    case Type::Thumbnail:
      return ThumbnailInterface();
    // Type::Image arrives here, along with anything that is not an object type, so a new object
    // type needs its own case above.
    default:
      return ImageInterface();
  }
}

// What a get's value or a method's result must be for its declared type.
void ExpectOfType(const Variant& value, Type type) {
  switch (type) {
    case Type::Void:
      EXPECT_TRUE(value.IsEmpty());
      return;
    case Type::Integer:
      EXPECT_EQ(value.Type(), VariantType::Integer);
      return;
    // Colours and enumerations travel as plain Long values; the declared type is not visible in
    // the result.
    case Type::Long:
    case Type::Color:
    case Type::BorderStyles:
    case Type::Border:
    case Type::Qualities:
    case Type::Types:
      EXPECT_EQ(value.Type(), VariantType::Long);
      return;
    case Type::Single:
      EXPECT_EQ(value.Type(), VariantType::Single);
      return;
    case Type::Boolean:
      EXPECT_EQ(value.Type(), VariantType::Boolean);
      return;
    case Type::String:
      EXPECT_EQ(value.Type(), VariantType::String);
      return;
    // A member declared as Variant may return any type, so there is nothing to check.
    case Type::Variant:
      return;
    default:
      // An object result may hold no object at all, which passes. When there is one, its interface
      // is compared by address, so the interface functions must return the same description each
      // time.
      ASSERT_TRUE(value.IsObject());
      if (const auto object = value.ToObject()) {
        EXPECT_EQ(InterfaceOf(*object), &InterfaceOfObjectType(type));
      }
  }
}

// A value that a parameter type must refuse, paired with the exact result expected for it.
struct Bad {
  Variant value;
  HRESULT hr;
};

class DispatchTest : public testing::Test {
 protected:
  // The file is loaded before any test body runs, because the tests take images and painted rows
  // from the control by position. The automation object is built last, as it needs the control to
  // exist.
  void SetUp() override {
    ten_ = files_.Write("ten.ico", TenImages());
    host_ = std::make_unique<HeadlessHost>(120, 300, nullptr);
    control().setFilename(ten_);
    object_ = std::make_shared<ControlObject>(control());
  }

  Morvane& control() { return *host_->control; }
  // Wraps the same object_ on each call, so separate Dispatch values act on one control.
  Dispatch Control() const { return *Dispatch::Of(object_); }

  // A value each parameter type takes.
  Variant Valid(Type type) const {
    switch (type) {
      case Type::Integer:
        return std::int16_t{30};
      case Type::Single:
        return 1.5f;
      case Type::Boolean:
        return true;
      case Type::String:
        return ten_;  // a file to load, for Filename
      case Type::Image:
        return std::make_shared<cImage>();
      case Type::Thumbnail:
        return std::make_shared<cThumbnail>();
      default:
        // Serves Long, colours, enumerations and Variant alike; as a collection argument it
        // addresses the first record.
        return 1;
    }
  }

  // Values each parameter type refuses, and why.
  static std::vector<Bad> Refused(Type type) {
    switch (type) {
      case Type::Integer:
        // An Integer ends at 32767, so 40000 overflows. 32767.5 lies within half a unit of the
        // limit but rounds half to even, to 32768, and overflows as well.
        return {{"many", DISP_E_TYPEMISMATCH},
                {Variant::Null(), DISP_E_TYPEMISMATCH},
                {40000, DISP_E_OVERFLOW},
                {32767.5, DISP_E_OVERFLOW}};
      case Type::Long:
      case Type::BorderStyles:
      case Type::Border:
      case Type::Qualities:
      case Type::Types:
        return {{"many", DISP_E_TYPEMISMATCH}, {1e10, DISP_E_OVERFLOW}};
      case Type::Color:
        // A colour is accepted as a signed or an unsigned 32-bit number, so the two overflow
        // values sit one step outside the joint range: 4294967295 + 1 and -2147483648 - 1.
        return {{"red", DISP_E_TYPEMISMATCH},
                {4294967296.0, DISP_E_OVERFLOW},
                {-2147483649.0, DISP_E_OVERFLOW}};
      case Type::Boolean:
        return {{"maybe", DISP_E_TYPEMISMATCH}, {Variant::Null(), DISP_E_TYPEMISMATCH}};
      case Type::String:
        // An image has no default member to stand for it.
        return {{Variant::Null(), DISP_E_TYPEMISMATCH},
                {std::make_shared<cImage>(), DISP_E_TYPEMISMATCH}};
      case Type::Image:
        // The second value is an object of the wrong class, which shows that being an object is
        // not enough.
        return {{1, DISP_E_TYPEMISMATCH}, {std::make_shared<cThumbnail>(), DISP_E_TYPEMISMATCH}};
      case Type::Thumbnail:
        return {{"row", DISP_E_TYPEMISMATCH}, {std::make_shared<cImage>(), DISP_E_TYPEMISMATCH}};
      default:
        // No refusals are listed for the remaining types, Variant among them, so the loop in
        // CheckKind does nothing for such an argument.
        return {};
    }
  }

  // Every member of the interface answers its name, in any letter case, with its identifier,
  // and its identifier with each of its kinds; other kinds, argument counts and types that do
  // not fit are refused with their own results.
  void CheckInterface(const Dispatch& object, const InterfaceInfo& described,
                      const std::vector<expected::Member>& members) {
    SCOPED_TRACE(std::string(described.name));
    // Compared by address: the object must report this very description, not an equal one.
    EXPECT_EQ(&object.Interface(), &described);
    // Fatal on a mismatch, because the loop walks both lists by the same index. The order of the
    // members is therefore part of what is checked.
    ASSERT_EQ(described.members.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const expected::Member& want = members[i];
      const Member& got = described.members[i];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.kinds, want.kinds);
      EXPECT_EQ(got.type, want.type);
      ASSERT_EQ(got.params.size(), want.params.size());
      for (std::size_t p = 0; p < want.params.size(); ++p) {
        EXPECT_EQ(got.params[p].type, want.params[p].type);
        EXPECT_EQ(got.params[p].optional, want.params[p].optional);
      }
    }

    for (const expected::Member& member : members) {
      for (const std::string& name :
           {member.name, Cased(member.name, ::tolower), Cased(member.name, ::toupper)}) {
        // A starting value that no expected member should have, so a lookup that returns S_OK
        // without writing the identifier is caught.
        DISPID id = 12345;
        EXPECT_EQ(object.GetIDsOfNames(name, &id), S_OK) << name;
        EXPECT_EQ(id, member.id) << name;
      }
      // Kinds the member does not declare are tried too, since their refusal is part of the check.
      for (const std::uint16_t kind : kKinds) CheckKind(object, members, member, kind);
    }
  }

  void CheckKind(const Dispatch& object, const std::vector<expected::Member>& members,
                 const expected::Member& member, std::uint16_t kind) {
    SCOPED_TRACE(member.name + " " + KindName(kind));
    const bool put = kind == kLet || kind == kSet;
    std::vector<Variant> args;
    // Arguments follow the declared order, optional ones included; for a let or set the new value
    // comes last.
    for (const expected::Parameter& param : member.params) args.push_back(Valid(param.type));
    if (put) args.push_back(Valid(member.type));
    // The list is passed by value, so each call works on its own copy and args stays good for the
    // next check.
    const auto invoke = [&](std::uint16_t flags, std::vector<Variant> with) {
      Variant result;
      return object.Invoke(member.id, flags, with, &result);
    };

    // A property may have separate rows for reading and writing under one identifier. Member not
    // found is expected just when no row with this identifier has the kind.
    if ((member.kinds & kind) == 0) {
      // The other row of a property may answer this kind.
      const bool elsewhere = std::any_of(members.begin(), members.end(), [&](const auto& other) {
        return other.id == member.id && (other.kinds & kind) != 0;
      });
      if (!elsewhere) {
        EXPECT_EQ(invoke(kind, args), DISP_E_MEMBERNOTFOUND);
      }
      return;
    }

    Variant result;
    // The unspoiled call must succeed first, or the refusals below would prove nothing. It really
    // runs: a put to Filename loads the ten images again, which is why Valid returns a file that
    // exists.
    ASSERT_EQ(object.Invoke(member.id, kind, args, &result), S_OK);
    // A let or set has no result to check.
    if (!put) {
      ExpectOfType(result, member.type);
      // A client that cannot tell a method from a property read passes both.
      EXPECT_EQ(invoke(kMethod | kGet, args), S_OK);
    }

    std::vector<Variant> more = args;
    more.push_back(1);
    // One argument too many is refused, except on a get that forwards: there the extra 1 goes to
    // the default member of the object returned, as in Images(1).
    EXPECT_EQ(invoke(kind, more), kind == kGet && member.forwards ? S_OK : DISP_E_BADPARAMCOUNT);

    // Counts the arguments that cannot be left out, and the new value of a put is one of them.
    const std::size_t required =
        static_cast<std::size_t>(std::count_if(member.params.begin(), member.params.end(),
                                               [](const auto& p) { return !p.optional; })) +
        (put ? 1 : 0);
    if (required > 0) {
      std::vector<Variant> fewer = args;
      // Cuts the list to one below the minimum. For five required and five optional arguments, ten
      // become four. This relies on the optional ones coming last.
      fewer.resize(required - 1);
      EXPECT_EQ(invoke(kind, fewer), DISP_E_PARAMNOTOPTIONAL);
    }

    // One argument is spoiled at a time while the others stay valid, so the result can be blamed
    // on that argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
      // The index past the last parameter is the new value of a put, whose type is that of the
      // member itself.
      const Type type = i < member.params.size() ? member.params[i].type : member.type;
      for (const Bad& bad : Refused(type)) {
        std::vector<Variant> wrong = args;
        wrong[i] = bad.value;
        EXPECT_EQ(invoke(kind, wrong), bad.hr)
            << "argument " << i << ": " << bad.value.ToString().value_or("an object");
      }
    }
  }

  // Members are destroyed in reverse order: the automation object goes before the host whose
  // control it was built on, and the host before the scratch files.
  Scratch files_;
  std::string ten_;
  std::unique_ptr<HeadlessHost> host_;
  std::shared_ptr<ControlObject> object_;
};

TEST_F(DispatchTest, ControlMembers) {
  CheckInterface(Control(), ControlInterface(), expected::kControl);
}

TEST_F(DispatchTest, ImagesMembers) {
  // Both collections are held to the same expected table, which differs just in the item type
  // passed in.
  CheckInterface(*Dispatch::Of(control().Images()), ImagesInterface(),
                 expected::Collection(Type::Image));
}

TEST_F(DispatchTest, ImageMembers) {
  CheckInterface(*Dispatch::Of(control().Images()->ItemAt(1)), ImageInterface(), expected::kImage);
}

TEST_F(DispatchTest, ThumbnailsMembers) {
  // The rows come from the last paint, so this test and the next also depend on the control having
  // painted once its file was loaded.
  CheckInterface(*Dispatch::Of(control().Thumbnails()), ThumbnailsInterface(),
                 expected::Collection(Type::Thumbnail));
}

TEST_F(DispatchTest, ThumbnailMembers) {
  CheckInterface(*Dispatch::Of(control().Thumbnails()->ItemAt(1)), ThumbnailInterface(),
                 expected::kThumbnail);
}

TEST_F(DispatchTest, NamesAndIdentifiersThatAreNotThere) {
  const Dispatch image = *Dispatch::Of(control().Images()->ItemAt(1));
  // Each name comes close to something real: Count belongs to the collections, SelChanged is an
  // event, and the trailing blank in "ItemsCount " must not be trimmed away.
  const struct {
    const char* name;
    Dispatch object;
    const char* member;
  } unknown[] = {
      {"a name of no interface", Control(), "Foo"},
      {"a member of another interface", Control(), "Count"},
      {"an event", Control(), "SelChanged"},
      {"the empty name", Control(), ""},
      {"a name with a blank", Control(), "ItemsCount "},
      {"the colour surface, a friend member", image, "ColorDIB"},
      {"the mask surface, a friend member", image, "MaskDIB"},
  };
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.name);
    DISPID id = 12345;
    EXPECT_EQ(c.object.GetIDsOfNames(c.member, &id), DISP_E_UNKNOWNNAME);
    // A failed lookup must leave the caller's identifier as it was.
    EXPECT_EQ(id, 12345);
  }

  // The last three rows keep one identifier and vary the flags. 16 and 32 lie outside the four
  // kinds, and adding kGet to 32 does not make the call valid.
  const struct {
    const char* name;
    DISPID id;
    std::uint16_t flags;
    HRESULT hr;
  } calls[] = {
      {"an identifier of no member", 0x12345, kGet, DISP_E_MEMBERNOTFOUND},
      {"an event's identifier", 9, kMethod, DISP_E_MEMBERNOTFOUND},
      {"no kind", 0x6803000E, 0, E_INVALIDARG},
      {"an unknown kind", 0x6803000E, 16, E_INVALIDARG},
      {"a known and an unknown kind", 0x6803000E, kGet | 32, E_INVALIDARG},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    // No result pointer is passed, so the refusals must also work for a caller that wants no value
    // back.
    EXPECT_EQ(Control().Invoke(c.id, c.flags, {}, nullptr), c.hr);
  }
  // Of gives nothing for a null pointer, and nothing for an object whose class has no interface
  // described.
  EXPECT_FALSE(Dispatch::Of(nullptr));
  EXPECT_FALSE(Dispatch::Of(std::make_shared<host::Object>()));
}

TEST_F(DispatchTest, DefaultMembers) {
  Variant value;
  // Reading the control's default member yields the path set in SetUp, so Filename is the default.
  ASSERT_EQ(Control().Invoke(DISPID_VALUE, kGet, {}, &value), S_OK);
  EXPECT_EQ(value, Variant(ten_));

  // Images(3) and Thumbnails("...") address records through Item, the default member.
  std::vector<Variant> three{3};
  ASSERT_EQ(Dispatch::Of(control().Images())->Invoke(DISPID_VALUE, kMethod | kGet, three, &value),
            S_OK);
  // Compares pointers: the call must return the collection's own record, not a copy.
  EXPECT_EQ(value.ToObject(), control().Images()->ItemAt(3));
  // Here the 3 goes to the control's property, which takes no argument itself and passes it on to
  // the collection it returns.
  ASSERT_EQ(Control().Invoke(0x6803000A, kMethod | kGet, three, &value), S_OK);
  EXPECT_EQ(value.ToObject(), control().Images()->ItemAt(3));
  std::vector<Variant> key{TenId(2)};
  // The same forwarding with a text argument, which selects the row by its ID instead of by
  // position.
  ASSERT_EQ(Control().Invoke(0x68030009, kMethod | kGet, key, &value), S_OK);
  EXPECT_EQ(value.ToObject(), control().Thumbnails()->ItemByKey(TenId(2)));

  // An object stands for its default member's value where a value is wanted: the control for
  // its Filename, a row for its ID; an image has no default member.
  const auto image = control().Images()->ItemAt(1);
  std::vector<Variant> the_control{object_};
  // Identifiers belong to one interface: 0x68030002 is the caption on an image but the thumbnail
  // size on the control.
  ASSERT_EQ(Dispatch::Of(image)->Invoke(0x68030002, kLet, the_control, nullptr), S_OK);
  EXPECT_EQ(image->Text(), ten_);
  std::vector<Variant> row{control().Thumbnails()->ItemAt(2)};
  // The row is converted to its ID, and the method answers with that image's display index, 2.
  ASSERT_EQ(Control().Invoke(0x60030023, kMethod, row, &value), S_OK);
  EXPECT_EQ(value, Variant(2));
  ASSERT_EQ(Dispatch::Of(row[0].ToObject())->Invoke(DISPID_VALUE, kGet, {}, &value), S_OK);
  EXPECT_EQ(value, Variant(TenId(2)));
  std::vector<Variant> an_image{image};
  // The same call with an image fails in the conversion, before any lookup by ID could take place.
  EXPECT_EQ(Control().Invoke(0x60030023, kMethod, an_image, &value), DISP_E_TYPEMISMATCH);

  // SelectedItem(1): an image has no default member to take the argument.
  control().letSelectedItem(1);
  // The argument is forwarded as for Images above, but the selected image cannot take it, so the
  // caller is told that the count is wrong. An item is selected first so that there is an object
  // to forward to.
  EXPECT_EQ(Control().Invoke(0x68030000, kGet, three, &value), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, ArgumentsConvertToTheDeclaredTypes) {
  const Dispatch control_dispatch = Control();
  // Returns the result code and leaves judging it to the caller, whereas get below checks its own
  // call.
  const auto put = [&](DISPID id, Variant value) {
    std::vector<Variant> args{std::move(value)};
    return control_dispatch.Invoke(id, kLet, args, nullptr);
  };
  const auto get = [&](DISPID id) {
    Variant value;
    EXPECT_EQ(control_dispatch.Invoke(id, kGet, {}, &value), S_OK);
    return value;
  };
  // Identifier 0 is the default member, so putting to it sets Filename.
  constexpr DISPID kBackColor = 0x68030008, kEnabled = 0x68030006, kThumbSize = 0x68030002,
                   kFilename = 0;
  // The cases run in turn on one control. 2147483663 is 2147483648 + 15, the unsigned reading of
  // 0x8000000F, so it must read back as the same negative Long. 48.5 rounds to the even 48. True
  // converts to -1, which the thumbnail size then raises to its minimum of 22.
  const struct {
    const char* name;
    DISPID id;
    Variant value;
    Variant read_back;
  } cases[] = {
      {"a colour as its bit pattern", kBackColor, static_cast<std::int32_t>(0x8000000F),
       static_cast<std::int32_t>(0x8000000F)},
      {"a colour as an unsigned number", kBackColor, 2147483663.0,
       static_cast<std::int32_t>(0x8000000F)},
      {"a colour as text", kBackColor, "&HFF", 255},
      {"True is -1", kEnabled, -1, true},
      {"a nonzero number is True", kEnabled, 2, true},
      {"the text False", kEnabled, " false ", false},
      {"an Integer from a Double, half to even", kThumbSize, 48.5, std::int16_t{48}},
      {"an Integer from text", kThumbSize, "50", std::int16_t{50}},
      {"an Integer from a Boolean: clamped to 22", kThumbSize, true, std::int16_t{22}},
      {"text from a number", kFilename, 2.5, "2.5"},
      {"text from a Boolean", kFilename, false, "False"},
      {"text from Empty", kFilename, Variant(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fatal, because after a failed put the read would return the value left by an earlier case.
    ASSERT_EQ(put(c.id, c.value), S_OK);
    EXPECT_EQ(get(c.id), c.read_back);
  }
}

TEST_F(DispatchTest, RenderTakesZerosForItsOmittedArguments) {
  host::UserControl& surface = control().Surface();
  const auto image = control().Images()->ItemAt(10);
  const Dispatch render = *Dispatch::Of(image);
  const auto draw = [&](std::vector<Variant> args) {
    // Clearing first makes the pixels depend on this one call and not on the drawing before it.
    surface.Cls();
    Variant drawn;
    EXPECT_EQ(render.Invoke(0x6003000D, kMethod, args, &drawn), S_OK);
    EXPECT_EQ(drawn, Variant(true));
    // Stride times height covers the whole pixel buffer, including any padding at the end of its
    // rows.
    const std::size_t bytes = static_cast<std::size_t>(surface.Stride()) *
                              static_cast<std::size_t>(surface.ScaleHeight());
    // Returns a copy, since the next call draws into the same surface.
    return std::vector<std::uint8_t>(surface.Pixels(), surface.Pixels() + bytes);
  };
  const Variant dc = control().hDC();
  // The device context, position and size are the five required arguments; this picture is the
  // reference for the two comparisons below.
  const std::vector<std::uint8_t> omitted = draw({dc, 0, 0, 58, 58});
  // Five explicit zeros must match leaving the arguments out. The unequal case after it shows that
  // these arguments do reach the drawing, so the match is not empty.
  EXPECT_EQ(draw({dc, 0, 0, 58, 58, 0, 0, 0, 0, 0}), omitted);
  EXPECT_NE(draw({dc, 0, 0, 58, 58, 0, 0, 8, 0}), omitted);  // the left 8 columns, stretched
}

}  // namespace
}  // namespace morvane::automation
