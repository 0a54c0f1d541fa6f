// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/metrics.h"

#include <gtest/gtest.h>

namespace morvane::view {
namespace {

// ThumbSize 60, ThumbSpace 10, thin borders, a caption line of 13 pixels.
constexpr Layout kDefaults{60, 10, 1, 3};

// Carries one list's state through the three calculations in the order they depend on each other:
// row metrics, then the scroll bar set from them, then the visible range read from both. The tests
// compare the results with pixel sums worked out by hand.
struct View {
  Metrics metrics;
  VisibleRange range;
  host::VScroll scroll;

  View(std::int32_t items, float width, float height, Layout layout = kDefaults) {
    CalcMetrics(layout, 13.0f, metrics);
    UpdateScrollBar(layout, items, width, height, metrics, scroll);
    CalcVisibleRange(layout, metrics, items, height, scroll, range);
  }
  // Recomputes the range alone, so items and height must be those the scroll bar was set up with.
  void ScrollTo(std::int32_t value, std::int32_t items, float height, Layout layout = kDefaults) {
    scroll.setValue(value);
    CalcVisibleRange(layout, metrics, items, height, scroll, range);
  }
};

// A caption box is 13 + 2 * 1 + 1 = 16 high, and a row is 10 + 60 + 1 + 16 = 87.
TEST(MetricsTest, DefaultsGiveRowsOf87Pixels) {
  Metrics m;
  CalcMetrics(kDefaults, 13.0f, m);
  EXPECT_EQ(m.m_ScrollBarWidth, 17);
  EXPECT_EQ(m.m_ThumbBorderWidth, 1);
  EXPECT_EQ(m.m_LabelBorderWidth, 1);
  EXPECT_EQ(m.m_TextHeight, 13);
  EXPECT_EQ(m.m_LabelHeight, 16);
  EXPECT_EQ(m.m_ItemHeight, 87);
}

// The label border counts twice in the row height and the thumbnail border not at all: thick
// labels give 13 + 4 + 1 = 18 and a row of 89, while a thick thumbnail border alone leaves 87.
TEST(MetricsTest, BorderWidthsAndRounding) {
  struct Case {
    const char* name;
    Layout layout;
    float text_height;
    std::int16_t thumb_border, label_border, text, label;
    std::int32_t item;
  } const cases[] = {
      {"thick styles take 2 pixels", {60, 10, 4, 7}, 13.0f, 2, 2, 13, 18, 89},
      {"style 9 is thick, a negative one thin", {60, 10, 9, -3}, 13.0f, 2, 1, 13, 16, 87},
      {"12.5 rounds to even 12", {60, 10, 1, 3}, 12.5f, 1, 1, 12, 15, 86},
      {"13.5 rounds to even 14", {60, 10, 1, 3}, 13.5f, 1, 1, 14, 17, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Metrics m;
    CalcMetrics(c.layout, c.text_height, m);
    EXPECT_EQ(m.m_ThumbBorderWidth, c.thumb_border);
    EXPECT_EQ(m.m_LabelBorderWidth, c.label_border);
    EXPECT_EQ(m.m_TextHeight, c.text);
    EXPECT_EQ(m.m_LabelHeight, c.label);
    EXPECT_EQ(m.m_ItemHeight, c.item);
  }
}

// Both calls share one Metrics, since the first supplies the 87 that the second must leave in
// place.
TEST(MetricsTest, SixteenBitOverflowKeepsTheOldRowHeight) {
  Metrics m;
  CalcMetrics(kDefaults, 13.0f, m);
  CalcMetrics({32767, 10, 1, 3}, 13.0f, m);  // 32767 + 1 + 16 does not fit 16 bits
  EXPECT_EQ(m.m_ItemHeight, 87);
}

// Below the 10-pixel margin, 290 pixels hold three whole rows of 87 and part of a fourth. That
// makes the page 3, Max 10 - 3 = 7 and the rows visible 4; four rows need 10 + 4 * 87 = 358
// pixels, 58 more than there are.
TEST(VisibleRangeTest, WorkedExampleOfTenImagesIn300Pixels) {
  View view(10, 120, 300);
  EXPECT_TRUE(view.scroll.Visible());
  EXPECT_EQ(view.scroll.Max(), 7);
  EXPECT_EQ(view.scroll.LargeChange(), 3);
  EXPECT_EQ(view.scroll.Left(), 103);
  EXPECT_EQ(view.scroll.Height(), 300);
  EXPECT_EQ(view.range.m_RowsVisible, 4);
  EXPECT_EQ(view.range.m_TopOffset, 58);
  struct Case {
    std::int32_t value, first, last;
    std::int64_t first_top;
  } const cases[] = {{0, 1, 4, 10}, {3, 4, 7, 10}, {7, 7, 10, -48}};
  // At Max the rows move up by the 58-pixel offset, so the first top is 10 - 58 = -48 and the
  // range starts at item 7; at lower values it starts at value + 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    view.ScrollTo(c.value, 10, 300);
    EXPECT_EQ(view.range.m_VisibleFirst, c.first);
    EXPECT_EQ(view.range.m_VisibleLast, c.last);
    EXPECT_EQ(view.range.m_VisibleItems, 4);
    EXPECT_EQ(RowTop(kDefaults, view.metrics, view.range, IsShifted(view.scroll), 0), c.first_top);
  }
  // Scrolled to the end, the last caption box ends ThumbSpace above the bottom edge.
  EXPECT_EQ(RowTop(kDefaults, view.metrics, view.range, IsShifted(view.scroll), 3) + 60 + 1 + 16,
            290);
}

// A partly visible row counts when the bar is shown, but not when everything fits: 300 pixels give
// 3 rows here and 4 in the ten-image example. A height of 271 is 10 + 3 * 87, so no offset remains
// and the end starts at item 8. At 60 pixels no whole row fits, yet the page stays at 1.
TEST(VisibleRangeTest, EdgeCases) {
  struct Case {
    const char* name;
    std::int32_t items;
    float height;
    std::int32_t value;  // scrolled to before the range is read; -1 for Max
    bool bar;
    std::int32_t max, page, first, last, count, rows, offset;
  } const cases[] = {
      {"everything fits", 3, 300, 0, false, 32767, 1, 1, 3, 3, 3, 0},
      {"fits with rows to spare", 2, 500, 0, false, 32767, 1, 1, 2, 2, 5, 0},
      {"rows fit exactly, at the top", 10, 271, 0, true, 7, 3, 1, 3, 3, 3, 0},
      {"rows fit exactly, at the end", 10, 271, -1, true, 7, 3, 8, 10, 3, 3, 0},
      {"below one row, at the top", 5, 60, 0, true, 5, 1, 1, 1, 1, 1, 37},
      {"below one row, at the end", 5, 60, -1, true, 5, 1, 5, 5, 1, 1, 37},
      {"not above the margin", 5, 10, 0, true, 5, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View view(c.items, 120, c.height);
    // Max is known once the constructor has set the bar; a value of 0 checks the constructor's own
    // range.
    if (c.value != 0) view.ScrollTo(c.value < 0 ? view.scroll.Max() : c.value, c.items, c.height);
    EXPECT_EQ(view.scroll.Visible(), c.bar);
    EXPECT_EQ(view.scroll.Max(), c.max);
    EXPECT_EQ(view.scroll.LargeChange(), c.page);
    EXPECT_EQ(view.range.m_VisibleFirst, c.first);
    EXPECT_EQ(view.range.m_VisibleLast, c.last);
    EXPECT_EQ(view.range.m_VisibleItems, c.count);
    EXPECT_EQ(view.range.m_RowsVisible, c.rows);
    EXPECT_EQ(view.range.m_TopOffset, c.offset);
  }
}

// Scrolls to 5 first and then updates the same View, so that the reset of the value to 0 and the 4
// rows kept from the earlier range can be seen; a new View would have neither.
TEST(VisibleRangeTest, AnEmptyListHidesTheBarAndKeepsRowsVisible) {
  View view(10, 120, 300);
  view.ScrollTo(5, 10, 300);
  UpdateScrollBar(kDefaults, 0, 120, 300, view.metrics, view.scroll);
  CalcVisibleRange(kDefaults, view.metrics, 0, 300, view.scroll, view.range);
  EXPECT_FALSE(view.scroll.Visible());
  EXPECT_EQ(view.scroll.Value(), 0);
  EXPECT_EQ(view.range.m_VisibleFirst, 0);
  EXPECT_EQ(view.range.m_VisibleLast, 0);
  EXPECT_EQ(view.range.m_VisibleItems, 0);
  EXPECT_EQ(view.range.m_RowsVisible, 4);
}

}  // namespace
}  // namespace morvane::view
