// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reading animated cursors: the frames' images into the document in frame order, the steps, the
// bends of files in the wild, and hostile files refused within the reader's limits.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/functions.h"
#include "document/icon_document.h"
#include "headless/recording_message_boxes.h"
#include "platform/limits.h"
#include "support/ani_file_builder.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"
#include "support/scratch_dir.h"

namespace morvane {
namespace {

using test_support::AniFileBuilder;
using test_support::IconFileBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t bytes, int seed) {
  Bytes out(bytes);
  // The bytes step by 7 and wrap at 256, starting from 31 times the seed: seed 1 gives 31, 38, 45.
  // As 31 is odd, seeds from 0 to 255 all start on different bytes, so data taken from the wrong
  // frame shows at the first byte.
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + seed * 31);
  return out;
}

// A cursor of one 32 x 32 ARGB image whose bits and hot spot tell frame i from the others.
Bytes CursorFrame(int i) {
  // The colour bits take 32 * 32 * 4 = 4096 bytes. Frame 3 has the hot spot (3, 6); doubling y
  // makes exchanged coordinates visible in every frame but frame 0.
  return IconFileBuilder()
      .Cursor()
      .Image(32, 32, 32)
      .ColorBits(Pattern(32 * 32 * 4, i))
      .HotSpot(static_cast<std::int16_t>(i), static_cast<std::int16_t>(2 * i))
      .Build();
}

Bytes PixelBytes(const cDIB& dib) {
  // A DIB without pixels gives an empty vector, so comparing it with real pixels fails as a test
  // instead of reading through a null pointer.
  return dib.lpBits() == nullptr ? Bytes{} : Bytes(dib.lpBits(), dib.lpBits() + dib.Size());
}

std::vector<std::pair<std::int32_t, std::uint32_t>> StepsOf(const IconAnimation& animation) {
  std::vector<std::pair<std::int32_t, std::uint32_t>> steps;
  for (const IconAnimation::Step& step : animation.steps)
    steps.emplace_back(step.frame, step.jiffies);
  return steps;
}

class AnimatedCursorTest : public ::testing::Test {
 protected:
  bool Load(const Bytes& bytes) {
    // The document is emptied first so that images of an earlier load do not mix with these, and
    // IDs are sorted only after a success. After a failure the document is left as the reader left
    // it, which the tests of refused files look at.
    document_.Clear();
    const bool loaded = document_.LoadIconData(bytes);
    if (loaded) document_.SortIDs();
    return loaded;
  }

  // The message boxes must be declared before the document, because members are initialised in
  // this order and the document is constructed with them.
  std::shared_ptr<headless::RecordingMessageBoxes> messages_ =
      std::make_shared<headless::RecordingMessageBoxes>(nullptr);
  IconDocument document_{messages_};
};

