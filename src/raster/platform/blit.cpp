/*
 * Copies a rectangle of one device context's bitmap into another's, scaling or mirroring it and
 * combining the pixels by a raster operation. StretchBlt resolves both bitmaps, has MapAxis turn
 * each axis into a list of source coordinates, with -1 where a destination pixel gets nothing, and
 * packs the colour table into 32-bit words. RunDepth and RunRop then turn the depths and the
 * operation into template arguments, so that the pixel loops in Run need not choose at run time.
 * Run reads the axis maps from the thread's scratch memory, so they must be built first.
 */
#include "raster/platform/blit.h"

#include <cstring>
#include <vector>

#include "raster/platform/axis_map_p.h"
#include "raster/platform/gdi.h"
#include "raster/platform/gdi_objects_p.h"

namespace morvane::platform {
namespace {

enum class Rop { Copy, And, Or, Xor };

// Writes out only when it returns true; StretchBlt leaves before reading its operation otherwise.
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

// Uses the layout Fetch returns, with the fourth byte 0: blue 1, green 2, red 3 give 0x00030201.
std::uint32_t Pack(const RGBQUAD& c) {
  return std::uint32_t{c.rgbBlue} | std::uint32_t{c.rgbGreen} << 8 | std::uint32_t{c.rgbRed} << 16;
}

// Repeats the top three bits below the five, so that the ends of the range meet: 0 stays 0, 16
// becomes 132 and 31 becomes 255. v must not exceed 31.
std::uint32_t Widen5(std::uint32_t v) {
  return (v << 3) | (v >> 2);
}

// The source pixel at column x of a row as blue | green << 8 | red << 16 | fourth << 24, the
// fourth byte 0 below 32 bpp.
template <int kBpp>
std::uint32_t Fetch(const std::byte* row, std::int32_t x, const std::uint32_t* table) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(row);
  if constexpr (kBpp == 1) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    return table[(p[x >> 3] >> (7 - (x & 7))) & 1];
  } else if constexpr (kBpp == 4) {
    // An even column is the high half of its byte: x = 5 reads the low half of byte 2.
    return table[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
  } else if constexpr (kBpp == 8) {
    return table[p[x]];
  } else if constexpr (kBpp == 16) {
    // Five bits a channel with blue lowest; the top bit is ignored, so 0x7C00 and 0xFC00 both give
    // pure red.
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

// Works on the fourth byte as well. A source below 32 bpp has 0 there, so Copy and And clear that
// byte in a 32-bpp destination, while Or and Xor keep it.
template <Rop kRop>
std::uint32_t Combine(std::uint32_t d, std::uint32_t s) {
  if constexpr (kRop == Rop::Copy) return s;
  if constexpr (kRop == Rop::And) return d & s;
  if constexpr (kRop == Rop::Or) return d | s;
  return d ^ s;
}

// Combines count fetched source pixels into a 32-bpp destination row; the two never overlap,
// which lets the loop run on vectors.
template <Rop kRop>
void CombineRow32(std::uint8_t* __restrict dest, const std::uint32_t* __restrict src,
                  std::int32_t count) {
  for (std::int32_t j = 0; j < count; ++j) {
    std::uint32_t d;
    std::memcpy(&d, dest + 4 * j, 4);
    d = Combine<kRop>(d, src[j]);
    std::memcpy(dest + 4 * j, &d, 4);
  }
}

// Runs of destination columns that take a source column: first .. last - 1 of the map.
struct ColumnRun {
  std::int32_t first;
  std::int32_t last;
};

// Memory kept between blits, so that drawing allocates only when a blit is larger than any
// before it: the two axis maps, the runs of mapped columns, one source row fetched into
// destination order (reused by every destination row that repeats that source row), and a
// copy of the source for a blit within one bitmap.
struct Scratch {
  AxisMap columns, rows;
  std::vector<ColumnRun> runs;
  std::vector<std::uint32_t> fetched;
  std::vector<std::byte> copy;
};

// What Run needs for one blit. It owns nothing: the pointers refer to the thread's scratch memory,
// the bitmaps and a table on StretchBlt's stack, and hold only during that call.
struct Plan {
  Scratch* scratch;
  BasicPixelView<const std::byte> src;
  Bitmap* dest;
  const std::uint32_t* table;
};

template <int kSrcBpp, int kDestBpp, Rop kRop>
void Run(const Plan& plan) {
  const AxisMap& columns = plan.scratch->columns;
  const AxisMap& rows = plan.scratch->rows;
  const std::vector<std::int32_t>& column = columns.source;
  const auto width = static_cast<std::int32_t>(column.size());
  std::vector<ColumnRun>& runs = plan.scratch->runs;
  std::vector<std::uint32_t>& fetched = plan.scratch->fetched;
  runs.clear();
  // Gathers neighbouring mapped columns, so that the pixel loops need no test for -1: a map of -1,
  // 4, 5, -1, 7 gives the runs 1 to 3 and 4 to 5, ends excluded.
  for (std::int32_t j = 0; j < width;) {
    if (column[j] < 0) {
      ++j;
      continue;
    }
    const std::int32_t start = j;
    while (j < width && column[j] >= 0) ++j;
    runs.push_back({start, j});
  }
  // Indexed like the column map. Places outside the runs may hold values of an earlier blit and
  // are not read.
  fetched.resize(column.size());
  std::int32_t fetched_row = -1;
  for (std::size_t k = 0; k < rows.source.size(); ++k) {
    const std::int32_t y_src = rows.source[k];
    if (y_src < 0) continue;
    // Enlarging repeats source rows next to each other: at three times the height, a row is
    // fetched once and combined three times. The initial -1 matches no row, since negative ones
    // were skipped above.
    if (y_src != fetched_row) {
      const std::byte* src_row = plan.src.Row(y_src);
      for (const ColumnRun& run : runs) {
        for (std::int32_t j = run.first; j < run.last; ++j) {
          fetched[static_cast<std::size_t>(j)] = Fetch<kSrcBpp>(src_row, column[j], plan.table);
        }
      }
      fetched_row = y_src;
    }
    // Points at the first mapped column, not at column 0, because the runs count from there: a
    // first column of 2 at 24 bpp skips 6 bytes.
    auto* dest =
        reinterpret_cast<std::uint8_t*>(plan.dest->Row(rows.first + static_cast<std::int32_t>(k))) +
        static_cast<std::ptrdiff_t>(columns.first) * (kDestBpp / 8);
    for (const ColumnRun& run : runs) {
      if constexpr (kDestBpp == 32) {
        CombineRow32<kRop>(dest + 4 * run.first, fetched.data() + run.first, run.last - run.first);
      } else {
        for (std::int32_t j = run.first; j < run.last; ++j) {
          std::uint8_t* p = dest + 3 * j;
          const std::uint32_t d = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
          const std::uint32_t r = Combine<kRop>(d, fetched[static_cast<std::size_t>(j)]);
          // Only three bytes are stored, so the fourth byte of a 32-bpp source is dropped.
          p[0] = static_cast<std::uint8_t>(r);
          p[1] = static_cast<std::uint8_t>(r >> 8);
          p[2] = static_cast<std::uint8_t>(r >> 16);
        }
      }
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

// Returning 0 can mark failure because the accepted modes start at BLACKONWHITE, which is 1. A
// refused mode leaves the stored one as it was.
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

BOOL StretchBlt(HDC hdc_dest, std::int32_t x_dest, std::int32_t y_dest, std::int32_t width_dest,
                std::int32_t height_dest, HDC hdc_src, std::int32_t x_src, std::int32_t y_src,
                std::int32_t width_src, std::int32_t height_src, std::uint32_t rop) {
  Bitmap* dest = SelectedBitmap(hdc_dest);
  const Bitmap* src = SelectedBitmap(hdc_src);
  Rop op;
  if (dest == nullptr || src == nullptr || !DecodeRop(rop, op) ||
      (dest->bits_per_pixel != 32 && dest->bits_per_pixel != 24)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }

  // A thread-local of a shared library costs a call at each access: looked up once here.
  thread_local Scratch scratch_of_thread;
  Scratch& scratch = scratch_of_thread;
  // The two flags differ between the axes. Shrinking 4 pixels to 2 keeps the last of each pair
  // across, columns 1 and 3, but the first of each pair down, rows 0 and 2. An unmirrored width of
  // 4 drawn into a single column takes column 2.
  MapAxis({x_src, width_src, x_dest, width_dest, src->width, dest->width, true, true},
          scratch.columns);
  MapAxis({y_src, height_src, y_dest, height_dest, src->height, dest->height, false, false},
          scratch.rows);
  // An extent of 0, or a destination wholly outside its bitmap, is a success that draws nothing.
  if (scratch.columns.source.empty() || scratch.rows.source.empty()) return kTrue;

  std::uint32_t table[256] = {};
  // Indices beyond the colour table read the zeros set above, which are black.
  for (std::size_t i = 0; i < src->colors.size(); ++i) table[i] = Pack(src->colors[i]);

  // A blit within one bitmap reads from a copy, so no source pixel is overwritten before use.
  const std::byte* src_bits = src->pixels.data();
  if (src == dest) {
    // The whole pixel memory is copied, not just the source rectangle, so the same stride and row
    // positions apply to the copy.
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

}  // namespace morvane::platform
