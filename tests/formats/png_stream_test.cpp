// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The whole-buffer PNG decoder against libpng fed piece by piece: the same pixels, the same
// answer and the same bytes taken from the budget, for every stream either decoder sees.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/byte_source.h"
#include "formats/png_stream.h"
#include "formats/png_stream_p.h"
#include "support/png_encoder.h"

namespace morvane {
namespace {

using test_support::PngColorType;
using test_support::PngPicture;

// Builds a table of PNG streams in memory and runs each through three adapters with one signature:
// the piece-by-piece decoder as the reference, the combined entry point, and the whole-buffer
// decoder alone. Each run starts from a buffer with the same fill and its own copy of the budget,
// so that answer, pixels and remaining budget can be compared directly. The table also says
// whether the whole-buffer decoder must take a stream or decline it, and declining must leave
// budget and pixels untouched. What the reference took from the budget then sets the tight budgets
// for a last round of comparisons.
constexpr std::int64_t kBudget = std::int64_t{1} << 30;

// The default seed is fixed and the generator's sequence is set by the C++ standard, so a failing
// picture can be made again exactly.
PngPicture Picture(std::uint32_t width, std::uint32_t height, PngColorType type,
                   int filters = PNG_ALL_FILTERS, int depth = 8, std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = type;
  picture.bit_depth = depth;
  picture.filters = filters;
  // One past the largest sample: 256 at 8 bits, 65536 at 16. Palette pictures stop at 32 entries
  // even at 8 bits, which leaves index values free past the palette.
  const std::uint32_t limit =
      type == PngColorType::Palette ? 1u << std::min(depth, 5) : 1u << depth;
  // Runs of a value among noise, so that every filter has something to do.
  const std::size_t samples = std::size_t{width} * height * test_support::PngChannels(type);
  // About one sample in four is noise; the others follow k / 7 * 37, which holds for seven
  // samples. Samples 7 to 13 give 37, or 37 % 32 = 5 in a palette picture.
  for (std::size_t k = 0; k < samples; ++k) {
    picture.samples.push_back(
        static_cast<std::uint16_t>(random() % 4 == 0 ? random() % limit : (k / 7 * 37) % limit));
  }
  if (type == PngColorType::Palette) {
    for (std::uint32_t i = 0; i < limit; ++i) {
      picture.palette.push_back({static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random())});
    }
  }
  return picture;
}

// The callers give one value for gray, three for RGB and one alpha per entry for a palette. The
// picture is taken by value, so the caller's own stays usable for other cases.
PngPicture With(PngPicture picture, std::vector<std::uint16_t> transparency) {
  picture.transparency = std::move(transparency);
  return picture;
}

PngPicture ChunksOf(PngPicture picture, std::uint32_t bytes) {
  picture.image_data_chunk_bytes = bytes;
  return picture;
}

PngPicture Interlaced(PngPicture picture) {
  picture.interlaced = true;
  return picture;
}

// A palette picture with indices past its palette.
std::vector<std::uint8_t> PaletteOverrun() {
  PngPicture picture = Picture(9, 4, PngColorType::Palette);
  // The palette has 32 entries, so this index is 34. Grown to 35 entries, the palette still covers
  // it while encoding; cutting one entry below leaves 0 to 33, and the index is just past the end.
  picture.samples[13] = static_cast<std::uint16_t>(picture.palette.size() + 2);
  picture.palette.resize(picture.palette.size() + 3);
  std::vector<std::uint8_t> png = test_support::EncodePng(picture);
  // The PLTE chunk loses its last entry, its CRC made right again.
  const std::string bytes(png.begin(), png.end());
  // The chunk starts at its four length bytes, before the type; its data starts at at + 8.
  const std::size_t at = bytes.find("PLTE") - 4;
  // The low two length bytes are enough, as 35 entries take 105 bytes; less one entry, length is
  // 102.
  const std::uint32_t length = (std::uint32_t{png[at + 2]} << 8 | png[at + 3]) - 3;
  // Removes the last three data bytes, which moves the old CRC down to at + 8 + length, where the
  // new one overwrites it.
  png.erase(png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length),
            png.begin() + static_cast<std::ptrdiff_t>(at + 11 + length));
  png[at + 2] = static_cast<std::uint8_t>(length >> 8);
  png[at + 3] = static_cast<std::uint8_t>(length);
  // A chunk's CRC covers its type and data but not its length field, hence the start at at + 4 and
  // the 4 + length bytes.
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(0, &png[at + 4], static_cast<unsigned>(4 + length)));
  for (int k = 0; k < 4; ++k) {
    png[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  }
  return png;
}

