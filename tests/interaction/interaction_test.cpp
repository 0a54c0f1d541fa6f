// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/morvane.h"
#include "headless/headless_container.h"
#include "interaction/navigation.h"
#include "support/icon_file_builder.h"
#include "support/scratch_dir.h"

namespace morvane {
namespace {

using headless::HeadlessHost;
using interaction::VK_DOWN;
using interaction::VK_END;
using interaction::VK_HOME;
using interaction::VK_LEFT;
using interaction::VK_NEXT;
using interaction::VK_PRIOR;
using interaction::VK_RIGHT;
using interaction::VK_UP;
using test_support::IconFileBuilder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The display index of each image is its file position: ten images 20 x 20 to 29 x 29.
std::string Id(int index) {
  // Index 1 is the 20 x 20 image with 4 bits a pixel: 19 + 1 = 20 for each side gives "02002004",
  // three digits a side and two for the depth. These IDs are the keys ItemByKey takes and the
  // names the recorded events carry.
  return IconDocument::MakeImageID(19 + index, 19 + index, 4);
}

// Each test starts with ten.ico loaded, nothing selected, the list at its top and an empty event
// record. Most input goes straight to the control's On... handlers. The site counts paints as
// yields and runs a queued closure during one, which is how a test gets input or a load into the
// middle of another call.
class InteractionTest : public testing::Test {
 protected:
  void SetUp() override {
    ten_ = Write("ten.ico", Images(10));
    other_ = Write("other.ico", IconFileBuilder().Image(48, 48, 8).Image(16, 16, 8).Build());
    // At this size four rows show, the fourth cut off: three rows end at 10 + 3 x 87 = 271, which
    // leaves less than a row. The scroll positions and page steps expected below rest on that.
    host_ = std::make_unique<HeadlessHost>(120, 300, nullptr);
    control().setFilename(ten_);
    // Drops whatever the load recorded, so that the expectations list a test's own events alone.
    events().clear();
  }
  // The control goes while the scratch folder its file came from still exists.
  void TearDown() override { host_.reset(); }

  static std::vector<std::uint8_t> Images(int count) {
    IconFileBuilder file;
    for (int i = 0; i < count; ++i) file.Image(20 + i, 20 + i, 4);
    return file.Build();
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return files_.Write(name, bytes);
  }

  Morvane& control() { return *host_->control; }
  headless::EventRecorder& events() { return *host_->events; }
  headless::HeadlessContainer& site() { return *host_->site; }
  std::string Selected() {
    const auto& s = control().SelectedItem();
    // The recorder writes the same word for an event without an image, so both sides of a
    // comparison read alike.
    return s != nullptr ? s->ID() : "Nothing";
  }
  // The centre of the thumbnail box of the row at display index i, scrolled to the top.
  static float RowY(int i) { return static_cast<float>(10 + (i - 1) * 87 + 30); }

  void Move(float x, float y, std::int16_t buttons = 0) { control().OnMouseMove(buttons, 0, x, y); }
  // The move comes first, with the button already in its mask. It raises the HitTest line that
  // stands before MouseDown in the expected lists.
  void Press(float x, float y, std::int16_t button = 1) {
    Move(x, y, button);
    control().OnMouseDown(button, 0, x, y);
  }
  void Release(float x, float y, std::int16_t button = 1) {
    Move(x, y, button);
    control().OnMouseUp(button, 0, x, y);
  }
  std::vector<std::string> Without(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& e : events().events()) {
      // A match counts only at position 0, so "MouseMove" drops the moves and keeps MouseDown and
      // MouseUp.
      if (e.rfind(name, 0) != 0) out.push_back(e);
    }
    return out;
  }