TEST_F(AnimatedCursorTest, FramesLoadInFrameOrderWithIdsOfTheirOwn) {
  AniFileBuilder builder;
  std::vector<Bytes> frames;
  // The new vector element goes straight into the builder, so the bytes put into the file are also
  // kept for the comparison with each frame's range below.
  for (int i = 0; i < 12; ++i) builder.Frame(frames.emplace_back(CursorFrame(i)));
  // The sequence has 14 steps for 12 frames, using frames 11 and 0 twice, and there are only 13
  // rates. The last step must therefore fall back to the default rate of 4.
  const Bytes file = builder.Sequence({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 0})
                         .Rates({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30})
                         .DefaultRate(4)
                         .Title("Wait")
                         .Artist("J\xC3\xB6rg")
                         .Build();
  // The process number in the name keeps test processes running at the same time from writing to
  // one file.
  const std::string path = ::testing::TempDir() + "animated_" + std::to_string(::getpid()) + ".ani";
  ASSERT_TRUE(std::filesystem::exists(::testing::TempDir()));
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);

  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "from a file" : "from memory");
    document_.Clear();
    ASSERT_TRUE(from_file ? document_.LoadIconFile(path) : document_.LoadIconData(file))
        << document_.LastFailure().detail;
    document_.SortIDs();
    EXPECT_EQ(document_.ResourceType(), 2);
    ASSERT_EQ(document_.ItemsCount(), 12);
    // The display order is the frame order, "-10" after "-9".
    std::vector<std::string> expected = {"03203232"};
    // The suffix counts the images that share an ID, starting at 2 for the second. Sorting it as
    // plain text would place "-10" before "-2" and break the frame order.
    for (int i = 2; i <= 12; ++i) expected.push_back("03203232-" + std::to_string(i));
    EXPECT_EQ(document_.IDs(), expected);

    const std::shared_ptr<const IconAnimation> animation = document_.Animation();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames.size(), 12u);
    for (int i = 0; i < 12; ++i) {
      const IconAnimation::Frame& frame = animation->frames[static_cast<std::size_t>(i)];
      EXPECT_EQ(frame.resource_type, 2);
      ASSERT_EQ(frame.image_ids, std::vector<std::string>{expected[static_cast<std::size_t>(i)]});
      // A frame's offset counts from the start of the whole file, and its size covers the icon
      // data alone, so this range must give back exactly the bytes that went in.
      EXPECT_EQ(Bytes(file.begin() + frame.offset, file.begin() + frame.offset + frame.size),
                frames[static_cast<std::size_t>(i)]);
      const std::shared_ptr<cImage> image = document_.Images()->ItemByKey(frame.image_ids[0]);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(PixelBytes(*image->ColorDIB()), Pattern(32 * 32 * 4, i)) << i;
      EXPECT_EQ(image->HotSpotX(), i);
      EXPECT_EQ(image->HotSpotY(), 2 * i);
      EXPECT_EQ(image->Text(), "32x32 ARGB color");
    }
    // The last step has no rate of its own: the header's.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> steps = {
        {0, 1}, {1, 2}, {2, 3},  {3, 4},   {4, 5},   {5, 6},   {6, 7},
        {7, 8}, {8, 9}, {9, 10}, {10, 11}, {11, 12}, {11, 30}, {0, 4}};
    EXPECT_EQ(StepsOf(*animation), steps);
    // A jiffy is a sixtieth of a second: 30 * 1000 / 60 = 500.
    EXPECT_EQ(animation->steps[12].Milliseconds(), 500);
    // Rounded to the nearest: 1 jiffy is 16.7 ms, 4 are 66.7, 8 are 133.3.
    EXPECT_EQ(animation->steps[0].Milliseconds(), 17);
    EXPECT_EQ(animation->steps[3].Milliseconds(), 67);
    EXPECT_EQ(animation->steps[7].Milliseconds(), 133);
    EXPECT_EQ(animation->title, "Wait");
    EXPECT_EQ(animation->artist, "J\xC3\xB6rg");
  }
  std::filesystem::remove(path);

  document_.Clear();
  EXPECT_EQ(document_.Animation(), nullptr);
  // Loading a plain cursor after an animated one must leave no animation behind, so a null pointer
  // tells the two kinds of file apart.
  ASSERT_TRUE(Load(CursorFrame(0)));
  EXPECT_EQ(document_.Animation(), nullptr) << "an icon or cursor file has no animation";
}

