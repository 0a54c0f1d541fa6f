// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/icon_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/icon_document.h"
#include "document/rgba_picture.h"
#include "formats/animated_cursor_writer.h"
#include "headless/recording_message_boxes.h"

namespace morvane::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An RGBA picture whose pixels differ from one another, with every kind of alpha: a corner
// fully transparent, a half-transparent band and opaque pixels elsewhere. With few colours, the
// picture repeats colours (cycling through colours), so that a palette holds them all.
struct Picture {
  std::int32_t width, height;
  Bytes pixels;
  platform::ConstPixelView view() const {
    return {pixels.data(), width, height, std::ptrdiff_t{width} * 4, 32};
  }
};

Picture MakePicture(std::int32_t width, std::int32_t height, std::int32_t colours = 0,
                    bool partial_alpha = true) {
  Picture picture{width, height, Bytes(std::size_t(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &picture.pixels[(std::size_t(y) * width + x) * 4];
      const int n = colours == 0 ? x * 7 + y * 13 : (x + y) % colours;
      p[0] = static_cast<std::uint8_t>(colours == 0 ? x * 255 / width : n * 255 / colours);
      p[1] = static_cast<std::uint8_t>(colours == 0 ? y * 255 / height : 255 - n * 37);
      p[2] = static_cast<std::uint8_t>(n * 3);
      const bool clear = x < width / 4 && y < height / 4;
      const bool band = partial_alpha && y == height / 2;
      p[3] = clear ? 0 : band ? static_cast<std::uint8_t>(1 + x % 254) : 255;
      if (clear) p[0] = p[1] = p[2] = 0;
    }
  }
  return picture;
}

class WriterTest : public testing::Test {
 protected:
  // The file read back by the library's reader; the pictures of its images, in file order.
  std::vector<RgbaPicture> ReadBack(const Bytes& file) {
    document_.Clear();
    EXPECT_TRUE(document_.LoadIconData(file)) << document_.LastFailure().detail;
    std::vector<RgbaPicture> pictures;
    for (std::int32_t i = 1; i <= document_.Images()->Count(); ++i)
      pictures.push_back(PictureOf(*document_.Images()->ItemAt(i)));
    return pictures;
  }
  IconDocument document_{std::make_shared<headless::RecordingMessageBoxes>()};
};

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint32_t Le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Every lossless storage gives back the picture exactly; palette depths where the picture has
// no more colours than the palette, 1 bpp for a black-and-white picture.
TEST_F(WriterTest, EveryStorageReadsBackAsThePictureItWasGiven) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    IconStorage storage;
    std::int32_t depth;
    std::int32_t colours;  // of the picture; 0 for all different
  };
  const Case cases[] = {
      {"PNG 256", 256, 256, IconStorage::Png, 32, 0},
      {"PNG 16", 16, 16, IconStorage::Png, 32, 0},
      {"PNG 300x20", 300, 20, IconStorage::Png, 32, 0},
      {"bitmap 32 bpp 48", 48, 48, IconStorage::Bitmap, 32, 0},
      {"bitmap 32 bpp 256", 256, 256, IconStorage::Bitmap, 32, 0},
      {"bitmap 32 bpp 5x3", 5, 3, IconStorage::Bitmap, 32, 0},
      {"bitmap 8 bpp 33", 33, 33, IconStorage::Bitmap, 8, 200},
      {"bitmap 4 bpp 24x16", 24, 16, IconStorage::Bitmap, 4, 15},
      {"bitmap 4 bpp 3x7", 3, 7, IconStorage::Bitmap, 4, 9},
      {"bitmap 1 bpp 17x9", 17, 9, IconStorage::Bitmap, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture = MakePicture(c.width, c.height, c.colours, c.depth == 32);
    if (c.depth == 1) {  // black and white
      for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        const std::uint8_t v = picture.pixels[i + 3] == 0 ? 0 : picture.pixels[i] > 127 ? 255 : 0;
        picture.pixels[i] = picture.pixels[i + 1] = picture.pixels[i + 2] = v;
      }
    }
    const IconImage image{.rgba = picture.view(), .storage = c.storage, .depth = c.depth};
    const WrittenFile file = WriteIconFile(IconFileType::Icon, {&image, 1});
    ASSERT_TRUE(file.ok()) << file.error;
    const std::vector<RgbaPicture> back = ReadBack(file.bytes);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].width, c.width);
    EXPECT_EQ(back[0].height, c.height);
    EXPECT_EQ(back[0].pixels, picture.pixels);
    EXPECT_EQ(document_.Images()->ItemAt(1)->BPP(), c.depth);
  }
}

