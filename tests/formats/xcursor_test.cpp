// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/xcursor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "document/icon_document.h"
#include "document/rgba_picture.h"
#include "formats/xcursor_peer.h"
#include "support/png_encoder.h"
#include "support/scratch_dir.h"

namespace morvane::formats {
namespace {

using test_support::ScratchDir;

// Tests the XCursor reader and writer in layers: the premultiplied pixel arithmetic, files held in
// memory, files loaded into an IconDocument, and files exchanged with the X cursor library and
// xcursorgen. Image() derives its pixels from a seed, so images that change places show up as
// differing pixels and not just as differing sizes. Accepted content goes through WriteXcursor()
// and is compared with what a reader returns. Refused files come mainly from the writer too, with
// fields overwritten by PutUInt32() at fixed offsets, so those tests depend on the layout that the
// writer produces.
XcursorImage Image(std::uint32_t nominal, std::int32_t width, std::int32_t height,
                   std::int32_t hot_x, std::int32_t hot_y, std::uint32_t delay,
                   std::uint32_t seed) {
  XcursorImage image{nominal, width, height, hot_x, hot_y, delay, {}};
  for (std::int32_t i = 0; i < width * height; ++i) {
    const auto alpha = static_cast<std::uint8_t>((i * 37 + seed) % 256);
    const auto value = static_cast<std::uint8_t>((i * 11 + seed * 5) % 256);
    // Going through PremultipliedArgb() keeps each colour at or below its alpha, as the format's
    // pixels require. A side of 0 leaves the loop without a turn and the image without pixels.
    image.pixels.push_back(PremultipliedArgb(value, 255 - value, value / 2, alpha));
  }
  return image;
}

// Compares every field, delay and pixels included. The tests write EXPECT_TRUE(a == b) because
// argument-dependent lookup from inside EXPECT_EQ does not find an operator in an unnamed
// namespace.
bool operator==(const XcursorImage& a, const XcursorImage& b) {
  return a.nominal_size == b.nominal_size && a.width == b.width && a.height == b.height &&
         a.hot_spot_x == b.hot_spot_x && a.hot_spot_y == b.hot_spot_y && a.delay == b.delay &&
         a.pixels == b.pixels;
}

// Reads a little-endian value: the bytes 10 01 00 00, in hexadecimal, give 0x0110. All four bytes
// from at must exist. Each byte is widened first, so that the shift by 24 happens in an unsigned
// type.
std::uint32_t UInt32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
// The counterpart of UInt32At(): overwrites four bytes in place and never grows the vector, so at
// + 3 must lie inside it.
void PutUInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// Goes through all 65,536 pairs of colour and alpha, so no rounding case is left to sampling.
TEST(XcursorPixels, PremultiplyingRoundsToTheNearestAndUndoingItComesBack) {
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (std::uint32_t c = 0; c < 256; ++c) {
      const auto a = static_cast<std::uint8_t>(alpha), v = static_cast<std::uint8_t>(c);
      const std::uint32_t argb = PremultipliedArgb(v, 0, v, a);
      // For example, 200 at alpha 128 is 25600 / 255 = 100.39, hence 100. An exact half cannot
      // occur, since 255 is odd, so the nearest value is never ambiguous.
      const auto expected = static_cast<std::uint32_t>(std::lround(c * alpha / 255.0));
      ASSERT_EQ(argb, alpha << 24 | expected << 16 | expected) << c << " at alpha " << alpha;
      // Straight again, then premultiplied again: the same premultiplied value.
      const StraightRgba straight = UnpremultipliedRgba(argb);
      // The straight colour itself may differ from c: at alpha 1, every c up to 127 premultiplies
      // to 0 and every c from 128 to 1. Only the premultiplied value can be required to survive
      // the round trip.
      ASSERT_EQ(PremultipliedArgb(straight.red, straight.green, straight.blue, straight.alpha),
                argb)
          << c << " at alpha " << alpha;
      // At full alpha, premultiplying changes nothing, so here the straight colour must come back
      // exactly.
      if (alpha == 255) {
        ASSERT_EQ(straight.red, c);
      }
    }
  }
  // More colour than alpha cannot be premultiplied; it is kept within 255.
  EXPECT_EQ(UnpremultipliedRgba(0x10FF0000).red, 255);
}

TEST(XcursorFile, WhatIsWrittenReadsBackTheSame) {
  // The cases sit on the edges of what is valid: hot spots on the last pixel, such as 20,44 in a
  // 47 x 45 image, sides that differ from the nominal size, and the longest side allowed.
  const struct {
    const char* name;
    XcursorContent content;
  } cases[] = {
      {"one image", {{Image(24, 24, 24, 3, 4, 0, 1)}, {}}},
      {"three sizes and comments",
       {{Image(32, 32, 32, 31, 31, 0, 2), Image(24, 24, 24, 0, 0, 0, 3),
         Image(48, 47, 45, 20, 44, 0, 4)},
        {{XcursorCommentKind::Copyright, "© 2027 someone"}, {XcursorCommentKind::License, "MIT"}}}},
      {"an animation of two sizes",
       {{Image(16, 16, 16, 1, 1, 50, 5), Image(16, 16, 16, 1, 1, 70, 6),
         Image(32, 32, 32, 2, 2, 50, 7), Image(32, 32, 32, 2, 2, 70, 8)},
        {}}},
      {"a side of 0x7FFF", {{Image(1, 0x7FFF, 1, 0x7FFE, 0, 0, 9)}, {}}},
  };
  for (const auto& c : cases) {
    const WrittenXcursor written = WriteXcursor(c.content);
    ASSERT_TRUE(written.ok()) << c.name << ": " << written.error;
    const XcursorRead read = ReadXcursor(written.bytes);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error;
    ASSERT_EQ(read.content.images.size(), c.content.images.size()) << c.name;
    for (std::size_t i = 0; i < c.content.images.size(); ++i) {
      // Comparing by index also requires the order to be kept: the sizes 32, 24 and 48 must not
      // come back sorted.
      EXPECT_TRUE(read.content.images[i] == c.content.images[i]) << c.name << ", image " << i;
    }
    ASSERT_EQ(read.content.comments.size(), c.content.comments.size()) << c.name;
    for (std::size_t i = 0; i < c.content.comments.size(); ++i) {
      EXPECT_EQ(read.content.comments[i].kind, c.content.comments[i].kind) << c.name;
      EXPECT_EQ(read.content.comments[i].text, c.content.comments[i].text) << c.name;
    }
  }
}

TEST(XcursorFile, TheWriterRefusesWhatNoReaderTakes) {
  // 8 x 8 needs 64 pixels; dropping one leaves the 63 that the expected message names.
  XcursorImage wrong_count = Image(8, 8, 8, 0, 0, 0, 1);
  wrong_count.pixels.pop_back();
  // The image with a side of 0x8000 has no pixels either, yet the message must name its side, so
  // the writer has to check sides before it counts pixels. The long comment is one byte over the
  // limit: 0x100001 is 1,048,577.
  const struct {
    const char* name;
    XcursorContent content;
    const char* error;
  } cases[] = {
      {"no image", {{}, {{XcursorCommentKind::Other, "x"}}}, "at least one image"},
      {"a side of 0", {{Image(8, 0, 8, 0, 0, 0, 1)}, {}}, "sides are 1 to 32767"},
      {"a side of 0x8000", {{XcursorImage{8, 0x8000, 1, 0, 0, 0, {}}}, {}}, "sides are 1 to 32767"},
      {"a hot spot on the edge", {{Image(8, 8, 8, 8, 0, 0, 1)}, {}}, "hot spot 8,0 is outside"},
      {"a negative hot spot", {{Image(8, 8, 8, 0, -1, 0, 1)}, {}}, "hot spot 0,-1 is outside"},
      {"pixels short of the size", {{wrong_count}, {}}, "63 pixels given, not 64"},
      {"a long comment",
       {{Image(8, 8, 8, 0, 0, 0, 1)}, {{XcursorCommentKind::Other, std::string(0x100001, 'x')}}},
       "at most 1048576 bytes"},
  };
  for (const auto& c : cases) {
    const WrittenXcursor written = WriteXcursor(c.content);
    EXPECT_FALSE(written.ok()) << c.name;
    // A refusal must leave no partial file behind for a caller to save by mistake.
    EXPECT_TRUE(written.bytes.empty()) << c.name;
    EXPECT_THAT(written.error, testing::HasSubstr(c.error)) << c.name;
  }
}

// A file of one 2 x 2 image and one comment: the header at 0, the table at 16, the image's chunk
// at 40 (its width at 56, height 60, hot spot 64 and 68, pixels from 76), the comment's at 92
// (its length at 108).
std::vector<std::uint8_t> SmallFile() {
  // The table's two entries of 12 bytes hold type, subtype and position: the image's at 16, 20 and
  // 24, the comment's at 28, 32 and 36. The image's chunk has a header of 36 bytes, so its pixels
  // start at 40 + 36 = 76, and four of them end at 92. The tests below patch these offsets, so
  // changing the picture's size or the number of chunks moves them.
  return WriteXcursor({{Image(2, 2, 2, 1, 1, 0, 1)}, {{XcursorCommentKind::Other, "hi"}}}).bytes;
}

TEST(XcursorFile, HostileFilesAreRefusedWithTheirReason) {
  const auto set = [](std::size_t at, std::uint32_t value) {
    // Captures by value, because at and value no longer exist when the case's change is run.
    return [=](std::vector<std::uint8_t>& bytes) { PutUInt32(bytes, at, value); };
  };
  // Where a field breaks two rules, the expected result fixes which check comes first. A table of
  // 65,537 entries, a width of 0x8000 and a comment of 1,048,577 bytes would also run past the end
  // of this small file, but must be reported as OverLimit. In the last case the image's entry gets
  // an unknown type, so it is passed over and no image remains.
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    XcursorResult result;
    const char* error;
  } cases[] = {
      {"another magic", [](auto& b) { b[0] = 'Y'; }, XcursorResult::NotXcursor,
       "does not start with 'Xcur'"},
      {"a short header", [](auto& b) { b.resize(12); }, XcursorResult::Malformed,
       "header holds 12 bytes"},
      {"a header of 8 bytes", set(4, 8), XcursorResult::Malformed, "claims 8 bytes"},
      {"a table over the cap", set(12, 0x10001), XcursorResult::OverLimit, "65537 entries"},
      {"a table past the end", set(12, 20), XcursorResult::Malformed,
       "table of 20 entries ends past"},
      {"an image past the end", set(24, 100000), XcursorResult::Malformed,
       "offset 100000) is past the end"},
      {"an image chunk of another size", set(48, 3), XcursorResult::Malformed,
       "does not start as the image"},
      {"an image chunk header of 40", set(40, 40), XcursorResult::Malformed,
       "does not start as the image"},
      {"a width of 0", set(56, 0), XcursorResult::Malformed, "is 0 x 2"},
      {"a width of 0x8000", set(56, 0x8000), XcursorResult::OverLimit, "is 32768 x 2"},
      {"a hot spot past the edge", set(68, 3), XcursorResult::Malformed,
       "hot spot at 1,3, outside"},
      {"pixels past the end", set(60, 100), XcursorResult::Malformed, "pixels past the end"},
      {"a comment over the cap", set(108, 0x100001), XcursorResult::OverLimit, "1048577 bytes"},
      {"a comment past the end", set(108, 100), XcursorResult::Malformed, "text past the end"},
      {"only a comment", set(16, 0x12345), XcursorResult::NoImages, "without images"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = SmallFile();
    // The untouched file must read well first; otherwise a refusal below could have a cause other
    // than the change.
    ASSERT_TRUE(ReadXcursor(bytes).ok());
    c.change(bytes);
    const XcursorRead read = ReadXcursor(bytes);
    EXPECT_EQ(read.result, c.result) << c.name << ": " << read.error;
    EXPECT_THAT(read.error, testing::HasSubstr(c.error)) << c.name;
    EXPECT_TRUE(read.content.images.empty()) << c.name;
  }
}

TEST(XcursorFile, TheReaderTakesWhatTheXLibraryTakes) {
  // A hot spot on the right edge, an entry of an unknown type, a longer file header.
  std::vector<std::uint8_t> bytes = SmallFile();
  // The image is 2 pixels wide, so x = 2 lies just outside its last column. The reader accepts
  // this, while the writer refuses a hot spot equal to the side.
  PutUInt32(bytes, 64, 2);
  PutUInt32(bytes, 28, 0x7777);  // the comment's entry
  XcursorRead read = ReadXcursor(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.content.images[0].hot_spot_x, 2);
  // The entry of unknown type is skipped without failing the file, and its chunk is not read as a
  // comment.
  EXPECT_TRUE(read.content.comments.empty());

  std::vector<std::uint8_t> longer = SmallFile();
  // Eight more header bytes push the table from 16 to 24 and everything after it along by the same
  // amount. The header's own size, at offset 4, must say 24 for the reader to find the table.
  longer.insert(longer.begin() + 16, 8, 0);
  PutUInt32(longer, 4, 24);
  for (std::size_t entry = 0; entry < 2; ++entry) {
    // The position is the third field of a 12-byte entry, so the two are at 32 and 44. Each must
    // grow by 8, from 40 to 48 and from 92 to 100, or it would point before its chunk.
    const std::size_t at = 24 + entry * 12 + 8;
    PutUInt32(longer, at, UInt32At(longer, at) + 8);
  }
  read = ReadXcursor(longer);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.content.images[0] == ReadXcursor(SmallFile()).content.images[0]);
}

