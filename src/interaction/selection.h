// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Selection decisions: what the next selection is and which events follow a press, a key or a
// put of SelectedItem, from the facts the control holds. The control's handlers apply them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvane::interaction {

// What the control knows when a button goes down.
struct PressFacts {
  bool on_row = false;            // a row was under the pointer at the last move
  bool row_has_image = false;     // the row's image is still in the collection
  bool image_selected = false;    // that image is marked selected
  bool has_selection = false;     // some image is the selection
  bool selection_is_row = false;  // the selection has the row's ID
};

// A press on no row clears the selection; on a row without an image or on the marked image it
// changes nothing; on any other image it selects that image. MouseDown always follows, and
// SelChanged after it when the press selected.
struct PressDecision {
  enum class Selection { Keep, Clear, Pressed } next = Selection::Keep;
  bool unmark_old = false;   // the old selection loses its mark
  bool redraw = false;       // the list is drawn before the events
  bool sel_changed = false;  // SelChanged follows MouseDown, with the same Img
};
[[nodiscard]] PressDecision DecidePress(const PressFacts& facts);

// A key: the position to select (zero-based; -1 for one beyond 32 bits, which selects nothing)
// and whether KeyDown follows. selected_pos is the selection's position, negative when it is not
// in the list, nothing when there is no selection. A navigation key without a selection selects
// the first item and raises nothing; one that stops at an end, or starts from an unlisted
// selection, does nothing at all. Other keys only raise KeyDown; an empty list ignores every key.
struct KeyDecision {
  std::optional<std::int32_t> select;
  bool key_down = false;
};
[[nodiscard]] KeyDecision DecideKey(std::int16_t key_code, std::int64_t items_count,
                                    std::optional<std::int64_t> selected_pos,
                                    std::int64_t rows_visible);

// A put of SelectedItem (a value that is Nothing, an image, another object with an ID or
// anything else).
struct PutFacts {
  std::optional<std::string> selected_id =
      std::nullopt;              // the selection's ID, nothing without a selection
  bool selected_marked = false;  // the selection is marked selected
  bool value_is_nothing = false;
  bool value_is_image = false;
  std::optional<std::string> value_id =
      std::nullopt;  // the ID of an image or a row given as the value
};

// With a selection, a value without an ID, or the marked selection itself, is ignored; otherwise
// the old selection loses its mark. Then an image or Nothing replaces the selection, any other
// value keeps it. The list is redrawn and the change notified; a selection that is left is
// marked, brought into view and announced with SelChanged before the redraw.
struct PutDecision {
  bool ignore = false;
  bool unmark_old = false;
  bool replace = false;      // the selection becomes the value's image (or none for Nothing)
  bool sel_changed = false;  // the selection left after the put is marked, shown and announced
};
[[nodiscard]] PutDecision DecidePut(const PutFacts& facts);

}  // namespace morvane::interaction
