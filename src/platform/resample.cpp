// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/resample_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/resample_kernels_p.h"
#include "platform/thread_scratch_p.h"

namespace morvane::platform {
namespace {

__extension__ typedef __int128 Int128;

// Floor and ceiling of values well inside the 64-bit range, without a library call.
std::int64_t Floor(double v) {
  const auto i = static_cast<std::int64_t>(v);
  return i - (static_cast<double>(i) > v);
}
std::int64_t Ceil(double v) {
  const auto i = static_cast<std::int64_t>(v);
  return i + (static_cast<double>(i) < v);
}

// ---- Geometry --------------------------------------------------------------------------------

// One axis of a draw, in 64 bits so that no extent can overflow.
struct Axis {
  std::int64_t src_origin;
  std::int64_t src_extent;
  std::int64_t dest_origin;
  std::int64_t dest_extent;
  bool half_pixel_centres;
  std::int64_t first;  // destination coordinates drawn: first .. end - 1
  std::int64_t end;
  std::int64_t valid_first;  // source coordinates read: valid_first .. valid_end - 1
  std::int64_t valid_end;

  friend bool operator==(const Axis&, const Axis&) = default;
  bool Empty() const { return first >= end || valid_first >= valid_end; }
  std::int32_t Count() const { return static_cast<std::int32_t>(end - first); }
  // Whether source coordinates grow with destination coordinates.
  bool Ascending() const { return (src_extent < 0) == (dest_extent < 0); }

