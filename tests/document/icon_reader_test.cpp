// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/icon_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/functions.h"
#include "document/rgba_picture.h"
#include "formats/byte_source.h"
#include "formats/png_stream.h"
#include "headless/recording_message_boxes.h"
#include "platform/limits.h"
#include "support/ani_file_builder.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace morvane {
namespace {

using test_support::IconFileBuilder;
using test_support::PngColorType;
using test_support::PngPicture;
using Bytes = std::vector<std::uint8_t>;

// Builds icon, cursor and animated cursor files in memory, loads them into an IconDocument and
// compares its records, surfaces, IDs and failure with the parts the builder wrote. The fixture's
// Load clears the shared document first, then hands over the bytes directly or through a scratch
// file, so one test can load many files in turn. PNG images can be decoded during the load or at
// their first use, and tests for which this matters run the same bytes through both sources and
// both ways of decoding. The later tests turn to the limits on surfaces and PNG data, where small
// files ask for a great deal by pointing many directory entries at one image.
constexpr std::array<std::uint8_t, 8> kMaskPalette = {0, 0, 0, 0, 255, 255, 255, 0};

Bytes PixelBytes(const cDIB& dib) {
  // A surface without bits, such as those a facts read leaves, gives an empty vector and is not
  // read through a null pointer.
  if (dib.lpBits() == nullptr) return {};
  return Bytes(dib.lpBits(), dib.lpBits() + dib.Size());
}

// The colour table through the surface, as many entries as its depth has.
Bytes PaletteOf(const cDIB& dib) {
  // Each entry is four bytes, so 1 bpp gives 8 bytes, 4 bpp 64 and 8 bpp 1024. Call this only for
  // depths that have a table: at 32 bpp the shift would ask for 16 GiB. The tests below check the
  // depth, or know it, before they call.
  Bytes table(std::size_t{4} << dib.BPP());
  dib.GetPalette(table);
  return table;
}

// The range must lie within the vector, since the iterator arithmetic is not checked.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// File descriptors of this process.
std::size_t OpenDescriptors() {
  // Listing the directory needs a descriptor of its own, which is counted too. As this happens on
  // each call, two counts can be compared with each other, but a single one is not the exact
  // number of files the process otherwise has open.
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

enum class Source { Memory, File };
constexpr Source kSources[] = {Source::Memory, Source::File};
const char* Name(Source source) {
  return source == Source::Memory ? "from memory" : "from a file";
}

constexpr PngDecoding kDecodings[] = {PngDecoding::AtLoad, PngDecoding::OnFirstUse};
const char* Name(PngDecoding decoding) {
  return decoding == PngDecoding::AtLoad ? "PNG decoded at load" : "PNG decoded on first use";
}

// Gives all four combinations, for tests whose outcome must not depend on where the bytes come
// from or on when the PNG data is decoded.
std::vector<std::pair<Source, PngDecoding>> SourcesAndDecodings() {
  std::vector<std::pair<Source, PngDecoding>> pairs;
  for (const Source source : kSources) {
    for (const PngDecoding decoding : kDecodings) pairs.emplace_back(source, decoding);
  }
  return pairs;
}

// GoogleTest makes a new fixture object for each TEST_F, so the document, the message recorder and
// the scratch path are not carried from one test to the next. Within a test they are shared by all
// its cases.
class IconReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The path stays empty in a test that never asked for a directory, and then there is nothing
    // to remove.
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }

  // A directory of this test's own, removed when it ends.
  const std::filesystem::path& ScratchDir() {
    // The directory is made at the first request and its path kept, so later calls return the same
    // one and tests that only load from memory do not touch the disk.
    if (scratch_.empty()) {
      // The suite, the test and the process ID all go into the name, so that tests run at the same
      // time in several processes do not write into, or remove, each other's files.
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      scratch_ = std::filesystem::path(::testing::TempDir()) /
                 (std::string("morvane_") + info->test_suite_name() + "_" + info->name() + "_" +
                  std::to_string(::getpid()));
      std::filesystem::create_directories(scratch_);
    }
    return scratch_;
  }

  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = ScratchDir() / name;
    // Mode "wb" empties a file that is already there, so repeated loads can reuse one name without
    // bytes of a longer earlier file staying behind.
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    // The ASSERT macros cannot be used in a function that returns a value, so a failed open is
    // recorded by the EXPECT above and the path is returned all the same. The test is marked as
    // failed but goes on.
    if (file == nullptr) return path;
    // An empty vector may have a null data pointer, so nothing is written for it. The file still
    // exists by then, with a length of 0, which is what the empty file case needs.
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    std::fclose(file);
    return path;
  }

  // Clears the document and loads the bytes, the way Filename does.
  bool Load(const Bytes& bytes, Source source = Source::Memory,
            PngDecoding decoding = PngDecoding::AtLoad) {
    // Without this, the records of the case before would still be in the document, and the counts
    // and positions a test checks would not be those of the file just loaded.
    document_.Clear();
    if (source == Source::Memory) return document_.LoadIconData(bytes, decoding);
    return document_.LoadIconFile(WriteFile("image.ico", bytes), decoding);
  }
  // The file the last load from a file read.
  std::string LastPath() { return ScratchDir() / "image.ico"; }

  // Positions count from 1, as in the messages, while the builder's accessors and
  // LastFailure().image count from 0. Hence the i + 1 in loops that compare a record with what the
  // builder wrote.
  std::shared_ptr<cImage> Record(std::int32_t position) {
    return document_.Images()->ItemAt(position);
  }

  // This must be declared before document_: members are initialised in the order of their
  // declaration, and the document is constructed from this pointer.
  std::shared_ptr<headless::RecordingMessageBoxes> messages_ =
      std::make_shared<headless::RecordingMessageBoxes>(nullptr);
  IconDocument document_{messages_};

 private:
  std::filesystem::path scratch_;
};

struct Dims {
  std::int32_t width, height, bpp;
};

IconFileBuilder BuilderOf(const std::vector<Dims>& images) {
  IconFileBuilder builder;
  for (const Dims& d : images) builder.Image(d.width, d.height, d.bpp);
  return builder;
}

TEST_F(IconReaderTest, IDsKeepFileOrderUntilSortedIntoDisplayOrder) {
  // An ID is the width and the height in at least three digits each and the depth in at least two,
  // so 32 x 32 at 8 bpp is "03203208". Display order compares the IDs as text, which matches
  // numeric order only while the widths have the same number of digits: "100000101" comes before
  // "20020001" because '1' sorts before '2', although 1000 is the larger width.
  const struct {
    const char* name;
    std::vector<Dims> images;
    std::vector<std::string> file_order, display_order;
  } kCases[] = {
      {"stored 32, 16, 48: ascending width",
       {{32, 32, 8}, {16, 16, 8}, {48, 48, 8}},
       {"03203208", "01601608", "04804808"},
       {"01601608", "03203208", "04804808"}},
      {"one size, ascending depth",
       {{32, 32, 32}, {32, 32, 8}, {32, 32, 4}},
       {"03203232", "03203208", "03203204"},
       {"03203204", "03203208", "03203232"}},
      {"same width, ascending height",
       {{16, 48, 4}, {16, 16, 4}, {8, 64, 4}},
       {"01604804", "01601604", "00806404"},
       {"00806404", "01601604", "01604804"}},
      {"width 1000 gets nine characters and sorts before 200 x 200 as text",
       {{200, 200, 1}, {1000, 1, 1}},
       {"20020001", "100000101"},
       {"100000101", "20020001"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(BuilderOf(c.images).Build()));
    EXPECT_EQ(document_.ItemsCount(), static_cast<std::int32_t>(c.images.size()));
    EXPECT_EQ(document_.IDs(), c.file_order);
    document_.SortIDs();
    EXPECT_EQ(document_.IDs(), c.display_order);
    // The records stay in file order.
    ASSERT_EQ(document_.Images()->Count(), static_cast<std::int32_t>(c.images.size()));
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      // The lookup goes by position and the IDs were sorted just before, so this fails if SortIDs
      // moves the records along with the list.
      EXPECT_EQ(Record(static_cast<std::int32_t>(i + 1))->ID(), c.file_order[i]);
    }
  }
}

TEST_F(IconReaderTest, RecordsAndSurfacesTakeTheHeadersSizeAndDepth) {
  // The digits of an ID are minimum widths: 7 x 300 at 4 bpp gives 007, 300 and 04, while 1000 x 2
  // at 1 bpp gives 1000, 002 and 01, one character more. The caption takes its word from the depth
  // alone.
  const struct {
    const char* name;
    Dims image;
    const char* id;
    const char* caption;
  } kCases[] = {
      {"1 bpp", {16, 16, 1}, "01601601", "16x16 Monochrome"},
      {"4 bpp", {16, 16, 4}, "01601604", "16x16 16 colors"},
      {"8 bpp", {32, 32, 8}, "03203208", "32x32 256 colors"},
      {"16 bpp has no word, the caption ends with the space", {24, 24, 16}, "02402416", "24x24 "},
      {"24 bpp", {48, 48, 24}, "04804824", "48x48 True color"},
      {"32 bpp", {48, 48, 32}, "04804832", "48x48 ARGB color"},
      {"not square", {7, 300, 4}, "00730004", "7x300 16 colors"},
      {"four-digit width", {1000, 2, 1}, "100000201", "1000x2 Monochrome"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(BuilderOf({c.image}).Build()));
    const auto image = Record(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ID(), c.id);
    EXPECT_EQ(image->Text(), c.caption);
    EXPECT_EQ(image->Width(), c.image.width);
    EXPECT_EQ(image->Height(), c.image.height);
    EXPECT_EQ(image->BPP(), c.image.bpp);
    EXPECT_FALSE(image->Selected());
    // The ID is also the record's key in the collection, so looking it up must return the very
    // same object and not an equal one.
    EXPECT_EQ(document_.Images()->ItemByKey(c.id), image);
    const cDIB& color = *image->ColorDIB();
    EXPECT_EQ(color.Width(), c.image.width);
    EXPECT_EQ(color.Height(), c.image.height);
    EXPECT_EQ(color.BPP(), c.image.bpp);
    const cDIB& mask = *image->MaskDIB();
    EXPECT_EQ(mask.Width(), c.image.width);
    EXPECT_EQ(mask.Height(), c.image.height);
    EXPECT_EQ(mask.BPP(), 1);
    EXPECT_NE(image->ColorDIB(), image->MaskDIB());
  }
}

// Every image of one file, read byte for byte into its surfaces: the colour table right after
// the header, the colour bits right after the table, the mask right after the colour bits.
TEST_F(IconReaderTest, SurfacesHoldTheFilesTablesAndBitsExactly) {
  // The calls after an Image change the image just added. The widths are chosen so that rows need
  // filling up to a multiple of four bytes: 33 pixels at 4 bpp are 132 bits and take 20 bytes, and
  // the mask row of the image 65 pixels wide takes 12. The seven bytes of padding put the images
  // after them at offsets that do not follow directly from the image before.
  IconFileBuilder builder;
  builder.Image(3, 3, 1)
      .Image(33, 2, 4)
      .Padding(7)
      .Image(9, 9, 8)
      // A reader that trusted these fields would read a table of 2 entries, or none.
      .Image(5, 4, 8)
      .HeaderSize(124)
      .Compression(3)
      .ColorsUsed(2)
      .Image(5, 7, 16)
      .Image(17, 5, 24)
      // The entry's own size and depth fields disagree with the header, which wins.
      .Image(65, 3, 32)
      .EntrySize(16, 16, 2)
      .PlanesAndBitCount(0, 4)
      // Large enough to be read past any buffering, straight into the surface.
      .Image(128, 128, 32)
      .Image(2, 2, 4)
      .Padding(3);
  const Bytes file = builder.Build();
  for (const Source source : kSources) {
    SCOPED_TRACE(Name(source));
    ASSERT_TRUE(Load(file, source));
    ASSERT_EQ(document_.Images()->Count(), 9);
    for (std::int32_t i = 0; i < 9; ++i) {
      SCOPED_TRACE(testing::Message() << "image " << i + 1);
      const auto image = Record(i + 1);
      const cDIB& color = *image->ColorDIB();
      // Images of 16, 24 and 32 bpp have no colour table, so there is nothing to compare, and
      // PaletteOf must not be called for them.
      if (color.BPP() <= 8) {
        EXPECT_EQ(PaletteOf(color), builder.ColorTableOf(i));
      }
      EXPECT_EQ(PixelBytes(color), builder.ColorBitsOf(i));
      EXPECT_EQ(PixelBytes(*image->MaskDIB()), builder.MaskBitsOf(i));
      // The table of the mask is not in the file. The reader supplies it: entry 0 is black and
      // entry 1 is white, each with a fourth byte of 0.
      EXPECT_EQ(PaletteOf(*image->MaskDIB()), Bytes(kMaskPalette.begin(), kMaskPalette.end()));
    }
    // Image 7 is the one whose directory entry claims 16 x 16 at 4 bits. Its record must show the
    // 65 and 32 of the bitmap header instead.
    EXPECT_EQ(Record(7)->BPP(), 32);
    EXPECT_EQ(Record(7)->Width(), 65);
  }
}

