// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interaction: the selection, the pointer and the keys.
#include "control/morvane.h"

#include <cmath>

#include "host/numeric.h"
#include "interaction/hit_test.h"
#include "interaction/navigation.h"
#include "interaction/selection.h"

namespace morvane {
namespace {

// The ID of a row record put as the selection, which names an image without being one.
std::optional<std::string> RowIdOf(const host::Variant& value) {
  if (const auto row = std::dynamic_pointer_cast<cThumbnail>(value.ToObject())) return row->ID();
  return std::nullopt;
}

// True for an object value that holds no object, which DecidePut is told apart from a value that
// is merely no image.
bool IsNothing(const host::Variant& value) {
  return value.IsObject() && value.ToObject() == nullptr;
}

}  // namespace

template <class Raise>
void Morvane::RaiseEvent(Raise raise) {
  // Held for the call: a handler may disconnect its sink.
  if (const std::shared_ptr<EventSink> sink = m_Events.lock()) raise(*sink);
}

// Null for no row, and also null when the collection no longer has an image under the row's ID, so
// callers test the result or pass it on as null.
std::shared_ptr<cImage> Morvane::ImageOf(const std::shared_ptr<cThumbnail>& row) {
  return row != nullptr ? m_Document.Images()->ItemByKey(row->ID()) : nullptr;
}

void Morvane::setSelectedItem(const host::Variant& New_SelectedItem) {
  const std::shared_ptr<cImage> image =
      std::dynamic_pointer_cast<cImage>(New_SelectedItem.ToObject());
  if (image != nullptr || IsNothing(New_SelectedItem)) {
    Select(image);
    return;
  }
  // Any other value puts no record; a row record still counts by its ID.
  PutSelection(nullptr, false, RowIdOf(New_SelectedItem));
}

void Morvane::Select(const std::shared_ptr<cImage>& image) {
  PutSelection(image, image == nullptr,
               image != nullptr ? std::optional(image->ID()) : std::nullopt);
}

void Morvane::PutSelection(const std::shared_ptr<cImage>& image, bool nothing,
                           std::optional<std::string> value_id) {
  if (!m_UserControl.AmbientUserMode()) return;
  const std::shared_ptr<cImage> selected = m_SelectedItem;
  const interaction::PutDecision decision = interaction::DecidePut({
      .selected_id = selected != nullptr ? std::optional(selected->ID()) : std::nullopt,
      .selected_marked = selected != nullptr && selected->Selected(),
      .value_is_nothing = nothing,
      .value_is_image = image != nullptr,
      .value_id = std::move(value_id),
  });
  if (decision.ignore) return;
  if (decision.unmark_old) selected->setSelected(false);
  if (decision.replace) m_SelectedItem = image;
  if (decision.sel_changed) {
    const std::shared_ptr<cImage> chosen = m_SelectedItem;
    chosen->setSelected(true);
    EnsureVisible(chosen->ID());
    // The handler's Img is the control's own reference: what it stores there is the selection.
    RaiseEvent([this](EventSink& sink) { sink.SelChanged(m_SelectedItem); });
  }
  DrawList();
  m_UserControl.PropertyChanged("SelectedItem");
}

void Morvane::letSelectedItem(const host::Variant& New_SelectedItem) {
  if (!m_UserControl.AmbientUserMode()) return;
  if (New_SelectedItem.IsNull()) {
    // Null passes the range test and fails the conversion: no ID, no image, no selection.
    Select(nullptr);
    return;
  }
  if (New_SelectedItem.IsEmpty() || !New_SelectedItem.IsNumeric()) return;
  const std::optional<double> index = New_SelectedItem.ToDouble();
  if (!index || !(*index >= 1) || *index > ItemsCount()) return;
  const std::optional<std::int32_t> pos = host::RoundToInteger<std::int32_t>(*index - 1);
  const std::vector<std::string>& ids = m_Document.IDs();
  if (!pos || static_cast<std::size_t>(*pos) >= ids.size()) return;
  Select(m_Document.Images()->ItemByKey(ids[static_cast<std::size_t>(*pos)]));
}

void Morvane::SelectIndex(std::int32_t pos) {
  if (m_SelectBusy) return;
  m_SelectBusy = true;
  const std::vector<std::string>& ids = m_Document.IDs();
  if (pos >= 0 && pos < ItemsCount() && static_cast<std::size_t>(pos) < ids.size()) {
    if (const std::shared_ptr<cImage> image =
            m_Document.Images()->ItemByKey(ids[static_cast<std::size_t>(pos)])) {
      Select(image);
    }
  }
  m_SelectBusy = false;
}

void Morvane::OnMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  // Cleared before the button test, so a move with a Button above 2 leaves no row for a later
  // press or release to pick up.
  m_HoverThumbnail.reset();
  if (Button > 2) return;
  m_HoverThumbnail = interaction::HitTest(*Thumbnails(), m_Document.IDs(), m_Range.m_VisibleFirst,
                                          m_Range.m_VisibleLast, X, Y);
  // Held across the events: a handler may move the pointer again.
  const std::shared_ptr<cThumbnail> hover = m_HoverThumbnail;
  RaiseEvent([&](EventSink& sink) { sink.MouseMove(Button, Shift, X, Y); });
  // MouseMove is raised anywhere on the control, HitTest only over a row. Its image may still be
  // null.
  if (hover != nullptr) {
    std::shared_ptr<cImage> img = ImageOf(hover);
    RaiseEvent([&](EventSink& sink) { sink.HitTest(img); });
  }
}