  // Where the centre of destination pixel x falls, in source pixel indices: a kernel centred
  // there weighs source pixel j by K(position - j).
  double Position(std::int64_t x, double scale) const {
    const double c = half_pixel_centres ? 0.5 : 0.0;
    return static_cast<double>(src_origin) + (static_cast<double>(x - dest_origin) + c) * scale - c;
  }
};

struct NearestSourceTable {
  std::vector<std::int32_t> sources;
  Axis axis{};  // what it was built for, reused by the next draw of the same axis
  bool built = false;
};

// For each destination pixel drawn, the source pixel whose square holds its centre, clamped to
// the pixels read: exactly, stepping the fraction floor(num / den) by whole numerator steps (a
// centre on an edge belongs to the pixel after it). Half-integer centres give
// num = (2k + 1) * src_extent, integer centres num = 2k * src_extent + dest_extent, for
// k = x - dest_origin and den = 2 * dest_extent.
void NearestSources(const Axis& a, NearestSourceTable& table) {
  if (table.built && table.axis == a) return;
  table.axis = a;
  table.built = true;
  std::vector<std::int32_t>& out = table.sources;
  Int128 num = 2 * Int128{a.first - a.dest_origin} * a.src_extent +
               (a.half_pixel_centres ? a.src_extent : a.dest_extent);
  std::int64_t den = 2 * a.dest_extent;
  std::int64_t step = 2 * a.src_extent;
  if (den < 0) {
    num = -num;
    den = -den;
    step = -step;
  }
  Int128 quotient = num / den;
  auto remainder = static_cast<std::int64_t>(num % den);
  if (remainder < 0) {
    --quotient;
    remainder += den;
  }
  std::int64_t step_quotient = step / den;
  std::int64_t step_remainder = step % den;
  if (step_remainder < 0) {
    --step_quotient;
    step_remainder += den;
  }
  out.resize(static_cast<std::size_t>(a.Count()));
  for (std::int32_t& source : out) {
    source = static_cast<std::int32_t>(
        std::clamp<Int128>(a.src_origin + quotient, a.valid_first, a.valid_end - 1));
    quotient += step_quotient;
    remainder += step_remainder;
    if (remainder >= den) {
      remainder -= den;
      ++quotient;
    }
  }
}

Axis MakeAxis(std::int32_t src_origin, std::int32_t src_extent, std::int32_t dest_origin,
              std::int32_t dest_extent, std::int32_t src_limit, std::int32_t dest_limit,
              bool half_pixel_centres) {
  const std::int64_t dest_end = std::int64_t{dest_origin} + dest_extent;
  const std::int64_t src_end = std::int64_t{src_origin} + src_extent;
  return Axis{src_origin,
              src_extent,
              dest_origin,
              dest_extent,
              half_pixel_centres,
              std::max<std::int64_t>(0, std::min<std::int64_t>(dest_origin, dest_end)),
              std::min<std::int64_t>(dest_limit, std::max<std::int64_t>(dest_origin, dest_end)),
              std::max<std::int64_t>(0, std::min<std::int64_t>(src_origin, src_end)),
              std::min<std::int64_t>(src_limit, std::max<std::int64_t>(src_origin, src_end))};
}

// ---- Kernels ---------------------------------------------------------------------------------

// K(t) = c[0] + c[1] u + c[2] u^2 + c[3] u^3 for u = |t| in [from, to).
struct Piece {
  double from;
  double to;
  double c[4];
};

struct Kernel {
  double radius;
  const Piece* pieces;
  int piece_count;
};

constexpr Piece kTentPieces[] = {{0, 1, {1, -1, 0, 0}}};
// Keys' cubic convolution kernel with a = -0.5.
constexpr Piece kCubicPieces[] = {{0, 1, {1, 0, -2.5, 1.5}}, {1, 2, {2, -4, 2.5, -0.5}}};
constexpr Kernel kTent{1, kTentPieces, 1};
constexpr Kernel kCubic{2, kCubicPieces, 2};

double Value(const Piece& p, double u) {
  return p.c[0] + u * (p.c[1] + u * (p.c[2] + u * p.c[3]));
}
double Slope(const Piece& p, double u) {
  return p.c[1] + u * (2 * p.c[2] + u * 3 * p.c[3]);
}
double Area(const Piece& p, double u) {
  return u * (p.c[0] + u * (p.c[1] / 2 + u * (p.c[2] / 3 + u * p.c[3] / 4)));
}

double Evaluate(const Kernel& kernel, double t) {
  const double u = std::abs(t);
  for (int i = 0; i < kernel.piece_count; ++i) {
    if (u < kernel.pieces[i].to) return Value(kernel.pieces[i], u);
  }
  return 0;
}

// The sum of K((p - j) / f) over the integers j = a .. b, in constant time however long the
// range: on each polynomial piece the Euler-Maclaurin formula is exact with the integral, the
// end values and the end slopes, as the pieces are at most cubic. Hostile extents make such
// ranges billions of pixels long where they run off the image.
double KernelSum(const Kernel& kernel, double p, double f, std::int64_t a, std::int64_t b) {
  double sum = 0;
  for (const int side : {1, -1}) {  // j <= p, where u = (p - j) / f, and j > p
    for (int i = 0; i < kernel.piece_count; ++i) {
      const Piece& piece = kernel.pieces[i];
      std::int64_t first, last;
      if (side > 0) {
        first = Floor(p - f * piece.to) + 1;
        last = Floor(p - f * piece.from);
      } else {
        first = std::max(Ceil(p + f * piece.from), Floor(p) + 1);
        last = Ceil(p + f * piece.to) - 1;
      }
      first = std::max(first, a);
      last = std::min(last, b);
      if (first > last) continue;
      const double u_first = side * (p - static_cast<double>(first)) / f;
      const double u_last = side * (p - static_cast<double>(last)) / f;
      sum += side * f * (Area(piece, u_first) - Area(piece, u_last)) +
             (Value(piece, u_first) + Value(piece, u_last)) / 2 -
             side / f * (Slope(piece, u_last) - Slope(piece, u_first)) / 12;
    }
  }
  return sum;
}

// ---- Weight tables ---------------------------------------------------------------------------

using kernels::kWeightBits;
using kernels::kWeightOne;
using kernels::TapWeight;
using kernels::WeightPair;

// Per destination coordinate of an axis: the source coordinates it weighs, start .. start +
// count - 1, and its weights, (count + 1) / 2 pairs from offset on. The count is even unless the
// window covers an odd number of source pixels, all there are; then its last pair ends with a
// zero weight. A destination count that is odd gets one more entry, a copy of the last, so that
// the passes can always work on pixel pairs.
struct Taps {
  std::vector<std::int32_t> start;
  std::vector<std::int32_t> count;
  std::vector<std::int32_t> offset;
  std::vector<WeightPair> pairs;
  // The vertical pass's weights, one a tap, from 2 * offset on.
  std::vector<TapWeight> lanes;
  bool two_taps = false;   // every window is two source pixels
  bool four_taps = false;  // or four
  // What the table was built for, so that a later draw with the same axis, kernel and widening
  // reuses it; when it was built and last used.
  Axis axis{};
  const Kernel* kernel = nullptr;
  bool widen = false;
  std::uint64_t built = 0;
  std::uint64_t used = 0;