TEST(XcursorFile, ATableThatNamesOneChunkOftenIsRefusedBeforeItsPixelsAreCopied) {
  // 200 entries at one 1024 x 1024 image: 800 MiB of pixels from a 4 MiB file.
  std::vector<std::uint8_t> bytes = WriteXcursor({{Image(1, 1024, 1024, 0, 0, 0, 1)}, {}}).bytes;
  // With one entry the chunk starts at 16 + 12 = 28. Another 199 entries take 2,388 bytes and move
  // it to 2,416.
  const std::uint32_t chunk = UInt32At(bytes, 24) + 199 * 12;
  std::vector<std::uint8_t> table(199 * 12);
  bytes.insert(bytes.begin() + 28, table.begin(), table.end());
  PutUInt32(bytes, 12, 200);
  // Entry 0 is rewritten as well, since its old position of 28 now falls inside the table. The
  // subtype 1 matches the image's nominal size, so each entry is valid taken alone and only the
  // total is too much.
  for (std::size_t entry = 0; entry < 200; ++entry) {
    PutUInt32(bytes, 16 + entry * 12, kXcursorImageType);
    PutUInt32(bytes, 20 + entry * 12, 1);
    PutUInt32(bytes, 24 + entry * 12, chunk);
  }
  const XcursorRead read = ReadXcursor(bytes);
  // Each image takes 4 MiB, so 128 of them reach 512 MiB and the 200 named here go beyond it.
  EXPECT_EQ(read.result, XcursorResult::OverLimit) << read.error;
  EXPECT_THAT(read.error, testing::HasSubstr("512 MiB"));
}

