// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/variant.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace morvane::host {
namespace {

// An otherwise empty Object, enough to test identity and the conversion from a pointer to a
// derived class.
class Picture : public Object {};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Long is the 32-bit type in these tests, and Integer the 16-bit one.
constexpr std::int32_t kLongMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLongMin = std::numeric_limits<std::int32_t>::min();

TEST(VariantTest, ConstructorsPickTheType) {
  // The values are copy-initialized, so the constructors must stay implicit. "text" is the
  // delicate row: a char pointer converts to bool by a standard conversion, which overload
  // resolution prefers to building a std::string, so without an overload of its own a literal
  // would become a Boolean. nullptr makes an Object that holds nothing, which is neither Empty nor
  // Null.
  const struct {
    const char* name;
    Variant value;
    VariantType type;
  } kCases[] = {
      {"Default", Variant(), VariantType::Empty},
      {"Null", Variant::Null(), VariantType::Null},
      {"Int", 5, VariantType::Long},
      {"Int16", std::int16_t{5}, VariantType::Integer},
      {"Float", 1.5f, VariantType::Single},
      {"Double", 1.5, VariantType::Double},
      {"Bool", true, VariantType::Boolean},
      {"Literal", "text", VariantType::String},
      {"StdString", std::string("text"), VariantType::String},
      {"StringView", std::string_view("text"), VariantType::String},
      {"ObjectPointer", std::shared_ptr<Object>(std::make_shared<Picture>()), VariantType::Object},
      {"DerivedPointer", std::make_shared<Picture>(), VariantType::Object},
      {"Nullptr", nullptr, VariantType::Object},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Type(), c.type);
  }
}

TEST(VariantTest, ObjectKeepsItsIdentity) {
  const auto picture = std::make_shared<Picture>();
  const Variant value = picture;
  EXPECT_EQ(value.ToObject(), picture);
  // A null result has two meanings, an Object holding nothing or a value that isn't an Object;
  // Type tells them apart.
  EXPECT_EQ(Variant(nullptr).ToObject(), nullptr);
  EXPECT_EQ(Variant("text").ToObject(), nullptr);
}

