// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "interaction/selection.h"

#include <gtest/gtest.h>

#include "interaction/navigation.h"

namespace morvane::interaction {
namespace {

using Next = PressDecision::Selection;

// Runs DecidePress over a table. A case names just the facts that are set and leaves the others at
// the defaults of PressFacts, so {} is a press on empty space with no selection. Clearing a
// selection unmarks and redraws but expects sel_changed false, while moving to another image
// expects all three flags true.
TEST(SelectionDecisions, Presses) {
  struct Case {
    const char* what;
    PressFacts facts;
    Next next;
    // Filled by position in the table, so two swapped flags would still compile and check the
    // wrong result.
    bool unmark_old, redraw, sel_changed;
  };
  const Case cases[] = {
      {"empty space, nothing selected", {}, Next::Clear, false, false, false},
      {"empty space clears a selection", {.has_selection = true}, Next::Clear, true, true, false},
      {"a row whose image is gone",
       {.on_row = true, .has_selection = true},
       Next::Keep,
       false,
       false,
       false},
      {"the marked image again",
       {.on_row = true,
        .row_has_image = true,
        .image_selected = true,
        .has_selection = true,
        .selection_is_row = true},
       Next::Keep,
       false,
       false,
       false},
      {"another image",
       {.on_row = true, .row_has_image = true, .has_selection = true},
       Next::Pressed,
       true,
       true,
       true},
      {"an image with nothing selected",
       {.on_row = true, .row_has_image = true},
       Next::Pressed,
       false,
       true,
       true},
      // A selection with the row's ID but not marked (a foreign image) keeps no stale mark off.
      {"an unmarked image of the selection's ID",
       {.on_row = true, .row_has_image = true, .has_selection = true, .selection_is_row = true},
       Next::Pressed,
       false,
       true,
       true},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure below. EXPECT_EQ does not end the loop, so one run reports
    // each case that differs.
    SCOPED_TRACE(c.what);
    const PressDecision d = DecidePress(c.facts);
    EXPECT_EQ(d.next, c.next);
    EXPECT_EQ(d.unmark_old, c.unmark_old);
    EXPECT_EQ(d.redraw, c.redraw);
    EXPECT_EQ(d.sel_changed, c.sel_changed);
  }
}

// In an empty list not even key_down is raised. With rows, key 65 raises key_down and selects
// nothing, while the navigation keys here raise it only together with a select value. Picking the
// first row when nothing is selected stays silent, even for VK_END.
TEST(SelectionDecisions, Keys) {
  struct Case {
    const char* what;
    std::int16_t key;
    std::int64_t count;
    // A zero-based index: no value means no selection, and -1 a selection that is not in the list.
    // With 10 rows the last index is 9, so VK_DOWN from there selects nothing.
    std::optional<std::int64_t> selected;
    // No value means there is nothing to select, which is not the same as -1. VK_END over 2^40
    // rows aims at index 2^40 - 1, which does not fit in 32 bits, so -1 is expected and key_down
    // is still true.
    std::optional<std::int32_t> select;
    bool key_down;
  };
  const Case cases[] = {
      {"an empty list ignores every key", VK_DOWN, 0, std::nullopt, std::nullopt, false},
      {"an empty list ignores other keys too", 65, 0, std::nullopt, std::nullopt, false},
      {"other keys only raise KeyDown", 65, 10, 3, std::nullopt, true},
      {"no selection: the first, silently", VK_END, 10, std::nullopt, 0, false},
      {"an unlisted selection does nothing", VK_DOWN, 10, -1, std::nullopt, false},
      {"a stop at the end does nothing", VK_DOWN, 10, 9, std::nullopt, false},
      {"a move selects, then KeyDown", VK_DOWN, 10, 3, 4, true},
      {"Home", VK_HOME, 10, 3, 0, true},
      {"beyond 32 bits selects nothing", VK_END, std::int64_t{1} << 40, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyDecision d = DecideKey(c.key, c.count, c.selected, 5);
    EXPECT_EQ(d.select, c.select);
    EXPECT_EQ(d.key_down, c.key_down);
  }
}

// The value put is an image, Nothing, or neither when both flags are left out. Putting the
// selected image again is ignored only while it is marked; unmarked, it goes through in full and
// expects unmark_old too, where the matching case in Presses does not.
TEST(SelectionDecisions, Puts) {
  struct Case {
    const char* what;
    PutFacts facts;
    // Where ignore is true the other three are expected false. replace and sel_changed vary
    // independently: Nothing over "a" replaces without announcing, and a row "b" over "a"
    // announces without replacing.
    bool ignore, unmark_old, replace, sel_changed;
  };
  const Case cases[] = {
      {"an image with nothing selected",
       {.value_is_image = true, .value_id = "a"},
       false,
       false,
       true,
       true},
      {"Nothing with nothing selected", {.value_is_nothing = true}, false, false, true, false},
      {"a value without an ID and no selection", {}, false, false, false, false},
      {"a value without an ID keeps a selection",
       {.selected_id = "a", .selected_marked = true},
       true,
       false,
       false,
       false},
      {"the marked selection itself",
       {.selected_id = "a", .selected_marked = true, .value_is_image = true, .value_id = "a"},
       true,
       false,
       false,
       false},
      {"an unmarked selection is marked again",
       {.selected_id = "a", .value_is_image = true, .value_id = "a"},
       false,
       true,
       true,
       true},
      {"another image",
       {.selected_id = "a", .selected_marked = true, .value_is_image = true, .value_id = "b"},
       false,
       true,
       true,
       true},
      {"Nothing clears",
       {.selected_id = "a", .selected_marked = true, .value_is_nothing = true},
       false,
       true,
       true,
       false},
      {"a row keeps the selection and announces it",
       {.selected_id = "a", .selected_marked = true, .value_id = "b"},
       false,
       true,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PutDecision d = DecidePut(c.facts);
    EXPECT_EQ(d.ignore, c.ignore);
    EXPECT_EQ(d.unmark_old, c.unmark_old);
    EXPECT_EQ(d.replace, c.replace);
    EXPECT_EQ(d.sel_changed, c.sel_changed);
  }
}

}  // namespace
}  // namespace morvane::interaction