// The directory and bitmap header of a 3 x 2 image at 1 bpp beside a 256-pixel PNG: sides of 256
// as 0, colour counts, planes and depths, sizes and offsets, the doubled height, rows padded to
// 32 bits and the mask from alpha, bottom row first.
TEST_F(WriterTest, DirectoryAndBitmapFieldsAreThePlainForm) {
  Picture small{3, 2, {255, 255, 255, 255, 0, 0, 0, 255, 9, 9, 9, 0,
                       0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}};
  const Picture large = MakePicture(256, 256);
  const IconImage images[] = {
      {.rgba = small.view(), .storage = IconStorage::Bitmap, .depth = 1},
      {.rgba = large.view(), .storage = IconStorage::Png},
  };
  const WrittenFile file = WriteIconFile(IconFileType::Icon, images);
  ASSERT_TRUE(file.ok()) << file.error;
  const Bytes& b = file.bytes;
  EXPECT_EQ(Le16(b, 0), 0u);
  EXPECT_EQ(Le16(b, 2), 1u);
  EXPECT_EQ(Le16(b, 4), 2u);
  // The PNG entry comes first, whatever the order given: 0 x 0 for 256, no colour count,
  // planes 1, 32 bpp, right after the directory.
  EXPECT_EQ(Bytes(b.begin() + 6, b.begin() + 14), (Bytes{0, 0, 0, 0, 1, 0, 32, 0}));
  EXPECT_EQ(Le32(b, 18), 38u);
  EXPECT_EQ(b[38], 0x89);
  // Then the bitmap: 3 x 2, 2 colours, planes 1, 1 bpp; 40 + 8 + (4 + 4) x 2 bytes, after the
  // PNG data, ending the file.
  EXPECT_EQ(Bytes(b.begin() + 22, b.begin() + 30), (Bytes{3, 2, 2, 0, 1, 0, 1, 0}));
  EXPECT_EQ(Le32(b, 30), 64u);
  EXPECT_EQ(Le32(b, 34), 38u + Le32(b, 14));
  EXPECT_EQ(Le32(b, 34) + 64u, b.size());
  EXPECT_EQ(file.entries[0].storage, IconStorage::Png);
  // The bitmap header: 40 bytes, 3 wide, 4 high (colour and mask), 1 plane, 1 bpp, 16 bytes.
  const std::size_t h = Le32(b, 34);
  EXPECT_EQ(Le32(b, h), 40u);
  EXPECT_EQ(Le32(b, h + 4), 3u);
  EXPECT_EQ(Le32(b, h + 8), 4u);
  EXPECT_EQ(Le16(b, h + 12), 1u);
  EXPECT_EQ(Le16(b, h + 14), 1u);
  EXPECT_EQ(Le32(b, h + 20), 16u);
  EXPECT_EQ(Bytes(b.begin() + h + 40, b.begin() + h + 48), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
  // Colour rows, bottom first: (clear, white, white) = 011, then (white, black, clear) = 100.
  EXPECT_EQ(Bytes(b.begin() + h + 48, b.begin() + h + 56), (Bytes{0x60, 0, 0, 0, 0x80, 0, 0, 0}));
  // Mask rows: 100, then 001.
  EXPECT_EQ(Bytes(b.begin() + h + 56, b.begin() + h + 64), (Bytes{0x80, 0, 0, 0, 0x20, 0, 0, 0}));
}

// A cursor's entries hold its hot spots, kept inside each image; the reader sees them.
TEST_F(WriterTest, CursorHotSpotsAreWrittenInsideTheImage) {
  const Picture picture = MakePicture(32, 24);
  const IconImage images[] = {
      {.rgba = picture.view(), .storage = IconStorage::Png, .hot_spot_x = 5, .hot_spot_y = 17},
      {.rgba = picture.view(), .storage = IconStorage::Bitmap, .hot_spot_x = 40, .hot_spot_y = -3},
  };
  const WrittenFile file = WriteIconFile(IconFileType::Cursor, images);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(Le16(file.bytes, 2), 2u);
  ReadBack(file.bytes);
  const cImages& read = *document_.Images();
  EXPECT_EQ(std::make_pair(read.ItemAt(1)->HotSpotX(), read.ItemAt(1)->HotSpotY()), std::make_pair(5, 17));
  EXPECT_EQ(std::make_pair(read.ItemAt(2)->HotSpotX(), read.ItemAt(2)->HotSpotY()), std::make_pair(31, 0));
  EXPECT_EQ(file.entries[1].hot_spot_x, 31);
}

// Entries given as another file stored them are written unchanged: a file re-made from its own
// entries is the same file, byte for byte.
TEST_F(WriterTest, StoredEntriesAreKeptByteForByte) {
  const Picture a = MakePicture(16, 16, 12), b = MakePicture(256, 256), c = MakePicture(7, 5);
  const IconImage images[] = {
      {.rgba = a.view(), .storage = IconStorage::Bitmap, .depth = 4},
      {.rgba = b.view(), .storage = IconStorage::Png},
      {.rgba = c.view(), .storage = IconStorage::Bitmap, .depth = 32},
  };
  const WrittenFile first = WriteIconFile(IconFileType::Icon, images);
  ASSERT_TRUE(first.ok()) << first.error;
  std::vector<IconImage> stored;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t offset = Le32(first.bytes, 6 + 16 * i + 12);
    // Each entry is measured from its own header, whatever follows it.
    const std::span<const std::uint8_t> rest(first.bytes.data() + offset, first.bytes.size() - offset);
    EXPECT_EQ(StoredEntrySize(rest), static_cast<std::int64_t>(Le32(first.bytes, 6 + 16 * i + 8)));
    stored.push_back({.stored = rest});
  }
  const WrittenFile again = WriteIconFile(IconFileType::Icon, stored);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.bytes, first.bytes);
}