void Morvane::OnMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  if (Button > 2) return;
  // The pressed row is the one the last OnMouseMove found; X and Y are not tested again here but
  // only passed to the event.
  m_ClickThumbnail = m_HoverThumbnail;
  const std::shared_ptr<cThumbnail> pressed = m_ClickThumbnail;
  // Held because m_SelectedItem may be reset below before the old image is unmarked.
  const std::shared_ptr<cImage> old = m_SelectedItem;
  // A row whose image is gone from the collection names nothing.
  std::shared_ptr<cImage> img = ImageOf(pressed);
  const interaction::PressDecision decision = interaction::DecidePress({
      .on_row = pressed != nullptr,
      .row_has_image = img != nullptr,
      .image_selected = img != nullptr && img->Selected(),
      .has_selection = old != nullptr,
      .selection_is_row = old != nullptr && pressed != nullptr && old->ID() == pressed->ID(),
  });
  if (decision.next == interaction::PressDecision::Selection::Clear) m_SelectedItem.reset();
  if (decision.unmark_old) old->setSelected(false);
  // The marks and m_SelectedItem are settled and the list is repainted before any event, so
  // handlers see the new state. This branch uses img without a null test and relies on DecidePress
  // choosing Pressed only for a row with an image.
  if (decision.next == interaction::PressDecision::Selection::Pressed) {
    img->setSelected(true);
    m_SelectedItem = img;
  }
  if (decision.redraw) DrawList();
  // MouseDown and SelChanged share one Img: the second sees what a handler of the first stored.
  RaiseEvent([&](EventSink& sink) { sink.MouseDown(img, Button, Shift, X, Y); });
  if (decision.sel_changed) RaiseEvent([&](EventSink& sink) { sink.SelChanged(img); });
}

void Morvane::OnMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  if (Button > 2) return;
  // Kept up to date even when the release is swallowed below, because OnDblClick takes its row
  // from here.
  m_ClickThumbnail = m_HoverThumbnail;
  // The release that ends a double click raises neither MouseUp nor Click; it only takes back the
  // flag OnDblClick set.
  if (m_DblClicked) {
    m_DblClicked = false;
    return;
  }
  const std::shared_ptr<cThumbnail> released = m_ClickThumbnail;
  if (released == nullptr) {
    // Off the rows each event has its own empty image, so nothing a MouseUp handler stores reaches
    // Click. Over a row the two share one.
    std::shared_ptr<cImage> up, click;
    RaiseEvent([&](EventSink& sink) { sink.MouseUp(up, Button, Shift, X, Y); });
    RaiseEvent([&](EventSink& sink) { sink.Click(click); });
    return;
  }
  std::shared_ptr<cImage> img = ImageOf(released);
  RaiseEvent([&](EventSink& sink) { sink.MouseUp(img, Button, Shift, X, Y); });
  RaiseEvent([&](EventSink& sink) { sink.Click(img); });
}

void Morvane::OnDblClick() {
  m_DblClicked = true;
  std::shared_ptr<cImage> img = ImageOf(m_ClickThumbnail);
  RaiseEvent([&](EventSink& sink) { sink.DblClick(img); });
}

void Morvane::OnKeyDown(std::int16_t KeyCode, std::int16_t Shift) {
  // Only a navigation key needs the selection's position, a search through the IDs.
  std::optional<std::int64_t> selected_pos;
  if (const std::shared_ptr<cImage> selected = m_SelectedItem;
      selected != nullptr && interaction::IsNavigationKey(KeyCode)) {
    // GetItemIndex is 1-based and DecideKey gets a 0-based position: the first item gives 0, and a
    // selection whose ID is not found gives -1.
    selected_pos = std::int64_t{GetItemIndex(selected->ID())} - 1;
  }
  const interaction::KeyDecision decision =
      interaction::DecideKey(KeyCode, ItemsCount(), selected_pos, m_Range.m_RowsVisible);
  // The selection moves first, so a KeyDown handler already sees the new one.
  if (decision.select) SelectIndex(*decision.select);
  if (decision.key_down) RaiseEvent([&](EventSink& sink) { sink.KeyDown(KeyCode, Shift); });
}

void Morvane::OnKeyUp(std::int16_t KeyCode, std::int16_t Shift) {
  RaiseEvent([&](EventSink& sink) { sink.KeyUp(KeyCode, Shift); });
}

}  // namespace morvane