  std::int32_t Pairs(std::int32_t i) const { return (count[i] + 1) / 2; }
  bool Matches(const Axis& a, const Kernel& k, bool w) const {
    return kernel == &k && widen == w && axis == a;
  }
};

// Appends the Q14 weights of one window: normalised (unless they sum to one already), rounded,
// and the rounding error put on the largest weight, so that flat areas stay exactly flat.
void AppendWeights(const double* weights, std::int32_t count, bool normalise,
                   std::int32_t* quantised, WeightPair* pairs, TapWeight* lanes) {
  double to_fixed = kWeightOne;
  if (normalise) {
    double total = 0;
    for (std::int32_t k = 0; k < count; ++k) total += weights[k];
    to_fixed /= total;
  }
  std::int32_t sum = 0;
  std::int32_t largest = 0;
  std::int32_t largest_size = -1;
  for (std::int32_t k = 0; k < count; ++k) {
    const double v = weights[k] * to_fixed;
    const auto q = static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5);
    quantised[k] = q;
    sum += q;
    if (std::abs(q) > largest_size) {
      largest_size = std::abs(q);
      largest = k;
    }
  }
  quantised[largest] += kWeightOne - sum;
  quantised[count] = 0;
  for (std::int32_t k = 0; k < count; k += 2, ++pairs) {
    for (int lane = 0; lane < 8; lane += 2) {
      pairs->w[lane] = static_cast<std::int16_t>(quantised[k]);
      pairs->w[lane + 1] = static_cast<std::int16_t>(quantised[k + 1]);
    }
  }
  for (std::int32_t k = 0; k < count; ++k) {
    std::fill_n(lanes[k].w, 8, static_cast<std::int16_t>(quantised[k]));
  }
}

// Taps outside the pixels read are moved onto the nearest edge pixel, so edges repeat outward.
// A template, so that the kernel's pieces are constants in the loop.
template <const Kernel& kernel>
void BuildTaps(const Axis& axis, bool widen, Taps& taps, std::vector<double>& weights,
               std::vector<std::int32_t>& quantised) {
  const std::int32_t n = axis.Count();
  const std::int32_t padded = n + (n & 1);
  taps.start.resize(static_cast<std::size_t>(padded));
  taps.count.resize(static_cast<std::size_t>(padded));
  taps.offset.resize(static_cast<std::size_t>(padded));
  const double scale = static_cast<double>(axis.src_extent) / static_cast<double>(axis.dest_extent);
  const double f = widen ? std::max(1.0, std::abs(scale)) : 1.0;
  const double inverse_f = 1 / f;
  const double radius = kernel.radius * f;
  const std::int64_t v0 = axis.valid_first;
  const std::int64_t v1 = axis.valid_end - 1;
  // A window holds fewer than 2 * radius + 1 taps, and no more than the pixels read, plus one
  // to make the count even.
  const auto most =
      static_cast<std::size_t>(std::min<double>(2 * radius + 2, static_cast<double>(v1 - v0 + 2)));
  weights.resize(most + 1);
  quantised.resize(most + 2);
  std::size_t used = 0;  // pairs
  for (std::int32_t i = 0; i < n; ++i) {
    const double p = axis.Position(axis.first + i, scale);
    double* w = weights.data() + 1;  // room to put a zero weight in front
    std::int64_t start;
    std::int32_t count = 1;
    if (p + radius <= static_cast<double>(v0)) {
      start = v0;
      w[0] = 1;
    } else if (p - radius >= static_cast<double>(v1)) {
      start = v1;
      w[0] = 1;
    } else {
      const std::int64_t lo = Floor(p - radius) + 1;
      const std::int64_t hi = Ceil(p + radius) - 1;
      start = std::max(lo, v0);
      const std::int64_t end = std::min(hi, v1);
      count = static_cast<std::int32_t>(end - start + 1);
      for (std::int32_t k = 0; k < count; ++k) {
        w[k] = Evaluate(kernel, (p - static_cast<double>(start + k)) * inverse_f);
      }
      if (lo < v0) w[0] += KernelSum(kernel, p, f, lo, v0 - 1);
      if (hi > v1) w[count - 1] += KernelSum(kernel, p, f, v1 + 1, hi);
    }
    // An even count inside the image when it has room, so the passes can always read tap pairs.
    if (count % 2 == 1) {
      if (start + count <= v1) {
        w[count++] = 0;
      } else if (start > v0) {
        *--w = 0;
        ++count;
        --start;
      }
    }
    taps.start[i] = static_cast<std::int32_t>(start);
    taps.count[i] = count;
    taps.offset[i] = static_cast<std::int32_t>(used);
    const auto pairs = static_cast<std::size_t>((count + 1) / 2);
    if (taps.pairs.size() < used + pairs) {
      taps.pairs.resize(2 * (used + pairs));
      taps.lanes.resize(2 * taps.pairs.size());
    }
    // Kernels that are not widened sum to one wherever they sit.
    AppendWeights(w, count, f > 1, quantised.data(), &taps.pairs[used], &taps.lanes[2 * used]);
    used += pairs;
  }
  if (padded != n) {
    taps.start[n] = taps.start[n - 1];
    taps.count[n] = taps.count[n - 1];
    taps.offset[n] = taps.offset[n - 1];
  }
  taps.two_taps =
      std::all_of(taps.count.begin(), taps.count.end(), [](std::int32_t c) { return c == 2; });
  taps.four_taps =
      std::all_of(taps.count.begin(), taps.count.end(), [](std::int32_t c) { return c == 4; });
  taps.axis = axis;
  taps.kernel = &kernel;
  taps.widen = widen;
}

// ---- Draws -----------------------------------------------------------------------------------

using kernels::KernelSet;

KernelsForTesting kernels_for_testing = KernelsForTesting::Fastest;

#if defined(__x86_64__)
namespace {
// Whether the processor has AVX2 and the system saves its registers. Asked on the first draw:
// __builtin_cpu_supports would link libgcc's probe of every feature, which runs before main in
// every program and costs a short-lived one (a thumbnailer) a share of its start.
bool HasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 ||
      (ecx & bit_AVX) == 0) {
    return false;
  }
  unsigned xcr0 = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((xcr0 & kSseAndAvxState) != kSseAndAvxState) return false;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
}
}  // namespace
#endif