  test_support::ScratchDir files_;
  std::string ten_, other_;
  std::unique_ptr<HeadlessHost> host_;
};

TEST_F(InteractionTest, EnsureVisibleExamples) {
  // Scroll value v shows rows v + 1 to v + 4, of which the last is cut off. From 0, image 9 needs
  // value 6, which makes it the third and last whole row. Image 4 starts as the cut-off row, so
  // the list moves by one. An image above the view becomes its first row: from 7, image 7 gives
  // value 6. Image 5 is already whole at value 3, so nothing scrolls.
  struct Case {
    std::int32_t start, image, value, first, last;
  } const cases[] = {
      {0, 9, 6, 7, 10}, {0, 4, 1, 2, 5}, {7, 7, 6, 7, 10}, {6, 2, 1, 2, 5}, {3, 5, 3, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " image " << c.image);
    control().ScrollBar().setValue(c.start);
    // Read after the scroll bar is set, so that the repaint of that step is not counted as
    // EnsureVisible's.
    const int yields = site().yields();
    control().EnsureVisible(Id(c.image));
    EXPECT_EQ(control().ScrollBar().Value(), c.value);
    EXPECT_EQ(control().VisibleFirst(), c.first);
    EXPECT_EQ(control().VisibleLast(), c.last);
    EXPECT_EQ(site().yields(), yields + 1);  // scrolled or repainted, once
  }
  // An empty ID and one that no image has neither scroll nor repaint.
  const int yields = site().yields();
  control().EnsureVisible("");
  control().EnsureVisible("99999999");
  EXPECT_EQ(site().yields(), yields);
  site().SetClientSize(120, 90);  // 87 + 10 > 90: not one row fits
  // Read after the resize, which may paint on its own account.
  const int after_resize = site().yields();
  control().EnsureVisible(Id(9));
  EXPECT_EQ(site().yields(), after_resize);
}

TEST_F(InteractionTest, SelectionPuts) {
  // letSelectedItem takes a plain value, here a display index, while setSelectedItem takes an
  // image object or null. Both end in the same selection.
  control().letSelectedItem(host::Variant(2));
  EXPECT_EQ(Selected(), Id(2));
  EXPECT_THAT(events().events(), ElementsAre("SelChanged " + Id(2)));
  EXPECT_EQ(site().property_changes().back(), "SelectedItem");

  // The image already selected: nothing at all.
  events().clear();
  const std::size_t notes = site().property_changes().size();
  const int yields = site().yields();
  // The same image put again by object and then by index: no event, no property notification and
  // no paint.
  control().setSelectedItem(host::Variant(control().Images()->ItemByKey(Id(2))));
  control().letSelectedItem(host::Variant(2));
  EXPECT_TRUE(events().events().empty());
  EXPECT_EQ(site().property_changes().size(), notes);
  EXPECT_EQ(site().yields(), yields);

  // The rows run in order on one control with no reset between them, so an ignored put is seen as
  // the selection the row before left. Moving or removing a row changes what the next ones prove.
  // Null comes last because the check after the loop needs nothing selected.
  struct Case {
    const char* name;
    host::Variant value;
    std::string selected;
  } const index_puts[] = {
      {"0 is ignored", host::Variant(0), Id(2)},
      {"-1 is ignored", host::Variant(-1), Id(2)},
      {"ItemsCount + 1 is ignored", host::Variant(11), Id(2)},
      {"2.5 rounds to display index 3", host::Variant(2.5), Id(3)},
      {"1.5 rounds to display index 1", host::Variant(1.5), Id(1)},
      {"the text \"2\"", host::Variant("2"), Id(2)},
      {"other text does nothing", host::Variant("two"), Id(2)},
      {"Empty does nothing", host::Variant(), Id(2)},
      {"Null clears", host::Variant::Null(), "Nothing"},
  };
  // The two halves go opposite ways, 2.5 up to 3 and 1.5 down to 1. That is what rounding half to
  // even gives on the position counted from zero: 1.5 goes to 2, which is index 3, and 0.5 goes to
  // 0, which is index 1.
  for (const Case& c : index_puts) {
    SCOPED_TRACE(c.name);
    control().letSelectedItem(c.value);
    EXPECT_EQ(Selected(), c.selected);
  }
  // Null by reference while nothing is selected still repaints and notifies.
  const std::size_t before = site().property_changes().size();
  events().clear();
  control().setSelectedItem(host::Variant(nullptr));
  EXPECT_EQ(site().property_changes().size(), before + 1);
  EXPECT_TRUE(events().events().empty());
}

TEST_F(InteractionTest, FlagsFollowTheSelection) {
  control().letSelectedItem(host::Variant(4));
  // Looks the image up in the control's own list at each call, so the flags read are those of the
  // loaded images and not of a copy held here.
  const auto image = [&](int i) { return control().Images()->ItemByKey(Id(i)); };
  EXPECT_TRUE(image(4)->Selected());
  control().letSelectedItem(host::Variant(5));
  EXPECT_FALSE(image(4)->Selected());
  EXPECT_TRUE(image(5)->Selected());
  control().setSelectedItem(host::Variant(nullptr));
  EXPECT_FALSE(image(5)->Selected());
  EXPECT_EQ(Selected(), "Nothing");
}

TEST_F(InteractionTest, DesignModeIgnoresPutsButReads) {
  control().letSelectedItem(host::Variant(2));
  // The selection made before the switch stays readable. Neither a put by value nor a null by
  // reference changes it afterwards.
  site().user_mode = false;
  control().letSelectedItem(host::Variant(3));
  control().setSelectedItem(host::Variant(nullptr));
  EXPECT_EQ(Selected(), Id(2));
}

TEST_F(InteractionTest, AForeignImageIsAcceptedButNotShown) {
  // This image is in no list but has the ID of the ninth. The control keeps the object it was
  // given and flags that one, while its own image 9 stays unflagged. Scrolling goes by ID alone,
  // so the view still moves to rows 7 to 10.
  auto foreign = std::make_shared<cImage>();
  foreign->setID(Id(9));
  control().setSelectedItem(host::Variant(foreign));
  EXPECT_EQ(control().SelectedItem(), foreign);
  EXPECT_TRUE(foreign->Selected());
  EXPECT_FALSE(control().Images()->ItemByKey(Id(9))->Selected());
  EXPECT_EQ(control().VisibleLast(), 10);  // scrolled to the image with its ID
}

TEST_F(InteractionTest, ASelChangedHandlerThatStoresNothing) {
  // The handler gets the address of the pointer that holds the selection, so emptying it leaves
  // the control with none. The flag was set on the image itself and stays.
  events().handler = [](const std::string& name, std::shared_ptr<cImage>* img) {
    if (name == "SelChanged") img->reset();
  };
  control().letSelectedItem(host::Variant(3));
  EXPECT_EQ(Selected(), "Nothing");
  EXPECT_TRUE(control().Images()->ItemByKey(Id(3))->Selected());
}

TEST_F(InteractionTest, HitTestingCoversEveryEdgeOfTheItemArea) {
  // An item takes x from 10 to 70 and y from 10 to 87, both edges included, with the strip between
  // thumbnail and caption counted as part of it. The next item starts 87 lower, at 97, so y = 90
  // falls between the two.
  struct Case {
    const char* name;
    float x, y;
    std::string hit;
  } const cases[] = {
      {"top-left corner", 10, 10, Id(1)},
      {"right edge", 70, 40, Id(1)},
      {"bottom edge of the caption", 40, 87, Id(1)},
      {"the gap between the boxes", 40, 70.5f, Id(1)},
      {"one pixel right", 71, 40, "Nothing"},
      {"one pixel left", 9, 40, "Nothing"},
      {"one pixel above", 40, 9, "Nothing"},
      {"between two rows", 40, 90, "Nothing"},
      {"top edge of the second row", 40, 97, Id(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().clear();
    Move(c.x, c.y);
    if (c.hit == "Nothing") {
      EXPECT_EQ(events().events().size(), 1u);  // MouseMove alone
    } else {
      EXPECT_THAT(events().events(),
                  ElementsAre(testing::StartsWith("MouseMove 0 0"), "HitTest " + c.hit));
    }
  }
}

TEST_F(InteractionTest, MouseGestures) {
  const float a = RowY(1), b = RowY(2);
  const std::string A = Id(1), B = Id(2);
  // Writes the button, the shift state, x and y as the recorder does, with x fixed at 40:
  // pointer(1, a) is "1 0 40 40". For a press at x = 100 the tests replace the two characters at
  // position 4, which gives "1 0 100 40".
  const auto pointer = [](std::int16_t button, float y) {
    std::ostringstream out;
    out << button << " 0 40 " << y;
    return out.str();
  };

  // The first click on an image: the selection changes on the press, after MouseDown, and Click
  // follows MouseUp.
  Press(40, a);
  Release(40, a);
  EXPECT_THAT(Without("MouseMove"),
              ElementsAre("HitTest " + A, "MouseDown " + A + " " + pointer(1, a), "SelChanged " + A,
                          "HitTest " + A, "MouseUp " + A + " " + pointer(1, a), "Click " + A));

  // A click on the image already selected gives the same mouse events but no SelChanged. The
  // HitTest lines are filtered out here and the moves kept, which shows one move before each
  // button event.
  events().clear();
  const int yields = site().yields();
  Press(40, a);
  Release(40, a);
  EXPECT_THAT(Without("HitTest"),
              ElementsAre(testing::StartsWith("MouseMove"), "MouseDown " + A + " " + pointer(1, a),
                          testing::StartsWith("MouseMove"), "MouseUp " + A + " " + pointer(1, a),
                          "Click " + A));
  EXPECT_EQ(site().yields(), yields);  // no repaint for the selected item

  // x = 100 lies right of the items. The press clears the selection, and no SelChanged tells of
  // it.
  events().clear();
  Press(100, 40);
  Release(100, 40);
  EXPECT_THAT(
      Without("MouseMove"),
      ElementsAre("MouseDown Nothing " + pointer(1, 40).replace(4, 2, "100"),
                  "MouseUp Nothing " + pointer(1, 40).replace(4, 2, "100"), "Click Nothing"));
  EXPECT_EQ(Selected(), "Nothing");

  // A double click arrives as press, release, DblClick and a second release. That last release
  // raises neither MouseUp nor Click, so a double click counts as one click.
  events().clear();
  Press(40, a);
  Release(40, a);
  control().OnDblClick();
  control().OnMouseUp(1, 0, 40, a);
  EXPECT_THAT(Without("MouseMove"),
              ElementsAre("HitTest " + A, "MouseDown " + A + " " + pointer(1, a), "SelChanged " + A,
                          "HitTest " + A, "MouseUp " + A + " " + pointer(1, a), "Click " + A,
                          "DblClick " + A));

  // Even the moves made with the middle button held are silent, so the whole record is compared
  // and not a filtered one.
  events().clear();
  Press(40, b, 4);
  Release(40, b, 4);
  EXPECT_TRUE(events().events().empty());  // the middle button: nothing at all
  EXPECT_EQ(Selected(), A);

  // The press decides the selection and the release decides the click: MouseUp and Click name the
  // second image while the first stays selected.
  events().clear();
  Press(40, a);
  Release(40, b);
  EXPECT_THAT(Without("MouseMove"),
              ElementsAre("HitTest " + A, "MouseDown " + A + " " + pointer(1, a), "HitTest " + B,
                          "MouseUp " + B + " " + pointer(1, b), "Click " + B));
  EXPECT_EQ(Selected(), A);

  // The release still reaches the control, with no image, and the selection from the press stays.
  events().clear();
  Press(40, a);
  Release(500, 500);  // outside the control, the button held
  EXPECT_THAT(Without("MouseMove"),
              ElementsAre("HitTest " + A, "MouseDown " + A + " " + pointer(1, a),
                          "MouseUp Nothing 1 0 500 500", "Click Nothing"));

  events().clear();
  Press(40, b, 2);
  EXPECT_EQ(Selected(), B);  // the right button selects alike
  EXPECT_THAT(
      Without("MouseMove"),
      ElementsAre("HitTest " + B, "MouseDown " + B + " " + pointer(2, b), "SelChanged " + B));
}

TEST_F(InteractionTest, DoubleClickOverEmptySpace) {
  Press(100, 40);
  Release(100, 40);
  // Clears the record of the first click, so that only the DblClick is left to see. The release
  // after it is swallowed over empty space too.
  events().clear();
  control().OnDblClick();
  control().OnMouseUp(1, 0, 100, 40);
  EXPECT_THAT(events().events(), ElementsAre("DblClick Nothing"));
}

TEST_F(InteractionTest, KeyboardNavigation) {
  // A page is the four rows in view less one: 4 goes to 7, and 9 + 3 = 12 stops at 10. With
  // nothing selected, End as well as Down picks the first image. key_down is false where the key
  // makes that first selection or finds the selection already at its end of the list. A key that
  // does not navigate raises KeyDown and moves nothing.
  struct Case {
    const char* name;
    int from;  // display index selected first; 0 for none
    std::int16_t key;
    int to;
    bool key_down;
  } const cases[] = {
      {"no selection: Down selects the first", 0, VK_DOWN, 1, false},
      {"no selection: End selects the first", 0, VK_END, 1, false},
      {"Down", 4, VK_DOWN, 5, true},
      {"Right", 4, VK_RIGHT, 5, true},
      {"Up", 4, VK_UP, 3, true},
      {"Left", 4, VK_LEFT, 3, true},
      {"Page Down moves rows - 1", 4, VK_NEXT, 7, true},
      {"Page Up from 7", 7, VK_PRIOR, 4, true},
      {"Page Up to the top", 4, VK_PRIOR, 1, true},
      {"End", 4, VK_END, 10, true},
      {"Home", 4, VK_HOME, 1, true},
      {"Page Down stops at the end", 9, VK_NEXT, 10, true},
      {"first: Up stops", 1, VK_UP, 1, false},
      {"first: Page Up stops", 1, VK_PRIOR, 1, false},
      {"first: Home stops", 1, VK_HOME, 1, false},
      {"last: Down stops", 10, VK_DOWN, 10, false},
      {"last: End stops", 10, VK_END, 10, false},
      {"last: Page Down stops", 10, VK_NEXT, 10, false},
      {"a letter", 4, 'A', 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the row before selected, so each row starts from its own index, or from no
    // selection for 0.
    control().setSelectedItem(host::Variant(nullptr));
    if (c.from != 0) control().letSelectedItem(host::Variant(c.from));
    events().clear();
    control().OnKeyDown(c.key, 0);
    control().OnKeyUp(c.key, 0);
    EXPECT_EQ(Selected(), Id(c.to));
    std::vector<std::string> expected;
    // SelChanged comes before KeyDown, so a KeyDown handler already sees the new selection. KeyUp
    // comes last in every row, also where KeyDown is held back.
    if (c.to != c.from) expected.push_back("SelChanged " + Id(c.to));
    if (c.key_down) expected.push_back("KeyDown " + std::to_string(c.key) + " 0");
    expected.push_back("KeyUp " + std::to_string(c.key) + " 0");
    EXPECT_THAT(events().events(), ElementsAreArray(expected));
  }
}

TEST_F(InteractionTest, PagingWithOneRowVisible) {
  site().SetClientSize(120, 80);  // one part row: m_RowsVisible 1
  // The page step is the visible rows less one, so one row gives a step of 0. Both keys leave
  // image 5 selected but still raise KeyDown, unlike a key pressed at the end of the list.
  ASSERT_EQ(control().Range().m_RowsVisible, 1);
  control().letSelectedItem(host::Variant(5));
  events().clear();
  control().OnKeyDown(VK_NEXT, 0);
  control().OnKeyDown(VK_PRIOR, 0);
  EXPECT_EQ(Selected(), Id(5));
  EXPECT_THAT(events().events(), ElementsAre("KeyDown 34 0", "KeyDown 33 0"));
}

TEST_F(InteractionTest, AnEmptyListRaisesOnlyKeyUp) {
  // With no images there is nothing to select, and KeyDown is not raised at all. KeyUp does not
  // depend on the list.
  control().Clear();
  events().clear();
  control().OnKeyDown(VK_DOWN, 0);
  control().OnKeyUp(VK_DOWN, 0);
  EXPECT_THAT(events().events(), ElementsAre("KeyUp 40 0"));
}

TEST_F(InteractionTest, ARepeatDuringThePaintOfTheMoveRaisesKeyDownOnly) {
  control().letSelectedItem(host::Variant(2));
  events().clear();
  // The repeat arrives during the paint of the first move, while the selection is busy.
  events().handler = [&, queued = false](const std::string& name,
                                         std::shared_ptr<cImage>*) mutable {
    // The flag lets one repeat through. Queuing from SelChanged, and not before the key, places
    // the repeat in a paint that follows the event.
    if (name == "SelChanged" && !queued) {
      queued = true;
      site().Queue([&] { control().OnKeyDown(VK_DOWN, 0); });
    }
  };
  // The selection moves from 2 to 3 and no further. The repeat adds a KeyDown of its own, but no
  // second SelChanged.
  control().OnKeyDown(VK_DOWN, 0);
  EXPECT_EQ(Selected(), Id(3));
  EXPECT_THAT(events().events(),
              ElementsAre("SelChanged " + Id(3), "KeyDown 40 0", "KeyDown 40 0"));
}

// Re-entry: handlers and queued input that replace what the outer call works on.
TEST_F(InteractionTest, ASelChangedHandlerThatLoadsAnotherFile) {
  events().handler = [&](const std::string& name, std::shared_ptr<cImage>*) {
    // The new file replaces the list while the put of image 3 is still under way. The rest of that
    // put must not bring back images or thumbnails of the old file, so both counts have to be 2.
    if (name == "SelChanged") control().setFilename(other_);
  };
  control().letSelectedItem(host::Variant(3));
  EXPECT_EQ(control().Filename(), other_);
  EXPECT_EQ(control().ItemsCount(), 2);
  EXPECT_EQ(control().Thumbnails()->Count(), 2);
}

TEST_F(InteractionTest, AMouseDownHandlerThatClears) {
  events().handler = [&](const std::string& name, std::shared_ptr<cImage>*) {
    // MouseDown is raised before the press selects, so the image under the pointer is gone from
    // the list by the time the selection step comes. That step must not select it.
    if (name == "MouseDown") control().Clear();
  };
  Press(40, RowY(2));
  Release(40, RowY(2));
  EXPECT_EQ(control().ItemsCount(), 0);
  EXPECT_EQ(Selected(), "Nothing");
}

TEST_F(InteractionTest, AClickQueuedDuringThePaintOfASelection) {
  // Puts the pointer over row 2 beforehand, since the queued press and release go straight to the
  // control without a move of their own.
  Move(40, RowY(2));
  site().Queue([&] {
    control().OnMouseDown(1, 0, 40, RowY(2));
    control().OnMouseUp(1, 0, 40, RowY(2));
  });
  control().letSelectedItem(host::Variant(4));
  // The press inside the paint selected 2; the outer put then finished its remaining steps.
  EXPECT_EQ(Selected(), Id(2));
  EXPECT_TRUE(control().Images()->ItemByKey(Id(2))->Selected());
}

TEST_F(InteractionTest, AKeyQueuedDuringSelectIndex) {
  control().letSelectedItem(host::Variant(2));
  // Queued after image 2 is selected, because a paint of that selection would otherwise run the
  // key too early.
  site().Queue([&] { control().OnKeyDown(VK_HOME, 0); });
  events().clear();
  // The first paint of the move (EnsureVisible's repaint, before SelChanged) delivers Home while
  // the selection is busy: Home raises its KeyDown and moves nothing.
  control().OnKeyDown(VK_DOWN, 0);
  EXPECT_EQ(Selected(), Id(3));
  EXPECT_THAT(events().events(),
              ElementsAre("KeyDown 36 0", "SelChanged " + Id(3), "KeyDown 40 0"));
}

TEST_F(InteractionTest, AQueuedLoadDuringAPaintLeavesAConsistentView) {
  site().Queue([&] { control().setFilename(other_); });
  // Moving the scroll bar paints, and that paint loads the two-image file. Value 5 would lie
  // beyond its end, so the visible range has to come from the new file and not from the scroll
  // that was under way.
  control().ScrollBar().setValue(5);
  EXPECT_EQ(control().ItemsCount(), 2);
  EXPECT_EQ(control().VisibleLast(), 2);
  EXPECT_EQ(control().Thumbnails()->Count(), 2);
}

// The view stays consistent when the layout changes under it.
class LayoutTest : public InteractionTest {
 protected:
  // The rules any layout has to keep: 1 <= first <= last <= item count, and a scroll value no
  // greater than Max. The range is left unchecked for an empty list or a VisibleFirst of 0.
  void ExpectConsistent() {
    Morvane& c = control();
    if (c.ItemsCount() > 0 && c.VisibleFirst() != 0) {
      EXPECT_LE(1, c.VisibleFirst());
      EXPECT_LE(c.VisibleFirst(), c.VisibleLast());
      EXPECT_LE(c.VisibleLast(), c.ItemsCount());
    }
    EXPECT_LE(c.ScrollBar().Value(), c.ScrollBar().Max());
  }
};

TEST_F(LayoutTest, AReloadDuringTheScrollBarsLayout) {
  // One whole row fits in 100 pixels, since 10 + 87 = 97, so the list can scroll by 10 - 1 = 9. In
  // 300 pixels three fit, and 10 - 3 = 7 forces the value down from 8.
  site().SetClientSize(100, 100);  // Max 9
  control().ScrollBar().setValue(8);
  // Lowering Max to 7 moves Value and repaints; that paint's yield loads a one-image file.
  site().Queue([&] { control().setFilename(Write("one.ico", Images(1))); });
  site().SetClientSize(100, 300);
  EXPECT_EQ(control().ItemsCount(), 1);
  EXPECT_FALSE(control().ScrollBar().Visible());
  EXPECT_EQ(control().VisibleLast(), 1);
  ExpectConsistent();
}

TEST_F(LayoutTest, ANewBorderLaysTheViewOutAgain) {
  // A whole row needs 10 + 87 = 97 pixels, so 93 is just too low for one. Without the border there
  // is more height, and the rows and the scroll range have to be worked out anew for it.
  site().SetClientSize(120, 93);
  control().setBorderStyle(mvsNone);  // the client area grows by the border
  control().ScrollBar().UserChange(10);
  ExpectConsistent();
  EXPECT_EQ(control().VisibleLast(), 10);
}

TEST_F(LayoutTest, TheBorderItAlreadyHasChangesNothing) {
  const int yields = site().yields();
  // The border is already a fixed single line here. The put still notifies the container of
  // BorderStyle, but only a real change lays out and paints.
  control().setBorderStyle(mvsFixedSingle);
  EXPECT_EQ(site().yields(), yields);  // no layout, no paint
  EXPECT_EQ(site().property_changes().back(), "BorderStyle");
  control().setBorderStyle(mvsNone);
  EXPECT_GT(site().yields(), yields);
}

TEST_F(LayoutTest, TheContainerGivesInputOnlyWhereAUserCouldGiveIt) {
  // A disabled control gets no pointer or key input, and its scroll bar does not move.
  site().SetClientSize(120, 100);
  ASSERT_TRUE(control().ScrollBar().Visible());
  control().setEnabled(false);
  const float y = RowY(1);
  // These calls go through the container, which returns whether it passed the input on. The tests
  // above call the control's handlers directly and so skip this check.
  EXPECT_FALSE(site().MouseMove(0, 0, 40, y));
  EXPECT_FALSE(site().MouseDown(1, 0, 40, y));
  EXPECT_FALSE(site().MouseUp(1, 0, 40, y));
  EXPECT_FALSE(site().DblClick());
  EXPECT_FALSE(site().KeyDown(VK_DOWN, 0));
  EXPECT_FALSE(site().KeyUp(VK_DOWN, 0));
  EXPECT_FALSE(site().ScrollTo(3));
  EXPECT_FALSE(site().DragTo(3));
  EXPECT_THAT(events().events(), ElementsAre());
  EXPECT_EQ(Selected(), "Nothing");
  EXPECT_EQ(control().ScrollBar().Value(), 0);

  control().setEnabled(true);
  EXPECT_TRUE(site().MouseMove(0, 0, 40, y));
  // The same press that was refused while the control was disabled now selects the first image.
  EXPECT_TRUE(site().MouseDown(1, 0, 40, y));
  EXPECT_EQ(Selected(), Id(1));
  EXPECT_TRUE(site().ScrollTo(3));
  EXPECT_EQ(control().ScrollBar().Value(), 3);
  EXPECT_TRUE(site().DragTo(5));
  EXPECT_EQ(control().ScrollBar().Value(), 5);

  // A list that fits has a hidden scroll bar, which no one can move.
  site().SetClientSize(120, 2000);
  ASSERT_FALSE(control().ScrollBar().Visible());
  EXPECT_FALSE(site().ScrollTo(5));
  EXPECT_FALSE(site().DragTo(5));
  EXPECT_EQ(control().ScrollBar().Value(), 0);
  // Keys do not depend on the scroll bar: Down moves the selection from image 1 to 2 while the bar
  // is hidden.
  EXPECT_TRUE(site().KeyDown(VK_DOWN, 0));
  EXPECT_EQ(Selected(), Id(2));
}

TEST_F(LayoutTest, ScrollingInDesignModePaintsNothing) {
  site().SetClientSize(120, 60);
  site().user_mode = false;
  // This height holds exactly one row, where 60 held none, so the layout changes once more after
  // design mode began. The scroll that follows must paint nothing and still leave a valid range.
  site().SetClientSize(120, 97);
  const int yields = site().yields();
  control().ScrollBar().UserChange(10);
  EXPECT_EQ(site().yields(), yields);
  ExpectConsistent();
}

}  // namespace
}  // namespace morvane