TEST_F(IconReaderTest, TheColourTableSizeFollowsTheDepth) {
  const struct {
    const char* name;
    std::int32_t bpp;
    std::size_t table_bytes;
  } kCases[] = {
      {"1 bpp: 2 entries", 1, 8}, {"4 bpp: 16 entries", 4, 64}, {"8 bpp: 256 entries", 8, 1024},
      {"16 bpp: none", 16, 0},    {"24 bpp: none", 24, 0},      {"32 bpp: none", 32, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    IconFileBuilder builder;
    builder.Image(8, 2, c.bpp);
    const Bytes file = builder.Build();
    ASSERT_TRUE(Load(file));
    const cDIB& color = *Record(1)->ColorDIB();
    // The table starts right after the 40 bytes of the bitmap header. For 4 bpp the pixels then
    // begin 40 + 64 bytes into the image's data, for 24 bpp at once after the 40.
    const auto table = static_cast<std::size_t>(builder.DataOffsetOf(0)) + 40;
    // Guards the PaletteOf call, which would compute a huge table for the depths that have none.
    if (c.table_bytes != 0) {
      EXPECT_EQ(PaletteOf(color), Slice(file, table, c.table_bytes));
    }
    // The first pixel byte is the file's byte right after the table.
    EXPECT_EQ(color.lpBits()[0], file[table + c.table_bytes]);
    EXPECT_EQ(PixelBytes(color),
              Slice(file, table + c.table_bytes, static_cast<std::size_t>(color.Size())));
  }
}

TEST_F(IconReaderTest, ImageHeightIsHalfTheHeaderHeight) {
  const struct {
    const char* name;
    std::int32_t header_height, height;
  } kCases[] = {
      {"64 gives 32", 64, 32}, {"33 gives 16", 33, 16}, {"65 gives 32", 65, 32},
      {"3 gives 1", 3, 1},     {"2 gives 1", 2, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    IconFileBuilder builder;
    // The header's height covers the colour rows and the mask rows together, so the image is half
    // as high, rounded down: 33 gives 33 / 2 = 16. HeaderHeight replaces the height that follows
    // from the 1 given to Image, and the builder's mask bits are asked for afterwards, so they
    // belong to the new height.
    builder.Image(8, 1, 4).HeaderHeight(c.header_height);
    ASSERT_TRUE(Load(builder.Build()));
    const auto image = Record(1);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->ColorDIB()->Height(), c.height);
    EXPECT_EQ(image->MaskDIB()->Height(), c.height);
    EXPECT_EQ(image->Text(), "8x" + std::to_string(c.height) + " 16 colors");
    // The mask starts after exactly `height` rows of colour bits.
    EXPECT_EQ(PixelBytes(*image->MaskDIB()), builder.MaskBitsOf(0));
  }
}

TEST_F(IconReaderTest, HotSpotsComeFromCursorEntriesOnly) {
  const struct {
    const char* name;
    std::int16_t type, at4, at6;
    std::int32_t x, y;
  } kCases[] = {
      {"cursor", 2, 5, 7, 5, 7},
      {"cursor fields are signed", 2, -1, INT16_MIN, -1, INT16_MIN},
      {"cursor at the origin", 2, 0, 0, 0, 0},
      {"icon: planes and bit count are no hot spot", 1, 5, 7, 0, 0},
      {"unknown type 3 is kept but reads no hot spot", 3, 5, 7, 0, 0},
      {"negative type", -2, 5, 7, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    IconFileBuilder builder;
    // Bytes 4 to 7 of a directory entry are two 16-bit fields: the hot spot in a cursor, planes
    // and bit count in an icon. The second image has the two values swapped, so a reader that took
    // the first entry's values for both images, or mixed up x and y, would fail.
    builder.ResourceType(c.type)
        .Image(32, 32, 4)
        .HotSpot(c.at4, c.at6)
        .Image(16, 16, 4)
        .HotSpot(c.at6, c.at4);
    ASSERT_TRUE(Load(builder.Build()));
    EXPECT_EQ(document_.ResourceType(), c.type);
    EXPECT_EQ(Record(1)->HotSpotX(), c.x);
    EXPECT_EQ(Record(1)->HotSpotY(), c.y);
    EXPECT_EQ(Record(2)->HotSpotX(), c.y);
    EXPECT_EQ(Record(2)->HotSpotY(), c.x);
  }
}

TEST_F(IconReaderTest, SizeIsTheDirectorysValueEvenWhenWrong) {
  for (const std::int32_t bytes : {0, 1, -1, 12345, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(bytes);
    IconFileBuilder builder;
    // The size in the directory is reported as it stands, but it must not decide how many bytes
    // are read. Even with 0 or a negative value the pixels come out whole, because their extent
    // follows from the bitmap header.
    builder.Image(16, 16, 8).BytesInResource(bytes);
    ASSERT_TRUE(Load(builder.Build()));
    EXPECT_EQ(Record(1)->Size(), bytes);
    EXPECT_EQ(PixelBytes(*Record(1)->ColorDIB()), builder.ColorBitsOf(0));
  }
  IconFileBuilder builder;
  builder.Image(16, 16, 8);
  ASSERT_TRUE(Load(builder.Build()));
  // A directory that tells the truth: 40 bytes of header, 256 table entries of 4 bytes, 16 rows of
  // 16 bytes of colour and 16 mask rows of 4 bytes, 1384 in all.
  EXPECT_EQ(Record(1)->Size(), 40 + 1024 + 16 * 16 + 4 * 16);
}

TEST_F(IconReaderTest, ReadsPastTheEndLeaveZeros) {
  // 4 x 4 at 8 bpp: a 1024-byte table, 16 bytes of colour bits, 16 of mask.
  IconFileBuilder builder;
  builder.Image(4, 4, 8);
  // The offset where the colour table begins, so a case's kept bytes are counted from the table on
  // and the bitmap header is always whole.
  const auto data = static_cast<std::size_t>(builder.DataOffsetOf(0)) + 40;
  Bytes whole = builder.ColorTableOf(0);
  for (const Bytes& part : {builder.ColorBitsOf(0), builder.MaskBitsOf(0)}) {
    whole.insert(whole.end(), part.begin(), part.end());
  }
  const struct {
    const char* name;
    std::size_t kept;  // bytes of the table, colour and mask that the file still holds
  } kCases[] = {
      {"cut in the colour bits", 1024 + 5},
      {"cut in the mask", 1024 + 16 + 9},
      {"last byte missing", 1024 + 32 - 1},
  };
  for (const auto& c : kCases) {
    Bytes expected = whole;
    // What the cut took away is expected as zeros. With 1024 + 5 bytes kept, the table and the
    // first 5 colour bytes stay, and the other 11 colour bytes and all 16 mask bytes are 0.
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(c.kept), expected.end(), 0);
    for (const Source source : kSources) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source));
      // TruncateAt works on the builder itself, so each load cuts a copy and the next case starts
      // from the whole file again.
      IconFileBuilder cut = builder;
      ASSERT_TRUE(Load(cut.TruncateAt(data + c.kept).Build(), source));
      const auto image = Record(1);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(PaletteOf(*image->ColorDIB()), Slice(expected, 0, 1024));
      EXPECT_EQ(PixelBytes(*image->ColorDIB()), Slice(expected, 1024, 16));
      // The mask begins at 1024 + 16 = 1040 in the joined table, colour bits and mask.
      EXPECT_EQ(PixelBytes(*image->MaskDIB()), Slice(expected, 1040, 16));
    }
  }
}

TEST_F(IconReaderTest, ImagesOfOneSizeAndDepthEachGetAnIdOfTheirOwn) {
  std::ostringstream shown;
  // This recorder gets a stream, so the test can read which messages were shown. A document of the
  // test's own is needed for that, as the fixture's recorder was made without one.
  const auto messages = std::make_shared<headless::RecordingMessageBoxes>(&shown);
  IconDocument document(messages);
  document.Clear();
  // Three 16 x 16 images at 8 bpp, each with pixels of its own, around one other image.
  IconFileBuilder builder;
  builder.Image(16, 16, 8).Image(32, 32, 8).Image(16, 16, 8).Image(16, 16, 8);
  ASSERT_TRUE(document.LoadIconData(builder.Build()));
  EXPECT_EQ(shown.str(), "");
  EXPECT_EQ(document.ItemsCount(), 4);
  // The first image of a size and depth keeps the plain ID, and later ones get "-2", "-3" and so
  // on, in file order. The 32 x 32 image in between does not disturb the count, which is kept for
  // each plain ID.
  const std::vector<std::string> file_order = {"01601608", "03203208", "01601608-2", "01601608-3"};
  EXPECT_EQ(document.IDs(), file_order);
  ASSERT_EQ(document.Images()->Count(), 4);
  for (std::size_t i = 0; i < file_order.size(); ++i) {
    SCOPED_TRACE(file_order[i]);
    const std::shared_ptr<cImage> image = document.Images()->ItemByKey(file_order[i]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ID(), file_order[i]);
    EXPECT_EQ(image, document.Images()->ItemAt(static_cast<std::int32_t>(i + 1)));
    // The pixels prove that the record found under each key belongs to that entry of the file.
    // Size, depth and caption are the same for three of the four and could not tell them apart.
    EXPECT_EQ(PixelBytes(*image->ColorDIB()), builder.ColorBitsOf(i));
    // The caption says what the image is, whatever its ID.
    EXPECT_EQ(image->Text(), i == 1 ? "32x32 256 colors" : "16x16 256 colors");
  }
  document.SortIDs();
  EXPECT_EQ(document.IDs(),
            (std::vector<std::string>{"01601608", "01601608-2", "01601608-3", "03203208"}));
  EXPECT_EQ(document.LastFailure().error, LoadError::None);

  // A key given twice by other means is still refused with the collection's message.
  document.Images()->Add(document.Images()->ItemAt(1), "01601608-2");
  EXPECT_EQ(shown.str(), "Error: 457: IDs must be unique in the collection.\n");
  // The refused addition must leave the collection as it was, not replace the record that already
  // has the key.
  EXPECT_EQ(document.Images()->Count(), 4);
}

TEST_F(IconReaderTest, TheDirectoryCountDecidesHowManyImagesAreRead) {
  const struct {
    const char* name;
    std::int16_t count;
    bool loads;
    std::int32_t records;
  } kCases[] = {
      {"count 0 fails", 0, false, 0},
      {"count -1 fails", -1, false, 0},
      {"count 1 of 2 entries reads the first only", 1, true, 1},
      {"count 2 of 2 entries", 2, true, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(IconFileBuilder().Image(16, 16, 4).Image(32, 32, 4).Count(c.count).Build()),
              c.loads);
    // ItemsCount repeats the directory's number even when the load fails, so it can be 0 or -1.
    // The number of records that can be used is Images()->Count().
    EXPECT_EQ(document_.ItemsCount(), c.count);
    EXPECT_EQ(document_.Images()->Count(), c.records);
    EXPECT_EQ(document_.LastFailure().error, c.loads ? LoadError::None : LoadError::NoImages);
    if (!c.loads) {
      // -1 means that the failure belongs to the file as a whole and not to one image.
      EXPECT_EQ(document_.LastFailure().image, -1);
    }
  }
}