const KernelSet& Kernels() {
#if defined(__x86_64__)
  static const bool has_avx2 = HasAvx2();
  switch (kernels_for_testing) {
    case KernelsForTesting::Portable:
      return kernels::kPortable;
    case KernelsForTesting::Baseline:
      return kernels::kSse2;
    case KernelsForTesting::Fastest:
      break;
  }
  return has_avx2 ? kernels::kAvx2 : kernels::kSse2;
#elif defined(__aarch64__)
  return kernels_for_testing == KernelsForTesting::Portable ? kernels::kPortable : kernels::kNeon;
#else
  return kernels::kPortable;
#endif
}

// Weight tables kept per thread: a list draws runs of images in a few geometries (each image
// size of an icon into one box), and small draws spend more on building tables than on
// filtering.
constexpr std::size_t kTablesKept = 8;

// Memory kept between draws, so a draw allocates only when it is larger than any before it.
struct Scratch {
  std::array<Taps, kTablesKept> tables;
  std::uint64_t clock = 0;  // counts table look-ups
  const Taps* x = nullptr;  // the tables of this draw's columns and rows
  const Taps* y = nullptr;
  std::vector<double> weights;
  std::vector<std::int32_t> quantised;
  std::vector<std::int32_t> gathered;        // source columns the horizontal pass reads
  std::vector<std::int32_t> gathered_index;  // per source column read: its index in gathered
  std::vector<std::int32_t> gathered_start;  // per destination column: gathered index of start
  std::vector<std::int16_t> ring;            // premultiplied source rows, or two-tap filtered rows
  std::vector<std::int64_t> ring_row;        // the source row each ring slot holds, or -1
  std::vector<const std::int16_t*> window;   // the rows a destination row weighs
  std::vector<const std::uint8_t*> sources;  // or the source rows, where read straight
  std::vector<std::int16_t> filtered;        // a destination row's vertically filtered span
  std::vector<std::int16_t> filtered_next;   // and the next row's, where two are filtered at once
  std::vector<std::int16_t> part;            // a tall window's row, premultiplied
  std::vector<std::int32_t> sums;            // and its 32-bit sums
  std::vector<std::uint8_t> widened;         // a 24-bpp destination span at 32 bpp
  NearestSourceTable columns;                // nearest: source column per destination column
  NearestSourceTable rows;                   // nearest: source row per destination row
  std::vector<std::int16_t> two_tap_first;   // two-tap weights, four lanes per destination column
  std::vector<std::int16_t> two_tap_second;
  // When the column table the two-tap weights and the gathered columns were made from was built.
  std::uint64_t two_taps_of = 0;
  std::uint64_t gathered_of = 0;
};

// The premultiplied source rows one destination row needs stay in a ring of as many rows as the
// largest window; when that ring would pass this size, the destination is drawn in strips of
// columns, and a window taller than the ring then holds is summed a row at a time.
constexpr std::size_t kRingBytes = std::size_t{4} << 20;

// A destination span as 32-bpp pixels: in place at 32 bpp, through a widened copy at 24 bpp.
class Span {
 public:
  Span(const DestSurface& dest, std::int64_t y, std::int64_t x, std::int32_t n,
       std::vector<std::uint8_t>& widened)
      : bytes_(dest.bytes_per_pixel), n_(n) {
    pixels_ = dest.top + y * dest.stride + x * bytes_;
    if (bytes_ == 4) return;
    widened.resize(4 * static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      std::memcpy(&widened[4 * static_cast<std::size_t>(i)], pixels_ + 3 * i, 3);
      widened[4 * static_cast<std::size_t>(i) + 3] = 0;
    }
    widened_ = widened.data();
  }
  ~Span() {
    if (bytes_ == 4) return;
    for (std::int32_t i = 0; i < n_; ++i) std::memcpy(pixels_ + 3 * i, widened_ + 4 * i, 3);
  }
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;

  std::uint8_t* data() const { return bytes_ == 4 ? pixels_ : widened_; }

 private:
  std::int32_t bytes_;
  std::int32_t n_;
  std::uint8_t* pixels_;
  std::uint8_t* widened_ = nullptr;
};

