// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/quantize_p.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace morvane::formats {
namespace {

// Turns 32-bit RGBA pixels into palette indices plus a mask of transparent pixels. Quantize marks
// the transparent pixels, counts the opaque colours into a histogram, and takes its palette from
// that histogram directly when it fits, or from MedianCut when it does not. Pixels then get their
// index by looking up their colour, or one after another with error diffusion. The histogram must
// stay ascending by key from start to end, because both the test for black and the lookup rely on
// that order. Threshold stands apart, with a fixed palette of black and white.
struct Colour {
  std::uint32_t key;  // 0xRRGGBB
  std::uint32_t count;
  // c is 0 for red, 1 for green, 2 for blue: with key 0x123456, channel 1 shifts by 8 and gives
  // 0x34.
  int channel(int c) const { return static_cast<int>(key >> (16 - 8 * c) & 0xFF); }
};

std::uint32_t KeyOf(const std::uint8_t* pixel) {
  return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}
Rgb RgbOf(std::uint32_t key) {
  return {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
          static_cast<std::uint8_t>(key)};
}

// The opaque pixels' colours, ascending by key, with how many pixels have each.
std::vector<Colour> Histogram(platform::ConstPixelView rgba) {
  std::vector<std::uint32_t> keys;
  keys.reserve(static_cast<std::size_t>(rgba.width) * rgba.height);
  for (std::int32_t y = 0; y < rgba.height; ++y) {
    const std::uint8_t* pixel = rgba.Row(y);
    for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
      if (pixel[3] >= kOpaqueAlpha) keys.push_back(KeyOf(pixel));
    }
  }
  // Sorting brings equal keys together, so comparing with the last entry is enough to count each
  // run.
  std::sort(keys.begin(), keys.end());
  std::vector<Colour> colours;
  for (const std::uint32_t key : keys) {
    if (colours.empty() || colours.back().key != key) colours.push_back({key, 0});
    ++colours.back().count;
  }
  return colours;
}

// Median cut of colours (in place) into at most wanted boxes; each box's pixel-weighted mean.
std::vector<Rgb> MedianCut(std::vector<Colour> colours, std::size_t wanted) {
  struct Box {
    std::size_t begin, end;
    int widest;  // channel
    int range;   // of that channel; 0 for a box of one colour
  };
  const auto measure = [&](std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, 0};
    for (int c = 0; c < 3; ++c) {
      int low = 255, high = 0;
      for (std::size_t i = begin; i < end; ++i) {
        low = std::min(low, colours[i].channel(c));
        high = std::max(high, colours[i].channel(c));
      }
      // Strictly greater, so on a tie the earlier channel stays. Keys are distinct, so a box of
      // two or more colours differs in some channel and has a range above 0.
      if (high - low > box.range) box = {begin, end, c, high - low};
    }
    return box;
  };
  std::vector<Box> boxes{measure(0, colours.size())};
  while (boxes.size() < wanted) {
    const auto split = std::max_element(
        boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
    if (split->range == 0) break;  // every box holds one colour
    // A copy, since *split is overwritten before box.end is last used, and push_back may
    // invalidate the iterator.
    const Box box = *split;
    const int c = box.widest;
    // Only this box's range is sorted, so the other boxes keep their colours. Falling back on the
    // unique key leaves no ties, which makes the result repeatable.
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
              colours.begin() + static_cast<std::ptrdiff_t>(box.end),
              [c](const Colour& a, const Colour& b) {
                return a.channel(c) != b.channel(c) ? a.channel(c) < b.channel(c) : a.key < b.key;
              });
    std::uint64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    // The first colour past half the pixels starts the second box; each box keeps one at least.
    std::size_t middle = box.begin;
    // With counts 3, 1, 4 the total is 8: 2 * 3 and 2 * 4 are both within it, so middle moves to
    // the third colour and the boxes hold 4 pixels each.
    for (std::uint64_t below = 0;
         middle < box.end - 1 && 2 * (below + colours[middle].count) <= total;)
      below += colours[middle++].count;
    // With counts 5, 1, 1 the loop stops at once, and this moves middle up by one so that the
    // first box is not empty. A range above 0 means two colours or more, so the bounds are in
    // order.
    middle = std::clamp(middle, box.begin + 1, box.end - 1);
    *split = measure(box.begin, middle);
    boxes.push_back(measure(middle, box.end));
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) {
    std::uint64_t sum[3] = {}, count = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t(colours[i].channel(c)) * colours[i].count;
      count += colours[i].count;
    }
    Rgb mean;
    // Adding count / 2 rounds to nearest: one pixel of 10 and one of 11 give (21 + 1) / 2 = 11.
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    palette.push_back(mean);
  }
  return palette;
}

// Squared distance in RGB, at most 3 * 255 * 255 = 195075; on a tie the lowest index wins.
std::uint8_t Nearest(const std::vector<Rgb>& palette, int r, int g, int b) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i][0] - r, dg = palette[i][1] - g, db = palette[i][2] - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) best_distance = distance, best = static_cast<int>(i);
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