TEST_F(IconReaderTest, PathsThatAreNoRegularFileFailWithTheirReason) {
  const std::filesystem::path dir = ScratchDir();
  const std::string fifo = dir / "pipe.ico";
  // Opening a FIFO for reading normally waits until some process opens it for writing. No one does
  // so here, so a load that simply opened the path would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string regular = WriteFile("good.ico", IconFileBuilder().Image(16, 16, 4).Build());
  const struct {
    const char* name;
    std::string path;
    LoadError error;
    bool exists;
  } kCases[] = {
      {"a directory", dir, LoadError::NotRegularFile, true},
      {"a FIFO, without waiting for a writer", fifo, LoadError::NotRegularFile, true},
      {"a character device", "/dev/null", LoadError::NotRegularFile, true},
      {"a missing file", dir / "missing.ico", LoadError::NotFound, false},
      {"a missing directory", dir / "missing" / "a.ico", LoadError::NotFound, false},
      {"a path through a file", regular + "/a.ico", LoadError::NotFound, false},
      {"an empty path", "", LoadError::NotFound, false},
      {"a regular file", regular, LoadError::None, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // FileExists says whether the path names something, not whether it can be loaded: the
    // directory, the FIFO and /dev/null exist and still fail to load.
    EXPECT_EQ(mFunctions::FileExists(c.path), c.exists);
    document_.Clear();
    const std::size_t descriptors = OpenDescriptors();
    // The load runs on a thread of its own, so that one which blocks turns into a failed test
    // after ten seconds and does not stop the whole run. LastFailure is read only after get() has
    // returned, when the other thread is done with the document.
    auto loading = std::async(std::launch::async, [&] { return document_.LoadIconFile(c.path); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Only a note of the failure: get() below still waits for the thread, so the thread has to
      // be released first.
      ADD_FAILURE() << "the load blocks";
      // Give a reader blocked on a FIFO its writer, so that the test can end.
      const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    // Joins the load whatever happened above. This is also why the descriptors are counted after
    // it and not before.
    EXPECT_EQ(loading.get(), c.error == LoadError::None);
    EXPECT_EQ(document_.LastFailure().error, c.error);
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the path was left open";
  }
}

TEST_F(IconReaderTest, WhyNotLoadedTellsWhatTheLoadReadWithoutOpeningTheFileAgain) {
  const std::string text = "<html>not an icon</html>\n";
  // The text goes through a real file, because the point of the test is what happens when that
  // file changes after the load.
  ASSERT_FALSE(Load(Bytes(text.begin(), text.end()), Source::File));
  EXPECT_EQ(document_.LastFailure().file_kind, "text, not an icon or cursor file");
  // The file the load read is gone, another in its place: the answer is still of what was read.
  const std::string png = "\x89PNG\r\n\x1A\n";
  // Overwrites the path the load read. If WhyNotLoaded opened it again, the answer would speak of
  // a PNG image instead of text.
  WriteFile("image.ico", Bytes(png.begin(), png.end()));
  EXPECT_EQ(mFunctions::WhyNotLoaded(LastPath(), document_), "text, not an icon or cursor file");
  // A failure the bytes do not explain is the reader's own line.
  ASSERT_FALSE(Load(IconFileBuilder().Image(16, 16, 3).Build(), Source::File));
  EXPECT_EQ(document_.LastFailure().file_kind, "");
  EXPECT_EQ(mFunctions::WhyNotLoaded(LastPath(), document_), document_.LastFailure().detail);
}

TEST_F(IconReaderTest, ASuccessfulLoadForgetsTheLastFailure) {
  EXPECT_FALSE(Load(IconFileBuilder().Image(16, 16, 3).Build()));
  EXPECT_EQ(document_.LastFailure().error, LoadError::BadImage);
  // The index counts from 0, so 0 is the first image, which the messages call image 1.
  EXPECT_EQ(document_.LastFailure().image, 0);
  EXPECT_FALSE(document_.LastFailure().detail.empty());
  EXPECT_TRUE(Load(IconFileBuilder().Image(16, 16, 4).Build()));
  EXPECT_EQ(document_.LastFailure().error, LoadError::None);
}

// 16-bit samples whose high byte is the 8-bit value and whose low byte differs from it, so
// that every faithful reduction to 8 bits gives the high byte.
std::uint16_t Wide(std::uint8_t value) {
  // For example 0x41 becomes 0x4161. The low byte is 32 away from the high one, far less than the
  // 128 or so that would push a rounding reduction to the next value, so cutting off the low byte
  // and rounding to the nearest both give 0x41.
  return static_cast<std::uint16_t>(value << 8 | (value ^ 0x20));
}

std::uint8_t To8(std::uint16_t sample, int depth) {
  // This is the inverse of Wide: the 8-bit value was put into the high byte.
  if (depth == 16) return static_cast<std::uint8_t>(sample >> 8);
  // Stretches the sample to the full range: with 2 bits, 1 becomes 1 * 255 / 3 = 85 and 3 becomes
  // 255. The division has no remainder at 1, 2, 4 or 8 bits, since 1, 3, 15 and 255 all divide
  // 255, so there is no rounding on which a decoder could differ.
  return static_cast<std::uint8_t>(sample * 255 / ((1 << depth) - 1));
}

PngPicture RandomPicture(std::uint32_t width, std::uint32_t height, PngColorType type, int depth,
                         std::uint32_t seed) {
  // The seed is fixed by the caller and the sequence of std::mt19937 is laid down by the standard,
  // so a failing picture is the same one in the next run.
  std::mt19937 random(seed);
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = type;
  picture.bit_depth = depth;
  const std::size_t samples = std::size_t{width} * height * test_support::PngChannels(type);
  // Samples of a palette picture are indexes and must stay below the number of palette entries
  // made further down, which is the same limit: 16 at 4 bits, 40 at 8 bits. For the other types it
  // is the number of values of the depth, and 16-bit samples start as 8-bit values for Wide to
  // extend.
  const std::uint32_t limit =
      type == PngColorType::Palette ? std::min(1u << depth, 40u) : 1u << std::min(depth, 8);
  for (std::size_t k = 0; k < samples; ++k) {
    const auto value = static_cast<std::uint16_t>(random() % limit);
    picture.samples.push_back(depth == 16 ? Wide(static_cast<std::uint8_t>(value)) : value);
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

// Blue, green, red, alpha of every pixel, rows from the top.
std::vector<std::array<std::uint8_t, 4>> ExpectedBgra(const PngPicture& p) {
  std::vector<std::array<std::uint8_t, 4>> out;
  const int channels = test_support::PngChannels(p.color_type);
  for (std::size_t i = 0; i < std::size_t{p.width} * p.height; ++i) {
    // Samples lie pixel after pixel without gaps, one array element each even at depths below 8
    // bits. With 3 channels, pixel 9 starts at element 27.
    const std::uint16_t* s = &p.samples[i * channels];
    const auto c = [&](int k) { return To8(s[k], p.bit_depth); };
    switch (p.color_type) {
      case PngColorType::Gray: {
        // For gray, the transparency is a single sample value that is fully clear. It is compared
        // with the sample as stored, before any reduction to 8 bits.
        const bool clear = !p.transparency.empty() && s[0] == p.transparency[0];
        out.push_back({c(0), c(0), c(0), static_cast<std::uint8_t>(clear ? 0 : 255)});
        break;
      }
      case PngColorType::GrayAlpha:
        out.push_back({c(0), c(0), c(0), c(1)});
        break;
      case PngColorType::Rgb: {
        // For RGB, the transparency is one colour, and all three samples must match for the pixel
        // to become clear. A pixel that shares only one or two of them stays opaque.
        const bool clear = p.transparency.size() == 3 && s[0] == p.transparency[0] &&
                           s[1] == p.transparency[1] && s[2] == p.transparency[2];
        out.push_back({c(2), c(1), c(0), static_cast<std::uint8_t>(clear ? 0 : 255)});
        break;
      }
      case PngColorType::Rgba:
        out.push_back({c(2), c(1), c(0), c(3)});
        break;
      case PngColorType::Palette: {
        // The sample is an index, so it is not stretched by To8. The palette's own values already
        // have 8 bits.
        const auto& [r, g, b] = p.palette[s[0]];
        // For a palette, the transparency lists alpha values for the first entries only, and the
        // entries after its end are opaque. With the five values 0, 128, 255, 7 and 64, index 3
        // has alpha 7 and index 5 has 255.
        const auto alpha = s[0] < p.transparency.size() ? p.transparency[s[0]] : 255;
        out.push_back({b, g, r, static_cast<std::uint8_t>(alpha)});
        break;
      }
    }
  }
  return out;
}

PngPicture WithTransparency(PngPicture picture, std::vector<std::uint16_t> transparency) {
  picture.transparency = std::move(transparency);
  return picture;
}

PngPicture Interlaced(PngPicture picture) {
  picture.interlaced = true;
  return picture;
}

// A gray picture in which the transparent value surely occurs.
PngPicture GrayWithTransparentValue() {
  PngPicture picture = RandomPicture(6, 5, PngColorType::Gray, 8, 21);
  // The picture has 6 * 5 = 30 samples, so both positions exist. Random samples alone might not
  // contain 77, and then the clear branch would go untested.
  picture.samples[3] = picture.samples[17] = 77;
  return WithTransparency(picture, {77});
}

PngPicture RgbWithTransparentColor() {
  PngPicture picture = RandomPicture(4, 4, PngColorType::Rgb, 8, 22);
  // Pixels 0 and 9 of the 16 get the colour 1, 2, 3, three samples each, so that the transparent
  // colour is certain to occur.
  for (const std::size_t pixel : {0u, 9u}) {
    picture.samples[3 * pixel] = 1;
    picture.samples[3 * pixel + 1] = 2;
    picture.samples[3 * pixel + 2] = 3;
  }
  return WithTransparency(picture, {1, 2, 3});
}

TEST_F(IconReaderTest, PngImagesBecomeBottomUpBgraSurfaces) {
  const struct {
    const char* name;
    PngPicture picture;
  } kCases[] = {
      {"RGBA, 8 bits", RandomPicture(5, 3, PngColorType::Rgba, 8, 1)},
      {"RGB, 8 bits: opaque", RandomPicture(7, 4, PngColorType::Rgb, 8, 2)},
      {"RGB with a transparent colour", RgbWithTransparentColor()},
      {"palette, 8 bits", RandomPicture(6, 6, PngColorType::Palette, 8, 3)},
      {"palette, 4 bits, with tRNS for the first entries",
       WithTransparency(RandomPicture(9, 5, PngColorType::Palette, 4, 4), {0, 128, 255, 7, 64})},
      {"palette, 1 bit", RandomPicture(11, 3, PngColorType::Palette, 1, 5)},
      {"gray, 8 bits", RandomPicture(5, 5, PngColorType::Gray, 8, 6)},
      {"gray, 1 bit", RandomPicture(13, 2, PngColorType::Gray, 1, 7)},
      {"gray, 2 bits", RandomPicture(7, 3, PngColorType::Gray, 2, 8)},
      {"gray, 4 bits", RandomPicture(5, 4, PngColorType::Gray, 4, 9)},
      {"gray with a transparent value", GrayWithTransparentValue()},
      {"gray and alpha, 8 bits", RandomPicture(4, 6, PngColorType::GrayAlpha, 8, 10)},
      {"RGBA, 16 bits", RandomPicture(5, 3, PngColorType::Rgba, 16, 11)},
      {"RGB, 16 bits", RandomPicture(3, 5, PngColorType::Rgb, 16, 12)},
      {"gray, 16 bits", RandomPicture(6, 2, PngColorType::Gray, 16, 13)},
      {"gray and alpha, 16 bits", RandomPicture(2, 7, PngColorType::GrayAlpha, 16, 14)},
      {"interlaced RGBA", Interlaced(RandomPicture(9, 7, PngColorType::Rgba, 8, 15))},
      {"interlaced palette, 2 bits",
       Interlaced(RandomPicture(10, 11, PngColorType::Palette, 2, 16))},
      {"interlaced gray, 16 bits", Interlaced(RandomPicture(5, 9, PngColorType::Gray, 16, 17))},
      {"one pixel", RandomPicture(1, 1, PngColorType::Rgba, 8, 18)},
  };
  for (const auto& c : kCases) {
    const Bytes png = test_support::EncodePng(c.picture);
    ASSERT_FALSE(png.empty()) << c.name;
    // The record's size and the surface's sides are signed 32-bit values, while the picture's are
    // unsigned, so they are converted once here for all the comparisons.
    const auto w = static_cast<std::int32_t>(c.picture.width);
    const auto h = static_cast<std::int32_t>(c.picture.height);
    const auto expected = ExpectedBgra(c.picture);
    for (const auto& [source, decoding] : SourcesAndDecodings()) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source) << ", " << Name(decoding));
      // A bitmap-stored image first, so that the PNG is not at the start of the data.
      ASSERT_TRUE(Load(IconFileBuilder().Image(16, 16, 4).PngImage(png).Build(), source, decoding));
      const auto image = Record(2);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->BPP(), 32);
      EXPECT_EQ(image->Width(), w);
      EXPECT_EQ(image->Height(), h);
      EXPECT_EQ(image->Size(), static_cast<std::int32_t>(png.size()));
      EXPECT_EQ(image->ID(), IconDocument::MakeImageID(w, h, 32));
      EXPECT_EQ(image->Text(), std::to_string(w) + "x" + std::to_string(h) + " ARGB color");
      // With decoding on first use this is where the pixels come into being; with decoding at load
      // they are there already. It must return true both ways, so the checks below need no branch.
      ASSERT_TRUE(image->DecodePixels());
      const cDIB& color = *image->ColorDIB();
      ASSERT_EQ(color.BPP(), 32);
      ASSERT_EQ(color.Width(), w);
      ASSERT_EQ(color.Height(), h);
      for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
          const std::uint8_t* pixel = color.View().At(x, y);
          // Both sides count rows from the top here: At takes care of the surface's own row order,
          // while the expected pixels are simply listed row by row.
          const auto& want = expected[static_cast<std::size_t>(y * w + x)];
          ASSERT_EQ((std::array{pixel[0], pixel[1], pixel[2], pixel[3]}), want)
              << "pixel " << x << ", " << y;
        }
      }
      const cDIB& mask = *image->MaskDIB();
      EXPECT_EQ(mask.BPP(), 1);
      EXPECT_EQ(mask.Width(), w);
      EXPECT_EQ(mask.Height(), h);
      // A PNG image carries its transparency in the alpha bytes, so its mask is all zeros. The
      // mask's rows are full 32-bit words: 13 pixels take 4 bytes, as (13 + 31) / 32 * 4 shows.
      EXPECT_EQ(PixelBytes(mask), Bytes(static_cast<std::size_t>((w + 31) / 32 * 4 * h), 0));
      EXPECT_EQ(PaletteOf(mask), Bytes(kMaskPalette.begin(), kMaskPalette.end()));
    }
  }
}