// Each frame's images are what the frame's bytes give as an icon file of their own.
TEST_F(AnimatedCursorTest, FramesOfSeveralImagesReadAsIconFiles) {
  const Bytes first = IconFileBuilder().Image(32, 32, 32).Image(16, 16, 8).Image(16, 16, 4).Build();
  const Bytes second = IconFileBuilder()
                           .Image(16, 16, 8)
                           .ColorTable(Pattern(1024, 3))
                           .Image(32, 32, 32)
                           .ColorBits(Pattern(4096, 5))
                           .Build();
  ASSERT_TRUE(Load(AniFileBuilder().Frame(first).Frame(second).Build()));
  EXPECT_EQ(document_.ResourceType(), 1);
  // The sort keeps the first frame's images before the second's and orders by size and depth
  // inside a frame. The suffix "-2" marks an ID that the first frame has already used.
  EXPECT_EQ(document_.IDs(), (std::vector<std::string>{"01601604", "01601608", "03203232",
                                                       "01601608-2", "03203232-2"}));
  const std::shared_ptr<const IconAnimation> animation = document_.Animation();
  ASSERT_NE(animation, nullptr);
  // A frame lists its IDs in the order of its own directory, not in sorted order, so position i
  // still names the frame's image i.
  EXPECT_EQ(animation->frames[0].image_ids,
            (std::vector<std::string>{"03203232", "01601608", "01601604"}));
  EXPECT_EQ(animation->frames[1].image_ids, (std::vector<std::string>{"01601608-2", "03203232-2"}));
  // Neither rates nor a default rate were given to the builder, so both steps carry the 6 jiffies
  // it puts into the header.
  EXPECT_EQ(StepsOf(*animation),
            (std::vector<std::pair<std::int32_t, std::uint32_t>>{{0, 6}, {1, 6}}));
  EXPECT_TRUE(animation->title.empty());

  const std::vector<Bytes> frame_files = {first, second};
  for (std::size_t f = 0; f < 2; ++f) {
    IconDocument alone(messages_);
    alone.Clear();
    ASSERT_TRUE(alone.LoadIconData(frame_files[f]));
    for (std::int32_t i = 1; i <= alone.Images()->Count(); ++i) {
      const cImage& expected = *alone.Images()->ItemAt(i);
      // Images counts from 1 and image_ids from 0, hence the i - 1. Both follow the directory
      // order of the frame, so the pairs match although IDs() of the large document is sorted.
      const cImage& image = *document_.Images()->ItemByKey(
          animation->frames[f].image_ids[static_cast<std::size_t>(i - 1)]);
      EXPECT_EQ(image.Text(), expected.Text());
      EXPECT_EQ(PixelBytes(*image.ColorDIB()), PixelBytes(*expected.ColorDIB()));
      EXPECT_EQ(PixelBytes(*image.MaskDIB()), PixelBytes(*expected.MaskDIB()));
      // 1024 bytes hold 256 colours of 4 bytes, the full table of an 8-bit image.
      Bytes palette(1024), expected_palette(1024);
      image.ColorDIB()->GetPalette(palette);
      expected.ColorDIB()->GetPalette(expected_palette);
      EXPECT_EQ(palette, expected_palette);
    }
  }
}