void DrawNearest(const SourceImage& src, const DestSurface& dest, const Axis& ax, const Axis& ay,
                 Scratch& s) {
  const auto over_nearest_row = Kernels().over_nearest_row;
  NearestSources(ax, s.columns);
  NearestSources(ay, s.rows);
  const std::int32_t width = ax.Count();
  for (std::int32_t i = 0; i < ay.Count(); ++i) {
    const Span span(dest, ay.first + i, ax.first, width, s.widened);
    over_nearest_row(src.top + s.rows.sources[i] * src.stride, s.columns.sources.data(), width,
                     span.data());
  }
}

// The source columns the generic horizontal pass reads, each premultiplied once per source row,
// and where each destination column's window starts among them.
void GatherColumns(const Axis& ax, std::int32_t padded_width, Scratch& s) {
  const auto valid_width = static_cast<std::size_t>(ax.valid_end - ax.valid_first);
  const auto v0 = static_cast<std::int32_t>(ax.valid_first);
  s.gathered_index.assign(valid_width, -1);
  std::size_t used = 0, lo = valid_width, hi = 0;
  for (std::int32_t x = 0; x < padded_width; ++x) {
    for (std::int32_t k = 0; k < s.x->count[x]; ++k) {
      const auto c = static_cast<std::size_t>(s.x->start[x] + k - v0);
      used += s.gathered_index[c] < 0;
      s.gathered_index[c] = 0;
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    }
  }
  // Where the windows read most columns of their span, premultiplying the whole span with
  // plain loads costs less than picking the columns out one at a time.
  if (4 * used >= 3 * (hi - lo + 1)) std::fill(&s.gathered_index[lo], &s.gathered_index[hi] + 1, 0);
  s.gathered.clear();
  for (std::size_t c = 0; c < valid_width; ++c) {
    if (s.gathered_index[c] < 0) continue;
    s.gathered_index[c] = static_cast<std::int32_t>(s.gathered.size());
    s.gathered.push_back(v0 + static_cast<std::int32_t>(c));
  }
  s.gathered_start.resize(static_cast<std::size_t>(padded_width));
  for (std::int32_t x = 0; x < padded_width; ++x) {
    s.gathered_start[x] = s.gathered_index[s.x->start[x] - v0];
  }
}

void BuildTwoTapWeights(std::int32_t padded_width, Scratch& s) {
  s.two_tap_first.resize(4 * static_cast<std::size_t>(padded_width));
  s.two_tap_second.resize(4 * static_cast<std::size_t>(padded_width));
  for (std::int32_t x = 0; x < padded_width; ++x) {
    const std::int16_t* w = s.x->pairs[s.x->offset[x]].w;
    const auto first = static_cast<std::int16_t>((w[0] * 16449 + kWeightOne / 2) >> kWeightBits);
    std::fill_n(&s.two_tap_first[4 * static_cast<std::size_t>(x)], 4, first);
    std::fill_n(&s.two_tap_second[4 * static_cast<std::size_t>(x)], 4,
                static_cast<std::int16_t>(16449 - first));
  }
}

// Windows of exactly two pixels on both axes: a horizontal pass straight from the source row
// into a ring of two filtered rows, then a vertical pass that composites.
void DrawTwoTaps(const SourceImage& src, const DestSurface& dest, const Axis& ax, const Axis& ay,
                 const KernelSet& kernels, Scratch& s) {
  const std::int32_t width = ax.Count();
  const std::int32_t padded_width = width + (width & 1);
  const std::int32_t height = ay.Count();
  const std::size_t row_values = 4 * static_cast<std::size_t>(padded_width);
  s.ring.resize(2 * row_values);
  s.ring_row.assign(2, -1);
  const auto filtered_row = [&](std::int64_t r) {
    const auto slot = static_cast<std::size_t>(r % 2);
    std::int16_t* out = s.ring.data() + slot * row_values;
    if (s.ring_row[slot] == r) return out;
    s.ring_row[slot] = r;
    kernels.filter_row_two_taps(src.top + r * src.stride, s.x->start.data(), s.two_tap_first.data(),
                                s.two_tap_second.data(), 0, padded_width, out);
    return out;
  };
  // Where no two destination rows share a source row (shrinking to half or less), the loops
  // that have it run both passes at once.
  bool rows_shared = false;
  for (std::int32_t y = 1; y < height; ++y) {
    rows_shared = rows_shared || std::abs(s.y->start[y] - s.y->start[y - 1]) < 2;
  }
  if (!rows_shared && kernels.filter_two_taps_over != nullptr) {
    for (std::int32_t yi = 0; yi < height; ++yi) {
      const Span span(dest, ay.first + yi, ax.first, width, s.widened);
      const std::uint8_t* top = src.top + std::int64_t{s.y->start[yi]} * src.stride;
      const auto w_top = static_cast<std::uint16_t>(
          std::min(4 * std::int32_t{s.y->pairs[s.y->offset[yi]].w[0]}, 65535));
      kernels.filter_two_taps_over(top, top + src.stride, s.x->start.data(), s.two_tap_first.data(),
                                   s.two_tap_second.data(), w_top,
                                   static_cast<std::uint16_t>(65535 - w_top), width, span.data());
    }
    return;
  }
  for (std::int32_t i = 0; i < height; ++i) {
    const std::int32_t yi = ay.Ascending() ? i : height - 1 - i;
    const Span span(dest, ay.first + yi, ax.first, width, s.widened);
    const std::int16_t* top = filtered_row(s.y->start[yi]);
    const std::int16_t* bottom = filtered_row(s.y->start[yi] + 1);
    const auto w_top = static_cast<std::uint16_t>(
        std::min(4 * std::int32_t{s.y->pairs[s.y->offset[yi]].w[0]}, 65535));
    kernels.filter_columns_two_taps_over(
        top, bottom, w_top, static_cast<std::uint16_t>(65535 - w_top), width, span.data());
  }
}