// What the writer will not make is refused with a reason, before anything is written.
TEST_F(WriterTest, RefusesWhatNoReaderTakes) {
  const Picture big = MakePicture(257, 4), picture = MakePicture(8, 8);
  const Bytes garbage(64, 0x41);
  Bytes cut_png = EncodePng(picture.view());
  cut_png.resize(cut_png.size() - 12);  // without its IEND
  struct Case {
    const char* name;
    IconImage image;
    const char* why;
  };
  const Case cases[] = {
      {"bitmap over 256", {.rgba = big.view(), .storage = IconStorage::Bitmap}, "larger than a bitmap"},
      {"depth 24", {.rgba = picture.view(), .storage = IconStorage::Bitmap, .depth = 24}, "depth"},
      {"no pixels", {}, "no pixels"},
      {"not 32 bpp", {.rgba = {picture.pixels.data(), 8, 8, 24, 24}}, "no pixels"},
      {"stored garbage", {.stored = garbage}, "neither"},
      {"stored PNG without its end", {.stored = cut_png}, "neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WrittenFile file = WriteIconFile(IconFileType::Icon, {&c.image, 1});
    EXPECT_TRUE(file.bytes.empty());
    EXPECT_NE(file.error.find(c.why), std::string::npos) << file.error;
  }
  EXPECT_FALSE(WriteIconFile(IconFileType::Icon, {}).ok());
  // Over the largest PNG side, refused before any encoding.
  const IconImage huge{.rgba = {picture.pixels.data(), kMaxPngSide + 1, 1, 4, 32}};
  EXPECT_NE(WriteIconFile(IconFileType::Icon, {&huge, 1}).error.find("PNG entry"), std::string::npos);
}

// An opaque picture is stored as RGB, which the reader reads as the same pixels.
TEST_F(WriterTest, OpaquePngEntriesAreRgb) {
  const Picture picture = MakePicture(40, 40, 0, false);
  Picture opaque = picture;
  for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
  const Bytes png = EncodePng(opaque.view());
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 2);  // RGB
  EXPECT_EQ(EncodePng(picture.view())[25], 6);
  const IconImage image{.rgba = opaque.view()};
  EXPECT_EQ(ReadBack(WriteIconFile(IconFileType::Icon, {&image, 1}).bytes)[0].pixels, opaque.pixels);
}