// Files in the wild bend the format; each of these reads as what it means.
TEST_F(AnimatedCursorTest, BendsOfFilesInTheWildAreRead) {
  // A fresh builder comes from each call, so what one case changes cannot reach the next.
  const auto three = [] {
    AniFileBuilder b;
    for (int i = 0; i < 3; ++i) b.Frame(CursorFrame(i));
    return b;
  };
  // The size field of a RIFF file leaves out the 8 bytes of the tag and the field itself. Writing
  // the whole file size there makes it 8 too large.
  const std::size_t plain_size = three().Build().size();
  Bytes odd_frame = CursorFrame(1);
  odd_frame.push_back(0xEE);  // data past the icon file, and an odd chunk size
  using Steps = std::vector<std::pair<std::int32_t, std::uint32_t>>;
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t frames;
    Steps steps;
    std::int32_t dropped = 0;
  };
  const Steps in_order = {{0, 6}, {1, 6}, {2, 6}};
  // The frames actually found decide, not the counts in the header: 9 frames and 40 steps are
  // claimed in one case and three are read. A rate belongs to its place in the sequence, so for
  // {2, 3, 1, 0xFFFFFFFF, 0} with rates 1 to 5 the second and fourth steps go with their rates,
  // leaving {2, 1}, {1, 3}, {0, 5} and two dropped steps.
  const Case cases[] = {
      {"plain", three().Build(), 3, in_order},
      {"the frame list before the header", three().Order({"fram", "seq ", "anih"}).Build(), 3,
       in_order},
      {"the title last", three().Title("t").Order({"anih", "fram", "INFO"}).Build(), 3, in_order},
      {"RIFF size 8 too large, the file's size",
       three().RiffSize(static_cast<std::uint32_t>(plain_size)).Build(), 3, in_order},
      {"RIFF size far past the end", three().RiffSize(0xFFFFFFF0u).Build(), 3, in_order},
      {"odd sizes padded",
       AniFileBuilder().Frame(odd_frame).Frame(CursorFrame(2)).Title("odd").Build(),
       2,
       {{0, 6}, {1, 6}}},
      {"odd sizes without padding",
       AniFileBuilder().Frame(odd_frame).Frame(CursorFrame(2)).Title("odd").NoPadding().Build(),
       2,
       {{0, 6}, {1, 6}}},
      {"odd last chunk without padding at the end",
       AniFileBuilder()
           .Frame(CursorFrame(0))
           .Title("odd")
           .Order({"anih", "fram", "INFO"})
           .NoPadding()
           .Build(),
       1,
       {{0, 6}}},
      {"header counts larger than the chunks", three().HeaderCounts(9, 40).Build(), 3, in_order},
      {"header counts of 2^32 - 1", three().HeaderCounts(0xFFFFFFFFu, 0xFFFFFFFFu).Build(), 3,
       in_order},
      {"header counts of zero", three().HeaderCounts(0, 0).Build(), 3, in_order},
      {"a sequence index past the last frame left out",
       three().Sequence({2, 3, 1, 0xFFFFFFFFu, 0}).Rates({1, 2, 3, 4, 5}).Build(),
       3,
       {{2, 1}, {1, 3}, {0, 5}},
       2},
      {"a sequence without its flag",
       three().Sequence({1, 1}).Flags(1).Build(),
       3,
       {{1, 6}, {1, 6}}},
      {"more rates than steps",
       three().Rates({9, 8, 7, 6, 5}).Build(),
       3,
       {{0, 9}, {1, 8}, {2, 7}}},
      {"fewer rates than steps",
       three().Rates({9}).DefaultRate(2).Build(),
       3,
       {{0, 9}, {1, 2}, {2, 2}}},
      {"a rate of 0 kept", three().Rates({0, 0, 0}).Build(), 3, {{0, 0}, {1, 0}, {2, 0}}},
      {"flag bit 0 clear with icon-file frames", three().Flags(0).Build(), 3, in_order},
      {"unknown chunks, a nested RIFF among them, passed over",
       three().Extra("junk", {1, 2, 3}).Extra("RIFF", three().Build()).Build(), 3, in_order},
      {"slack shorter than a chunk header at the end",
       [&] {
         // Five bytes cannot hold a chunk's tag and size, which take 8, so they end the walk
         // without an error.
         Bytes b = three().Build();
         b.insert(b.end(), {0, 0, 0, 0, 0});
         return b;
       }(),
       3, in_order},
      {"a header chunk longer than 36 bytes", three().HeaderChunkSize(40).Build(), 3, in_order},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.bytes)) << document_.LastFailure().detail;
    const std::shared_ptr<const IconAnimation> animation = document_.Animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frames.size(), c.frames);
    // Every frame here holds one image, so both counts must agree, and the odd byte after the icon
    // data adds nothing.
    EXPECT_EQ(document_.ItemsCount(), static_cast<std::int32_t>(c.frames));
    EXPECT_EQ(StepsOf(*animation), c.steps);
    EXPECT_EQ(animation->dropped_steps, c.dropped);
  }
}