IndexedPicture Quantize(platform::ConstPixelView rgba, std::int32_t colours, Dither dither) {
  // At least 2, so that MedianCut still gets one box when black takes an entry; at most 256, so
  // that an index fits in a byte.
  assert(colours >= 2 && colours <= 256 && rgba.bits_per_pixel == 32);
  const std::size_t pixels = static_cast<std::size_t>(rgba.width) * rgba.height;
  IndexedPicture out;
  out.indices.assign(pixels, 0);
  out.transparent.assign(pixels, false);
  bool any_transparent = false;
  for (std::int32_t y = 0; y < rgba.height; ++y) {
    const std::uint8_t* pixel = rgba.Row(y);
    for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
      if (pixel[3] >= kOpaqueAlpha) continue;
      out.transparent[y * std::size_t(rgba.width) + x] = true;
      any_transparent = true;
    }
  }
  const std::vector<Colour> histogram = Histogram(rgba);
  // Transparent pixels need black: a colour of its own unless the picture has it exactly.
  const bool has_black = !histogram.empty() && histogram.front().key == 0;
  const std::size_t room = static_cast<std::size_t>(colours);
  // For 16 colours, 15 opaque ones without black plus transparency just fit; 16 such colours need
  // 17 entries and go to MedianCut for 15 boxes.
  const bool exact = histogram.size() + (any_transparent && !has_black) <= room;
  if (exact) {
    for (const Colour& colour : histogram) out.palette.push_back(RgbOf(colour.key));
  } else {
    out.palette = MedianCut(histogram, room - any_transparent);
  }
  std::uint8_t black = 0;
  if (any_transparent) {
    const auto found = std::find(out.palette.begin(), out.palette.end(), Rgb{0, 0, 0});
    // Taken before push_back, which may invalidate found. When black is absent this is the old
    // size, exactly where black is then appended.
    black = static_cast<std::uint8_t>(found - out.palette.begin());
    if (found == out.palette.end()) out.palette.push_back(Rgb{0, 0, 0});
  }

  if (exact || dither == Dither::None) {
    // Each colour's index once, found again by its key.
    std::vector<std::uint8_t> index_of(histogram.size());
    for (std::size_t i = 0; i < histogram.size(); ++i) {
      const Rgb c = RgbOf(histogram[i].key);
      // With an exact palette the distance is 0, so each colour maps to itself.
      index_of[i] = Nearest(out.palette, c[0], c[1], c[2]);
    }
    for (std::int32_t y = 0; y < rgba.height; ++y) {
      const std::uint8_t* pixel = rgba.Row(y);
      for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
        const std::size_t at = y * std::size_t(rgba.width) + x;
        if (out.transparent[at]) {
          out.indices[at] = black;
          continue;
        }
        const std::uint32_t key = KeyOf(pixel);
        // Every opaque pixel was counted, so its key is found and the end needs no check.
        const auto found =
            std::lower_bound(histogram.begin(), histogram.end(), key,
                             [](const Colour& c, std::uint32_t k) { return c.key < k; });
        out.indices[at] = index_of[static_cast<std::size_t>(found - histogram.begin())];
      }
    }
    return out;
  }

  // Floyd-Steinberg: 7/16 of a pixel's error to the next, 3/16, 5/16 and 1/16 to the row below.
  // Errors are kept in sixteenths; transparent pixels neither take nor pass any.
  const std::size_t row = static_cast<std::size_t>(rgba.width) + 2;
  // Pixel x has its three sums at slot x + 1; the spare slot at each end takes the error that
  // falls outside the row.
  std::vector<int> here(row * 3, 0), below(row * 3, 0);
  for (std::int32_t y = 0; y < rgba.height; ++y) {
    // After the swap this still holds the sums of the row just finished.
    std::fill(below.begin(), below.end(), 0);
    const std::uint8_t* pixel = rgba.Row(y);
    for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
      const std::size_t at = y * std::size_t(rgba.width) + x;
      if (out.transparent[at]) {
        out.indices[at] = black;
        continue;
      }
      int value[3];
      for (int c = 0; c < 3; ++c) {
        // Adding 8 rounds the sixteenths: a sum of 24 adds 2. The clamp also keeps the error
        // passed on within 255 either way.
        value[c] = std::clamp(pixel[c] + (here[(x + 1) * 3 + c] + 8) / 16, 0, 255);
      }
      const std::uint8_t index = Nearest(out.palette, value[0], value[1], value[2]);
      out.indices[at] = index;
      for (int c = 0; c < 3; ++c) {
        const int error = value[c] - out.palette[index][c];
        // The weights add up to 16, so the whole error is handed on: an error of 10 puts 70 here,
        // which alone raises the next pixel by 4.
        here[(x + 2) * 3 + c] += error * 7;
        below[x * 3 + c] += error * 3;
        below[(x + 1) * 3 + c] += error * 5;
        below[(x + 2) * 3 + c] += error;
      }
    }
    std::swap(here, below);
  }
  return out;
}

IndexedPicture Threshold(platform::ConstPixelView rgba) {
  const std::size_t pixels = static_cast<std::size_t>(rgba.width) * rgba.height;
  IndexedPicture out{{Rgb{0, 0, 0}, Rgb{255, 255, 255}},
                     std::vector<std::uint8_t>(pixels, 0),
                     std::vector<bool>(pixels, false)};
  for (std::int32_t y = 0; y < rgba.height; ++y) {
    const std::uint8_t* pixel = rgba.Row(y);
    for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
      const std::size_t at = y * std::size_t(rgba.width) + x;
      if (pixel[3] < kOpaqueAlpha) {
        out.transparent[at] = true;
        continue;
      }
      // The weights add up to 1000, so grey 128 gives 128000 and turns white, while 127 stays
      // black, without dividing.
      const int luminance = 299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2];
      out.indices[at] = luminance >= 128 * 1000 ? 1 : 0;
    }
  }
  return out;
}

}  // namespace morvane::formats