// Animated cursors: frames, steps, texts, and the rate and sequence chunks only when needed.
TEST_F(WriterTest, AnimatedCursorsReadBackWithTheirSteps) {
  const Picture a = MakePicture(32, 32), b = MakePicture(32, 32, 5);
  struct Case {
    const char* name;
    std::vector<AnimationStep> steps;
    bool rates, sequence;
  };
  const Case cases[] = {
      {"each frame once, one rate", {{0, 6}, {1, 6}}, false, false},
      {"each frame once, two rates", {{0, 6}, {1, 9}}, true, false},
      {"frames repeated", {{0, 4}, {1, 4}, {0, 4}}, false, true},
      {"frames backwards, rates and sequence", {{1, 3}, {0, 20}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationContent content;
    content.frames = {{{.rgba = a.view(), .storage = IconStorage::Bitmap, .hot_spot_x = 3}},
                      {{.rgba = b.view(), .storage = IconStorage::Png}}};
    content.steps = c.steps;
    content.title = "Wait";
    content.artist = "Morvane";
    const WrittenAnimation written = WriteAnimatedCursor(content);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(written.rates_written, c.rates);
    EXPECT_EQ(written.sequence_written, c.sequence);
    const auto holds = [&](const char* id) {
      return std::search(written.bytes.begin(), written.bytes.end(), id, id + 4) != written.bytes.end();
    };
    EXPECT_EQ(holds("rate"), c.rates);
    EXPECT_EQ(holds("seq "), c.sequence);
    EXPECT_EQ(Le32(written.bytes, 4) + 8, written.bytes.size());
    const std::vector<RgbaPicture> back = ReadBack(written.bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].pixels, a.pixels);
    EXPECT_EQ(back[1].pixels, b.pixels);
    EXPECT_EQ(document_.Images()->ItemAt(1)->HotSpotX(), 3);
    const std::shared_ptr<const IconAnimation> animation = document_.Animation();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(animation->steps[i].frame, c.steps[i].frame);
      EXPECT_EQ(animation->steps[i].jiffies, c.steps[i].jiffies);
    }
    EXPECT_EQ(animation->title, "Wait");
    EXPECT_EQ(animation->artist, "Morvane");
  }
}

TEST_F(WriterTest, AnimatedCursorRefusals) {
  const Picture a = MakePicture(8, 8);
  AnimationContent content;
  content.frames = {{{.rgba = a.view()}}};
  content.steps = {{1, 5}};
  EXPECT_NE(WriteAnimatedCursor(content).error.find("names frame 2, of 1"), std::string::npos);
  content.steps = {};
  EXPECT_FALSE(WriteAnimatedCursor(content).ok());
  content.steps = {{0, 5}};
  content.title = std::string(kMaxWrittenTextBytes + 1, 'x');
  EXPECT_FALSE(WriteAnimatedCursor(content).ok());
  content.title.clear();
  content.frames[0][0].depth = 7;
  content.frames[0][0].storage = IconStorage::Bitmap;
  EXPECT_NE(WriteAnimatedCursor(content).error.find("frame 1: image 1"), std::string::npos);
}

}  // namespace
}  // namespace morvane::formats
