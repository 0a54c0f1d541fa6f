// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/painter.h"

#include <algorithm>
#include <climits>

#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/text.h"
#include "view/fit.h"
#include "view/functions.h"

namespace morvane::view {

using namespace platform;

namespace {

// Geometry from restored settings can leave the 32-bit range; it is drawn clipped, never wrapped.
std::int32_t Saturate(std::int64_t v) {
  // The clamp runs before the narrowing, so 3000000000 becomes 2147483647 and not a negative
  // coordinate.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

RECT Rect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

}  // namespace

void DrawImage(HDC hdc, const cImage* image, std::int32_t left, std::int32_t top,
               std::int32_t width, std::int32_t height, std::int32_t interpolation_mode) {
  // PaintRows passes null for an ID that has no image record; the box then shows just its fill and
  // edge.
  if (image == nullptr) return;
  const Placement p = FitImage(image->Width(), image->Height(), left, top, width, height);
  (void)image->Render(hdc, p.x, p.y, p.width, p.height, 0, 0, 0, 0, interpolation_mode);
}

bool IsPaintable(const Scene& scene) {
  const VisibleRange& range = scene.range;
  // A range that CalcVisibleRange has reset is all zeros and fails the first test. The test
  // against ids matters as much, since PaintRows indexes that vector without checking it again.
  return range.m_VisibleFirst >= 1 && range.m_VisibleLast >= 1 &&
         range.m_VisibleFirst <= range.m_VisibleLast && range.m_VisibleFirst <= scene.items_count &&
         range.m_VisibleLast <= scene.items_count &&
         static_cast<std::size_t>(range.m_VisibleLast) <= scene.ids->size();
}

void PaintRows(const Scene& scene, host::UserControl& surface, cThumbnails& thumbnails) {
  const VisibleRange& range = scene.range;
  const HDC hdc = surface.hDC();
  const auto brush = [](std::uint32_t ole) {
    return CreateSolidBrush(static_cast<COLORREF>(mFunctions::TranslateColor(ole)));
  };
  // The brushes are created once, shared by the rows and deleted after the loop, so a return added
  // inside the loop would leak them.
  const HBRUSH face = brush(kThumbFill);
  const HBRUSH highlight = brush(kSelectedFill);
  const HBRUSH window = brush(kLabelFill);

  // Held in 64 bits so the sums below cannot overflow before Saturate narrows them.
  const std::int64_t size = scene.layout.m_ThumbSize;
  const std::int64_t thumb_border = scene.metrics.m_ThumbBorderWidth;
  const std::int64_t label_border = scene.metrics.m_LabelBorderWidth;
  const std::int64_t label_height = scene.metrics.m_LabelHeight;
  const std::int64_t left = scene.layout.m_ThumbSpace;
  // Display indexes count from 1 and the vector from 0, hence i - 1; RowTop wants the position on
  // screen, hence i - m_VisibleFirst.
  for (std::int32_t i = range.m_VisibleFirst; i <= range.m_VisibleLast; ++i) {
    const std::string& id = (*scene.ids)[static_cast<std::size_t>(i - 1)];
    // Held for the row, so the record stays valid whatever a message box below lets happen.
    const std::shared_ptr<cImage> image = scene.images->ItemByKey(id);
    const bool selected = image != nullptr && image->Selected();
    const std::int64_t top =
        RowTop(scene.layout, scene.metrics, range, scene.shifted, i - range.m_VisibleFirst);

    // Right and bottom are exclusive: left 4 and size 60 cover pixels 4 to 63.
    const RECT thumb = Rect(left, top, left + size, top + size);
    FillRect(hdc, &thumb, selected ? highlight : face);
    // The image is inset by the border on each side, so size 60 with border 2 leaves 56 by 56. The
    // edge is drawn after it, on top.
    DrawImage(hdc, image.get(), Saturate(left + thumb_border), Saturate(top + thumb_border),
              Saturate(size - 2 * thumb_border), Saturate(size - 2 * thumb_border),
              scene.interpolation_mode);
    mFunctions::DrawThumbEdge(hdc, scene.layout.m_ThumbBorderStyle, thumb);

    // Starting at top + size + 1 leaves the 1-pixel gap: with top 4, size 60 and a caption height
    // of 16 the box runs from 65 to 81.
    RECT label = Rect(left, top + size + 1, left + size, top + size + 1 + label_height);
    FillRect(hdc, &label, selected ? highlight : window);
    // Set for each row, or the colour of a selected caption would carry over to the rows after it.
    surface.setForeColor(selected ? kSelectedCaptionColor : kCaptionColor);
    mFunctions::DrawLabelEdge(hdc, scene.layout.m_LabelBorderStyle, label);
    // Shrinks the rectangle to the text area, with one extra pixel at each side. This has to
    // follow the fill and the edge, which need the full box.
    InflateRect(&label, Saturate(-(label_border + 1)), Saturate(-label_border));
    if (image != nullptr) {
      DrawTextA(hdc, image->Text(), &label,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }

    const auto row = std::make_shared<cThumbnail>();
    // Without an image the record's own ID stays empty, though the row is still added under its
    // key.
    if (image != nullptr) row->setID(image->ID());
    row->setThumbLeft(thumb.left);
    row->setThumbTop(thumb.top);
    row->setThumbRight(thumb.right);
    row->setThumbBottom(thumb.bottom);
    // Worked out again from top because label has been shrunk to the text area by now.
    row->setLabelTop(Saturate(top + size + 1));
    row->setLabelBottom(Saturate(top + size + 1 + label_height));
    thumbnails.Add(row, id);
  }
  DeleteObject(face);
  DeleteObject(highlight);
  DeleteObject(window);
}

}  // namespace morvane::view
