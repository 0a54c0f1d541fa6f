// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/image.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "headless/recording_message_boxes.h"
#include "platform/gdi.h"
#include "platform/paint.h"

namespace morvane {
namespace {

using host::Variant;

// Returns a fresh record with only its caption set, so a test can later tell by Text() which
// record a lookup reached.
std::shared_ptr<cImage> Named(const std::string& text) {
  auto image = std::make_shared<cImage>();
  image->setText(text);
  return image;
}

// Each test gets its own recorder and its own empty collection wired to it, so message counts
// start from zero and no keys carry over between tests.
class CollectionTest : public ::testing::Test {
 protected:
  // Adds records captioned "a", "b", "c"... under the given keys, in order.
  void AddUnder(const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Captions follow insertion order, not the keys: {"2", "3", "1"} gives "a" under "2", "b"
      // under "3" and "c" under "1". Past 26 keys the captions would run out of lower-case
      // letters.
      images_.Add(Named(std::string(1, static_cast<char>('a' + i))), keys[i]);
    }
  }
  // The caption of what Item finds, "null" for nothing.
  std::string Found(const Variant& vID) const {
    const auto image = images_.Item(vID);
    // The word stands in for a null pointer so that a miss can be compared as text in the tables;
    // a record really captioned "null" would look the same.
    return image != nullptr ? image->Text() : "null";
  }

  std::shared_ptr<headless::RecordingMessageBoxes> messages_ =
      std::make_shared<headless::RecordingMessageBoxes>(nullptr);
  // Must stay declared after messages_: members are initialised in declaration order, and this
  // initialiser reads messages_.
  cImages images_{messages_};
};

TEST_F(CollectionTest, ANewCollectionIsEmpty) {
  EXPECT_EQ(images_.Count(), 0);
  // Position 1 is already one past the end here, so the lookup gives null rather than failing.
  EXPECT_EQ(images_.Item(1), nullptr);
}

TEST_F(CollectionTest, AddStoresACopyThatSharesTheSurfaces) {
  const auto passed = std::make_shared<cImage>();
  passed->setID("03203232");
  passed->setWidth(32);
  passed->setHeight(31);
  passed->setSize(4242);
  passed->setBPP(32);
  passed->setHotSpotX(5);
  passed->setHotSpotY(-6);
  passed->setSelected(true);
  passed->setText("32x31 ARGB color");
  // Gives the surface real bits before the record is added, so the fill further down has memory to
  // write to through either record.
  ASSERT_TRUE(passed->ColorDIB()->Create(4, 4, 32));
  images_.Add(passed, "03203232");

  const auto stored = images_.Item("03203232");
  ASSERT_NE(stored, nullptr);
  // Pointer comparison: the collection holds a different object, while the surface checks below
  // expect the very same pointers in both.
  EXPECT_NE(stored, passed);
  EXPECT_EQ(stored->ID(), "03203232");
  EXPECT_EQ(stored->Width(), 32);
  EXPECT_EQ(stored->Height(), 31);
  EXPECT_EQ(stored->Size(), 4242);
  EXPECT_EQ(stored->BPP(), 32);
  EXPECT_EQ(stored->HotSpotX(), 5);
  EXPECT_EQ(stored->HotSpotY(), -6);
  EXPECT_TRUE(stored->Selected());
  EXPECT_EQ(stored->Text(), "32x31 ARGB color");
  EXPECT_EQ(stored->ColorDIB(), passed->ColorDIB());
  EXPECT_EQ(stored->MaskDIB(), passed->MaskDIB());

  // Scalars are the copy's own, in both directions.
  passed->setText("changed");
  passed->setSelected(false);
  EXPECT_EQ(images_.Item("03203232")->Text(), "32x31 ARGB color");
  EXPECT_TRUE(images_.Item("03203232")->Selected());
  // Item hands out the stored record, so this writes into the collection's copy and must not reach
  // the one passed in.
  stored->setWidth(1);
  EXPECT_EQ(passed->Width(), 32);

  // A drawing on the surface of one is on the surface of the other.
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::RGB(10, 20, 30));
  const platform::RECT all{0, 0, 4, 4};
  // FillRect leaves out the right and bottom edges, so {0, 0, 4, 4} covers exactly the 4 by 4
  // surface and the first pixel in memory is painted whichever row comes first.
  ASSERT_TRUE(platform::FillRect(passed->ColorDIB()->hDC(), &all, brush));
  platform::DeleteObject(brush);
  // Bytes lie in blue, green, red order, so RGB(10, 20, 30) reads back as 30, 20, 10.
  const std::uint8_t* pixel = images_.Item(1)->ColorDIB()->lpBits();
  EXPECT_EQ(pixel[0], 30);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 10);
}