// An XCursor file in the document, as a cursor file is.
TEST(XcursorDocument, ImagesEnterAsACursorFilesDo) {
  // One image a nominal size: a cursor of three images, with their hot spots, in table order.
  const XcursorContent content{{Image(32, 32, 32, 31, 2, 0, 1), Image(24, 24, 24, 3, 4, 0, 2),
                                Image(48, 48, 48, 5, 6, 0, 3)},
                               {{XcursorCommentKind::Copyright, "c"}}};
  IconDocument document({});
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(WriteXcursor(content).bytes)) << document.LastFailure().detail;
  EXPECT_EQ(document.ResourceType(), 2);
  // No nominal size occurs twice, so there is nothing to play in turn and the file counts as a
  // still cursor.
  EXPECT_EQ(document.Animation(), nullptr);
  // An ID joins the width and height, three digits each, and the depth in two: 032, 032 and 32 for
  // the first image. The order is the table's, not that of size.
  EXPECT_EQ(document.IDs(), (std::vector<std::string>{"03203232", "02402432", "04804832"}));
  for (std::size_t i = 0; i < content.images.size(); ++i) {
    // ItemAt() counts from 1, the content's vector from 0.
    const auto image = document.Images()->ItemAt(static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(image->Width(), content.images[i].width);
    EXPECT_EQ(image->HotSpotX(), content.images[i].hot_spot_x);
    EXPECT_EQ(image->HotSpotY(), content.images[i].hot_spot_y);
    EXPECT_EQ(image->Text(), IconDocument::MakeImageText(image->Width(), image->Height(), 32));
  }
}