TEST_F(IconReaderTest, EachImageCarriesHowTheFileStoresIt) {
  PngPicture interlaced = RandomPicture(5, 3, PngColorType::Gray, 16, 61);
  interlaced.interlaced = true;
  IconFileBuilder builder;
  // SharedEntry(2) adds a seventh directory entry that points at the image with index 2, the 3 x 1
  // palette PNG. This is why the last row of the expected values repeats the third.
  builder.Image(16, 16, 4)
      .PngImage(test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 62)))
      .PngImage(test_support::EncodePng(RandomPicture(3, 1, PngColorType::Palette, 2, 63)))
      .Image(8, 8, 32)
      .Image(4, 4, 8)
      .PngImage(test_support::EncodePng(interlaced))
      .SharedEntry(2);
  const Bytes file = builder.Build();
  // The colour types are the numbers of the PNG format: 6 for RGBA, 3 for palette, 0 for gray. A
  // bitmap has -1 there and a bit depth of 0, and its palette entries follow from its depth, 16
  // for 4 bpp. The 2-bit PNG has 4, the size RandomPicture gives its palette.
  const struct {
    bool png;
    std::int32_t color_type, bit_depth;
    bool interlaced;
    std::int32_t palette_entries;
  } kStored[] = {
      {false, -1, 0, false, 16}, {true, 6, 8, false, 0},     {true, 3, 2, false, 4},
      {false, -1, 0, false, 0},  {false, -1, 0, false, 256}, {true, 0, 16, true, 0},
      {true, 3, 2, false, 4},
  };
  for (const auto& [source, decoding] : SourcesAndDecodings()) {
    SCOPED_TRACE(testing::Message() << Name(source) << ", " << Name(decoding));
    ASSERT_TRUE(Load(file, source, decoding)) << document_.LastFailure().detail;
    ASSERT_EQ(document_.Images()->Count(), static_cast<std::int32_t>(std::size(kStored)));
    for (std::size_t i = 0; i < std::size(kStored); ++i) {
      SCOPED_TRACE(testing::Message() << "image " << i + 1);
      const cImage& image = *Record(static_cast<std::int32_t>(i) + 1);
      const ImageStorage& stored = image.Storage();
      // For the shared entry this is the offset of the image it points at, not a place of its own.
      EXPECT_EQ(stored.offset, builder.DataOffsetOf(i));
      EXPECT_EQ(stored.size, image.Size());
      EXPECT_EQ(stored.end, static_cast<std::int64_t>(file.size()));
      EXPECT_EQ(stored.png, kStored[i].png);
      EXPECT_EQ(stored.png_color_type, kStored[i].color_type);
      EXPECT_EQ(stored.png_bit_depth, kStored[i].bit_depth);
      EXPECT_EQ(stored.png_interlaced, kStored[i].interlaced);
      EXPECT_EQ(stored.palette_entries, kStored[i].palette_entries);
      // The files here are plain icons, and -1 says that an image belongs to no frame of an
      // animation.
      EXPECT_EQ(stored.frame, -1);
    }
  }
}

TEST_F(IconReaderTest, A256PixelPngIsCaptionedAsArgb) {
  PngPicture picture = RandomPicture(256, 256, PngColorType::Rgba, 8, 99);
  ASSERT_TRUE(Load(IconFileBuilder()
                       .Image(32, 32, 32)
                       .PngImage(test_support::EncodePng(picture))
                       .EntrySize(0, 0, 0)
                       .Build()));
  // The directory entry gives 0 for width and height, since its one-byte fields cannot hold 256.
  // The size in the ID must therefore come from the PNG data itself.
  EXPECT_EQ(Record(2)->ID(), "25625632");
  EXPECT_EQ(Record(2)->Text(), "256x256 ARGB color");
  document_.SortIDs();
  EXPECT_EQ(document_.IDs(), (std::vector<std::string>{"03203232", "25625632"}));
}

TEST_F(IconReaderTest, PixelsThatStartPastTheEndAreRefused) {
  // 4 x 4 at 8 bpp: a 1024-byte table, then the colour bits.
  IconFileBuilder builder;
  builder.Image(16, 16, 4).Image(4, 4, 8);
  // The end of the second image's bitmap header. The first image lies wholly before it, so every
  // cut leaves that one readable.
  const auto header_end = static_cast<std::size_t>(builder.DataOffsetOf(1)) + 40;
  const struct {
    const char* name;
    std::size_t kept;  // bytes of the table and bits that the file still holds
  } kCases[] = {
      {"nothing after the header", 0},
      {"cut in the colour table", 301},
      {"cut after the table", 1024},
  };
  for (const auto& c : kCases) {
    for (const Source source : kSources) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source));
      IconFileBuilder cut = builder;
      EXPECT_FALSE(Load(cut.TruncateAt(header_end + c.kept).Build(), source));
      EXPECT_EQ(document_.LastFailure().error, LoadError::BadImage);
      EXPECT_EQ(document_.LastFailure().image, 1);
      // The message gives the place where the pixels should start, after the full table of 1024
      // bytes, so it is the same for all three cuts. One case in ReadsPastTheEndLeaveZeros keeps 5
      // bytes of colour and loads: the start has to lie inside the file, not the end.
      EXPECT_EQ(document_.LastFailure().detail,
                "a broken icon file: the pixels of image 2 of 2 start at offset " +
                    std::to_string(header_end + 1024) + ", outside the file");
      // The record of the first image stays after the failure at the second.
      EXPECT_EQ(document_.Images()->Count(), 1);
    }
  }
}

TEST_F(IconReaderTest, PngDecodingStopsWhenTheRowsAreComplete) {
  const Bytes png = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 51));
  const Bytes interlaced =
      test_support::EncodePng(Interlaced(RandomPicture(9, 7, PngColorType::Palette, 4, 52)));
  const struct {
    const char* name;
    Bytes rebuilt, original;
  } kCases[] = {
      {"the rows alone", test_support::WithImageData(png, 0), png},
      {"1 GiB of surplus data after the rows", test_support::WithImageData(png, 1ull << 30), png},
      {"cut right after the rows", test_support::WithImageData(png, 0, false), png},
      {"interlaced, cut right after the rows", test_support::WithImageData(interlaced, 0, false),
       interlaced},
      {"an ancillary chunk of nearly 1 MiB before the data",
       test_support::WithChunkBeforeImageData(png, "teXt", (1 << 20) - 4096), png},
  };
  // Small interlaced images leave passes empty; the last pass with pixels ends the rows.
  for (const auto& [width, height] : {std::pair{1u, 1u},
                                      {1u, 9u},
                                      {9u, 1u},
                                      {2u, 2u},
                                      {3u, 5u},
                                      {5u, 3u},
                                      {8u, 8u},
                                      {16u, 3u},
                                      {4u, 17u}}) {
    // Interlaced PNG data comes in seven passes, and small pictures have no pixels in some of
    // them. At 1 x 1 only the first pass holds one, and with a height of 1 the seventh is always
    // empty. A decoder that waited for the last pass would ask for data that is not there.
    SCOPED_TRACE(testing::Message() << "interlaced " << width << " x " << height);
    const Bytes whole =
        test_support::EncodePng(Interlaced(RandomPicture(width, height, PngColorType::Rgb, 8, 55)));
    ASSERT_TRUE(Load(IconFileBuilder().PngImage(whole).Build()));
    // The untouched PNG is decoded first and its pixels kept as a copy, because the next load
    // clears the document they came from.
    const Bytes expected = PixelBytes(*Record(1)->ColorDIB());
    ASSERT_TRUE(
        Load(IconFileBuilder().PngImage(test_support::WithImageData(whole, 0, false)).Build()));
    EXPECT_EQ(PixelBytes(*Record(1)->ColorDIB()), expected);
  }
  for (const auto& c : kCases) {
    // Makes sure that the surplus is large only once inflated. The file itself stays below 2 MiB,
    // so 1 GiB of output is reached only by a decoder that does not stop at the last row.
    ASSERT_LT(c.rebuilt.size(), std::size_t{2} << 20) << c.name;
    ASSERT_TRUE(Load(IconFileBuilder().PngImage(c.original).Build())) << c.name;
    const Bytes expected = PixelBytes(*Record(1)->ColorDIB());
    for (const auto& [source, decoding] : SourcesAndDecodings()) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source) << ", " << Name(decoding));
      ASSERT_TRUE(Load(IconFileBuilder().PngImage(c.rebuilt).Build(), source, decoding));
      ASSERT_TRUE(Record(1)->DecodePixels());
      EXPECT_EQ(PixelBytes(*Record(1)->ColorDIB()), expected);
    }
  }
}

