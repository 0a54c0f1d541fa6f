// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/blit.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/axis_map_p.h"
#include "platform/gdi.h"
#include "platform/gdi_objects_p.h"
#include "platform/thread_scratch_p.h"

namespace morvane::platform {
namespace {

enum class Rop { Copy, And, Or, Xor };

bool DecodeRop(std::uint32_t rop, Rop& out) {
  switch (rop) {
    case SRCCOPY:
      out = Rop::Copy;
      return true;
    case SRCAND:
      out = Rop::And;
      return true;
    case SRCPAINT:
      out = Rop::Or;
      return true;
    case SRCINVERT:
      out = Rop::Xor;
      return true;
    default:
      return false;
  }
}

std::uint32_t Pack(const RGBQUAD& c) {
  return std::uint32_t{c.rgbBlue} | std::uint32_t{c.rgbGreen} << 8 | std::uint32_t{c.rgbRed} << 16;
}

std::uint32_t Widen5(std::uint32_t v) {
  return (v << 3) | (v >> 2);
}

// The source pixel at column x of a row as blue | green << 8 | red << 16 | fourth << 24, the
// fourth byte 0 below 32 bpp.
template <int kBpp>
std::uint32_t Fetch(const std::byte* row, std::int32_t x, const std::uint32_t* table) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(row);
  if constexpr (kBpp == 1) {
    return table[(p[x >> 3] >> (7 - (x & 7))) & 1];
  } else if constexpr (kBpp == 4) {
    return table[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
  } else if constexpr (kBpp == 8) {
    return table[p[x]];
  } else if constexpr (kBpp == 16) {
    const std::uint32_t v = p[2 * x] | std::uint32_t{p[2 * x + 1]} << 8;
    return Widen5(v & 31) | Widen5((v >> 5) & 31) << 8 | Widen5((v >> 10) & 31) << 16;
  } else if constexpr (kBpp == 24) {
    return p[3 * x] | std::uint32_t{p[3 * x + 1]} << 8 | std::uint32_t{p[3 * x + 2]} << 16;
  } else {
    std::uint32_t v;
    std::memcpy(&v, p + 4 * x, 4);
    return v;
  }
}

// Decodes the pixels of a source row from column first to column last, in order, into every
// kStep-th value of out: an indexed row a byte at a time through its colour table.
template <int kBpp, int kStep = 1>
void DecodeRow(const std::byte* row, std::int32_t first, std::int32_t last,
               const std::uint32_t* table, std::uint32_t* __restrict out) {
  std::int32_t x = first;
  if constexpr (kBpp == 1 || kBpp == 4) {
    constexpr int kPerByte = 8 / kBpp;
    constexpr std::uint32_t kIndexMask = (1u << kBpp) - 1;
    const auto* p = reinterpret_cast<const std::uint8_t*>(row);
    for (; x <= last && x % kPerByte != 0; ++x, out += kStep) *out = Fetch<kBpp>(row, x, table);
    for (; x + kPerByte - 1 <= last; x += kPerByte) {
      const std::uint32_t byte = p[x / kPerByte];
      for (int k = 0; k < kPerByte; ++k, out += kStep) {
        *out = table[(byte >> (8 - kBpp * (k + 1))) & kIndexMask];
      }
    }
  }
  for (; x <= last; ++x, out += kStep) *out = Fetch<kBpp>(row, x, table);
}

template <Rop kRop>
std::uint32_t Combine(std::uint32_t d, std::uint32_t s) {
  if constexpr (kRop == Rop::Copy) return s;
  if constexpr (kRop == Rop::And) return d & s;
  if constexpr (kRop == Rop::Or) return d | s;
  return d ^ s;
}

// Runs of destination columns that take a source column: first .. last - 1 of the map.
struct ColumnRun {
  std::int32_t first;
  std::int32_t last;
};

// A mask pixel and the colour pixel at the same place.
struct MaskedPixel {
  std::uint32_t mask;
  std::uint32_t color;
};

// Memory kept between blits, so that drawing allocates only when a blit is larger than any
// before it: the two axis maps, the runs of mapped columns, the source columns read, one source
// row decoded and the same row fetched into destination order (reused by every destination row
// that repeats that source row) for each of up to two sources, and a copy of the source for a
// blit within one bitmap.
struct Scratch {
  AxisMap columns, rows;
  // What the maps and the column plan were made for: a list draws runs of one geometry, and
  // the next blit with the same axes reuses them.
  AxisBlit mapped_columns{}, mapped_rows{};
  bool mapped = false;
  std::vector<ColumnRun> runs;
  std::int32_t read_first = 0, read_last = 0;  // the source columns read
  bool decode_whole_span = false;
  std::vector<std::int32_t> picked;  // per destination column: its source column - read_first
  // For an enlargement to at most twice the width (one run of the map, stepping through the
  // source columns left to right, each taken once or twice), how many times each is taken;
  // otherwise empty.
  std::vector<std::int32_t> takes;
  std::vector<std::uint32_t> decoded;
  std::vector<std::uint8_t> keys;  // the decoded row of a mask and a colour of 1 or 4 bpp
  std::vector<std::uint32_t> fetched;
  std::vector<MaskedPixel> fetched_masked;
  std::vector<std::byte> copy;
};

// The runs of mapped columns and the span of source columns they read. A span not much wider
// than the destination is decoded whole, once per source row, and picked from; a wider one (a
// large shrink) is decoded column by column.
void PlanColumns(Scratch& scratch) {
  const std::vector<std::int32_t>& column = scratch.columns.source;
  const auto width = static_cast<std::int32_t>(column.size());
  scratch.runs.clear();
  std::int32_t mapped = 0;
  scratch.read_first = INT32_MAX;
  scratch.read_last = -1;
  for (std::int32_t j = 0; j < width;) {
    if (column[j] < 0) {
      ++j;
      continue;
    }
    const std::int32_t start = j;
    for (; j < width && column[j] >= 0; ++j) {
      scratch.read_first = std::min(scratch.read_first, column[j]);
      scratch.read_last = std::max(scratch.read_last, column[j]);
    }
    scratch.runs.push_back({start, j});
    mapped += j - start;
  }
  const std::int32_t span = scratch.read_last - scratch.read_first + 1;
  scratch.decode_whole_span = mapped > 0 && span <= 2 * mapped;
  if (scratch.decode_whole_span) {
    scratch.decoded.resize(2 * static_cast<std::size_t>(span));  // room for a mask and a colour
    scratch.keys.resize(static_cast<std::size_t>(span));
    scratch.picked.resize(column.size());
    for (std::int32_t j = 0; j < width; ++j) scratch.picked[j] = column[j] - scratch.read_first;
  }
  scratch.takes.clear();
  if (scratch.decode_whole_span && scratch.runs.size() == 1) {
    const ColumnRun run = scratch.runs.front();
    scratch.takes.assign(static_cast<std::size_t>(span), 0);
    for (std::int32_t j = run.first; j < run.last; ++j) {
      const bool steps =
          j == run.first || column[j] - column[j - 1] == 0 || column[j] - column[j - 1] == 1;
      if (!steps || ++scratch.takes[scratch.picked[j]] > 2) {
        scratch.takes.clear();
        break;
      }
    }
  }
  scratch.fetched.resize(column.size());
}

struct Plan {
  Scratch* scratch;
  BasicPixelView<const std::byte> src;
  Bitmap* dest;
  const std::uint32_t* table;
};

const std::byte* SourceRow(const Plan& plan, std::int32_t y_src) {
  return plan.src.Row(y_src);
}

// Source row y_src in destination order: fetched[j] for every mapped column j.
template <int kBpp>
void FetchRow(const Plan& plan, std::int32_t y_src, std::uint32_t* __restrict fetched) {
  Scratch& scratch = *plan.scratch;
  const std::int32_t* column = scratch.columns.source.data();
  const std::byte* row = SourceRow(plan, y_src);
  if (scratch.decode_whole_span) {
    std::uint32_t* __restrict decoded = scratch.decoded.data();
    const std::int32_t* picked = scratch.picked.data();
    DecodeRow<kBpp>(row, scratch.read_first, scratch.read_last, plan.table, decoded);
    for (const ColumnRun& run : scratch.runs) {
      for (std::int32_t j = run.first; j < run.last; ++j) fetched[j] = decoded[picked[j]];
    }
    return;
  }
  for (const ColumnRun& run : scratch.runs) {
    for (std::int32_t j = run.first; j < run.last; ++j) {
      fetched[j] = Fetch<kBpp>(row, column[j], plan.table);
    }
  }
}

// A destination pixel at 24 or 32 bpp as blue | green << 8 | red << 16 (| fourth << 24).
template <int kDestBpp>
std::uint32_t LoadDest(const std::uint8_t* p) {
  if constexpr (kDestBpp == 32) {
    std::uint32_t d;
    std::memcpy(&d, p, 4);
    return d;
  }
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

template <int kDestBpp>
void StoreDest(std::uint8_t* p, std::uint32_t v) {
  if constexpr (kDestBpp == 32) {
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  }
}

// Combines count fetched source pixels into a destination row; the two never overlap, which
// lets the loop run on vectors.
template <int kDestBpp, Rop kRop>
void CombineRow(std::uint8_t* __restrict dest, const std::uint32_t* __restrict src,
                std::int32_t count) {
  for (std::int32_t j = 0; j < count; ++j) {
    std::uint8_t* p = dest + (kDestBpp / 8) * j;
    StoreDest<kDestBpp>(p, Combine<kRop>(LoadDest<kDestBpp>(p), src[j]));
  }
}

// The same for the mask's AND then the colour's OR.
template <int kDestBpp>
void MaskRow(std::uint8_t* __restrict dest, const MaskedPixel* __restrict src, std::int32_t count) {
  for (std::int32_t j = 0; j < count; ++j) {
    std::uint8_t* p = dest + (kDestBpp / 8) * j;
    StoreDest<kDestBpp>(p, (LoadDest<kDestBpp>(p) & src[j].mask) | src[j].color);
  }
}

// The same into two destination rows that repeat one source row, each pair read once for both.
template <int kDestBpp>
void MaskTwoRows(std::uint8_t* __restrict dest, std::uint8_t* __restrict repeat,
                 const MaskedPixel* __restrict src, std::int32_t count) {
  for (std::int32_t j = 0; j < count; ++j) {
    std::uint8_t* p = dest + (kDestBpp / 8) * j;
    std::uint8_t* q = repeat + (kDestBpp / 8) * j;
    StoreDest<kDestBpp>(p, (LoadDest<kDestBpp>(p) & src[j].mask) | src[j].color);
    StoreDest<kDestBpp>(q, (LoadDest<kDestBpp>(q) & src[j].mask) | src[j].color);
  }
}

// The first pixel the column map covers in the destination row at k of the row map.
template <int kDestBpp>
std::uint8_t* DestRow(const Plan& plan, std::size_t k) {
  const Scratch& scratch = *plan.scratch;
  return reinterpret_cast<std::uint8_t*>(
             plan.dest->Row(scratch.rows.first + static_cast<std::int32_t>(k))) +
         static_cast<std::ptrdiff_t>(scratch.columns.first) * (kDestBpp / 8);
}

template <int kSrcBpp, int kDestBpp, Rop kRop>
void Run(const Plan& plan) {
  Scratch& scratch = *plan.scratch;
  std::int32_t fetched_row = -1;
  for (std::size_t k = 0; k < scratch.rows.source.size(); ++k) {
    const std::int32_t y_src = scratch.rows.source[k];
    if (y_src < 0) continue;
    if (y_src != fetched_row) {
      FetchRow<kSrcBpp>(plan, y_src, scratch.fetched.data());
      fetched_row = y_src;
    }
    std::uint8_t* dest = DestRow<kDestBpp>(plan, k);
    for (const ColumnRun& run : scratch.runs) {
      CombineRow<kDestBpp, kRop>(dest + (kDestBpp / 8) * run.first,
                                 scratch.fetched.data() + run.first, run.last - run.first);
    }
  }
}

// A mask pixel and a colour pixel of 1 or 4 bpp make at most 32 pairs, so a row of both decodes
// to one key a pixel, the mask bit above the colour index, and a key picks its pair from a table
// made once a blit; deeper colours are decoded through their own tables.
template <int kColorBpp>
constexpr bool kKeyed = kColorBpp == 1 || kColorBpp == 4;

// Eight keys in one word, key k in bits 8k .. 8k + 7 whatever the byte order: for every byte,
// its bits from the most significant one, one a key.
constexpr auto kSpreadBits = [] {
  std::array<std::uint64_t, 256> spread{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    for (int k = 0; k < 8; ++k) spread[byte] |= std::uint64_t{(byte >> (7 - k)) & 1} << (8 * k);
  }
  return spread;
}();

template <int kColorBpp>
std::uint8_t Key(const std::uint8_t* mask, const std::uint8_t* color, std::int32_t x) {
  const std::uint32_t bit = (mask[x >> 3] >> (7 - (x & 7))) & 1;
  const std::uint32_t index = kColorBpp == 1 ? (color[x >> 3] >> (7 - (x & 7))) & 1
                                             : (color[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
  return static_cast<std::uint8_t>(bit << kColorBpp | index);
}

// The keys of source columns first .. last, in order: eight pixels (one mask byte) at a time.
template <int kColorBpp>
void DecodeKeys(const std::byte* mask_row, const std::byte* color_row, std::int32_t first,
                std::int32_t last, std::uint8_t* __restrict out) {
  const auto* mask = reinterpret_cast<const std::uint8_t*>(mask_row);
  const auto* color = reinterpret_cast<const std::uint8_t*>(color_row);
  std::int32_t x = first;
  for (; x <= last && (x & 7) != 0; ++x) *out++ = Key<kColorBpp>(mask, color, x);
  for (; x + 7 <= last; x += 8, out += 8) {
    std::uint64_t keys = kSpreadBits[mask[x >> 3]] << kColorBpp;
    if constexpr (kColorBpp == 1) {
      keys |= kSpreadBits[color[x >> 3]];
    } else {
      // The four colour bytes two keys apart, then each byte's high index below its low one.
      const std::uint8_t* c = color + (x >> 1);
      const std::uint64_t bytes =
          c[0] | std::uint64_t{c[1]} << 16 | std::uint64_t{c[2]} << 32 | std::uint64_t{c[3]} << 48;
      constexpr std::uint64_t kLowNibbles = 0x000F'000F'000F'000F;
      keys |= ((bytes >> 4) & kLowNibbles) | (bytes & kLowNibbles) << 8;
    }
    for (int k = 0; k < 8; ++k) out[k] = static_cast<std::uint8_t>(keys >> (8 * k));
  }
  for (; x <= last; ++x) *out++ = Key<kColorBpp>(mask, color, x);
}

// fetched[j] = pair_at(picked[j]) for every mapped column j. An enlargement to at most twice
// the width reads each source column's pair once and writes it twice, from where the columns
// before it ended: the next column writes over the second where it was taken once, and
// fetched has a place past the map for the last.
template <class PairAt>
void PickPairs(const Scratch& scratch, PairAt pair_at, MaskedPixel* __restrict fetched) {
  if (!scratch.takes.empty()) {
    MaskedPixel* out = fetched + scratch.runs.front().first;
    const std::int32_t* takes = scratch.takes.data();
    const auto span = static_cast<std::int32_t>(scratch.takes.size());
    for (std::int32_t x = 0; x < span; ++x) {
      const MaskedPixel pair = pair_at(x);
      out[0] = pair;
      out[1] = pair;
      out += takes[x];
    }
    return;
  }
  const std::int32_t* picked = scratch.picked.data();
  for (const ColumnRun& run : scratch.runs) {
    for (std::int32_t j = run.first; j < run.last; ++j) fetched[j] = pair_at(picked[j]);
  }
}

// Row y_src of the mask (1 bpp) and of the colour in destination order, as FetchRow: one
// pass picks both.
template <int kColorBpp>
void FetchMaskedRow(const Plan& mask, const Plan& color, const MaskedPixel* pairs,
                    std::int32_t y_src, MaskedPixel* __restrict fetched) {
  Scratch& scratch = *color.scratch;
  const std::int32_t* column = scratch.columns.source.data();
  const std::byte* mask_row = SourceRow(mask, y_src);
  const std::byte* color_row = SourceRow(color, y_src);
  if (scratch.decode_whole_span) {
    if constexpr (kKeyed<kColorBpp>) {
      std::uint8_t* __restrict keys = scratch.keys.data();
      DecodeKeys<kColorBpp>(mask_row, color_row, scratch.read_first, scratch.read_last, keys);
      const auto pair_at = [&](std::int32_t x) { return pairs[keys[x]]; };
      PickPairs(scratch, pair_at, fetched);
      return;
    }
    // Decoded as mask, colour, mask, colour, ..., so each pick moves one pair.
    std::uint32_t* __restrict decoded = scratch.decoded.data();
    DecodeRow<1, 2>(mask_row, scratch.read_first, scratch.read_last, mask.table, decoded);
    DecodeRow<kColorBpp, 2>(color_row, scratch.read_first, scratch.read_last, color.table,
                            decoded + 1);
    const auto pair_at = [&](std::int32_t x) {
      MaskedPixel pair;
      std::memcpy(&pair, decoded + 2 * x, sizeof pair);
      return pair;
    };
    PickPairs(scratch, pair_at, fetched);
    return;
  }
  for (const ColumnRun& run : scratch.runs) {
    for (std::int32_t j = run.first; j < run.last; ++j) {
      fetched[j] = {Fetch<1>(mask_row, column[j], mask.table),
                    Fetch<kColorBpp>(color_row, column[j], color.table)};
    }
  }
}

// The mask (1 bpp) with AND and then the colour with OR, in one pass: both sources have one
// size, so their maps are the same.
template <int kColorBpp, int kDestBpp>
void RunMasked(const Plan& mask, const Plan& color) {
  Scratch& scratch = *color.scratch;
  MaskedPixel pairs[kKeyed<kColorBpp> ? 2 << kColorBpp : 1];
  if constexpr (kKeyed<kColorBpp>) {
    for (std::uint32_t key = 0; key < std::size(pairs); ++key) {
      pairs[key] = {mask.table[key >> kColorBpp], color.table[key & ((1u << kColorBpp) - 1)]};
    }
  }
  scratch.fetched_masked.resize(scratch.fetched.size() + 1);  // the place PickPairs writes past
  std::int32_t fetched_row = -1;
  for (std::size_t k = 0; k < scratch.rows.source.size(); ++k) {
    const std::int32_t y_src = scratch.rows.source[k];
    if (y_src < 0) continue;
    if (y_src != fetched_row) {
      FetchMaskedRow<kColorBpp>(mask, color, pairs, y_src, scratch.fetched_masked.data());
      fetched_row = y_src;
    }
    std::uint8_t* dest = DestRow<kDestBpp>(color, k);
    const MaskedPixel* fetched = scratch.fetched_masked.data();
    if (k + 1 < scratch.rows.source.size() && scratch.rows.source[k + 1] == y_src) {
      std::uint8_t* repeat = DestRow<kDestBpp>(color, ++k);
      for (const ColumnRun& run : scratch.runs) {
        MaskTwoRows<kDestBpp>(dest + (kDestBpp / 8) * run.first,
                              repeat + (kDestBpp / 8) * run.first, fetched + run.first,
                              run.last - run.first);
      }
      continue;
    }
    for (const ColumnRun& run : scratch.runs) {
      MaskRow<kDestBpp>(dest + (kDestBpp / 8) * run.first, fetched + run.first,
                        run.last - run.first);
    }
  }
}

template <int kSrcBpp, int kDestBpp>
void RunRop(Rop rop, const Plan& plan) {
  switch (rop) {
    case Rop::Copy:
      return Run<kSrcBpp, kDestBpp, Rop::Copy>(plan);
    case Rop::And:
      return Run<kSrcBpp, kDestBpp, Rop::And>(plan);
    case Rop::Or:
      return Run<kSrcBpp, kDestBpp, Rop::Or>(plan);
    case Rop::Xor:
      return Run<kSrcBpp, kDestBpp, Rop::Xor>(plan);
  }
}

template <int kDestBpp>
void RunDepth(std::int32_t src_bpp, Rop rop, const Plan& plan) {
  switch (src_bpp) {
    case 1:
      return RunRop<1, kDestBpp>(rop, plan);
    case 4:
      return RunRop<4, kDestBpp>(rop, plan);
    case 8:
      return RunRop<8, kDestBpp>(rop, plan);
    case 16:
      return RunRop<16, kDestBpp>(rop, plan);
    case 24:
      return RunRop<24, kDestBpp>(rop, plan);
    default:
      return RunRop<32, kDestBpp>(rop, plan);
  }
}

}  // namespace

std::int32_t SetStretchBltMode(HDC hdc, std::int32_t mode) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::int32_t previous = dc->stretch_mode;
  dc->stretch_mode = mode;
  return previous;
}

std::int32_t GetStretchBltMode(HDC hdc) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  return dc != nullptr ? dc->stretch_mode : 0;
}

namespace {

// Whether two blits map an axis alike, so the axis maps of one serve the other.
bool SameAxis(const AxisBlit& a, const AxisBlit& b) {
  return a.origin_src == b.origin_src && a.extent_src == b.extent_src &&
         a.origin_dest == b.origin_dest && a.extent_dest == b.extent_dest &&
         a.limit_src == b.limit_src && a.limit_dest == b.limit_dest && a.keep_last == b.keep_last &&
         a.single_column_rule == b.single_column_rule;
}

// Maps both axes into scratch; false when no pixel is drawn.
bool MapBlit(const Bitmap& src, const Bitmap& dest, std::int32_t x_dest, std::int32_t y_dest,
             std::int32_t width_dest, std::int32_t height_dest, std::int32_t x_src,
             std::int32_t y_src, std::int32_t width_src, std::int32_t height_src,
             Scratch& scratch) {
  const AxisBlit columns{x_src, width_src, x_dest, width_dest, src.width, dest.width, true, true};
  const AxisBlit rows{y_src,      height_src,  y_dest, height_dest,
                      src.height, dest.height, false,  false};
  if (!scratch.mapped || !SameAxis(columns, scratch.mapped_columns) ||
      !SameAxis(rows, scratch.mapped_rows)) {
    MapAxis(columns, scratch.columns);
    MapAxis(rows, scratch.rows);
    PlanColumns(scratch);
    scratch.mapped_columns = columns;
    scratch.mapped_rows = rows;
    scratch.mapped = true;
  }
  return !scratch.columns.source.empty() && !scratch.rows.source.empty();
}

// The source's colour table packed as Fetch returns pixels, zeros past its end, for as many
// indices as the source's depth can hold.
void PackTable(const Bitmap& src, std::uint32_t (&table)[256]) {
  if (src.bits_per_pixel > 8) return;
  const std::size_t indices = std::size_t{1} << src.bits_per_pixel;
  std::size_t i = 0;
  for (; i < std::min(indices, src.colors.size()); ++i) table[i] = Pack(src.colors[i]);
  std::fill(table + i, table + indices, 0u);
}

bool DrawableDestination(const Bitmap* dest) {
  return dest != nullptr && (dest->bits_per_pixel == 32 || dest->bits_per_pixel == 24);
}

template <int kDestBpp>
void RunMaskedDepth(const Plan& mask, const Plan& color, std::int32_t color_bpp) {
  switch (color_bpp) {
    case 1:
      return RunMasked<1, kDestBpp>(mask, color);
    case 4:
      return RunMasked<4, kDestBpp>(mask, color);
    case 8:
      return RunMasked<8, kDestBpp>(mask, color);
    case 16:
      return RunMasked<16, kDestBpp>(mask, color);
    case 24:
      return RunMasked<24, kDestBpp>(mask, color);
    default:
      return RunMasked<32, kDestBpp>(mask, color);
  }
}

}  // namespace

BOOL StretchBlt(HDC hdc_dest, std::int32_t x_dest, std::int32_t y_dest, std::int32_t width_dest,
                std::int32_t height_dest, HDC hdc_src, std::int32_t x_src, std::int32_t y_src,
                std::int32_t width_src, std::int32_t height_src, std::uint32_t rop) {
  Bitmap* dest = SelectedBitmap(hdc_dest);
  const Bitmap* src = SelectedBitmap(hdc_src);
  Rop op;
  if (!DrawableDestination(dest) || src == nullptr || !DecodeRop(rop, op)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  Scratch& scratch = ThreadScratch<Scratch>();
  if (!MapBlit(*src, *dest, x_dest, y_dest, width_dest, height_dest, x_src, y_src, width_src,
               height_src, scratch)) {
    return kTrue;
  }
  std::uint32_t table[256];
  PackTable(*src, table);

  // A blit within one bitmap reads from a copy, so no source pixel is overwritten before use.
  const std::byte* src_bits = src->pixels.data();
  if (src == dest) {
    scratch.copy.assign(src_bits, src_bits + src->pixels.size());
    src_bits = scratch.copy.data();
  }

  const Plan plan{&scratch,
                  BasicPixelView<const std::byte>::BottomUp(src_bits, src->width, src->height,
                                                            src->stride, src->bits_per_pixel),
                  dest, table};
  if (dest->bits_per_pixel == 32) {
    RunDepth<32>(src->bits_per_pixel, op, plan);
  } else {
    RunDepth<24>(src->bits_per_pixel, op, plan);
  }
  return kTrue;
}

BOOL StretchBltMasked(HDC hdc_dest, std::int32_t x_dest, std::int32_t y_dest,
                      std::int32_t width_dest, std::int32_t height_dest, HDC hdc_mask,
                      HDC hdc_color, std::int32_t x_src, std::int32_t y_src, std::int32_t width_src,
                      std::int32_t height_src) {
  Bitmap* dest = SelectedBitmap(hdc_dest);
  const Bitmap* mask = SelectedBitmap(hdc_mask);
  const Bitmap* color = SelectedBitmap(hdc_color);
  const bool one_pass = DrawableDestination(dest) && mask != nullptr && color != nullptr &&
                        mask->bits_per_pixel == 1 && mask->width == color->width &&
                        mask->height == color->height && mask != dest && color != dest;
  if (!one_pass) {
    StretchBlt(hdc_dest, x_dest, y_dest, width_dest, height_dest, hdc_mask, x_src, y_src, width_src,
               height_src, SRCAND);
    return StretchBlt(hdc_dest, x_dest, y_dest, width_dest, height_dest, hdc_color, x_src, y_src,
                      width_src, height_src, SRCPAINT);
  }
  Scratch& scratch = ThreadScratch<Scratch>();
  if (!MapBlit(*color, *dest, x_dest, y_dest, width_dest, height_dest, x_src, y_src, width_src,
               height_src, scratch)) {
    return kTrue;
  }
  std::uint32_t mask_table[256], color_table[256];
  PackTable(*mask, mask_table);
  PackTable(*color, color_table);
  const auto source = [](const Bitmap& bitmap) {
    return BasicPixelView<const std::byte>::BottomUp(
        bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, bitmap.bits_per_pixel);
  };
  const Plan mask_plan{&scratch, source(*mask), dest, mask_table};
  const Plan color_plan{&scratch, source(*color), dest, color_table};
  if (dest->bits_per_pixel == 32) {
    RunMaskedDepth<32>(mask_plan, color_plan, color->bits_per_pixel);
  } else {
    RunMaskedDepth<24>(mask_plan, color_plan, color->bits_per_pixel);
  }
  return kTrue;
}

}  // namespace morvane::platform