TEST(XcursorDocument, AnAnimationKeepsItsFramesAndMilliseconds) {
  // Two sizes of three images each: three frames of two images, steps of 40, 70 and 0 ms.
  const std::uint32_t delays[] = {40, 70, 0};
  XcursorContent content;
  // The file lists all images of one size before the next, while a frame takes one image from each
  // size: frame k is made of images k and 3 + k. The hot spot's x is k and the seeds all differ,
  // so a wrongly grouped image is noticed.
  for (const std::uint32_t size : {24u, 32u}) {
    for (std::uint32_t k = 0; k < 3; ++k) {
      content.images.push_back(Image(size, static_cast<std::int32_t>(size),
                                     static_cast<std::int32_t>(size), static_cast<std::int32_t>(k),
                                     1, delays[k], size + k));
    }
  }
  IconDocument document({});
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(WriteXcursor(content).bytes)) << document.LastFailure().detail;
  EXPECT_EQ(document.ResourceType(), 2);
  EXPECT_EQ(document.ItemsCount(), 6);
  const auto animation = document.Animation();
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->frames.size(), 3u);
  ASSERT_EQ(animation->steps.size(), 3u);
  const std::uint32_t jiffies[] = {2, 4, 0};  // the nearest: 2.4, 4.2, 0
  for (std::size_t k = 0; k < 3; ++k) {
    // Frames repeat the same sizes, so later ones need a suffix to keep their IDs unique: none for
    // the first, then -2 and -3.
    std::string suffix;
    if (k > 0) suffix.append("-").append(std::to_string(k + 1));
    EXPECT_EQ(animation->frames[k].image_ids,
              (std::vector<std::string>{"02402432" + suffix, "03203232" + suffix}));
    EXPECT_EQ(animation->steps[k].frame, static_cast<std::int32_t>(k));
    // The file's exact delay must survive beside the rounded jiffies; 2 jiffies alone would turn
    // 40 ms into about 33.
    EXPECT_EQ(animation->steps[k].Milliseconds(), delays[k]);
    EXPECT_EQ(animation->steps[k].jiffies, jiffies[k]);
    for (const std::string& id : animation->frames[k].image_ids) {
      const auto image = document.Images()->ItemByKey(id);
      ASSERT_NE(image, nullptr) << id;
      // Finds the file's image for this ID: the three of side 24 come first, and those of side 32
      // start at index 3.
      const XcursorImage& source = content.images[(image->Width() == 24 ? 0 : 3) + k];
      EXPECT_EQ(image->BPP(), 32);
      EXPECT_EQ(image->HotSpotX(), source.hot_spot_x) << id;
      EXPECT_EQ(image->HotSpotY(), 1) << id;
      // Straight alpha in the record, premultiplied again the file's pixels.
      const RgbaPicture picture = PictureOf(*image);
      std::vector<std::uint32_t> again;
      for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        // The comparison is made on premultiplied values because the straight colours behind them
        // are not unique at low alpha.
        again.push_back(PremultipliedArgb(picture.pixels[i], picture.pixels[i + 1],
                                          picture.pixels[i + 2], picture.pixels[i + 3]));
      }
      EXPECT_EQ(again, source.pixels) << id;
    }
  }
  // The last step keeps its delay of 0 but is played for 17 ms, a sixtieth of a second rounded to
  // whole milliseconds.
  EXPECT_EQ(animation->steps[2].PlayedMilliseconds(), 17);
}