// The vertical loops round each row's product, half a unit (1/128 of a step) at most; windows of
// more rows than this, or than the ring holds, are summed in 32 bits and rounded once instead,
// so that however far an image is shrunk, flat colours stay exact and every channel within 1 of
// the exact filter.
constexpr std::int32_t kMostRoundedRows = 24;

// The vertical pass over such a window: row(k) gives its k-th row premultiplied (value * 128),
// weighed by its Q14 weight into 32-bit sums, then rounded to value * 64 in n pixels of out.
// Plain C++ shared by every version of the loops, so the same bytes everywhere.
template <typename RowOf>
void FilterColumnsOnce(RowOf row, const WeightPair* pairs, std::int32_t count, std::int32_t n,
                       std::vector<std::int32_t>& sums, std::int16_t* out) {
  const std::size_t values = 4 * static_cast<std::size_t>(n);
  sums.assign(values, 0);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int16_t* r = row(k);
    const std::int32_t w = pairs[k / 2].w[k % 2];
    for (std::size_t i = 0; i < values; ++i) sums[i] += r[i] * w;
  }
  for (std::size_t i = 0; i < values; ++i) {
    out[i] = static_cast<std::int16_t>(std::clamp((sums[i] + (1 << 14)) >> 15, -32768, 32767));
  }
}

