// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "automation/scratch.h"
#include "control/automation/dispatch.h"
#include "control/automation/type_library.h"
#include "headless/headless_container.h"
#include "interaction/navigation.h"

namespace morvane::automation {
namespace {

using headless::HeadlessHost;
using host::Variant;
using host::VariantType;
using testing::ElementsAre;
using testing_files::Scratch;
using testing_files::TenId;
using testing_files::TenImages;

// Checks the events a headless control raises at its automation sink: their identifiers and order,
// the types of their arguments, and what the control does with a value a handler writes back.
// SetUp loads ten images and connects a sink that records an event and then hands the live
// arguments to on_event. The tests drive the control through its input methods and setters, and
// read the record back with Ids() and Last().
struct Raised {
  DISPID id;
  std::vector<Variant> args;
};

// The centre of the thumbnail box of display index i, with the list at its top.
constexpr float kX = 40;
// Rows are 87 pixels apart; the first box begins at 10 and its middle is 30 further down. RowY(1)
// is 40 and RowY(2) is 10 + 87 + 30 = 127.
float RowY(int i) {
  return static_cast<float>(10 + (i - 1) * 87 + 30);
}

// A null pointer and an object of another class both fail the cast and give "Nothing", so a wrong
// argument shows up as a text mismatch.
std::string IdOf(const Variant& img) {
  const auto image = std::dynamic_pointer_cast<cImage>(img.ToObject());
  return image != nullptr ? image->ID() : "Nothing";
}

// Public, for the gestures of the case tables.
class EventsTest : public testing::Test {
 public:
  void SetUp() override {
    host_ = std::make_unique<HeadlessHost>(120, 300, nullptr);
    control().setFilename(files_.Write("ten.ico", TenImages()));
    sink_ = std::make_shared<DispatchEventSink>([this](DISPID id, std::span<Variant> args) {
      // The arguments are copied before on_event runs, so the record keeps what the control sent
      // even where the handler overwrites it.
      raised_.push_back({id, {args.begin(), args.end()}});
      if (on_event) on_event(id, args);
    });
    // Connected after the file is loaded, so that loading leaves nothing in raised_.
    control().setEventSink(sink_);
  }

  Morvane& control() { return *host_->control; }
  std::vector<DISPID> Ids() const {
    std::vector<DISPID> ids;
    for (const Raised& r : raised_) ids.push_back(r.id);
    return ids;
  }
  // Searches backwards for the newest event with this identifier and throws if there is none,
  // which fails the test. The reference points into raised_, so the next recorded event may
  // invalidate it.
  const Raised& Last(DISPID id) const {
    for (auto r = raised_.rbegin(); r != raised_.rend(); ++r) {
      if (r->id == id) return *r;
    }
    throw std::logic_error("not raised");
  }
  // The move is part of the gesture: a full click expects MouseMove and HitTest ahead of
  // MouseDown.
  void Click(int index) {
    control().OnMouseMove(0, 0, kX, RowY(index));
    control().OnMouseDown(1, 0, kX, RowY(index));
    control().OnMouseUp(1, 0, kX, RowY(index));
  }