TEST_F(IconReaderTest, PngDataThatDoesNotDecodeFailsTheLoad) {
  const Bytes good = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 31));
  // The loop below changes bytes 45 to 54, so the stream has to be longer than that.
  ASSERT_GT(good.size(), 60u);
  Bytes corrupt = good;
  for (std::size_t k = 45; k < 55; ++k) corrupt[k] ^= 0x5A;  // inside the image data
  // The signature takes 8 bytes and the IHDR chunk 25: 4 of length, 4 of type, 13 of data and 4 of
  // CRC.
  const std::size_t ihdr_end = 8 + 25;
  const struct {
    const char* name;
    Bytes png;
  } kCases[] = {
      {"corrupt image data", corrupt},
      {"cut in the middle", Slice(good, 0, good.size() / 2)},
      {"IHDR and nothing more", Slice(good, 0, ihdr_end)},
      {"signature alone", Slice(good, 0, 8)},
      {"IHDR says 32 x 32 for 16 x 16 data", test_support::WithPngSize(good, 32, 32)},
  };
  for (const auto& c : kCases) {
    for (const Source source : kSources) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source));
      EXPECT_FALSE(Load(IconFileBuilder().Image(16, 16, 4).PngImage(c.png).Build(), source));
      // These loads decode at once, so the error is known before the load returns. The next test
      // has streams like these fail only when the pixels are asked for.
      EXPECT_EQ(document_.LastFailure().error, LoadError::BadImage);
      EXPECT_EQ(document_.LastFailure().image, 1);
      // The image read before the failure stays.
      EXPECT_EQ(document_.Images()->Count(), 1);
    }
  }
}

TEST_F(IconReaderTest, PngDataLeftForFirstUseThatDoesNotDecodeFailsThere) {
  const Bytes good = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 31));
  const Bytes rgb = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgb, 8, 32));
  const struct {
    const char* name;
    Bytes png;
  } kCases[] = {
      {"image data that does not inflate, its CRC right",
       test_support::WithDamagedImageData(good, true)},
      {"RGB image data that does not inflate", test_support::WithDamagedImageData(rgb, true)},
      {"image data whose CRC is wrong", test_support::WithDamagedImageData(good, false)},
      {"cut in the middle", Slice(good, 0, good.size() / 2)},
      {"IHDR says 32 x 32 for 16 x 16 data", test_support::WithPngSize(good, 32, 32)},
      // Which a load that decodes refuses as over the limit.
      {"more data than the rows need before the rows",
       test_support::WithChunkBeforeImageData(good, "teXt", 1 << 21)},
  };
  for (const auto& c : kCases) {
    for (const Source source : kSources) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << Name(source));
      // The damaged PNG stands between two good images, to show that putting off its decoding
      // harms neither of its neighbours.
      const Bytes file = IconFileBuilder().Image(16, 16, 4).PngImage(c.png).Image(8, 8, 8).Build();
      // The same bytes are refused when the load decodes, which proves that the successful load on
      // the next line is due to the later decoding and not to a file that is in order.
      ASSERT_FALSE(Load(file, source));
      ASSERT_TRUE(Load(file, source, PngDecoding::OnFirstUse)) << document_.LastFailure().detail;
      ASSERT_EQ(document_.Images()->Count(), 3);
      const std::shared_ptr<cImage> image = Record(2);
      EXPECT_EQ(image->BPP(), 32);
      // The failure is told to whoever asks, every time, and the image is transparent.
      EXPECT_FALSE(image->DecodePixels());
      // Asked a second time on purpose: the first failure must not be taken for a decoding that is
      // done and then reported as a success.
      EXPECT_FALSE(image->DecodePixels());
      const cDIB& color = *image->ColorDIB();
      // The colour surface exists with its full size, but every byte of it is 0, alpha included.
      EXPECT_EQ(PixelBytes(color), Bytes(static_cast<std::size_t>(color.Size()), 0));
      EXPECT_TRUE(PictureOf(*image).pixels.empty());
      EXPECT_TRUE(ScaledPictureOf(*image, 8, 8).pixels.empty());
      cDIB canvas;
      ASSERT_TRUE(canvas.Create(16, 16, 32));
      // A pattern that is neither zero nor a pixel of the image, so that any write by the failing
      // Render would show in the comparison below.
      std::fill_n(canvas.lpBits(), canvas.Size(), std::uint8_t{0x5A});
      EXPECT_FALSE(image->Render(canvas.hDC(), 0, 0, 16, 16));
      EXPECT_EQ(PixelBytes(canvas), Bytes(static_cast<std::size_t>(canvas.Size()), 0x5A));
      // The other images are whole.
      EXPECT_TRUE(Record(1)->DecodePixels());
      // The bitmap after the damaged PNG is still drawn, here stretched from 8 x 8 to 16 x 16.
      EXPECT_TRUE(Record(3)->Render(canvas.hDC(), 0, 0, 16, 16));
    }
  }
}

// The signature and IHDR of a 16 x 16 PNG, then the header of an ancillary chunk that claims
// `claimed` bytes, which lie past the end of the file: a stream a load goes through at once.
Bytes PngClaimingAChunkOf(std::uint32_t claimed) {
  Bytes stream =
      Slice(test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 61)), 0, 8 + 25);
  // PNG chunk lengths are stored with the highest byte first, so 1,000,000 is written as 00 0F 42
  // 40.
  for (const int shift : {24, 16, 8, 0}) {
    stream.push_back(static_cast<std::uint8_t>(claimed >> shift));
  }
  stream.insert(stream.end(), {'t', 'E', 'X', 't'});
  return stream;
}

TEST_F(IconReaderTest, DecodingOnFirstUseTakesWhatTheLoadLeftOfItsPngBudget) {
  // Random pixels do not compress: decoding one of these goes through about all its bytes.
  const Bytes png = test_support::EncodePng(RandomPicture(256, 256, PngColorType::Rgba, 8, 62));
  ASSERT_TRUE(Load(IconFileBuilder().PngImage(png).Build()));
  const Bytes expected = PixelBytes(*Record(1)->ColorDIB());
  // Eight entries at that PNG, whose chunks after the IHDR the load goes through once, and
  // streams whose passed chunks (length, type, data, CRC) take from the budget all but three and
  // a half times the PNG's bytes.
  constexpr std::int64_t kClaimed = 1'000'000;
  const auto png_bytes = static_cast<std::int64_t>(png.size());
  // Three amounts share the budget. The load goes once through the PNG's chunks after the IHDR,
  // which is its size less 8 for the signature, 25 for the IHDR and 12 for the empty end chunk.
  // Three and a half times the PNG's size is to be left for the decodings, and the rest is what
  // the added streams have to use up.
  std::int64_t to_take = kLoadPngBudget - (png_bytes - 8 - 25 - 12) - png_bytes * 7 / 2;
  IconFileBuilder builder;
  builder.PngImage(png);
  for (int i = 1; i < 8; ++i) builder.SharedEntry(0);
  std::int32_t streams = 0;
  // Each stream takes its claimed bytes plus the 12 of length, type and CRC. The loop ends when 12
  // or fewer are left, because no chunk with data fits into them.
  for (; to_take > 12; ++streams) {
    const std::int64_t claimed = std::min(kClaimed, to_take - 12);
    builder.PngImage(PngClaimingAChunkOf(static_cast<std::uint32_t>(claimed)));
    to_take -= claimed + 12;
  }
  for (const Source source : kSources) {
    SCOPED_TRACE(Name(source));
    ASSERT_TRUE(Load(builder.Build(), source, PngDecoding::OnFirstUse))
        << document_.LastFailure().detail;
    // The added streams have a complete IHDR, so each of them becomes a record as well, although
    // it has no image data to decode.
    ASSERT_EQ(document_.Images()->Count(), 8 + streams);
    std::vector<bool> decoded;
    for (std::int32_t i = 1; i <= 8; ++i) decoded.push_back(Record(i)->DecodePixels());
    // Each decoding uses up about the PNG's size, so three fit into the three and a half that are
    // left, and the fourth does not. The five after the third must fail and not produce partial
    // pictures. The outcome depends on the order of the calls, which is why they run one after
    // another here.
    EXPECT_EQ(decoded, (std::vector<bool>{true, true, true, false, false, false, false, false}));
    for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(PixelBytes(*Record(i)->ColorDIB()), expected);
  }
}

TEST_F(IconReaderTest, ACopyOfARecordSharesItsFirstDecoding) {
  const PngPicture picture = RandomPicture(12, 9, PngColorType::Palette, 4, 33);
  const Bytes file = IconFileBuilder().PngImage(test_support::EncodePng(picture)).Build();
  ASSERT_TRUE(Load(file));
  // A load that decodes at once supplies the expected pixels; the same file is then loaded again
  // with the decoding put off.
  const Bytes expected = PixelBytes(*Record(1)->ColorDIB());
  ASSERT_TRUE(Load(file, Source::Memory, PngDecoding::OnFirstUse));
  // Copied before anything was decoded. The decoding is then asked of the copy, and the record in
  // the document must have the result too, in the very same surface object.
  const cImage copy = *Record(1);
  EXPECT_TRUE(copy.DecodePixels());
  EXPECT_EQ(PixelBytes(*copy.ColorDIB()), expected);
  EXPECT_EQ(Record(1)->ColorDIB(), copy.ColorDIB());
  // A surface given in place of the image's is not decoded into.
  ASSERT_TRUE(Load(file, Source::Memory, PngDecoding::OnFirstUse));
  auto own = std::make_shared<cDIB>();
  ASSERT_TRUE(own->Create(12, 9, 32));
  Record(1)->setColorDIB(own);
  EXPECT_TRUE(Record(1)->DecodePixels());
  // The surface set by the caller keeps its zeros. DecodePixels still returns true, since the
  // pixels now in place are the caller's and no decoding stands in their way.
  EXPECT_EQ(PixelBytes(*own), Bytes(static_cast<std::size_t>(own->Size()), 0));
}

// The exchange sort the display order is defined by.
std::vector<std::string> ExchangeSorted(std::vector<std::string> ids) {
  // The counters have 16 bits, so this holds for lists of up to 32767 IDs.
  const auto n = static_cast<std::int16_t>(ids.size());
  for (std::int16_t i = 0; i + 1 < n; ++i) {
    for (std::int16_t j = i; j < n; ++j) {
      // After the inner loop, position i holds the smallest of the IDs from i on. Equal IDs are
      // not exchanged, and as equal strings cannot be told apart, any correct sort by text gives
      // the same list.
      if (ids[static_cast<std::size_t>(j)] < ids[static_cast<std::size_t>(i)]) {
        std::swap(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(j)]);
      }
    }
  }
  return ids;
}

TEST_F(IconReaderTest, SortIDsOrdersLikeTheExchangeSort) {
  std::mt19937 random(2024);
  const std::int32_t widths[] = {1, 2, 9, 10, 99, 100, 999, 1000, 1001};
  const std::int32_t heights[] = {1, 2, 10, 100};
  const std::int32_t depths[] = {1, 4, 8, 16, 24, 32};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    IconFileBuilder builder;
    const int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
      // Few sizes, so that duplicates are common.
      builder.Image(widths[random() % std::size(widths)], heights[random() % std::size(heights)],
                    depths[random() % std::size(depths)]);
    }
    // Every fourth file fails part way, leaving empty IDs behind the last image read.
    const bool fails = round % 4 == 3;
    // The image of depth 3 comes last, so the images before it are read and its own ID stays
    // empty. An empty string sorts before all others, so SortIDs has to move it to the front.
    if (fails) builder.Image(8, 8, 3);
    EXPECT_EQ(Load(builder.Build()), !fails);
    // Taken before the call to SortIDs, which changes the list in place.
    const std::vector<std::string> expected = ExchangeSorted(document_.IDs());
    document_.SortIDs();
    EXPECT_EQ(document_.IDs(), expected);
  }
  // Occurrences of up to four digits, whose ordinal order is not their numeric one ("-1000",
  // "-1001", "-101", "-11", "-2"), among IDs of which one begins another ("00110001" and
  // "001100016").
  IconFileBuilder builder;
  // These give "01601604" and then "01601604-2" up to "01601604-1200". The loop after it adds
  // "00110001" from 001, 100 and 01, and "001100016" from 001, 1000 and 16, where the first is the
  // beginning of the second.
  for (int i = 0; i < 1200; ++i) builder.Image(16, 16, 4);
  for (int i = 0; i < 12; ++i) builder.Image(1, 100, 1).Image(1, 1000, 16);
  ASSERT_TRUE(Load(builder.Build()));
  std::vector<std::string> expected = document_.IDs();
  // Plain text order, worked out without the document. SortIDs must agree even where a shortcut
  // that compared the occurrence as a number would put "-2" before "-1000".
  std::ranges::sort(expected);
  document_.SortIDs();
  EXPECT_EQ(document_.IDs(), expected);
}