TEST_F(AnimatedCursorTest, AFramesImagesAreStoredWhereTheFrameHoldsThem) {
  test_support::PngPicture picture;
  picture.width = picture.height = 4;
  picture.samples.assign(4 * 4 * 4, 120);
  IconFileBuilder second;
  // The second frame mixes a bitmap image and a PNG, so both kinds of storage are checked behind
  // the same frame offset.
  second.Cursor().Image(8, 8, 4).PngImage(test_support::EncodePng(picture));
  const Bytes file = AniFileBuilder().Frame(CursorFrame(0)).Frame(second.Build()).Build();
  ASSERT_TRUE(Load(file)) << document_.LastFailure().detail;
  const IconAnimation::Frame& frame = document_.Animation()->frames[1];
  // There are three images in all, so this is 3 - 2 = 1, the zero-based place of the second
  // frame's first image. With the 1 added below, the loop visits items 2 and 3.
  const std::int32_t first = document_.Images()->Count() - 2;
  for (std::int32_t i = 0; i < 2; ++i) {
    const ImageStorage& stored = document_.Images()->ItemAt(first + i + 1)->Storage();
    // Offsets count from the start of the animated cursor, not of the frame.
    EXPECT_EQ(stored.offset, frame.offset + second.DataOffsetOf(static_cast<std::size_t>(i)));
    // The end is that of the frame that holds the image, and it is the same for both images; it is
    // not where the image's own data stops.
    EXPECT_EQ(stored.end, frame.offset + frame.size);
    EXPECT_EQ(stored.frame, 1);
    EXPECT_EQ(stored.png, i == 1);
  }
  EXPECT_EQ(document_.Images()->ItemAt(1)->Storage().frame, 0);
}

TEST_F(AnimatedCursorTest, PngFramesLeftForFirstUseDecodeTheirOwnData) {
  // Each frame's PNG lies at the same offset of its frame.
  std::vector<Bytes> frames;
  for (const std::uint16_t shade : {40, 200}) {
    test_support::PngPicture picture;
    picture.width = picture.height = 8;
    // The 256 samples count up from the shade and wrap at 256, so the two pictures differ in every
    // sample. Decoding the first frame's data for the second image would show.
    for (std::uint16_t k = 0; k < 8 * 8 * 4; ++k) picture.samples.push_back((k + shade) % 256);
    frames.push_back(IconFileBuilder().Cursor().PngImage(test_support::EncodePng(picture)).Build());
  }
  document_.Clear();
  // The fixture's Load is not used because it has no parameter for the decoding mode. With
  // OnFirstUse the PNG data is decoded later, by DecodePixels, which must still find the right
  // frame then.
  ASSERT_TRUE(document_.LoadIconData(AniFileBuilder().Frame(frames[0]).Frame(frames[1]).Build(),
                                     PngDecoding::OnFirstUse));
  ASSERT_EQ(document_.Images()->Count(), 2);
  for (std::size_t f = 0; f < 2; ++f) {
    IconDocument alone(messages_);
    alone.Clear();
    ASSERT_TRUE(alone.LoadIconData(frames[f]));
    const auto index = static_cast<std::int32_t>(f + 1);
    EXPECT_TRUE(document_.Images()->ItemAt(index)->DecodePixels());
    EXPECT_EQ(PixelBytes(*document_.Images()->ItemAt(index)->ColorDIB()),
              PixelBytes(*alone.Images()->ItemAt(1)->ColorDIB()))
        << "frame " << f + 1;
  }
}

TEST_F(AnimatedCursorTest, TitleAndArtistBecomeUtf8) {
  struct Case {
    std::string stored, read;
  };
  // Valid UTF-8 sequences are kept, and a byte that belongs to none is read as Latin-1: E9 becomes
  // C3 A9. In the case of the euro sign followed by a cut sequence, the stray E2 82 become C3 A2
  // and C2 82. Text ends at the first zero byte and at 1024 bytes. The explicit length of 9 is
  // needed to get the zero byte into the string at all.
  const Case cases[] = {
      {"Busy", "Busy"},
      {std::string("Busy\0junk", 9), "Busy"},
      {"Caf\xE9", "Caf\xC3\xA9"},  // Latin-1
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      // UTF-8 with a stray Latin-1 byte keeps both; so do sequences cut short or overlong.
      {"Caf\xC3\xA9 \xE9t\xE9", "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82", "\xE2\x82\xAC\xC3\xA2\xC2\x82"},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate is no UTF-8
      {std::string(5000, 'x'), std::string(1024, 'x')},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        Load(AniFileBuilder().Frame(CursorFrame(0)).Title(c.stored).Artist(c.stored).Build()));
    EXPECT_EQ(document_.Animation()->title, c.read);
    EXPECT_EQ(document_.Animation()->artist, c.read);
  }
}