TEST_F(CollectionTest, ItemReturnsTheStoredRecordItself) {
  AddUnder({"k1", "k2"});
  // Changing the record through the key and reading it back through the position shows that both
  // routes reach one object, not a copy made per lookup.
  images_.Item("k2")->setSelected(true);
  EXPECT_EQ(images_.Item(2), images_.Item("k2"));
  EXPECT_TRUE(images_.Item(2)->Selected());
}

TEST_F(CollectionTest, DuplicateKeyShowsTheMessageAndAddsNothing) {
  images_.Add(Named("first"), "01601604");
  images_.Add(Named("second"), "01601604");
  EXPECT_EQ(images_.Count(), 1);
  EXPECT_EQ(Found("01601604"), "first");
  // An ASSERT, because the next lines index shown()[0] and must not run on an empty list.
  ASSERT_EQ(messages_->shown().size(), 1u);
  EXPECT_EQ(messages_->shown()[0].text, "IDs must be unique in the collection.");
  EXPECT_EQ(messages_->shown()[0].title, "Error: 457");
}

TEST_F(CollectionTest, DuplicateKeyWithNoOneToShowItToAddsNothing) {
  // An empty weak_ptr never locks, so there is no message service to call; the duplicate must
  // still be refused, and without a crash.
  cImages orphan{std::weak_ptr<host::MessageBoxService>()};
  orphan.Add(Named("first"), "k");
  orphan.Add(Named("second"), "k");
  EXPECT_EQ(orphan.Count(), 1);
  EXPECT_EQ(orphan.Item("k")->Text(), "first");
}

TEST_F(CollectionTest, KeysMatchWhateverTheLetterCase) {
  images_.Add(Named("first"), "Key");
  EXPECT_EQ(Found("KEY"), "first");
  EXPECT_EQ(Found("key"), "first");
  // Differs from "Key" in case alone, so it counts as a duplicate: nothing is added and one
  // message is recorded.
  images_.Add(Named("second"), "kEY");
  EXPECT_EQ(images_.Count(), 1);
  EXPECT_EQ(messages_->shown().size(), 1u);
}