TEST_F(IconReaderTest, ImagesInIDOrderAreTheRecordsTheIDsName) {
  // What a lookup of each ID finds, and a record for each the load read.
  const auto expect_found_by_key = [&] {
    const std::vector<const cImage*> found = document_.ImagesInIDOrder();
    // An ID list can be longer or shorter than the number the directory states, so the result is
    // as long as the shorter of the two.
    ASSERT_EQ(found.size(), std::min<std::size_t>(document_.ItemsCount(), document_.IDs().size()));
    std::int32_t records = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
      // A position whose ID has no record must give a null pointer, just as the lookup by key
      // does, and not be left out: the positions of both lists have to match.
      EXPECT_EQ(found[i], document_.Images()->ItemByKey(document_.IDs()[i]).get()) << i;
      records += found[i] != nullptr;
    }
    // Together with the check of each position, this shows that every record is reached, even
    // where several images share a size and depth.
    EXPECT_EQ(records, document_.Images()->Count());
  };
  const struct {
    const char* name;
    Bytes file;
    bool loads;
  } kCases[] = {
      {"sizes in no order, some twice",
       IconFileBuilder()
           .Image(32, 32, 8)
           .Image(16, 16, 4)
           .Image(32, 32, 8)
           .Image(16, 16, 32)
           .Build(),
       true},
      {"an animated cursor whose frames share IDs",
       test_support::AniFileBuilder()
           .Frame(IconFileBuilder().Cursor().Image(32, 32, 8).Image(16, 16, 4).Build())
           .Frame(IconFileBuilder().Cursor().Image(16, 16, 4).Image(32, 32, 8).Build())
           .Build(),
       true},
      {"a file that fails at its third image, leaving IDs of no record",
       IconFileBuilder().Image(32, 32, 8).Image(16, 16, 4).Image(8, 8, 3).Image(24, 24, 8).Build(),
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.file), c.loads);
    expect_found_by_key();
    document_.SortIDs();
    expect_found_by_key();
    // Sorting a list that is already sorted must leave the records assigned to the right IDs.
    document_.SortIDs();
    expect_found_by_key();
    // Once a host changed the collection, its records are looked up by key.
    const std::string first = document_.Images()->ItemAt(1)->ID();
    // Takes out a record whose ID is still in the list. The position must then give null, where a
    // list of pointers remembered from the load would still give the old record.
    document_.Images()->Remove(first);
    expect_found_by_key();
    // A different, empty record under the same key: the lookup has to find this one and not the
    // one that was removed. The record's own ID plays no part, since the key is given separately.
    document_.Images()->Add(std::make_shared<cImage>(), first);
    expect_found_by_key();
    document_.SortIDs();
    expect_found_by_key();
  }
  document_.Clear();
  EXPECT_TRUE(document_.ImagesInIDOrder().empty());
}

TEST(IconDocumentTest, MakeImageIDAndText) {
  // The digits are minimum widths and a minus sign comes on top of them: -5 becomes "-005", and a
  // depth of -1 becomes "-01". Larger numbers are written in full, so the two INT32 limits give an
  // ID of 22 characters. A depth without a word leaves the caption ending in its space.
  const struct {
    std::int32_t width, height, bpp;
    const char* id;
    const char* text;
  } kCases[] = {
      {16, 16, 4, "01601604", "16x16 16 colors"},
      {0, 0, 0, "00000000", "0x0 "},
      {1000, 1, 1, "100000101", "1000x1 Monochrome"},
      {7, 123456, 100, "007123456100", "7x123456 "},
      {-5, 16, 8, "-00501608", "-5x16 256 colors"},
      {16, -16, -1, "016-016-01", "16x-16 "},
      {-1234, -1, -32, "-1234-001-32", "-1234x-1 "},
      {INT32_MIN, INT32_MAX, 24, "-2147483648214748364724", "-2147483648x2147483647 True color"},
      {24, 24, 2, "02402402", "24x24 "},
      {24, 24, 15, "02402415", "24x24 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IconDocument::MakeImageID(c.width, c.height, c.bpp), c.id);
    EXPECT_EQ(IconDocument::MakeImageText(c.width, c.height, c.bpp), c.text);
  }
}

// Surfaces that a load leaves must be what their fields say, within the limits.
void ExpectWellFormed(IconDocument& document) {
  // Sums both surfaces of every record, so that a load is held to its total budget as well as to
  // the limit for one bitmap. Do not use this on a document filled by a facts read, whose surfaces
  // have no bits.
  std::int64_t total = 0;
  const auto& images = document.Images();
  std::map<std::string, std::int32_t> occurrences;
  for (std::int32_t i = 1; i <= images->Count(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    const auto image = images->ItemAt(i);
    const std::string id = IconDocument::MakeImageID(image->Width(), image->Height(), image->BPP());
    // The map counts how often each plain ID has come up so far, which repeats the numbering of
    // the load: the second 16 x 16 image at 4 bpp is occurrence 2. This relies on the records
    // being in file order.
    EXPECT_EQ(image->ID(), IconDocument::MakeUniqueImageID(id, ++occurrences[id]));
    for (const cDIB* dib : {image->ColorDIB().get(), image->MaskDIB().get()}) {
      // A fatal failure here only leaves this function. The caller goes on with its next check.
      ASSERT_NE(dib->lpBits(), nullptr);
      EXPECT_EQ(dib->Width(), image->Width());
      EXPECT_EQ(dib->Height(), image->Height());
      EXPECT_GT(dib->Width(), 0);
      EXPECT_LE(dib->Width(), platform::kMaxSurfaceSide);
      EXPECT_GT(dib->Height(), 0);
      EXPECT_LE(dib->Height(), platform::kMaxSurfaceSide);
      // Rows are filled up to whole 32-bit words: 33 pixels at 4 bpp are 132 bits, which take 5
      // words or 20 bytes.
      EXPECT_EQ(dib->BytesPerScanline(), (dib->Width() * dib->BPP() + 31) / 32 * 4);
      EXPECT_EQ(dib->Size(), std::int64_t{dib->BytesPerScanline()} * dib->Height());
      EXPECT_LE(dib->Size(), platform::kMaxSurfaceBytes);
      // Copying reads every byte, which must all be there.
      EXPECT_EQ(PixelBytes(*dib).size(), static_cast<std::size_t>(dib->Size()));
      total += dib->Size();
    }
    EXPECT_EQ(image->MaskDIB()->BPP(), 1);
  }
  EXPECT_LE(total, platform::kLoadSurfaceBudget);
  for (const std::string& id : document.IDs()) {
    // After a failed load the list still has entries for images that were not read. Their IDs are
    // empty and have no record to look up.
    if (!id.empty()) {
      EXPECT_NE(images->ItemByKey(id), nullptr) << id;
    }
  }
}

// 256 x 256 at 32 bpp: the colour surface and the mask of one such image.
constexpr std::int64_t kLargeImageBytes = 256 * 256 * 4 + 32 * 256;

Bytes EntriesSharingOneImage(std::int32_t side, std::int32_t bpp) {
  IconFileBuilder builder;
  builder.Image(side, side, bpp);
  // 32767 is the largest count a signed 16-bit field can hold. The image is stored once, so the
  // file is little more than its directory of 6 + 32767 * 16 = 524278 bytes, while the load is
  // asked for surfaces for every entry.
  for (int i = 1; i < 32767; ++i) builder.SharedEntry(0);
  return builder.Build();
}

Bytes CutInTheHeader() {
  IconFileBuilder builder;
  // The width takes bytes 4 to 7 of the bitmap header and the height bytes 8 to 11, so a cut after
  // 10 bytes goes through the height.
  builder.Image(16, 16, 4);
  // Width read, height not: the image is 0 rows high.
  return builder.TruncateAt(static_cast<std::size_t>(builder.DataOffsetOf(0)) + 10).Build();
}

Bytes CutInTheColorBits() {
  IconFileBuilder builder;
  builder.Image(32, 32, 8);
  // Keeps the header, the table and 100 of the 1024 colour bytes. The pixels start inside the
  // file, so this one loads, with zeros for the rest.
  return builder.TruncateAt(static_cast<std::size_t>(builder.DataOffsetOf(0)) + 40 + 1024 + 100)
      .Build();
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  // Only the size in the header is changed; the image data stays that of 16 x 16 pixels. A reader
  // learns of the mismatch by decoding, or refuses the size before that.
  const Bytes png = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 41));
  return IconFileBuilder().PngImage(test_support::WithPngSize(png, width, height)).Build();
}

// Eight entries at one header at the end of the file.
Bytes EightImagesPastTheEnd() {
  IconFileBuilder builder;
  // Each image would need 8192 * 8192 * 4 bytes, 256 MiB, yet its colour and mask bits are left
  // out of the file. The header ends at 6 + 8 * 16 + 40 = 174, the end of the file, so the pixels
  // start outside it and the load can stop before it makes a surface.
  builder.Image(8192, 8192, 32).ColorBits({}).MaskBits({});
  for (int i = 1; i < 8; ++i) builder.SharedEntry(0);
  return builder.Build();
}

Bytes OnePngSharedBy(int entries, Bytes png) {
  IconFileBuilder builder;
  builder.PngImage(std::move(png));
  // The first entry came with the image itself, so the loop adds entries - 1 more.
  for (int i = 1; i < entries; ++i) builder.SharedEntry(0);
  return builder.Build();
}

const Bytes& BombPng() {
  // Built at the first call and then kept for the whole run, as several cases use it and making it
  // means compressing 1 GiB.
  static const Bytes png = test_support::WithImageData(
      test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 53)), 1ull << 30);
  return png;
}

// Its rows and an ancillary chunk of nearly 1 MiB, which the decoder passes over each time.
const Bytes& MegabytePng() {
  static const Bytes png = test_support::WithChunkBeforeImageData(
      test_support::EncodePng(RandomPicture(16, 16, PngColorType::Rgba, 8, 54)), "teXt",
      (1 << 20) - 4096);
  return png;
}

TEST_F(IconReaderTest, FirstUseDecodingsOnManyThreadsNearTheBudgetAllDecode) {
  // A 16 x 16 PNG whose image data goes on for 1 GiB past its rows: the load keeps its
  // allowance of it, and each decoding goes through one piece before its rows are complete.
  constexpr int kImages = 16;
  IconFileBuilder builder;
  builder.PngImage(BombPng());
  for (int i = 1; i < kImages; ++i) builder.SharedEntry(0);
  const Bytes bomb_file = builder.Build();
  // What the load takes from the budget for the stream, and each decoding of what it keeps.
  MemorySource source(bomb_file);
  std::vector<std::uint8_t> kept;
  std::int64_t budget = kLoadPngBudget;
  // The cost is measured, not computed: the function subtracts what it goes through from the
  // budget it is given, so the difference from a full budget is what a load uses up for this
  // stream.
  ASSERT_TRUE(KeepPng(source, builder.DataOffsetOf(0), kept, budget));
  const std::int64_t load_takes = kLoadPngBudget - budget;
  MemorySource kept_source(kept);
  std::vector<std::uint8_t> bits(16 * 16 * 4);
  budget = kLoadPngBudget;
  // A row of 16 pixels with 4 bytes each takes 64 bytes. The source is the stream as the load
  // keeps it, not the whole file, because that is what a first use decodes from.
  ASSERT_EQ(DecodePng(kept_source, 0, 16, 16, bits.data(), 64, budget), PngResult::Decoded);
  const std::int64_t decoding_takes = kLoadPngBudget - budget;
  // All 16 decodings together go through fewer bytes than the kept stream has. Since the budget is
  // then cut down to that sum, a decoder that set aside the stream's full length before it started
  // would be refused, although what it really reads fits.
  ASSERT_LT(decoding_takes * kImages, static_cast<std::int64_t>(kept.size()));
  // Streams whose passed chunks leave the decodings just what all of them go through.
  std::int64_t to_take = kLoadPngBudget - load_takes - decoding_takes * kImages;
  // Uses up the budget until at most 12 bytes more are left than the decodings need.
  while (to_take > 12) {
    const std::int64_t claimed = std::min<std::int64_t>(1'000'000, to_take - 12);
    builder.PngImage(PngClaimingAChunkOf(static_cast<std::uint32_t>(claimed)));
    to_take -= claimed + 12;
  }
  const Bytes file = builder.Build();
  // How the threads interleave differs from run to run, so one success would say little.
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run + 1);
    ASSERT_TRUE(Load(file, Source::Memory, PngDecoding::OnFirstUse))
        << document_.LastFailure().detail;
    std::vector<std::future<bool>> decoded;
    // Holds all threads back until each of them exists, so that their decodings overlap instead of
    // running one after another as the threads are made.
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    for (std::int32_t i = 1; i <= kImages; ++i) {
      // The record is looked up here, on the test's own thread, and its shared pointer moves into
      // the task. The threads do not touch the document's collection.
      decoded.push_back(std::async(std::launch::async, [image = Record(i), started] {
        started.wait();
        return image->DecodePixels();
      }));
    }
    start.set_value();
    // The budget covers exactly these decodings, so every one must succeed in whatever order they
    // run. A thread that counted bytes it had not read, even for a moment, could make another one
    // fail.
    for (std::future<bool>& each : decoded) EXPECT_TRUE(each.get());
  }
}