// What DecodePngWhole must do with a stream by itself. Declines covers sound streams it leaves to
// the other decoder as well as broken ones.
enum class Whole { Takes, Declines };

struct Case {
  // Not owned: it points to a literal or into the static names in Cases(), so copying a Case is
  // harmless.
  const char* name;
  std::vector<std::uint8_t> png;
  Whole whole;
  std::int32_t width = 0;  // the size the reader asks for; 0 for the PNG's own
  std::int32_t height = 0;
};

std::vector<Case> Cases() {
  using test_support::EncodePng;
  std::vector<Case> cases;
  const struct {
    PngColorType type;
    const char* name;
  } types[] = {{PngColorType::Gray, "gray"},
               {PngColorType::GrayAlpha, "gray+alpha"},
               {PngColorType::Rgb, "rgb"},
               {PngColorType::Rgba, "rgba"},
               {PngColorType::Palette, "palette"}};
  const struct {
    int filters;
    const char* name;
  } filters[] = {{PNG_FILTER_NONE, "none"},   {PNG_FILTER_SUB, "sub"},
                 {PNG_FILTER_UP, "up"},       {PNG_FILTER_AVG, "average"},
                 {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "each row its own"}};
  // Static, because the returned cases point into these strings after the function ends.
  static std::vector<std::string> names;
  // Growing the vector would move the strings, and a short string's characters move with it,
  // leaving earlier c_str() pointers dangling. One call adds 5 x 6 x 3 = 90 names.
  names.reserve(200);
  for (const auto& type : types) {
    for (const auto& filter : filters) {
      // The 1x1 picture has no neighbour to the left or above, so each filter works from zeros
      // there.
      for (const auto& [w, h] : {std::pair{1u, 1u}, {7u, 3u}, {33u, 17u}}) {
        names.push_back(std::string(type.name) + ", " + filter.name + ", " + std::to_string(w) +
                        "x" + std::to_string(h));
        cases.push_back({names.back().c_str(), EncodePng(Picture(w, h, type.type, filter.filters)),
                         Whole::Takes});
      }
    }
  }
  const PngPicture gray = Picture(13, 5, PngColorType::Gray);
  const PngPicture rgb = Picture(13, 5, PngColorType::Rgb);
  const PngPicture palette = Picture(13, 5, PngColorType::Palette);
  const PngPicture rgba = Picture(300, 200, PngColorType::Rgba);
  PngPicture gray16 = Picture(9, 4, PngColorType::Gray, PNG_FILTER_SUB, 16);
  // Makes sure that at least one pixel has the value the transparency case below names.
  gray16.samples[5] = 0x1234;
  const PngPicture rgb16 = Picture(9, 4, PngColorType::Rgb, PNG_ALL_FILTERS, 16);
  const std::vector<std::uint8_t> plain = EncodePng(rgba);
  // The transparent values are taken from the pictures' own samples, so that some pixel matches:
  // rgb.samples[3] to [5] are the second pixel.
  const std::vector<Case> more = {
      {"gray, a transparent value", EncodePng(With(gray, {gray.samples[4]})), Whole::Takes},
      {"rgb, a transparent colour",
       EncodePng(With(rgb, {rgb.samples[3], rgb.samples[4], rgb.samples[5]})), Whole::Takes},
      {"palette, alpha for the first entries", EncodePng(With(palette, {0, 90, 255, 17})),
       Whole::Takes},
      {"palette, alpha for every entry",
       EncodePng(With(palette, std::vector<std::uint16_t>(palette.palette.size(), 128))),
       Whole::Takes},
      {"rgba, 300x200 in IDAT chunks of 8 KiB", plain, Whole::Takes},
      {"rgba, 300x200 in IDAT chunks of 1000 bytes", EncodePng(ChunksOf(rgba, 1000)), Whole::Takes},
      {"rgba, in IDAT chunks of 16 bytes",
       EncodePng(ChunksOf(Picture(40, 30, PngColorType::Rgba), 16)), Whole::Declines},
      {"rgba, an ancillary chunk first",
       test_support::WithChunkBeforeImageData(plain, "tEXt", 5000), Whole::Takes},
      {"rgba, surplus rows after the image's", test_support::WithImageData(plain, 1 << 20),
       Whole::Declines},
      {"rgba, data ending with the rows", test_support::WithImageData(plain, 0, false),
       Whole::Declines},
      {"rgba, an empty last block", test_support::WithImageData(plain, 0), Whole::Takes},
      {"rgba, data that does not inflate, CRC right",
       test_support::WithDamagedImageData(plain, true), Whole::Declines},
      {"rgba, a wrong IDAT CRC", test_support::WithDamagedImageData(EncodePng(rgba), false),
       Whole::Declines},
      {"palette, an index past the palette", PaletteOverrun(), Whole::Declines},
      {"rgba, 16 bits", EncodePng(Picture(9, 4, PngColorType::Rgba, PNG_ALL_FILTERS, 16)),
       Whole::Takes},
      {"rgb, 16 bits", EncodePng(Picture(9, 4, PngColorType::Rgb, PNG_FILTER_PAETH, 16)),
       Whole::Takes},
      {"gray+alpha, 16 bits", EncodePng(Picture(9, 4, PngColorType::GrayAlpha, PNG_FILTER_AVG, 16)),
       Whole::Takes},
      {"gray, 16 bits, a transparent value", EncodePng(With(gray16, {0x1234})), Whole::Takes},
      {"rgb, 16 bits, a transparent colour",
       EncodePng(With(rgb16, {rgb16.samples[3], rgb16.samples[4], rgb16.samples[5]})),
       Whole::Takes},
      {"gray, 4 bits", EncodePng(Picture(9, 4, PngColorType::Gray, PNG_ALL_FILTERS, 4)),
       Whole::Declines},
      {"rgba, interlaced", EncodePng(Interlaced(Picture(9, 7, PngColorType::Rgba))),
       Whole::Declines},
      {"rgba, an unknown critical chunk first",
       test_support::WithChunkBeforeImageData(EncodePng(rgba), "ABCD", 4), Whole::Declines},
      {"rgba, asked at another size", plain, Whole::Declines, 301, 200},
      {"rgba, the stream cut in its rows",
       std::vector<std::uint8_t>(plain.begin(), plain.begin() + plain.size() / 2), Whole::Declines},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// Reads a big-endian 32-bit number: 0, 0, 1, 44 gives 300. Each byte is widened before shifting,
// so that a high first byte does not shift into an int's sign bit.
std::int32_t Side(const std::vector<std::uint8_t>& png, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
                                   std::uint32_t{png[at + 2]} << 8 | png[at + 3]);
}

struct Decoding {
  PngResult result;
  std::vector<std::uint8_t> pixels;
  // The whole buffer, row padding included.
  std::int64_t budget_left;
};

// Runs one decoder on a fresh buffer and budget. Width and height sit at bytes 16 and 20, after
// the 8-byte signature and the IHDR chunk's length and type. A width of 300 gives a stride of
// 1208.
template <typename DecodeFn>
Decoding Decode(const Case& c, std::int64_t budget, DecodeFn&& decode) {
  const std::int32_t width = c.width != 0 ? c.width : Side(c.png, 16);
  const std::int32_t height = c.height != 0 ? c.height : Side(c.png, 20);
  // Rows padded past their pixels, as a surface's may be; the padding must stay as it was.
  const std::int32_t stride = width * 4 + 8;
  // The fill makes stray writes visible, and bytes that no decoder touched compare equal between
  // runs.
  Decoding d{PngResult::Undecodable, std::vector<std::uint8_t>(std::size_t(stride) * height, 0xA5),
             budget};
  MemorySource source(c.png);
  d.result = decode(source, width, height, d.pixels.data(), stride, d.budget_left);
  return d;
}

PngResult Combined(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                   std::int32_t stride, std::int64_t& budget) {
  return DecodePng(s, 0, w, h, bits, stride, budget);
}
PngResult Incremental(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                      std::int32_t stride, std::int64_t& budget) {
  return DecodePngIncrementally(s, 0, w, h, bits, stride, budget);
}
// Undecodable here only means that the decoder declined, so the test checks this result just for
// being Decoded or not.
PngResult WholeOnly(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                    std::int32_t stride, std::int64_t& budget) {
  return DecodePngWhole(s, 0, w, h, bits, stride, budget) ? PngResult::Decoded
                                                          : PngResult::Undecodable;
}

const char* Name(PngResult r) {
  switch (r) {
    case PngResult::Decoded:
      return "Decoded";
    case PngResult::Undecodable:
      return "Undecodable";
    case PngResult::OverImage:
      return "OverImage";
    case PngResult::OverLoad:
      return "OverLoad";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

// Pixels are compared after failures too, so rows written before a stream breaks off must also
// agree.
void ExpectSame(const Decoding& reference, const Decoding& d, const std::string& what) {
  EXPECT_STREQ(Name(d.result), Name(reference.result)) << what;
  EXPECT_EQ(d.budget_left, reference.budget_left) << what;
  EXPECT_TRUE(d.pixels == reference.pixels) << what << ": the pixels differ";
}

TEST(PngStreamTest, EveryStreamDecodesAsLibpngFedPieceByPieceDoes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The signature takes 8 bytes and the IHDR chunk 25, so the size fields that Decode reads are
    // within the stream.
    ASSERT_GE(c.png.size(), 33u);
    const Decoding reference = Decode(c, kBudget, Incremental);
    ExpectSame(reference, Decode(c, kBudget, Combined), "decoded with a full budget");

    const Decoding whole = Decode(c, kBudget, WholeOnly);
    if (c.whole == Whole::Takes) {
      ASSERT_EQ(whole.result, PngResult::Decoded) << "the whole-buffer decoder declined";
      ExpectSame(reference, whole, "the whole-buffer decoder");
    } else {
      EXPECT_NE(whole.result, PngResult::Decoded) << "the whole-buffer decoder took it";
    }
    if (whole.result != PngResult::Decoded) {
      EXPECT_EQ(whole.budget_left, kBudget) << "declining, it took from the budget";
      // A decoder that does nothing yields the untouched buffer at the same size, to compare
      // against.
      EXPECT_TRUE(whole.pixels ==
                  Decode(c, 0, [](auto&&...) { return PngResult::Undecodable; }).pixels)
          << "declining, it wrote pixels";
    }

    // A budget of just what the stream takes, and of a byte less.
    const std::int64_t taken = kBudget - reference.budget_left;
    // At this edge, a difference of one byte in how the two count the budget would change the
    // answer or the remainder.
    for (const std::int64_t budget : {taken, taken - 1}) {
      // A stream that took nothing gives taken = 0, and a budget of -1 is not tried.
      if (budget < 0) continue;
      ExpectSame(Decode(c, budget, Incremental), Decode(c, budget, Combined),
                 "with a budget of " + std::to_string(budget));
    }
  }
}

}  // namespace
}  // namespace morvane