TEST(VariantTest, EqualityIsExactOnTypeAndValue) {
  const auto picture = std::make_shared<Picture>();
  // No conversion takes place before comparing: 5 as Integer differs from 5 as Long, and Empty
  // differs from "". Objects are equal when they are the same instance, not when they look alike.
  const struct {
    const char* name;
    Variant a;
    Variant b;
    bool equal;
  } kCases[] = {
      {"SameLong", 5, 5, true},
      {"IntegerAndLong", std::int16_t{5}, 5, false},
      {"EmptyAndNull", Variant(), Variant::Null(), false},
      {"EmptyAndEmptyText", Variant(), "", false},
      {"SameText", "a", std::string("a"), true},
      {"SameObject", picture, picture, true},
      {"OtherObject", picture, std::make_shared<Picture>(), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
  }
}

TEST(VariantTest, ParsesNumericText) {
  // With 400 zeros the sign of the exponent no longer tells overflow from underflow. "0.", the
  // zeros and "1e50" make 1e-351, which is too small and gives 0; the same with "1e1000" makes
  // 1e599, which is too large. "1", the zeros and "e-50" make 1e350, also too large.
  const std::string zeros(400, '0');
  // Underflow gives 0 while overflow gives no value. Spaces and tabs around the number are
  // accepted, newlines aren't. Hex and octal text is read as a 32-bit pattern, so &HFFFFFFFF is -1
  // but &HFFFF is 65535. Digits are counted with leading zeros, at most 8 for hex and 11 for
  // octal, so &H0FFFFFFFF fails; &O40000000000 has 11 digits but is 2^32, one more than fits.
  const struct {
    const char* name;
    std::string text;
    std::optional<double> value;
  } kCases[] = {
      {"Integer", "42", 42},
      {"LeadingZeros", "007", 7},
      {"Blanks", " \t-42\t ", -42},
      {"PlusSign", "+7", 7},
      {"LeadingPoint", ".5", 0.5},
      {"TrailingPoint", "5.", 5},
      {"Exponent", "1.5e3", 1500},
      {"UppercaseNegativeExponent", "25E-1", 2.5},
      {"ExponentPlus", "1E+2", 100},
      {"Underflow", "-1e-400", 0},
      {"UnderflowWithPositiveExponent", "0." + zeros + "1e50", 0},
      {"Overflow", "1e400", std::nullopt},
      {"HugeExponent", "1e9300000000000000000", std::nullopt},
      {"HugeNegativeExponent", "1e-9300000000000000000", 0},
      {"ZerosBeforeLargeExponent", "0." + zeros + "1e1000", std::nullopt},
      {"OverflowWithNegativeExponent", "1" + zeros + "e-50", std::nullopt},
      {"EmptyText", "", std::nullopt},
      {"OnlyBlanks", " \t ", std::nullopt},
      {"LeadingNewline", "\n5", std::nullopt},
      {"TrailingNewline", "5\n", std::nullopt},
      {"LoneSign", "-", std::nullopt},
      {"LonePoint", ".", std::nullopt},
      {"NoDigitsSmallExponent", "-.e-5", std::nullopt},
      {"SignAndBlank", "- 5", std::nullopt},
      {"TwoSigns", "--5", std::nullopt},
      {"InnerBlank", "1 2", std::nullopt},
      {"Comma", "1,5", std::nullopt},
      {"ExponentWithoutDigits", "1e", std::nullopt},
      {"ExponentSignOnly", "1e+", std::nullopt},
      {"ExponentOnly", "e5", std::nullopt},
      {"InfinityWord", "inf", std::nullopt},
      {"NaNWord", "nan", std::nullopt},
      {"CHexPrefix", "0x10", std::nullopt},
      {"Hex", "&H1F", 31},
      {"HexLowercase", " &hff ", 255},
      {"HexSixteenBits", "&HFFFF", 65535},
      {"HexAllOnes", "&HFFFFFFFF", -1},
      {"HexHighBit", "&H80000000", kLongMin},
      {"HexNineDigits", "&H0FFFFFFFF", std::nullopt},
      {"HexNoDigits", "&H", std::nullopt},
      {"HexBadDigit", "&H1G", std::nullopt},
      {"HexSignBefore", "-&H10", std::nullopt},
      {"HexSignAfter", "&H-1", std::nullopt},
      {"Octal", "&O17", 15},
      {"OctalLowercase", "&o17", 15},
      {"OctalAllOnes", "&O37777777777", -1},
      {"OctalOver32Bits", "&O40000000000", std::nullopt},
      {"OctalTwelveDigits", "&O000000000017", std::nullopt},
      {"OctalBadDigit", "&O8", std::nullopt},
      {"UnknownPrefix", "&B1", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // 0.0 and -0.0 compare equal, so the underflow of "-1e-400" passes with either sign.
    EXPECT_EQ(ParseNumericText(c.text), c.value);
  }
}

TEST(VariantTest, ConvertsToIntegerAndLong) {
  // Halves go to the even neighbour, and the range is checked after rounding. 32767.5 becomes
  // 32768, too large for Integer but fine for Long, while -32768.5 becomes -32768 and fits both.
  // True converts to -1. Empty counts as 0, whereas Null and objects have no value.
  const struct {
    const char* name;
    Variant value;
    std::optional<std::int16_t> integer;
    std::optional<std::int32_t> long_value;
  } kCases[] = {
      {"Empty", Variant(), 0, 0},
      {"Null", Variant::Null(), std::nullopt, std::nullopt},
      {"Nothing", nullptr, std::nullopt, std::nullopt},
      {"Object", std::make_shared<Picture>(), std::nullopt, std::nullopt},
      {"True", true, -1, -1},
      {"False", false, 0, 0},
      {"IntegerMin", std::int16_t{-32768}, -32768, -32768},
      {"LongAboveInteger", 32768, std::nullopt, 32768},
      {"LongBelowInteger", -32769, std::nullopt, -32769},
      {"LongMax", kLongMax, std::nullopt, kLongMax},
      {"HalfRoundsToEvenZero", 0.5, 0, 0},
      {"MinusHalf", -0.5, 0, 0},
      {"OneAndAHalf", 1.5, 2, 2},
      {"TwoAndAHalf", 2.5, 2, 2},
      {"ThreeAndAHalf", 3.5, 4, 4},
      {"MinusTwoAndAHalf", -2.5, -2, -2},
      {"MinusThreeAndAHalf", -3.5, -4, -4},
      {"AboveHalf", 2.5000001, 3, 3},
      {"BelowHalf", 3.4999999, 3, 3},
      {"MinusAboveHalf", -2.6, -3, -3},
      {"SingleHalf", 2.5f, 2, 2},
      {"IntegerMaxPlusHalf", 32767.5, std::nullopt, 32768},
      {"IntegerMaxPlusLess", 32767.4, 32767, 32767},
      {"IntegerMinMinusHalf", -32768.5, -32768, -32768},
      {"IntegerMinMinusMore", -32768.6, std::nullopt, -32769},
      {"LongMaxMinusHalf", 2147483646.5, std::nullopt, 2147483646},
      {"LongMaxPlusHalf", 2147483647.5, std::nullopt, std::nullopt},
      {"LongMinMinusHalf", -2147483648.5, std::nullopt, kLongMin},
      {"LongMinMinusMore", -2147483648.6, std::nullopt, std::nullopt},
      {"HugeDouble", 1e300, std::nullopt, std::nullopt},
      {"NaN", kNaN, std::nullopt, std::nullopt},
      {"Infinity", -kInfinity, std::nullopt, std::nullopt},
      {"Text", " 12 ", 12, 12},
      {"TextHalf", "2.5", 2, 2},
      {"TextExponent", "-1.5E3", -1500, -1500},
      {"TextRoundsOutOfInteger", "32767.5", std::nullopt, 32768},
      {"TextHexSixteenBits", "&HFFFF", std::nullopt, 65535},
      {"TextHexAllOnes", "&HFFFFFFFF", -1, -1},
      {"TextOctal", "&O777", 511, 511},
      {"TextTrue", "True", std::nullopt, std::nullopt},
      {"TextWord", "abc", std::nullopt, std::nullopt},
      {"TextEmpty", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Text goes by the numeric rules of ParseNumericText and is then rounded like a Double: "2.5"
    // gives 2. The word "True" is not a number here, though ToBoolean accepts it.
    EXPECT_EQ(c.value.ToInteger(), c.integer);
    EXPECT_EQ(c.value.ToLong(), c.long_value);
  }
}

TEST(VariantTest, ConvertsToSingleAndDouble) {
  // A finite value beyond the range of float gives no Single instead of infinity, but an infinity
  // that was there already passes through. kLongMax becomes 2147483648.0f because a float has 24
  // significant bits. 0.1f widens to the double nearest to the float's own value, which isn't 0.1.
  const struct {
    const char* name;
    Variant value;
    std::optional<float> single;
    std::optional<double> double_value;
  } kCases[] = {
      {"Empty", Variant(), 0.0f, 0.0},
      {"True", true, -1.0f, -1.0},
      {"Long", kLongMax, 2147483648.0f, kLongMax},
      {"SingleWidensExactly", 0.1f, 0.1f, static_cast<double>(0.1f)},
      {"DoubleNarrows", 0.1, 0.1f, 0.1},
      {"FloatMax", static_cast<double>(kFloatMax), kFloatMax, kFloatMax},
      {"BeyondFloat", 1e39, std::nullopt, 1e39},
      {"BelowFloat", -1e39, std::nullopt, -1e39},
      {"Infinity", kInfinity, std::numeric_limits<float>::infinity(), kInfinity},
      {"Text", "2.5", 2.5f, 2.5},
      {"TextBeyondFloat", "1e39", std::nullopt, 1e39},
      {"TextHex", "&HFFFFFFFF", -1.0f, -1.0},
      {"TextWord", "x", std::nullopt, std::nullopt},
      {"Null", Variant::Null(), std::nullopt, std::nullopt},
      {"Object", std::make_shared<Picture>(), std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The comparison is exact, so a NaN row can't be added to this table: NaN is unequal to
    // itself.
    EXPECT_EQ(c.value.ToSingle(), c.single);
    EXPECT_EQ(c.value.ToDouble(), c.double_value);
  }
}

TEST(VariantTest, ConvertsToBoolean) {
  // A number is true unless it is zero, with no rounding first: 0.25 is true although ToLong would
  // make it 0. Text may be the word true or false in either case with blanks around it, or else
  // numeric text, so "&H0" is false and "yes" has no value.
  const struct {
    const char* name;
    Variant value;
    std::optional<bool> boolean;
  } kCases[] = {
      {"Empty", Variant(), false},
      {"Null", Variant::Null(), std::nullopt},
      {"Nothing", nullptr, std::nullopt},
      {"Object", std::make_shared<Picture>(), std::nullopt},
      {"True", true, true},
      {"IntegerZero", std::int16_t{0}, false},
      {"LongMinusOne", -1, true},
      {"SmallDouble", 0.25, true},
      {"DoubleZero", 0.0, false},
      {"TextTrue", "True", true},
      {"TextFalseMixedCaseBlanks", " fALSE\t", false},
      {"TextTrueUppercase", "TRUE", true},
      {"TextZero", "0", false},
      {"TextFraction", "0.25", true},
      {"TextHexZero", "&H0", false},
      {"TextLonger", "Truee", std::nullopt},
      {"TextSplit", "T rue", std::nullopt},
      {"TextYes", "yes", std::nullopt},
      {"TextEmpty", "", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.ToBoolean(), c.boolean);
  }
}

TEST(VariantTest, ConvertsToString) {
  // Numbers are written with the fewest digits that read back as the same value in their own type,
  // so 0.1f gives "0.1" and a third takes 16 digits as Double but 8 as Single. Exponents have a
  // sign and at least two digits, as in 1E-05. Negative zero loses its sign. Empty gives "" where
  // Null gives no text, and text keeps its blanks.
  const struct {
    const char* name;
    Variant value;
    std::optional<std::string> text;
  } kCases[] = {
      {"Empty", Variant(), ""},
      {"Null", Variant::Null(), std::nullopt},
      {"Object", std::make_shared<Picture>(), std::nullopt},
      {"Nothing", nullptr, std::nullopt},
      {"True", true, "True"},
      {"False", false, "False"},
      {"Integer", std::int16_t{-32768}, "-32768"},
      {"Long", kLongMax, "2147483647"},
      {"Text", " as is ", " as is "},
      {"DoubleIntegral", 2.0, "2"},
      {"DoubleHalf", -2.5, "-2.5"},
      {"DoubleNegativeZero", -0.0, "0"},
      {"DoubleTenth", 0.1, "0.1"},
      {"DoubleThird", 1.0 / 3, "0.3333333333333333"},
      {"DoubleLargeIntegral", 123456789.0, "123456789"},
      {"DoubleLarge", 1e20, "1E+20"},
      {"DoubleSmall", 1e-5, "1E-05"},
      {"DoubleMax", std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {"SingleTenth", 0.1f, "0.1"},
      {"SingleThird", 1.0f / 3, "0.33333334"},
      {"SingleIntegral", 16777216.0f, "16777216"},
      {"SingleLarge", 1e20f, "1E+20"},
      {"SingleMax", kFloatMax, "3.4028235E+38"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

TEST(VariantTest, DoubleTextReadsBack) {
  // The values include the smallest and the largest positive double, 5e-324 and max(), where a
  // lost digit or a wrong range check would show first.
  const double kValues[] = {0.1,  1.0 / 3,     -2.5,   1e20,
                            1e-5, 123456789.0, 5e-324, std::numeric_limits<double>::max()};
  for (const double value : kValues) {
    SCOPED_TRACE(value);
    const std::optional<std::string> text = Variant(value).ToString();
    // The text is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(text.has_value());
    // ToString and ParseNumericText must stay in step: a change to the exponent form or the number
    // of digits in one has to be readable by the other, bit for bit in value.
    EXPECT_EQ(ParseNumericText(*text), value);
  }
}

TEST(VariantTest, IsNumeric) {
  // For values that aren't text the type decides, so NaN is numeric and so is Empty, but Null
  // isn't. Text is numeric when ParseNumericText gives a value, which leaves out "1e400" for its
  // size. A Boolean is numeric, the text "True" isn't.
  const struct {
    const char* name;
    Variant value;
    bool numeric;
  } kCases[] = {
      {"Empty", Variant(), true},
      {"Null", Variant::Null(), false},
      {"Object", std::make_shared<Picture>(), false},
      {"Nothing", nullptr, false},
      {"Boolean", false, true},
      {"Integer", std::int16_t{1}, true},
      {"Long", 1, true},
      {"Single", 1.0f, true},
      {"DoubleNaN", kNaN, true},
      {"Text", " -1.5e2 ", true},
      {"TextHex", "&HFF", true},
      {"TextOverflow", "1e400", false},
      {"TextWord", "abc", false},
      {"TextTrue", "True", false},
      {"TextEmpty", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.IsNumeric(), c.numeric);
  }
}

}  // namespace
}  // namespace morvane::host