TEST_F(CollectionTest, ItemSelectsByPositionForNumbersAndByKeyForText) {
  // Digit keys that are not the records' positions.
  AddUnder({"2", "3", "1", "x"});
  // The Variant's type picks the route. The number 1 finds "a" by position, while the text "1"
  // finds "c", the third record added. Fractions round to the nearest position with ties to even,
  // so 2.5 gives 2 but 3.5 gives 4. Booleans, nulls and objects select nothing, and True is not
  // taken as position 1.
  const struct {
    const char* name;
    Variant vID;
    const char* found;
  } kCases[] = {
      {"Long 1 is the first position", std::int32_t{1}, "a"},
      {"Long 4 is the last position", std::int32_t{4}, "d"},
      {"Integer 2", std::int16_t{2}, "b"},
      {"Double 3.0", 3.0, "c"},
      {"Single 1.0", 1.0f, "a"},
      {"2.5 rounds half to even: 2", 2.5, "b"},
      {"3.5 rounds half to even: 4", 3.5, "d"},
      {"1.5 rounds half to even: 2", 1.5, "b"},
      {"2.4 rounds to 2", 2.4, "b"},
      {"0.5 rounds to 0: none", 0.5, "null"},
      {"position 0", std::int32_t{0}, "null"},
      {"position Count + 1", std::int32_t{5}, "null"},
      {"position -1", std::int32_t{-1}, "null"},
      {"a Double beyond a Long", 1e12, "null"},
      {"key \"1\" is the third record", "1", "c"},
      {"key \"2\" is the first record", "2", "a"},
      {"key \"x\"", "x", "d"},
      {"a key not present", "4", "null"},
      {"an empty key", "", "null"},
      {"a numeric key is no number", " 1", "null"},
      {"True", true, "null"},
      {"False", false, "null"},
      {"Null", Variant::Null(), "null"},
      {"Empty", Variant(), "null"},
      {"Nothing", nullptr, "null"},
      {"an object", std::make_shared<cImage>(), "null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(c.vID), c.found);
  }
}

TEST_F(CollectionTest, RemoveTakesOutOneElementAndKeepsTheOthersFindable) {
  const struct {
    const char* name;
    Variant vID;
    std::vector<std::string> left;  // captions by position afterwards
  } kCases[] = {
      {"by key, the middle one", "k2", {"a", "c"}},
      {"by key, whatever the case", "K1", {"b", "c"}},
      {"by position, the first", std::int32_t{1}, {"b", "c"}},
      {"by position, the last", std::int32_t{3}, {"a", "b"}},
      {"a missing key", "k4", {"a", "b", "c"}},
      {"position 0", std::int32_t{0}, {"a", "b", "c"}},
      {"position Count + 1", std::int32_t{4}, {"a", "b", "c"}},
      {"Null", Variant::Null(), {"a", "b", "c"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new collection per row, so that one row's removal does not shorten the next row's start of
    // three records.
    cImages images{messages_};
    // The first element spells out std::pair so the list's type can be deduced; the bare braces
    // after it convert to that type.
    for (const auto& [text, key] : {std::pair{"a", "k1"}, {"b", "k2"}, {"c", "k3"}}) {
      images.Add(Named(text), key);
    }
    images.Remove(c.vID);
    // Stops the row on a wrong count, since the loop below dereferences what Item returns for each
    // expected position.
    ASSERT_EQ(images.Count(), static_cast<std::int32_t>(c.left.size()));
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      const auto by_position = images.Item(static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(by_position->Text(), c.left[i]);
      // Keys still lead to their own records after the positions moved.
      const std::string key{'k', static_cast<char>(c.left[i][0] - 'a' + '1')};
      // The key is rebuilt from the caption: "c" gives 'c' - 'a' + '1', which is '3', hence "k3".
      // After "k2" is removed, "k3" must lead to position 2.
      EXPECT_EQ(images.Item(key), by_position);
    }
  }
}

TEST_F(CollectionTest, ThousandsOfKeysStayFindableAsTheIndexGrowsAndShrinks) {
  // Keys alike but for their last characters and their case, added one by one and reserved
  // for, so that the index grows both ways; then every third taken out.
  constexpr int kCount = 3000;
  // Odd numbers end in a lower-case "a" and even ones in an upper-case "B": 7 gives "Img-7a" and 8
  // gives "Img-8B".
  const auto key = [](int i) { return "Img-" + std::to_string(i) + (i % 2 ? "a" : "B"); };
  const auto caption = [](int i) { return std::to_string(i); };
  // Half through Add, half through AddOwn, whose keys are indexed on the next lookup.
  images_.Reserve(kCount / 2);
  for (int i = 0; i < kCount; ++i) {
    // Alternates in blocks of 100: 0 to 99 go through Add, 100 to 199 through AddOwn, and so on,
    // ending with an AddOwn block for 2900 to 2999.
    if (i / 100 % 2 == 0) {
      images_.Add(Named(caption(i)), key(i));
    } else {
      images_.AddOwn(Named(caption(i)), key(i));
    }
  }
  // Repeats key 7, which came in through Add; the next line repeats key 2999, which came in
  // through AddOwn. Both differ in case from the stored key, and both must be refused with a
  // message.
  images_.Add(Named("again"), "IMG-7A");
  images_.Add(Named("again"), "img-2999a");
  EXPECT_EQ(images_.Count(), kCount);
  EXPECT_EQ(messages_->shown().size(), 2u);
  // Removes 2999, 2996 and so on down to 2, which is 1000 records, leaving 2000.
  for (int i = kCount - 1; i >= 0; i -= 3) images_.Remove(key(i));
  std::int32_t position = 0;
  for (int i = 0; i < kCount; ++i) {
    std::string folded = key(i);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. Upper-casing makes each lookup differ in case from the key as stored.
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same step of three as the removal loop, so it picks out exactly the removed numbers,
    // those with remainder 2 when divided by 3.
    if ((kCount - 1 - i) % 3 == 0) {
      EXPECT_EQ(images_.Item(folded), nullptr) << key(i);
      continue;
    }
    // Counts survivors only, which is their position now: 0 and 1 are at positions 1 and 2, 2 is
    // gone, and 3 is at position 3.
    ++position;
    ASSERT_NE(images_.Item(folded), nullptr) << key(i);
    EXPECT_EQ(images_.Item(folded)->Text(), caption(i));
    EXPECT_EQ(images_.Item(position), images_.Item(folded));
  }
  EXPECT_EQ(images_.Count(), position);
  // A shared prefix is not a match, nor is a present key with a trailing space: "Img-1a" itself is
  // still in the collection.
  EXPECT_EQ(Found("Img-"), "null");
  EXPECT_EQ(Found("Img-1a "), "null");
}

TEST(ImageRecordTest, SurfacesMadeOnFirstUseAreSharedByCopies) {
  const cImage fresh;
  // The order matters: a copy that took only surfaces already made would have none to share here,
  // and each record would then make its own.
  const cImage copy = fresh;  // before either has made its surfaces
  ASSERT_NE(fresh.ColorDIB(), nullptr);
  ASSERT_NE(fresh.MaskDIB(), nullptr);
  EXPECT_EQ(copy.ColorDIB(), fresh.ColorDIB());
  EXPECT_EQ(copy.MaskDIB(), fresh.MaskDIB());
  EXPECT_NE(fresh.ColorDIB(), fresh.MaskDIB());
  // Made on first use means the object alone; it has no bits until Create is called on it.
  EXPECT_EQ(fresh.ColorDIB()->lpBits(), nullptr);

  // One given replaces the shared one for its holder alone; a null one gives an empty surface
  // of its own on next use.
  cImage changed = fresh;
  changed.setColorDIB(std::make_shared<cDIB>());
  EXPECT_NE(changed.ColorDIB(), fresh.ColorDIB());
  EXPECT_EQ(changed.MaskDIB(), fresh.MaskDIB());
  changed.setMaskDIB(nullptr);
  ASSERT_NE(changed.MaskDIB(), nullptr);
  EXPECT_NE(changed.MaskDIB(), fresh.MaskDIB());
  // An empty record draws nothing, and says so.
  EXPECT_FALSE(cImage().Render(0, 0, 0, 16, 16));
}

TEST_F(CollectionTest, RemovingTheLastElementTwiceLeavesItEmpty) {
  images_.Add(Named("only"), "01601604");
  images_.Remove("01601604");
  EXPECT_EQ(images_.Count(), 0);
  EXPECT_EQ(images_.Item("01601604"), nullptr);
  // The key is missing and the collection is already empty, so this must change nothing and, as
  // the last check shows, record no message.
  images_.Remove("01601604");
  EXPECT_EQ(images_.Count(), 0);
  // The key is free again.
  images_.Add(Named("again"), "01601604");
  EXPECT_EQ(Found("01601604"), "again");
  EXPECT_TRUE(messages_->shown().empty());
}

TEST_F(CollectionTest, ANullRecordAddsNothingAndShowsNothing) {
  images_.Add(nullptr, "k");
  EXPECT_EQ(images_.Count(), 0);
  EXPECT_TRUE(messages_->shown().empty());
  // Nor does it hold on to the key.
  images_.Add(Named("real"), "k");
  EXPECT_EQ(Found("k"), "real");
  EXPECT_TRUE(messages_->shown().empty());
}

TEST_F(CollectionTest, ARecordOutlivesItsCollection) {
  auto images = std::make_shared<cImages>(messages_);
  auto image = Named("kept");
  ASSERT_TRUE(image->ColorDIB()->Create(8, 8, 24));
  ASSERT_TRUE(image->MaskDIB()->Create(8, 8, 1));
  images->Add(image, "k");
  // Drops the test's own record, so that what survives below is the collection's copy, held
  // through kept alone once the collection goes too.
  image.reset();
  const auto kept = images->Item("k");
  images.reset();
  EXPECT_EQ(kept->Text(), "kept");
  const cDIB& color = *kept->ColorDIB();
  // A row takes 8 pixels of 3 bytes, 24 in all, already a multiple of four and so without padding;
  // 8 rows make 192 bytes.
  EXPECT_EQ(color.Size(), 8 * 24);
  const platform::RECT all{0, 0, 8, 8};
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::RGB(1, 2, 3));
  EXPECT_TRUE(platform::FillRect(color.hDC(), &all, brush));
  platform::DeleteObject(brush);
  // With no padding, the last byte is the red part of a pixel, which is 1 in RGB(1, 2, 3).
  EXPECT_EQ(color.lpBits()[color.Size() - 1], 1);
  EXPECT_EQ(kept->MaskDIB()->Width(), 8);
}

}  // namespace
}  // namespace morvane