// What the kernel counts as read by this process so far, in bytes; none where it does not say.
std::optional<std::int64_t> BytesReadByThisProcess() {
  // The rchar counter grows with the bytes passed to read calls, whether they come from disk or
  // from the page cache, so reading one part of a file twice counts twice.
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return std::nullopt;
  long long bytes = 0;
  const bool counted = std::fscanf(io, "rchar: %lld", &bytes) == 1;
  std::fclose(io);
  return counted ? std::optional<std::int64_t>(bytes) : std::nullopt;
}

Bytes ManyFrames(int frames, const Bytes& frame) {
  AniFileBuilder builder;
  for (int i = 0; i < frames; ++i) builder.Frame(frame);
  return builder.Build();
}

// Frames that each share one 256 x 256 ARGB image among many entries: each frame is small, the
// images they give together are not.
Bytes FrameOfSharedLargeImage(int entries) {
  // A shared entry costs the file only its directory entry, yet each becomes an image of its own.
  // One image takes 256 * 256 * 4 = 262144 bytes of colour and 32 * 256 = 8192 of mask, so 1000
  // entries need about 270 million bytes of surfaces.
  IconFileBuilder builder;
  builder.Image(256, 256, 32);
  for (int i = 1; i < entries; ++i) builder.SharedEntry(0);
  return builder.Build();
}

