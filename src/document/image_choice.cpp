// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/image_choice.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace morvane {

std::vector<std::size_t> RankImagesForSize(std::span<const ImageShape> images,
                                           std::int32_t target) {
  std::vector<std::size_t> order(images.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // For target 32, 48x48 gives (false, 2304, 48, -bpp) and 16x16 gives (true, -256, -16, -bpp), so
  // 48x48 ranks first.
  const auto key = [&](std::size_t i) {
    const ImageShape& s = images[i];
    const bool covers = s.width >= target && s.height >= target;
    const std::int64_t area = std::int64_t{s.width} * s.height;
    // Covering images first; among them the smaller, among the others the larger.
    return std::tuple(!covers, covers ? area : -area, covers ? s.width : -s.width, -s.bpp);
  };
  // Stability matters: images with equal keys stay in file order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

}  // namespace morvane