// Every other window: the vertical pass first, over a ring of source rows each premultiplied
// once per strip, into one row of the strip's source span, which the horizontal pass then
// composites. The vertical pass reads whole rows with one weight each, and the horizontal one
// runs over the destination's rows only.
void DrawWindows(const SourceImage& src, const DestSurface& dest, const Axis& ax, const Axis& ay,
                 const KernelSet& kernels, Scratch& s) {
  const std::int32_t width = ax.Count();
  const std::int32_t padded_width = width + (width & 1);
  const std::int32_t height = ay.Count();
  std::int32_t ring_rows = 1;
  bool rows_shared = false;  // whether some source row is weighed by two destination rows
  for (std::int32_t y = 0; y < height; ++y) {
    ring_rows = std::max(ring_rows, s.y->count[y]);
    rows_shared = rows_shared || (y > 0 && s.y->start[y - 1] < s.y->start[y] + s.y->count[y] &&
                                  s.y->start[y] < s.y->start[y - 1] + s.y->count[y - 1]);
  }
  // Where the loops pass two destination rows at once, the ring holds both windows.
  const bool two_rows = rows_shared && kernels.filter_columns_two_rows != nullptr;
  for (std::int32_t y = 1; two_rows && y < height; ++y) {
    if (s.y->count[y - 1] > kMostRoundedRows || s.y->count[y] > kMostRoundedRows) continue;
    const std::int32_t span =
        std::max(s.y->start[y - 1] + s.y->count[y - 1], s.y->start[y] + s.y->count[y]) -
        std::min(s.y->start[y - 1], s.y->start[y]);
    ring_rows = std::max(ring_rows, span);
  }
  // Without shared rows a ring premultiplies each row once all the same: the vertical pass then
  // premultiplies as it reads, where the columns read are consecutive.
  const std::size_t ring_bytes_per_pixel =
      rows_shared ? 8 * static_cast<std::size_t>(ring_rows) : 0;
  s.sources.resize(static_cast<std::size_t>(ring_rows));
  const auto gathered_count = static_cast<std::int32_t>(s.gathered.size());
  const kernels::RowTaps taps{s.x->pairs.data(), s.x->offset.data(), s.x->count.data()};
  const auto weights_of = [&](std::int32_t yi) {
    return &s.y->lanes[2 * static_cast<std::size_t>(s.y->offset[yi])];
  };

  // Four-tap windows (the cubic's, shrinking) that read no more columns together than the
  // vertical pass would weigh: both passes at once, weighing only the columns the windows read.
  if (!rows_shared && s.x->four_taps && ring_rows <= kMostRoundedRows &&
      4 * width <= gathered_count && kernels.filter_four_tap_windows_over != nullptr) {
    for (std::int32_t yi = 0; yi < height; ++yi) {
      const std::int64_t start = s.y->start[yi];
      for (std::int32_t k = 0; k < s.y->count[yi]; ++k) {
        s.sources[k] = src.top + (start + k) * src.stride;
      }
      const Span span(dest, ay.first + yi, ax.first, width, s.widened);
      kernels.filter_four_tap_windows_over(s.sources.data(), weights_of(yi), s.y->count[yi],
                                           s.x->start.data(), taps, width, span.data());
    }
    return;
  }

  for (std::int32_t x0 = 0; x0 < padded_width;) {
    // The strip: as many column pairs as keep its ring within bounds, at least one. Its span
    // runs over gathered indices first .. last - 1; pair padding may read one pixel past the
    // last column gathered, whose weight is zero.
    std::int32_t x1 = x0, first = 0, last = 0;
    while (x1 < padded_width) {
      std::int32_t lo = x1 == x0 ? s.gathered_start[x1] : first, hi = last;
      for (const std::int32_t x : {x1, x1 + 1}) {
        lo = std::min(lo, s.gathered_start[x]);
        hi = std::max(hi, s.gathered_start[x] + 2 * s.x->Pairs(x));
      }
      if (x1 > x0 && ring_bytes_per_pixel * static_cast<std::size_t>(hi - lo) > kRingBytes) {
        break;
      }
      first = lo;
      last = hi;
      x1 += 2;
    }
    // The vertical loops work on whole groups of four pixels.
    const std::int32_t row_pixels = (last - first + 3) & ~3;
    const std::size_t row_values = 4 * static_cast<std::size_t>(row_pixels);
    s.filtered.resize(row_values);
    const std::int32_t gathered = std::min(last, gathered_count) - first;
    const std::int32_t* columns = s.gathered.data() + first;
    const bool contiguous = columns[gathered - 1] - columns[0] == gathered - 1;
    const std::int32_t n = std::min(x1, width) - x0;
    const auto filter_row_over = [&](std::int32_t yi, const std::int16_t* filtered) {
      const Span span(dest, ay.first + yi, ax.first + x0, n, s.widened);
      kernels.filter_row_over(filtered, taps, s.gathered_start.data(), first, x0, n, span.data());
    };
    if (!rows_shared && contiguous) {
      for (std::int32_t yi = 0; yi < height; ++yi) {
        const std::int32_t count = s.y->count[yi];
        const std::int64_t start = s.y->start[yi];
        if (count > kMostRoundedRows) {
          s.part.resize(row_values);
          FilterColumnsOnce(
              [&](std::int32_t k) {
                kernels.premultiply_columns(src.top + (start + k) * src.stride, columns, gathered,
                                            true, s.part.data());
                std::fill(s.part.begin() + 4 * gathered, s.part.end(), 0);
                return s.part.data();
              },
              &s.y->pairs[s.y->offset[yi]], count, row_pixels, s.sums, s.filtered.data());
        } else {
          for (std::int32_t k = 0; k < count; ++k) {
            s.sources[k] = src.top + (start + k) * src.stride + 4 * columns[0];
          }
          kernels.filter_columns_straight(s.sources.data(), weights_of(yi), count, gathered,
                                          row_pixels, s.filtered.data());
        }
        filter_row_over(yi, s.filtered.data());
      }
      x0 = x1;
      continue;
    }
    const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::size_t>(
        static_cast<std::size_t>(ring_rows),
        std::max<std::size_t>(1, kRingBytes / (8 * static_cast<std::size_t>(row_pixels)))));
    s.ring.resize(row_values * static_cast<std::size_t>(capacity));
    s.ring_row.assign(static_cast<std::size_t>(capacity), -1);
    s.window.resize(static_cast<std::size_t>(capacity));

    // Source row r in ring slot r % capacity, which the caller steps along a window.
    const auto premultiplied_row = [&](std::int64_t r, std::size_t slot) {
      std::int16_t* out = s.ring.data() + slot * row_values;
      if (s.ring_row[slot] == r) return out;
      s.ring_row[slot] = r;
      kernels.premultiply_columns(src.top + r * src.stride, columns, gathered, contiguous, out);
      std::fill(out + 4 * gathered, out + row_values, 0);  // the padding the loops run over
      return out;
    };

    // The ring's rows from source row start on, count of them, into window.
    const auto fill_window = [&](std::int64_t start, std::int32_t count) {
      auto slot = static_cast<std::size_t>(start % capacity);
      for (std::int32_t k = 0; k < count; ++k) {
        s.window[k] = premultiplied_row(start + k, slot);
        if (++slot == static_cast<std::size_t>(capacity)) slot = 0;
      }
    };
    if (two_rows) s.filtered_next.resize(row_values);

    // Rows are visited in the order their windows move down the source, so each source row is
    // premultiplied once per strip.
    for (std::int32_t i = 0; i < height; ++i) {
      const std::int32_t yi = ay.Ascending() ? i : height - 1 - i;
      const std::int32_t count = s.y->count[yi];
      const std::int64_t start = s.y->start[yi];
      if (two_rows && i + 1 < height && count <= kMostRoundedRows) {
        // With the next row, where its window starts within this one and ends after it.
        const std::int32_t yb = ay.Ascending() ? yi + 1 : yi - 1;
        const std::int32_t count_b = s.y->count[yb];
        const std::int64_t first_b = s.y->start[yb] - start;
        const std::int64_t end = first_b + count_b;
        if (count_b <= kMostRoundedRows && first_b >= 0 && first_b <= count && end >= count &&
            end <= capacity) {
          fill_window(start, static_cast<std::int32_t>(end));
          kernels.filter_columns_two_rows(s.window.data(), weights_of(yi), count, weights_of(yb),
                                          static_cast<std::int32_t>(first_b), count_b, row_pixels,
                                          s.filtered.data(), s.filtered_next.data());
          filter_row_over(yi, s.filtered.data());
          filter_row_over(yb, s.filtered_next.data());
          ++i;
          continue;
        }
      }
      if (count > kMostRoundedRows || count > capacity) {
        FilterColumnsOnce(
            [&](std::int32_t k) {
              return premultiplied_row(start + k, static_cast<std::size_t>((start + k) % capacity));
            },
            &s.y->pairs[s.y->offset[yi]], count, row_pixels, s.sums, s.filtered.data());
      } else {
        fill_window(start, count);
        kernels.filter_columns(s.window.data(), weights_of(yi), count, row_pixels,
                               s.filtered.data());
      }
      filter_row_over(yi, s.filtered.data());
    }
    x0 = x1;
  }
}