TEST_F(IconReaderTest, AFactsReadGivesALoadsRecordsWithoutSurfaces) {
  PngPicture undecodable_source = RandomPicture(8, 8, PngColorType::Rgb, 8, 71);
  const Bytes undecodable =
      test_support::WithDamagedImageData(test_support::EncodePng(undecodable_source), true);
  const Bytes png = test_support::EncodePng(RandomPicture(16, 16, PngColorType::Palette, 4, 72));
  const struct {
    const char* name;
    Bytes file;
    bool loads;  // with PNG data decoded at load
  } kCases[] = {
      {"bitmaps and PNG data",
       IconFileBuilder().Image(16, 16, 4).PngImage(png).Image(32, 32, 32).SharedEntry(1).Build(),
       true},
      {"a cursor", IconFileBuilder().Cursor().Image(32, 32, 8).HotSpot(4, 9).Build(), true},
      {"an animated cursor",
       test_support::AniFileBuilder()
           .Frame(IconFileBuilder().Cursor().Image(16, 16, 4).HotSpot(1, 2).Build())
           .Frame(IconFileBuilder().Cursor().PngImage(png).Image(8, 8, 1).Build())
           .Sequence({1, 0, 1})
           .Build(),
       true},
      {"PNG data that does not decode", IconFileBuilder().PngImage(undecodable).Build(), false},
      {"32767 entries at one 256 x 256 x 32 image: beyond the surface budget of a load",
       EntriesSharingOneImage(256, 32), false},
  };
  // A second document, so that the facts and the records of a full load can be compared side by
  // side.
  IconDocument facts(messages_);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.file), c.loads);
    facts.Clear();
    // Succeeds for every case, also for those where loads is false: a facts read neither decodes
    // PNG data nor makes surfaces, so broken image data and the surface budget do not stop it.
    ASSERT_TRUE(facts.LoadIconDataFacts(c.file)) << facts.LastFailure().detail;
    // What a load decoding on first use reads: every record, or those within the surface budget.
    document_.Clear();
    const bool kept = document_.LoadIconData(c.file, PngDecoding::OnFirstUse);
    // The only failure allowed here is the surface budget, which stops the load part way through
    // the 32767 entries.
    EXPECT_TRUE(kept || document_.LastFailure().error == LoadError::OverLimit);
    EXPECT_EQ(facts.ResourceType(), document_.ResourceType());
    EXPECT_EQ(facts.ItemsCount(), document_.ItemsCount());
    // When the budget stopped the load, the facts hold more records than the document. Only those
    // that both have can be compared.
    const std::int32_t count = std::min(facts.Images()->Count(), document_.Images()->Count());
    if (kept) {
      EXPECT_EQ(facts.Images()->Count(), document_.Images()->Count());
      EXPECT_EQ(facts.IDs(), document_.IDs());
    }
    for (std::int32_t i = 1; i <= count; ++i) {
      const cImage& fact = *facts.Images()->ItemAt(i);
      const cImage& loaded = *document_.Images()->ItemAt(i);
      EXPECT_EQ(fact.ID(), loaded.ID());
      EXPECT_EQ(fact.Text(), loaded.Text());
      EXPECT_EQ(std::tuple(fact.Width(), fact.Height(), fact.BPP(), fact.Size(), fact.HotSpotX(),
                           fact.HotSpotY()),
                std::tuple(loaded.Width(), loaded.Height(), loaded.BPP(), loaded.Size(),
                           loaded.HotSpotX(), loaded.HotSpotY()));
      const ImageStorage& a = fact.Storage();
      const ImageStorage& b = loaded.Storage();
      EXPECT_EQ(std::tuple(a.offset, a.size, a.end, a.png, a.png_color_type, a.png_bit_depth,
                           a.png_interlaced, a.palette_entries, a.frame),
                std::tuple(b.offset, b.size, b.end, b.png, b.png_color_type, b.png_bit_depth,
                           b.png_interlaced, b.palette_entries, b.frame));
      // The surface objects are there and can be asked, but they hold no pixels.
      EXPECT_EQ(fact.ColorDIB()->lpBits(), nullptr);
      EXPECT_EQ(fact.MaskDIB()->lpBits(), nullptr);
    }
    // Both must have an animation or neither. This has to be an ASSERT, as the lines below follow
    // both pointers after testing only one.
    ASSERT_EQ(facts.Animation() == nullptr, document_.Animation() == nullptr);
    if (facts.Animation() != nullptr) {
      EXPECT_EQ(facts.Animation()->frames.size(), document_.Animation()->frames.size());
      // The sequence 1, 0, 1 has three steps although the file has only two frames.
      EXPECT_EQ(facts.Animation()->steps.size(), 3u);
    }
  }
  // What a load refuses before it makes surfaces, and a size or depth no surface can have
  // (text read as a directory; an image past the surfaces' limits), a facts read refuses alike.
  const std::string text = "not an icon, only a line of text\n";
  for (const Bytes& file : {IconFileBuilder().Image(16, 16, 4).Count(0).Build(), CutInTheHeader(),
                            EightImagesPastTheEnd(), Bytes(text.begin(), text.end()),
                            IconFileBuilder().Image(32767, 32767, 32).Build()}) {
    // The full load comes first, because its failure is what the facts are compared with below.
    EXPECT_FALSE(Load(file));
    facts.Clear();
    EXPECT_FALSE(facts.LoadIconDataFacts(file));
    EXPECT_EQ(facts.LastFailure().error, document_.LastFailure().error);
    EXPECT_EQ(facts.LastFailure().detail, document_.LastFailure().detail);
    EXPECT_EQ(facts.LastFailure().file_kind, document_.LastFailure().file_kind);
  }
}