  Scratch files_;
  std::unique_ptr<HeadlessHost> host_;
  std::shared_ptr<DispatchEventSink> sink_;
  std::vector<Raised> raised_;
  std::function<void(DISPID, std::span<Variant>)> on_event;
};

TEST_F(EventsTest, GesturesRaiseTheirEventsByIdentifierInOrder) {
  const struct {
    const char* name;
    std::function<void(EventsTest&)> gesture;
    std::vector<DISPID> ids;
  } cases[] = {
      {"a click on an item",
       [](EventsTest& t) { t.Click(2); },
       {kMouseMove, kHitTest, kMouseDown, kSelChanged, kMouseUp, kClick}},
      {"a click on the item already selected",
       [](EventsTest& t) {
         t.Click(2);
         t.raised_.clear();
         t.Click(2);
       },
       {kMouseMove, kHitTest, kMouseDown, kMouseUp, kClick}},
      {"a double click",
       [](EventsTest& t) {
         t.Click(2);
         t.raised_.clear();
         t.control().OnDblClick();
         // The release that ends a double click raises neither MouseUp nor Click; DblClick stays
         // the only event.
         t.control().OnMouseUp(1, 0, kX, RowY(2));
       },
       {kDblClick}},
      {"a move beside the items",
       [](EventsTest& t) { t.control().OnMouseMove(0, 0, 100, 5); },
       {kMouseMove}},
      {"Down from the first item, then its release",
       [](EventsTest& t) {
         t.control().letSelectedItem(1);
         t.raised_.clear();
         // The selection moves before the key is reported: SelChanged is expected ahead of
         // KeyDown.
         t.control().OnKeyDown(interaction::VK_DOWN, 0);
         t.control().OnKeyUp(interaction::VK_DOWN, 0);
       },
       {kSelChanged, kKeyDown, kKeyUp}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one control. Dropping the selection lets each start from none, and the clear
    // after it discards whatever that raised.
    control().setSelectedItem(nullptr);
    raised_.clear();
    c.gesture(*this);
    EXPECT_EQ(Ids(), c.ids);
  }
}

TEST_F(EventsTest, ArgumentsCrossAsVariantsOfTheirDeclaredTypes) {
  control().OnMouseMove(0, 2, kX, 100.5f);
  // 100.5 lies in row 2, whose box begins at 10 + 87 = 97, and its fraction shows that coordinates
  // cross unrounded.
  control().OnMouseDown(1, 2, kX, 100.5f);
  control().OnKeyDown(interaction::VK_HOME, 1);

  const std::vector<Variant>& move = Last(kMouseMove).args;
  EXPECT_THAT(move, ElementsAre(Variant(std::int16_t{0}), Variant(std::int16_t{2}), Variant(kX),
                                Variant(100.5f)));
  const std::vector<Variant>& down = Last(kMouseDown).args;
  ASSERT_EQ(down.size(), 5u);
  EXPECT_EQ(IdOf(down[0]), TenId(2));
  EXPECT_EQ(down[0].ToObject(), control().Images()->ItemByKey(TenId(2)));  // the record itself
  EXPECT_THAT(std::vector<Variant>(down.begin() + 1, down.end()),
              ElementsAre(Variant(std::int16_t{1}), Variant(std::int16_t{2}), Variant(kX),
                          Variant(100.5f)));
  EXPECT_THAT(Last(kKeyDown).args,
              ElementsAre(Variant(interaction::VK_HOME), Variant(std::int16_t{1})));

  // The image argument is dispatchable as any image.
  const std::optional<Dispatch> image = Dispatch::Of(Last(kSelChanged).args[0].ToObject());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Interface().name, "_cImage");

  // A press beside the items names no image.
  control().OnMouseMove(0, 0, 100, 5);
  control().OnMouseDown(1, 0, 100, 5);
  EXPECT_EQ(Last(kMouseDown).args[0], Variant(nullptr));
}

TEST_F(EventsTest, WhatAHandlerStoresInImgIsWhatTheControlGoesOnWith) {
  // A SelChanged handler that stores Nothing leaves no selection, the image still flagged.
  on_event = [](DISPID id, std::span<Variant> args) {
    if (id == kSelChanged) args[0] = Variant(nullptr);
  };
  control().letSelectedItem(3);
  EXPECT_EQ(control().SelectedItem(), nullptr);
  EXPECT_TRUE(control().Images()->ItemByKey(TenId(3))->Selected());

  // MouseDown and SelChanged share one Img: SelChanged sees what MouseDown's handler stored.
  const auto substitute = control().Images()->ItemByKey(TenId(7));
  on_event = [&](DISPID id, std::span<Variant> args) {
    if (id == kMouseDown) args[0] = Variant(substitute);
  };
  Click(1);
  EXPECT_EQ(IdOf(Last(kSelChanged).args[0]), TenId(7));

  // Anything but an image or Nothing does not reach the control.
  const struct {
    const char* name;
    Variant stored;
  } refused[] = {
      {"a number", 5}, {"a row", control().Thumbnails()->ItemAt(1)}, {"Null", Variant::Null()}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    control().setSelectedItem(nullptr);
    on_event = [&](DISPID id, std::span<Variant> args) {
      // The write goes through the span back to the control; a number, a row object or Null there
      // must leave image 4 selected.
      if (id == kSelChanged) args[0] = c.stored;
    };
    control().letSelectedItem(4);
    EXPECT_EQ(control().SelectedItem(), control().Images()->ItemByKey(TenId(4)));
  }
  // The last handler refers to locals of this test, so it is dropped before they go out of scope.
  on_event = nullptr;
}

}  // namespace
}  // namespace morvane::automation