// The kept table for an axis, built into the least recently used one (never keep) if none is.
template <const Kernel& kernel>
const Taps& TableFor(const Axis& axis, bool widen, const Taps* keep, Scratch& s) {
  Taps* oldest = nullptr;
  for (Taps& t : s.tables) {
    if (t.Matches(axis, kernel, widen)) {
      t.used = ++s.clock;
      return t;
    }
    if (&t != keep && (oldest == nullptr || t.used < oldest->used)) oldest = &t;
  }
  BuildTaps<kernel>(axis, widen, *oldest, s.weights, s.quantised);
  oldest->built = oldest->used = ++s.clock;
  return *oldest;
}

template <const Kernel& kernel>
void DrawFiltered(const SourceImage& src, const DestSurface& dest, const Axis& ax, const Axis& ay,
                  bool widen, Scratch& s) {
  const KernelSet& kernels = Kernels();
  // A square image in a square box finds its column table for its rows.
  s.x = &TableFor<kernel>(ax, widen, nullptr, s);
  s.y = &TableFor<kernel>(ay, widen, s.x, s);
  const std::int32_t width = ax.Count();
  const std::int32_t padded_width = width + (width & 1);
  if (s.x->two_taps && s.y->two_taps) {
    if (s.two_taps_of != s.x->built) {
      BuildTwoTapWeights(padded_width, s);
      s.two_taps_of = s.x->built;
    }
    return DrawTwoTaps(src, dest, ax, ay, kernels, s);
  }
  if (s.gathered_of != s.x->built) {
    GatherColumns(ax, padded_width, s);
    s.gathered_of = s.x->built;
  }
  DrawWindows(src, dest, ax, ay, kernels, s);
}

}  // namespace

void UseKernelsForTesting(KernelsForTesting kernels) {
  kernels_for_testing = kernels;
}

void DrawScaled(const SourceImage& source, const DestSurface& dest, const Placement& placement,
                Filter filter) {
  const Axis ax =
      MakeAxis(placement.src_x, placement.src_width, placement.dest_x, placement.dest_width,
               source.width, dest.width, placement.half_pixel_centres);
  const Axis ay =
      MakeAxis(placement.src_y, placement.src_height, placement.dest_y, placement.dest_height,
               source.height, dest.height, placement.half_pixel_centres);
  if (ax.Empty() || ay.Empty()) return;
  Scratch& scratch = ThreadScratch<Scratch>();
  switch (filter) {
    case Filter::Nearest:
      return DrawNearest(source, dest, ax, ay, scratch);
    case Filter::Bilinear:
      return DrawFiltered<kTent>(source, dest, ax, ay, false, scratch);
    case Filter::Bicubic:
      return DrawFiltered<kCubic>(source, dest, ax, ay, false, scratch);
    case Filter::WideBilinear:
      return DrawFiltered<kTent>(source, dest, ax, ay, true, scratch);
    case Filter::WideBicubic:
      return DrawFiltered<kCubic>(source, dest, ax, ay, true, scratch);
  }
}

}  // namespace morvane::platform