TEST_F(IconReaderTest, HostileFilesEndCleanlyWithinTheLimits) {
  // Entries at one PNG of 1 MiB that the load's PNG budget lets through: each is an image.
  const auto kMegabytePngsInTheBudget = static_cast<std::int32_t>(
      kLoadPngBudget / static_cast<std::int64_t>(MegabytePng().size() - 8 - 25 - 12));
  // Load ends with this: loaded, failed with that error at that image, or either of the two.
  struct Ends {
    bool loads;
    LoadError error;
    std::int32_t image;
  };
  // Success carries the image index -1, the same value as a failure of the file as a whole, so the
  // three fields can be compared without a special case.
  constexpr Ends kLoads{true, LoadError::None, -1};
  // An empty optional: the case may load or fail, and only the rules common to all loads are
  // checked for it.
  constexpr std::optional<Ends> kEither;
  const auto fails = [](LoadError error, std::int32_t image) {
    return std::optional<Ends>(Ends{false, error, image});
  };
  // The surface budget case works out as follows: an image takes 262144 bytes of colour and 8192
  // of mask, 270336 together, and 512 MiB holds 1985 of these. Images 0 to 1984 therefore become
  // records, and the failure is at index 1985, which the message calls image 1986.
  const struct {
    const char* name;
    Bytes file;
    std::optional<Ends> ends;
    std::int32_t records;  // left after the load; -1: not checked
  } kCases[] = {
      {"empty file", {}, fails(LoadError::NoImages, -1), 0},
      {"five bytes: count 1, the directory beyond the end",
       IconFileBuilder().Image(16, 16, 4).TruncateAt(5).Build(), fails(LoadError::BadImage, 0), 0},
      {"count 0", IconFileBuilder().Image(16, 16, 4).Count(0).Build(),
       fails(LoadError::NoImages, -1), 0},
      {"count -1", IconFileBuilder().Image(16, 16, 4).Count(-1).Build(),
       fails(LoadError::NoImages, -1), 0},
      {"count 32767 with one entry in the file",
       IconFileBuilder().Image(16, 16, 4).Count(32767).Build(), kEither, -1},
      {"32767 entries at one small image", EntriesSharingOneImage(16, 4), kLoads, 32767},
      {"32767 entries at one 256 x 256 x 32 image: the load budget runs out",
       EntriesSharingOneImage(256, 32),
       fails(LoadError::OverLimit,
             static_cast<std::int32_t>(platform::kLoadSurfaceBudget / kLargeImageBytes)),
       static_cast<std::int32_t>(platform::kLoadSurfaceBudget / kLargeImageBytes)},
      {"offset past the end", IconFileBuilder().Image(16, 16, 4).Offset(1 << 20).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"offset -1", IconFileBuilder().Image(16, 16, 4).Offset(-1).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"offset INT32_MIN", IconFileBuilder().Image(16, 16, 4).Offset(INT32_MIN).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"offset INT32_MAX", IconFileBuilder().Image(16, 16, 4).Offset(INT32_MAX).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"offset INT32_MAX - 40", IconFileBuilder().Image(16, 16, 4).Offset(INT32_MAX - 40).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"offset 0: the directory read as a header",
       IconFileBuilder().Image(16, 16, 4).Offset(0).Build(), kEither, -1},
      {"second image past the end, first kept",
       IconFileBuilder().Image(16, 16, 4).Image(32, 32, 4).Offset(100000).Build(),
       fails(LoadError::BadImage, 1), 1},
      {"width 0", IconFileBuilder().Image(0, 16, 8).Build(), fails(LoadError::BadImage, 0), 0},
      {"width -16", IconFileBuilder().Image(-16, 16, 8).Build(), fails(LoadError::BadImage, 0), 0},
      {"header height 0", IconFileBuilder().Image(16, 16, 8).HeaderHeight(0).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"header height 1: no rows", IconFileBuilder().Image(16, 16, 8).HeaderHeight(1).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"header height -1", IconFileBuilder().Image(16, 16, 8).HeaderHeight(-1).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"header height -32", IconFileBuilder().Image(16, 16, 8).HeaderHeight(-32).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"odd header height 31", IconFileBuilder().Image(16, 16, 8).HeaderHeight(31).Build(), kLoads,
       1},
      {"width 2^31 - 1", IconFileBuilder().Image(INT32_MAX, 16, 8).Build(),
       fails(LoadError::OverLimit, 0), 0},
      {"header height 2^31 - 1", IconFileBuilder().Image(16, 16, 8).HeaderHeight(INT32_MAX).Build(),
       fails(LoadError::OverLimit, 0), 0},
      {"65536 x 131072", IconFileBuilder().Image(65536, 131072, 32).Build(),
       fails(LoadError::OverLimit, 0), 0},
      {"32768 x 1: one past the longest side", IconFileBuilder().Image(32768, 1, 1).Build(),
       fails(LoadError::OverLimit, 0), 0},
      {"32767 x 1 x 32: the longest side", IconFileBuilder().Image(32767, 1, 32).Build(), kLoads,
       1},
      {"32767 x 32767 x 32: over the bitmap size",
       IconFileBuilder().Image(32767, 32767, 32).Build(), fails(LoadError::OverLimit, 0), 0},
      {"8193 x 8192 x 32: just over the bitmap size",
       IconFileBuilder().Image(8193, 8192, 32).Build(), fails(LoadError::OverLimit, 0), 0},
      {"depth 0", IconFileBuilder().Image(16, 16, 0).Build(), fails(LoadError::BadImage, 0), 0},
      {"depth 2", IconFileBuilder().Image(16, 16, 2).Build(), fails(LoadError::BadImage, 0), 0},
      {"depth 3", IconFileBuilder().Image(16, 16, 3).Build(), fails(LoadError::BadImage, 0), 0},
      {"depth 33", IconFileBuilder().Image(16, 16, 33).Build(), fails(LoadError::BadImage, 0), 0},
      {"depth 65535 reads as -1", IconFileBuilder().Image(16, 16, 8).HeaderBitCount(-1).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"depth -32768", IconFileBuilder().Image(16, 16, 8).HeaderBitCount(INT16_MIN).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"second image of depth 33, first kept",
       IconFileBuilder().Image(16, 16, 4).Image(16, 16, 33).Build(), fails(LoadError::BadImage, 1),
       1},
      {"PNG claiming 100000 x 100000", PngClaiming(100000, 100000), fails(LoadError::OverLimit, 0),
       0},
      {"PNG claiming 30000 x 30000: within the side, over the bitmap size",
       PngClaiming(30000, 30000), fails(LoadError::OverLimit, 0), 0},
      {"PNG claiming 8192 x 8192 with 16 x 16 data", PngClaiming(8192, 8192),
       fails(LoadError::BadImage, 0), 0},
      {"PNG claiming 2^32 - 1 x 1", PngClaiming(UINT32_MAX, 1), fails(LoadError::BadImage, 0), 0},
      {"PNG claiming 0 x 0", PngClaiming(0, 0), fails(LoadError::BadImage, 0), 0},
      {"truncated directory",
       IconFileBuilder().Image(16, 16, 4).Image(32, 32, 4).TruncateAt(6 + 16 + 8).Build(),
       fails(LoadError::BadImage, 0), 0},
      {"cut in the bitmap header", CutInTheHeader(), fails(LoadError::BadImage, 0), 0},
      {"cut in the colour bits", CutInTheColorBits(), kLoads, 1},
      {"eight 8192 x 8192 x 32 images whose pixels lie past the end", EightImagesPastTheEnd(),
       fails(LoadError::BadImage, 0), 0},
      {"a 16 x 16 PNG whose data inflates to 1 GiB", OnePngSharedBy(1, BombPng()), kLoads, 1},
      {"32767 entries at that PNG", OnePngSharedBy(32767, BombPng()), kLoads, 32767},
      {"a PNG with more data than its rows need",
       OnePngSharedBy(1, test_support::WithChunkBeforeImageData(BombPng(), "teXt", 1 << 21)),
       fails(LoadError::OverLimit, 0), 0},
      {"32767 entries at a PNG of 1 MiB: the PNG budget runs out",
       OnePngSharedBy(32767, MegabytePng()), fails(LoadError::OverLimit, kMegabytePngsInTheBudget),
       kMegabytePngsInTheBudget},
  };
  // What a person is told of each file that does not load (WhyNotLoaded), however it is read.
  const std::map<std::string, std::string> kWhy = {
      {"empty file", "an empty file"},
      {"five bytes: count 1, the directory beyond the end",
       "truncated: the directory's header needs 1 byte more"},
      {"count 0", "not an icon or cursor file: its directory lists 0 images"},
      {"count -1", "not an icon or cursor file: its directory lists -1 images"},
      {"count 32767 with one entry in the file",
       "truncated: the directory of 32767 images needs 523960 bytes more"},
      {"32767 entries at one 256 x 256 x 32 image: the load budget runs out",
       "over a limit: with image 1986 of 32767 the images need more than the 512 MiB of surfaces "
       "one file may take"},
      {"offset past the end", "truncated: image 1 of 1 needs 1048554 bytes more"},
      {"offset -1", "truncated: image 1 of 1 needs 4294967273 bytes more"},
      {"offset INT32_MIN", "truncated: image 1 of 1 needs 2147483626 bytes more"},
      {"offset INT32_MAX", "truncated: image 1 of 1 needs 2147483625 bytes more"},
      {"offset INT32_MAX - 40", "truncated: image 1 of 1 needs 2147483585 bytes more"},
      {"offset 0: the directory read as a header",
       "a broken icon file: image 1 of 1 is 269484033 x 32776 at 296 bpp, which is no "
       "valid bitmap"},
      {"second image past the end, first kept", "truncated: image 2 of 2 needs 99666 bytes more"},
      {"width 0",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"width -16",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"header height 0",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"header height 1: no rows",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"header height -1",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"header height -32",
       "a broken icon file: the pixels of image 1 of 1 start at offset 1086, outside the "
       "file"},
      {"width 2^31 - 1",
       "over a limit: image 1 of 1 is 2147483647 x 16 at 8 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"header height 2^31 - 1",
       "over a limit: image 1 of 1 is 16 x 1073741823 at 8 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"65536 x 131072",
       "over a limit: image 1 of 1 is 65536 x 131072 at 32 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"32768 x 1: one past the longest side",
       "over a limit: image 1 of 1 is 32768 x 1 at 1 bpp, beyond the 32767 pixels a side and 256 "
       "MiB a bitmap that surfaces may take"},
      {"32767 x 32767 x 32: over the bitmap size",
       "over a limit: image 1 of 1 is 32767 x 32767 at 32 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"8193 x 8192 x 32: just over the bitmap size",
       "over a limit: image 1 of 1 is 8193 x 8192 at 32 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"depth 0", "a broken icon file: image 1 of 1 is 16 x 16 at 0 bpp, which is no valid bitmap"},
      {"depth 2", "a broken icon file: image 1 of 1 is 16 x 16 at 2 bpp, which is no valid bitmap"},
      {"depth 3", "a broken icon file: image 1 of 1 is 16 x 16 at 3 bpp, which is no valid bitmap"},
      {"depth 33",
       "a broken icon file: image 1 of 1 is 16 x 16 at 33 bpp, which is no valid bitmap"},
      {"depth 65535 reads as -1",
       "a broken icon file: image 1 of 1 is 16 x 16 at -1 bpp, which is no valid bitmap"},
      {"depth -32768",
       "a broken icon file: image 1 of 1 is 16 x 16 at -32768 bpp, which is no valid "
       "bitmap"},
      {"second image of depth 33, first kept",
       "a broken icon file: image 2 of 2 is 16 x 16 at 33 bpp, which is no valid bitmap"},
      {"PNG claiming 100000 x 100000",
       "over a limit: image 1 of 1 is 100000 x 100000 at 32 bpp, beyond the 32767 pixels a side "
       "and 256 MiB a bitmap that surfaces may take"},
      {"PNG claiming 30000 x 30000: within the side, over the bitmap size",
       "over a limit: image 1 of 1 is 30000 x 30000 at 32 bpp, beyond the 32767 pixels a side and "
       "256 MiB a bitmap that surfaces may take"},
      {"PNG claiming 8192 x 8192 with 16 x 16 data",
       "a broken icon file: image 1 of 1 holds PNG data that does not decode"},
      {"PNG claiming 2^32 - 1 x 1",
       "a broken icon file: image 1 of 1 is 0 x 0 at 32 bpp, which is no valid bitmap"},
      {"PNG claiming 0 x 0",
       "a broken icon file: image 1 of 1 is 0 x 0 at 32 bpp, which is no valid bitmap"},
      {"truncated directory", "truncated: the directory of 2 images needs 8 bytes more"},
      {"cut in the bitmap header", "truncated: image 1 of 1 needs 286 bytes more"},
      {"eight 8192 x 8192 x 32 images whose pixels lie past the end",
       "a broken icon file: the pixels of image 1 of 8 start at offset 174, outside the "
       "file"},
      {"a PNG with more data than its rows need",
       "over a limit: image 1 of 1 holds more PNG data than its 16 x 16 pixels need, with 1 MiB to "
       "spare"},
      {"32767 entries at a PNG of 1 MiB: the PNG budget runs out",
       "over a limit: with image 1027 of 32767 the images hold more than the 1024 MiB of PNG data "
       "one file may give"},
  };
  // Where a load that keeps PNG data for first use ends otherwise: it goes through a stream once
  // however many entries point at it, and leaves to the first use what only decoding finds (how
  // much data the rows take, rows missing).
  const std::map<std::string, std::pair<Ends, std::int32_t>> kOtherwiseOnFirstUse = {
      {"PNG claiming 8192 x 8192 with 16 x 16 data", {kLoads, 1}},
      {"a PNG with more data than its rows need", {kLoads, 1}},
      {"32767 entries at a PNG of 1 MiB: the PNG budget runs out", {kLoads, 32767}},
  };
  // Every file is loaded four times, from both sources with both ways of decoding. The name of a
  // case is also its key in the two maps above, so renaming one means changing it there too.
  for (const auto& c : kCases) {
    for (const PngDecoding decoding : kDecodings) {
      // Starts empty for each way of decoding, since the two may end differently. kSources lists
      // memory first, so the load from a file finds the result to compare itself with.
      std::optional<Ends> from_memory;
      std::optional<Ends> wanted = c.ends;
      std::int32_t records = c.records;
      if (const auto other = kOtherwiseOnFirstUse.find(c.name);
          decoding == PngDecoding::OnFirstUse && other != kOtherwiseOnFirstUse.end()) {
        // Replaces both the wanted end and the number of records for the few files whose fault
        // only shows in the decoding, or whose PNG data is gone through once instead of once per
        // entry.
        std::tie(wanted, records) = other->second;
      }
      for (const Source source : kSources) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", " << Name(source) << ", " << Name(decoding));
        const std::size_t descriptors = OpenDescriptors();
        const bool loaded = Load(c.file, source, decoding);
        // This covers the failing loads as well, where an early return might skip the closing.
        EXPECT_EQ(OpenDescriptors(), descriptors) << "the file was left open";
        const Ends ends{loaded, document_.LastFailure().error, document_.LastFailure().image};
        if (wanted) {
          EXPECT_EQ(ends.loads, wanted->loads);
          EXPECT_EQ(ends.error, wanted->error);
          EXPECT_EQ(ends.image, wanted->image);
        }
        // Both ways of reading the bytes come to the same end.
        if (from_memory) {
          EXPECT_EQ(ends.loads, from_memory->loads);
          EXPECT_EQ(ends.error, from_memory->error);
          EXPECT_EQ(ends.image, from_memory->image);
        }
        from_memory = ends;
        EXPECT_EQ(ends.error == LoadError::None, loaded);
        if (!loaded) {
          EXPECT_FALSE(document_.LastFailure().detail.empty());
          // From memory the explanation is asked with the bytes, from a file with the path. Both
          // must give the same sentence.
          const std::string why = source == Source::Memory
                                      ? mFunctions::WhyNotLoaded(c.file, document_)
                                      : mFunctions::WhyNotLoaded(LastPath(), document_);
          const auto wanted_why = kWhy.find(c.name);
          // A case that fails needs its sentence in kWhy. Without one the test stops here and does
          // not read past the end of the map.
          ASSERT_NE(wanted_why, kWhy.end());
          // The sizes can be checked by hand. A 16 x 16 image at 4 bpp takes 40 + 64 + 128 + 64 =
          // 296 bytes, and its file 6 + 16 + 296 = 318. With the offset 1048576 the image would
          // end at 1048872, which is 1048554 bytes past the end of the file. An offset of -1
          // counts as 4294967295 in the same sum.
          EXPECT_EQ(why, wanted_why->second);
        }
        if (records >= 0) {
          EXPECT_EQ(document_.Images()->Count(), records);
        }
        // Run after failures too: the records read before the failure stay in the document and
        // must be complete.
        ExpectWellFormed(document_);
        // Nothing is compared here. The call has to get through whatever the load left, from an
        // empty list to 32767 IDs, and the next load clears the result.
        document_.SortIDs();
      }
    }
  }
}

}  // namespace
}  // namespace morvane