TEST_F(AnimatedCursorTest, HostileFilesAreRefusedWithTheirReason) {
  const auto three = [] {
    AniFileBuilder b;
    for (int i = 0; i < 3; ++i) b.Frame(CursorFrame(i));
    return b;
  };
  const Bytes plain = three().Build();
  // 20000 entries of one 1 x 1 image.
  IconFileBuilder shared;
  shared.Image(1, 1, 1);
  // One such frame stays below the limit of 32767 images. Two of them, 40000 images, pass it.
  for (int i = 1; i < 20000; ++i) shared.SharedEntry(0);
  const Bytes frame_of_20000 = shared.Build();
  const Bytes tiny = IconFileBuilder().Image(1, 1, 1).Build();
  // A mask row of 256 pixels at one bit each is 32 bytes, so an image takes 270336 bytes with its
  // colour bits.
  const std::int64_t large_image = 256 * 256 * 4 + 32 * 256;
  test_support::PngPicture picture;
  picture.width = picture.height = 8;
  picture.samples.assign(8 * 8 * 4, 90);
  const Bytes undecodable =
      test_support::WithDamagedImageData(test_support::EncodePng(picture), /*crc_kept=*/true);
  struct Case {
    const char* name;
    Bytes bytes;
    LoadError error;
    std::string detail;  // a part of it
  };
  // Many cases sit just past a limit, such as 65537 steps against 65536. Offsets in the messages
  // count from the start of the file: the RIFF header takes 12 bytes and the 'anih' chunk 8 + 36,
  // so the list begins at 56. Frames and images are numbered from 1 in the text.
  const Case cases[] = {
      {"no header chunk", three().NoHeader().Build(), LoadError::BadImage,
       "a broken animated cursor: it has no 'anih' header chunk"},
      {"a header chunk of 20 bytes", three().HeaderChunkSize(20).Build(), LoadError::BadImage,
       "its 'anih' header chunk holds 20 bytes, not 36"},
      {"two header chunks", three().Extra("anih", Bytes(36)).Build(), LoadError::BadImage,
       "it holds two 'anih' chunks"},
      {"no frame list", three().Order({"anih"}).Build(), LoadError::NoImages,
       "an animated cursor without frames"},
      {"an empty frame list", AniFileBuilder().Build(), LoadError::NoImages,
       "an animated cursor without frames"},
      {"a chunk size past the end of the file", three().FrameListSize(0x7FFFFFF0).Build(),
       LoadError::BadImage, "its chunk 'LIST' at offset 56 claims 2147483632 bytes, past the end"},
      {"a chunk size of 2^32 - 1", three().FrameListSize(0xFFFFFFFFu).Build(), LoadError::BadImage,
       "claims 4294967295 bytes, past the end"},
      {"cut inside a frame", three().TruncateAt(plain.size() - 100).Build(), LoadError::BadImage,
       "past the end of its list"},
      {"a sequence that names no frame", three().Sequence({3, 4, 0xFFFFFFFFu}).Build(),
       LoadError::BadImage, "its sequence of 3 steps names none of its 3 frames"},
      {"an empty sequence", three().Sequence({}).Build(), LoadError::BadImage,
       "its sequence of 0 steps names none of its 3 frames"},
      {"a sequence of 65537 steps", three().Sequence(std::vector<std::uint32_t>(65537, 0)).Build(),
       LoadError::OverLimit,
       "'seq ' chunk gives 65537 steps, more than the 65536 the reader takes"},
      {"a rate chunk of 65537 steps", three().Rates(std::vector<std::uint32_t>(65537, 1)).Build(),
       LoadError::OverLimit, "'rate' chunk gives 65537 steps"},
      {"a nested RIFF as a frame", AniFileBuilder().Frame(CursorFrame(0)).Frame(plain).Build(),
       LoadError::BadImage, "frame 2 is a RIFF file, where a frame is an icon or cursor file"},
      {"raw bitmap frames", AniFileBuilder().Frame(Pattern(40 + 32 * 32 * 4, 1)).Flags(0).Build(),
       LoadError::BadImage,
       "an animated cursor of raw bitmap frames, which are not read: frame 1 is no icon or "
       "cursor file"},
      {"a frame of no images",
       AniFileBuilder().Frame(CursorFrame(0)).Frame({0, 0, 2, 0, 0, 0}).Build(),
       LoadError::BadImage, "the directory of frame 2 lists 0 images"},
      {"a frame whose image is cut",
       AniFileBuilder()
           .Frame(CursorFrame(0))
           .Frame(IconFileBuilder().Image(32, 32, 32).TruncateAt(40).Build())
           .Build(),
       LoadError::BadImage, "image 1 of 1 in frame 2 start at offset"},
      {"a frame whose image starts outside it",
       AniFileBuilder()
           .Frame(CursorFrame(0))
           .Frame(IconFileBuilder().Image(16, 16, 4).Offset(100000).Build())
           .Build(),
       LoadError::BadImage,
       "a broken animated cursor: image 1 of 1 in frame 2 starts at offset 100000, outside its "
       "frame"},
      {"a frame whose PNG data does not decode",
       AniFileBuilder()
           .Frame(CursorFrame(0))
           .Frame(IconFileBuilder().PngImage(undecodable).Build())
           .Build(),
       LoadError::BadImage,
       "a broken animated cursor: image 1 of 1 in frame 2 holds PNG data that does not decode"},
      {"a bomb of 40000 frames", ManyFrames(40000, tiny), LoadError::OverLimit,
       "more than the 32767 frames the reader takes"},
      {"frames of 40000 images", ManyFrames(2, frame_of_20000), LoadError::OverLimit,
       "hold more than the 32767 images one file may hold"},
      {"a bomb of empty chunks",
       three()
           .Extra("junk", Bytes{})
           .Order([] {
             // The order names the empty chunk 70000 times before the frame list, so the limit of
             // 65536 chunks is reached while no frame has been seen.
             std::vector<std::string> order(70000, "junk");
             order.push_back("fram");
             return order;
           }())
           .Build(),
       LoadError::OverLimit, "more than the 65536 chunks the reader takes"},
      {"frames whose images together pass the surface budget",
       ManyFrames(3, FrameOfSharedLargeImage(1000)), LoadError::OverLimit,
       "images need more than the 512 MiB of surfaces one file may take"},
  };
  const test_support::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read from a file, so that the kernel counts the bytes the load reads: the file about
    // once, and what the images it made hold (shared entries read their data again), never a
    // walk that goes back over the file for each frame or chunk.
    const std::string path = dir.Write("hostile.ani", c.bytes);
    document_.Clear();
    const std::optional<std::int64_t> before = BytesReadByThisProcess();
    // Where the system gives no count the test fails here, as the bound on the bytes read could
    // not be checked.
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(document_.LoadIconFile(path));
    // If the second reading fails, the largest value stands in for it, so the bound below is
    // broken instead of passing unnoticed. The subtraction cannot overflow, since the earlier
    // count is not negative.
    const std::int64_t read = BytesReadByThisProcess().value_or(INT64_MAX) - *before;
    std::int64_t surfaces = 0;
    for (std::int32_t i = 1; i <= document_.Images()->Count(); ++i) {
      // Images made before the refusal stay in the document, and their sizes are added to the
      // bound because filling them needed reads of their own.
      surfaces += document_.Images()->ItemAt(i)->ColorDIB()->Size() +
                  document_.Images()->ItemAt(i)->MaskDIB()->Size();
    }
    EXPECT_LE(surfaces, platform::kLoadSurfaceBudget);
    // The factor of 2 allows for reading headers before data, and the 64 KiB covers buffering on
    // files of a few hundred bytes. The bound grows in a straight line with file and surfaces, so
    // work that grows with the square of the frame count breaks it.
    EXPECT_LE(read, 2 * (static_cast<std::int64_t>(c.bytes.size()) + surfaces) + (64 << 10))
        << "bytes read from a file of " << c.bytes.size() << " with " << surfaces
        << " bytes of surfaces";
    EXPECT_EQ(document_.LastFailure().error, c.error);
    EXPECT_NE(document_.LastFailure().detail.find(c.detail), std::string::npos)
        << document_.LastFailure().detail;
    EXPECT_EQ(document_.Animation(), nullptr);
    // What a person is told is the reader's own line.
    EXPECT_EQ(mFunctions::WhyNotLoaded(c.bytes, document_), document_.LastFailure().detail);
  }
  // The second frame's images are counted against the limit before any of them is made.
  ASSERT_FALSE(Load(ManyFrames(2, frame_of_20000)));
  // These are the 20000 images of the first frame. The second frame adds none, because its
  // directory alone shows that the total would be 40000.
  EXPECT_EQ(document_.Images()->Count(), 20000);
  // The budget ran out inside the second frame: its image number is the document's.
  ASSERT_FALSE(Load(ManyFrames(3, FrameOfSharedLargeImage(1000))));
  EXPECT_EQ(document_.LastFailure().image,
            static_cast<std::int32_t>(platform::kLoadSurfaceBudget / large_image));
}

TEST_F(AnimatedCursorTest, ABombOfTinyFramesWithinTheLimitsLoads) {
  // 32767 frames is exactly the most the reader takes, so this shows the limit itself is allowed.
  // All images share one size and depth, so the last ID carries the suffix 32767, and without a
  // sequence each frame gives one step.
  const Bytes file = ManyFrames(32767, IconFileBuilder().Image(1, 1, 1).Build());
  ASSERT_TRUE(Load(file)) << document_.LastFailure().detail;
  EXPECT_EQ(document_.ItemsCount(), 32767);
  EXPECT_EQ(document_.IDs()[32766], "00100101-32767");
  EXPECT_EQ(document_.Animation()->steps.size(), 32767u);
}

}  // namespace
}  // namespace morvane