TEST(XcursorDocument, RefusalsSayWhy) {
  std::vector<std::uint8_t> broken = SmallFile();
  PutUInt32(broken, 56, 0);
  std::vector<std::uint8_t> comment_only = SmallFile();
  PutUInt32(comment_only, 16, 0x12345);
  std::vector<std::uint8_t> too_many = SmallFile();
  PutUInt32(too_many, 12, 0x10001);
  // Shows how the reader's results appear to a user of the document: malformed data becomes
  // BadImage, while a missing image and an exceeded limit keep errors of their own. The four magic
  // bytes alone must be enough for the data to be treated as XCursor and refused as such.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    LoadError error;
  } cases[] = {
      {"a side of 0", broken, LoadError::BadImage},
      {"no image", comment_only, LoadError::NoImages},
      {"a table over the cap", too_many, LoadError::OverLimit},
      {"a header alone", {'X', 'c', 'u', 'r'}, LoadError::BadImage},
  };
  for (const auto& c : cases) {
    // A new document for each case keeps an earlier failure from being taken for this one's.
    IconDocument document({});
    document.Clear();
    EXPECT_FALSE(document.LoadIconData(c.bytes)) << c.name;
    EXPECT_EQ(document.LastFailure().error, c.error) << c.name;
    EXPECT_THAT(document.LastFailure().detail, testing::HasSubstr("XCursor")) << c.name;
  }
}

