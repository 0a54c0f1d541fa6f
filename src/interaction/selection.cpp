// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "interaction/selection.h"

#include <cassert>

#include "host/numeric.h"
#include "interaction/navigation.h"

namespace morvane::interaction {

// Decides what a press, a key or a put does to the selection, as functions of their arguments that
// hold no state and change nothing themselves. Each starts from a default decision that means no
// effect and fills in only what applies. Key moves get their target from NavigationTarget once the
// empty list, other keys and a missing or unlisted selection are dealt with.
PressDecision DecidePress(const PressFacts& facts) {
  assert((facts.on_row || !facts.row_has_image) && "an image under the pointer is on a row");
  assert((facts.row_has_image || !facts.image_selected) && "only an image is marked");
  assert((!facts.selection_is_row || (facts.has_selection && facts.on_row)) &&
         "the selection is the row's only when both are there");
  PressDecision decision;
  if (!facts.on_row) {
    decision.next = PressDecision::Selection::Clear;
    decision.unmark_old = facts.has_selection;
    decision.redraw = facts.has_selection;
    return decision;
  }
  if (!facts.row_has_image || facts.image_selected) return decision;
  decision.next = PressDecision::Selection::Pressed;
  // A selection that is the row's own but has lost its mark is selected again without being
  // unmarked first.
  decision.unmark_old = facts.has_selection && !facts.selection_is_row;
  decision.redraw = true;
  decision.sel_changed = true;
  return decision;
}

KeyDecision DecideKey(std::int16_t key_code, std::int64_t items_count,
                      std::optional<std::int64_t> selected_pos, std::int64_t rows_visible) {
  if (items_count == 0) return {};
  if (!IsNavigationKey(key_code)) return {.select = std::nullopt, .key_down = true};
  if (!selected_pos) return {.select = 0, .key_down = false};
  // Tested before NavigationTarget, which would take Down from -1 to 0 and so select the first
  // item.
  if (*selected_pos < 0) return {};
  const std::optional<std::int64_t> target =
      NavigationTarget(key_code, *selected_pos, items_count, rows_visible);
  if (!target) return {};
  // A target beyond 32 bits is as far outside the list as any other: it selects nothing.
  return {.select = host::Checked<std::int32_t>(*target).value_or(-1), .key_down = true};
}

PutDecision DecidePut(const PutFacts& facts) {
  assert(!(facts.value_is_image && facts.value_is_nothing) && "an image is not Nothing");
  assert((!facts.value_is_image || facts.value_id) && "an image has an ID");
  assert((facts.selected_id || !facts.selected_marked) && "only a selection is marked");
  PutDecision decision;
  // Nothing always gets past this test, so it can clear a selection. Putting the selected ID again
  // is ignored only while it is marked; unmarked, it goes through and is announced.
  if (facts.selected_id && !facts.value_is_nothing &&
      (!facts.value_id || (*facts.value_id == *facts.selected_id && facts.selected_marked))) {
    decision.ignore = true;
    return decision;
  }
  decision.unmark_old = facts.selected_id.has_value();
  decision.replace = facts.value_is_image || facts.value_is_nothing;
  // A value that replaces nothing, such as a row with another ID, announces the selection that
  // stays, if there is one.
  decision.sel_changed = decision.replace ? facts.value_is_image : facts.selected_id.has_value();
  return decision;
}

}  // namespace morvane::interaction
