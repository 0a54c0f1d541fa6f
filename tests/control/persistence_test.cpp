// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "control/morvane.h"
#include "headless/headless_container.h"
#include "host/property_bag.h"

namespace morvane {
namespace {

using headless::HeadlessHost;
using host::MemoryPropertyBag;
using host::Variant;

// The cases run one after another on the same control, so their order matters: "BorderStyle 2 is
// refused" expects the default mvsFixedSingle and must come before the row that stores 0.
// ThumbSpace is held to 1 to 20 and ThumbSize to 22 to 200, while an unknown Quality becomes low.
TEST(AppearanceTest, SettersClampAndNotify) {
  HeadlessHost host(120, 300, nullptr);
  Morvane& c = *host.control;
  struct Case {
    const char* name;
    void (Morvane::*set)(std::int32_t);
    std::int32_t value;
    std::int32_t (*get)(const Morvane&);
    std::int32_t stored;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case, and their
  // stated return type brings getters of different types to one 32-bit integer.
  const auto thumb_space = [](const Morvane& m) -> std::int32_t { return m.ThumbSpace(); };
  const auto thumb_size = [](const Morvane& m) -> std::int32_t { return m.ThumbSize(); };
  const auto quality = [](const Morvane& m) -> std::int32_t { return m.Quality(); };
  const auto thumb_border = [](const Morvane& m) -> std::int32_t { return m.ThumbBorderStyle(); };
  const auto border = [](const Morvane& m) -> std::int32_t { return m.BorderStyle(); };
  const Case cases[] = {
      {"ThumbSpace 0 stores 1", &Morvane::setThumbSpace, 0, thumb_space, 1},
      {"ThumbSpace 25 stores 20", &Morvane::setThumbSpace, 25, thumb_space, 20},
      {"ThumbSpace -5 stores 1", &Morvane::setThumbSpace, -5, thumb_space, 1},
      {"ThumbSize 10 stores 22", &Morvane::setThumbSize, 10, thumb_size, 22},
      {"ThumbSize 500 stores 200", &Morvane::setThumbSize, 500, thumb_size, 200},
      {"ThumbSize 22 stays", &Morvane::setThumbSize, 22, thumb_size, 22},
      {"ThumbSize 200 stays", &Morvane::setThumbSize, 200, thumb_size, 200},
      {"Quality 3 becomes low", &Morvane::setQuality, 3, quality, mvqLow},
      {"Quality -1 becomes low", &Morvane::setQuality, -1, quality, mvqLow},
      {"Quality 2 is high", &Morvane::setQuality, 2, quality, mvqHigh},
      {"ThumbBorderStyle 9 is kept", &Morvane::setThumbBorderStyle, 9, thumb_border, 9},
      {"BorderStyle 2 is refused", &Morvane::setBorderStyle, 2, border, mvsFixedSingle},
      {"BorderStyle 0", &Morvane::setBorderStyle, 0, border, mvsNone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::size_t notes = host.site->property_changes().size();
    (c.*k.set)(k.value);
    EXPECT_EQ(k.get(c), k.stored);
    // A setter notifies once per call whatever becomes of the value. The refused BorderStyle 2 is
    // counted, and so is Quality -1, which stores the low quality that is already there.
    EXPECT_EQ(host.site->property_changes().size(), notes + 1);
  }
}

TEST(AppearanceTest, WhatEachSetterRedraws) {
  HeadlessHost host(120, 300, nullptr);
  Morvane& c = *host.control;
  c.setQuality(mvqHigh);
  EXPECT_EQ(c.InterpolationMode(), 7);
  c.setQuality(mvqMedium);
  EXPECT_EQ(c.InterpolationMode(), 6);
  // Border styles are stored without a range check, and the metrics still need a width for them: 9
  // gives the thumbnail box 2 pixels, and -1 gives the caption box 1.
  c.setThumbBorderStyle(9);
  EXPECT_EQ(c.Metrics().m_ThumbBorderWidth, 2);
  c.setLabelBorderStyle(-1);
  EXPECT_EQ(c.Metrics().m_LabelBorderWidth, 1);
  c.setBackColor(0x8000000F);
  EXPECT_EQ(c.BackColor(), 0x8000000Fu);
  EXPECT_EQ(c.Surface().BackColor(), 0x8000000Fu);
  c.setEnabled(false);
  EXPECT_FALSE(c.Enabled());
  // Disabling the control has to reach its scroll bar too, which keeps an enabled state of its
  // own.
  EXPECT_FALSE(c.ScrollBar().Enabled());
  EXPECT_EQ(host.site->property_changes(),
            (std::vector<std::string>{"Quality", "Quality", "ThumbBorderStyle", "LabelBorderStyle",
                                      "BackColor", "Enabled"}));
}

TEST(PersistenceTest, AnUnchangedControlSavesNothing) {
  HeadlessHost host(120, 300, nullptr);
  MemoryPropertyBag bag;
  // A property is written only when it differs from its default, so a new control leaves the bag
  // empty. The same bag can then be used again, and its single entry after the second write must
  // come from ThumbSize.
  host.control->WriteProperties(bag);
  EXPECT_TRUE(bag.values().empty());
  host.control->setThumbSize(48);
  host.control->WriteProperties(bag);
  ASSERT_EQ(bag.values().size(), 1u);
  EXPECT_EQ(bag.values().at("ThumbSize"), Variant(std::int16_t{48}));
}

TEST(PersistenceTest, ReadingRestoresAndRecomputes) {
  HeadlessHost saved(120, 300, nullptr);
  saved.control->setThumbSize(48);
  saved.control->setEnabled(false);
  saved.control->setBorderStyle(mvsNone);
  saved.control->setBackColor(0x00336699);
  MemoryPropertyBag bag;
  saved.control->WriteProperties(bag);
  std::string error;
  // The bag goes through its text form on the way, so this covers the whole path of a saved
  // control: write, turn to text, parse, start from the result.
  const auto copy = MemoryPropertyBag::FromText(bag.ToText(), &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->values(), bag.values());

  auto site = std::make_shared<headless::HeadlessContainer>(nullptr);
  Morvane restored(site);
  site->Attach(&restored);
  // Start takes a pointer to a bag that is not const, so it is given a copy of its own.
  MemoryPropertyBag read = *copy;
  site->Start(&read);
  EXPECT_EQ(restored.ThumbSize(), 48);
  // The item height is computed from the size that was read: 48 + 1 + 16 + 10 = 75, against 87 for
  // the default size of 60.
  EXPECT_EQ(restored.Metrics().m_ItemHeight, 48 + 1 + 16 + 10);
  EXPECT_FALSE(restored.Enabled());
  EXPECT_EQ(restored.BorderStyle(), mvsNone);
  EXPECT_EQ(restored.BackColor(), 0x00336699u);
  // Restoring saved values is not an edit, so the container receives no change notification,
  // unlike with the setters.
  EXPECT_TRUE(site->property_changes().empty());
  site->Attach(nullptr);
}

// Each row of the design-time table reads, puts, saves and restores its own property and no
// other: a value unlike its default, put through the row, is saved alone under the row's name
// in the field's type and read back by a new control.
TEST(PersistenceTest, EachDesignPropertyKeepsToItsOwnName) {
  const std::map<std::string_view, std::pair<Variant, Variant>> kChanged = {
      // name: the value put, the value saved
      {"BackColor", {Variant(0x00336699), Variant(0x00336699)}},
      {"BorderStyle", {Variant(0), Variant(0)}},
      {"Enabled", {Variant(false), Variant(false)}},
      {"Quality", {Variant(2), Variant(2)}},
      {"ThumbSize", {Variant(48), Variant(std::int16_t{48})}},
      {"ThumbSpace", {Variant(15), Variant(15)}},
      {"ThumbBorderStyle", {Variant(4), Variant(4)}},
      {"LabelBorderStyle", {Variant(6), Variant(6)}},
  };
  // Equal sizes, together with the lookup of each row's name in the loop, make a new design
  // property fail here until it has an entry in this table.
  ASSERT_EQ(Morvane::DesignProperties().size(), kChanged.size());
  for (const DesignProperty& property : Morvane::DesignProperties()) {
    SCOPED_TRACE(std::string(property.name));
    const auto changed = kChanged.find(property.name);
    ASSERT_NE(changed, kChanged.end());
    const auto& [put, saved] = changed->second;
    HeadlessHost host(120, 300, nullptr);
    EXPECT_EQ(property.get(*host.control).ToLong(), property.default_value.ToLong());
    property.put(*host.control, put);
    EXPECT_EQ(property.get(*host.control).ToLong(), put.ToLong());
    MemoryPropertyBag bag;
    host.control->WriteProperties(bag);
    // The whole map is compared, not one key, so a row that writes under a second name or in
    // another type than the one listed fails. ThumbSize, for example, is put as a 32-bit 48 and
    // saved as a 16-bit one.
    EXPECT_EQ(bag.values(),
              (std::map<std::string, Variant, std::less<>>{{std::string(property.name), saved}}));

    HeadlessHost restored(120, 300, nullptr);
    restored.control->ReadProperties(bag);
    EXPECT_EQ(property.get(*restored.control).ToLong(), put.ToLong());
  }
}

// Reading does not apply the limits of the setters: a ThumbSize of 5 stays 5, where setThumbSize
// would store 22. A value that cannot be converted leaves the default, as 70000 does because it is
// beyond the 16-bit maximum of 32767. 47.5 lies halfway between 47 and 48 and goes to the even
// one.
TEST(PersistenceTest, ValuesAreTakenAsReadOrLeftAtTheirDefaults) {
  struct Case {
    const char* name;
    const char* key;
    Variant value;
    std::int32_t thumb_size, quality, interpolation, thumb_space;
  } const cases[] = {
      {"an empty bag gives the defaults", "Other", Variant(1), 60, 0, 5, 10},
      {"ThumbSize 5 is used as read", "ThumbSize", Variant(5), 5, 0, 5, 10},
      {"ThumbSize 70000 does not fit", "ThumbSize", Variant(70000), 60, 0, 5, 10},
      {"ThumbSize as text that is no number", "ThumbSize", Variant("big"), 60, 0, 5, 10},
      {"ThumbSize as numeric text", "ThumbSize", Variant("48"), 48, 0, 5, 10},
      {"ThumbSize 47.5 rounds to even", "ThumbSize", Variant(47.5), 48, 0, 5, 10},
      {"Quality 7 is kept, interpolation not", "Quality", Variant(7), 60, 7, 5, 10},
      {"Quality 2 gives high-quality bicubic", "Quality", Variant(2), 60, 2, 7, 10},
      {"ThumbSpace 0 is used as read", "ThumbSpace", Variant(0), 60, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host(120, 300, nullptr);
    MemoryPropertyBag bag;
    bag.Set(c.key, c.value);
    // This entry is in the bag for all the cases, so one value that fails to convert must not end
    // the reading of those after it.
    bag.Set("LabelBorderStyle", Variant(5));  // read after the others: must still be read
    host.control->ReadProperties(bag);
    EXPECT_EQ(host.control->ThumbSize(), c.thumb_size);
    EXPECT_EQ(host.control->Quality(), c.quality);
    EXPECT_EQ(host.control->InterpolationMode(), c.interpolation);
    EXPECT_EQ(host.control->ThumbSpace(), c.thumb_space);
    EXPECT_EQ(host.control->LabelBorderStyle(), mvoSunken);
  }
}

TEST(PersistenceTest, ReadingPaintsOnlyAtRunTime) {
  HeadlessHost::Options design;
  design.messages = nullptr;
  design.user_mode = false;
  HeadlessHost host(design);
  MemoryPropertyBag bag;
  host.control->ReadProperties(bag);
  EXPECT_EQ(host.site->yields(), 0);
  // The metrics are computed at design time as well, although nothing is painted: 60 + 1 + 16 + 10
  // = 87.
  EXPECT_EQ(host.control->Metrics().m_ItemHeight, 87);
}

// The values are chosen for what a text form easily loses: Empty against Null, a 32-bit number
// with its top bit set, a single that has no exact decimal form, a double far too small for a
// single, and text holding the line break, backslash, equals sign and colon that the format itself
// uses.
TEST(PropertyBagTest, TextFormRoundTripsEveryType) {
  MemoryPropertyBag bag;
  bag.Set("a", Variant());
  bag.Set("b", Variant::Null());
  bag.Set("c", Variant(std::int16_t{-7}));
  bag.Set("d", Variant(static_cast<std::int32_t>(0x8000000C)));
  bag.Set("e", Variant(0.1f));
  bag.Set("f", Variant(1e-300));
  bag.Set("g", Variant(false));
  bag.Set("h", Variant("line\none \\ with = and : in it"));
  std::string error;
  const auto back = MemoryPropertyBag::FromText(bag.ToText(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->values(), bag.values());
}

// Lines are counted from 1, and one bad line fails the whole text even after a good one. Parsing
// is stricter than reading a property: 4.5 is no Integer here, whereas ReadProperties rounds 47.5.
// An unknown type name gets the same message as an unfit value.
TEST(PropertyBagTest, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } const cases[] = {
      {"ThumbSize=Integer:48\nnonsense\n", "line 2: not Key=Type:Value"},
      {"ThumbSize=Integer:70000\n", "line 1: not a value of type Integer"},
      {"ThumbSize=Integer:4.5\n", "line 1: not a value of type Integer"},
      {"ThumbSize=Integer:1E300\n", "line 1: not a value of type Integer"},
      {"BorderStyle=Long:-21e143\n", "line 1: not a value of type Long"},
      {"Enabled=Boolean:yes\n", "line 1: not a value of type Boolean"},
      {"X=Money:5\n", "line 1: not a value of type Money"},
      {"=Long:5\n", "line 1: not Key=Type:Value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(MemoryPropertyBag::FromText(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(PropertyBagTest, ADefaultOfAnotherNumberTypeStillCountsAsEqual) {
  MemoryPropertyBag bag;
  bag.WriteProperty("BorderStyle", Variant(1), Variant(std::int16_t{1}));
  bag.WriteProperty("Enabled", Variant(true), Variant(true));
  EXPECT_TRUE(bag.values().empty());
  // Three writes to one key follow its life in the bag: equal to the default it is not stored, 0
  // against a default of 1 is stored, and writing 1 again removes the entry.
  bag.WriteProperty("BorderStyle", Variant(0), Variant(std::int16_t{1}));
  EXPECT_EQ(bag.values().size(), 1u);
  bag.WriteProperty("BorderStyle", Variant(1), Variant(std::int16_t{1}));
  EXPECT_TRUE(bag.values().empty());  // back at its default: no longer stored
}

}  // namespace
}  // namespace morvane