// The independent peers: the X cursor library reads what we write, and we read what xcursorgen
// makes, exactly.
TEST(XcursorPeers, TheXLibraryReadsWhatWeWrite) {
  ScratchDir scratch;
  // Two frames at 24 and one image at 48 cover both repeated and single sizes. The last is 48 x 47
  // with its hot spot at 47,46, the bottom right pixel.
  const XcursorContent content{{Image(24, 24, 24, 3, 4, 40, 1), Image(24, 24, 24, 5, 6, 60, 2),
                                Image(48, 48, 47, 47, 46, 40, 3)},
                               {{XcursorCommentKind::Copyright, "c"}}};
  const std::string path = scratch.Write("ours.xcursor", WriteXcursor(content).bytes);
  const std::vector<XcursorImage> seen = test_support::XcursorLibraryFileImages(path);
  // The probe's failure shows up here as a count of 0, and stopping keeps the loop from comparing
  // images that are not there.
  ASSERT_EQ(seen.size(), content.images.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i] == content.images[i]) << "image " << i;
  }
}

TEST(XcursorPeers, WeReadWhatXcursorgenMakesAndWriteWhatItWrites) {
  if (test_support::XcursorgenPath().empty()) GTEST_SKIP() << "xcursorgen is not installed";
  ScratchDir scratch;
  // Each PNG's straight pixels, its hot spot and its delay, as xcursorgen's configuration
  // gives them; two sizes, the smaller of two frames.
  struct Source {
    std::uint32_t size, hot_x, hot_y, delay;
    std::uint32_t seed;
  };
  // The hot spot 31,0 is the top right pixel of the image of side 32, which would expose x and y
  // being swapped.
  const Source sources[] = {{16, 2, 3, 30, 1}, {16, 2, 3, 70, 2}, {32, 31, 0, 50, 3}};
  std::ostringstream config;
  XcursorContent expected;
  for (std::size_t k = 0; k < std::size(sources); ++k) {
    const Source& s = sources[k];
    test_support::PngPicture picture;
    picture.width = picture.height = s.size;
    XcursorImage image{s.size,
                       static_cast<std::int32_t>(s.size),
                       static_cast<std::int32_t>(s.size),
                       static_cast<std::int32_t>(s.hot_x),
                       static_cast<std::int32_t>(s.hot_y),
                       s.delay,
                       {}};
    for (std::uint32_t i = 0; i < s.size * s.size; ++i) {
      // The casts wrap modulo 256, so colour and alpha vary independently and a straight colour is
      // often greater than its alpha.
      const auto r = static_cast<std::uint8_t>(i * 7 + s.seed),
                 g = static_cast<std::uint8_t>(i * 3), b = static_cast<std::uint8_t>(255 - i),
                 a = static_cast<std::uint8_t>(i * 13 + s.seed * 40);
      picture.samples.insert(picture.samples.end(), {r, g, b, a});
      // The PNG gets the straight samples and the expected image the premultiplied ones, so the
      // test passes only if xcursorgen's premultiplication gives the same values as
      // PremultipliedArgb().
      image.pixels.push_back(PremultipliedArgb(r, g, b, a));
    }
    const std::string png = "frame" + std::to_string(k) + ".png";
    scratch.Write(png, test_support::EncodePng(picture));
    // One line gives size, hot spot x and y, file name and delay. The name is without a folder
    // because RunXcursorgen() passes the folder separately.
    config << s.size << ' ' << s.hot_x << ' ' << s.hot_y << ' ' << png << ' ' << s.delay << '\n';
    expected.images.push_back(std::move(image));
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before xcursorgen opens it.
  std::ofstream(scratch.Path("cursor.cfg")) << config.str();
  const std::string made = scratch.Path("made.xcursor");
  ASSERT_EQ(test_support::RunXcursorgen(scratch.Path(""), "cursor.cfg", made), 0);

  const XcursorRead read = ReadXcursor(test_support::ReadBytes(made));
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.content.images.size(), expected.images.size());
  for (std::size_t i = 0; i < expected.images.size(); ++i) {
    // Order counts here too: the images must come back as the configuration lists them.
    EXPECT_TRUE(read.content.images[i] == expected.images[i]) << "image " << i;
  }
  // Ours from the same pictures: the X library sees the same images in both.
  const std::string ours = scratch.Write("ours.xcursor", WriteXcursor(expected).bytes);
  // The two files are compared by the images that the library reads from them, not byte by byte,
  // so a difference in layout alone does not fail the test.
  const auto theirs_seen = test_support::XcursorLibraryFileImages(made);
  const auto ours_seen = test_support::XcursorLibraryFileImages(ours);
  ASSERT_EQ(ours_seen.size(), theirs_seen.size());
  for (std::size_t i = 0; i < ours_seen.size(); ++i) {
    EXPECT_TRUE(ours_seen[i] == theirs_seen[i]) << "image " << i;
  }
}

}  // namespace
}  // namespace morvane::formats
