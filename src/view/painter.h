// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Painting of the visible rows: for each, the thumbnail box (fill, the image fitted and
// centred, edge) and the caption box (fill, edge, caption), highlighted when the image is
// selected; and the record of where each row was painted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/image.h"
#include "host/message_box.h"
#include "host/user_control.h"
#include "view/metrics.h"
#include "view/thumbnails.h"

namespace morvane::view {

// OLE colours of the boxes and captions.
inline constexpr std::uint32_t kThumbFill = 0x8000000F;             // button face
inline constexpr std::uint32_t kSelectedFill = 0x8000000D;          // highlight
inline constexpr std::uint32_t kLabelFill = 0x80000005;             // window
inline constexpr std::uint32_t kCaptionColor = 0x80000008;          // window text
inline constexpr std::uint32_t kSelectedCaptionColor = 0x8000000E;  // highlight text

// What a paint reads, copied or shared so that nothing it reads can be replaced under it.
struct Scene {
  Layout layout;
  Metrics metrics;
  VisibleRange range;
  bool shifted;  // scrolled to the end with the bar shown: rows move up by m_TopOffset
  std::shared_ptr<const std::vector<std::string>> ids;  // display order
  std::shared_ptr<const cImages> images;
  std::int32_t items_count;
  std::int32_t interpolation_mode;
};

// Whether the range names rows that can be painted.
bool IsPaintable(const Scene& scene);

// Draws one image record fitted and centred into the box, as cImage::Render draws it: by its
// alpha channel at 32 bpp, through its mask below.
void DrawImage(platform::HDC hdc, const cImage* image, std::int32_t left, std::int32_t top,
               std::int32_t width, std::int32_t height, std::int32_t interpolation_mode);

// Paints the rows m_VisibleFirst to m_VisibleLast of a paintable scene onto the surface and
// records them in thumbnails.
void PaintRows(const Scene& scene, host::UserControl& surface, cThumbnails& thumbnails);

}  // namespace morvane::view
