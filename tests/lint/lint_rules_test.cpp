// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The reader's notes: each rule's fixture gives that rule's finding and no other, worded with its
// values; what the writer makes and the control's refusal of PNG files give none.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>

#include "document/icon_document.h"
#include "formats/byte_source.h"
#include "formats/icon_directory.h"
#include "formats/icon_writer.h"
#include "formats/lint.h"
#include "formats/xcursor.h"
#include "formats/xcursor_peer.h"
#include "lint/lint_fixtures.h"
#include "support/icon_file_builder.h"
#include "support/scratch_dir.h"

namespace morvane {
namespace {

using test_support::LintFixture;
using test_support::LintFixtures;

IconDocument NewDocument() {
  return IconDocument(std::weak_ptr<host::MessageBoxService>());
}

TEST(LintRulesTest, EachFixtureHasItsRulesFindingAlone) {
  const test_support::ScratchDir scratch;
  for (const LintFixture& fixture : LintFixtures()) {
    SCOPED_TRACE(std::string(fixture.rule));
    IconDocument document = NewDocument();
    document.Clear();
    const std::string path =
        scratch.Write("fixture" + std::string(fixture.extension), fixture.bytes);
    const bool loaded = document.LoadIconFile(path, PngDecoding::AtLoad, PngFiles::AsIcon);
    if (fixture.rule == kUnreadableRule.id) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(document.Notes().empty());
      EXPECT_EQ(NoteText({&kUnreadableRule, -1, {document.LastFailure().detail}}), fixture.text);
      continue;
    }
    ASSERT_TRUE(loaded) << document.LastFailure().detail;
    std::string all;
    for (const LoadNote& note : document.Notes())
      all += std::string(note.rule->id) + " " + NoteText(note) + "; ";
    ASSERT_EQ(document.Notes().size(), 1u) << all;
    const LoadNote& note = document.Notes().front();
    EXPECT_EQ(note.rule->id, fixture.rule) << NoteText(note);
    EXPECT_EQ(NoteText(note), fixture.text);
    const std::string image = note.image < 0 ? "" : document.Images()->ItemAt(note.image + 1)->ID();
    EXPECT_EQ(image, fixture.image);
  }
}

TEST(LintRulesTest, EveryRuleHasOneFixtureAndAnIdOfItsOwn) {
  std::multiset<std::string_view> fixtures;
  for (const LintFixture& fixture : LintFixtures()) fixtures.insert(fixture.rule);
  std::set<std::string_view> ids, names;
  for (const LintRule* rule : LintRules()) {
    EXPECT_EQ(fixtures.count(rule->id), 1u) << rule->id;
    EXPECT_TRUE(ids.insert(rule->id).second) << rule->id;
    EXPECT_TRUE(names.insert(rule->name).second) << rule->name;
    EXPECT_EQ(FindLintRule(rule->id), rule);
    ASSERT_EQ(rule->id.size(), 6u) << rule->id;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_TRUE(i < 3 ? std::isupper(rule->id[i]) : std::isdigit(rule->id[i])) << rule->id;
    }
  }
  EXPECT_EQ(fixtures.size(), LintRules().size());
  EXPECT_EQ(FindLintRule("ICO999"), nullptr);
}

// What the writer makes is the plain form: the reader forgives nothing in it.
TEST(LintRulesTest, WrittenFilesHaveNoFindings) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 48 * 48; ++i) {
    pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i), 90, 200,
                                 static_cast<std::uint8_t>(i % 3 ? 255 : 0)});
  }
  const platform::ConstPixelView rgba{pixels.data(), 48, 48, 48 * 4, 32};
  struct Case {
    const char* name;
    formats::IconFileType type;
    formats::IconStorage storage;
    std::int32_t depth;
  };
  const Case cases[] = {
      {"icon png", formats::IconFileType::Icon, formats::IconStorage::Png, 32},
      {"icon 32", formats::IconFileType::Icon, formats::IconStorage::Bitmap, 32},
      {"icon 8", formats::IconFileType::Icon, formats::IconStorage::Bitmap, 8},
      {"icon 4", formats::IconFileType::Icon, formats::IconStorage::Bitmap, 4},
      {"icon 1", formats::IconFileType::Icon, formats::IconStorage::Bitmap, 1},
      {"cursor 32", formats::IconFileType::Cursor, formats::IconStorage::Bitmap, 32},
      {"cursor png", formats::IconFileType::Cursor, formats::IconStorage::Png, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formats::IconImage image;
    image.rgba = rgba;
    image.storage = c.storage;
    image.depth = c.depth;
    image.hot_spot_x = 24;
    image.hot_spot_y = 12;
    formats::IconImage half = image;
    half.rgba.width = half.rgba.height = 24;
    half.hot_spot_x = 12;
    half.hot_spot_y = 6;
    const formats::IconImage images[] = {image, half};
    const formats::WrittenFile file = formats::WriteIconFile(c.type, images);
    ASSERT_TRUE(file.ok()) << file.error;
    IconDocument document = NewDocument();
    document.Clear();
    ASSERT_TRUE(document.LoadIconData(file.bytes));
    for (const LoadNote& note : document.Notes())
      ADD_FAILURE() << note.rule->id << ": " << NoteText(note);
  }
}

formats::XcursorImage XcursorSquare(std::uint32_t nominal, std::int32_t side, std::uint32_t delay) {
  formats::XcursorImage image{nominal, side, side, side - 1, 0, delay, {}};
  image.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0xFF102030);
  return image;
}

// Entries that start at another's data are each noted in directory order with the first entry
// there, whichever entries come between.
TEST(LintRulesTest, EachSharingEntryNamesTheFirstAtItsOffset) {
  test_support::IconFileBuilder icon;
  icon.Image(16, 16, 32).Image(32, 32, 32).SharedEntry(1).SharedEntry(0).SharedEntry(1);
  IconDocument document = NewDocument();
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(icon.Build()));
  std::vector<std::string> found;
  for (const LoadNote& note : document.Notes()) {
    ASSERT_EQ(note.rule, &kSharedDataRule) << NoteText(note);
    found.push_back(std::to_string(note.image + 1) + ": " + NoteText(note));
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "3: its data at offset 1214 is that of entry 2 as well",
                       "4: its data at offset 86 is that of entry 1 as well",
                       "5: its data at offset 1214 is that of entry 2 as well"}));
}

// An animation of two sizes, each a little off its nominal size as themes draw them, with a
// comment of each kind: nothing to note. With one frame's delay 0, the note names that frame's
// image as the document lists it (frame by frame), not as the table does.
TEST(LintRulesTest, XcursorNotesNameTheDocumentsImages) {
  using formats::XcursorCommentKind;
  std::vector<formats::XcursorImage> images = {XcursorSquare(24, 32, 40), XcursorSquare(24, 32, 60),
                                               XcursorSquare(48, 40, 40),
                                               XcursorSquare(48, 40, 60)};
  const std::vector<formats::XcursorComment> comments = {{XcursorCommentKind::Copyright, "a"},
                                                         {XcursorCommentKind::License, "b"},
                                                         {XcursorCommentKind::Other, "c"}};
  IconDocument document = NewDocument();
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(formats::WriteXcursor({images, comments}).bytes));
  for (const LoadNote& note : document.Notes())
    ADD_FAILURE() << note.rule->id << ": " << NoteText(note);
  images[1].delay = 0;
  ASSERT_TRUE(document.LoadIconData(formats::WriteXcursor({images, comments}).bytes));
  ASSERT_EQ(document.Notes().size(), 1u);
  const LoadNote& note = document.Notes().front();
  EXPECT_EQ(note.rule, &formats::kXcursorZeroDelayRule);
  EXPECT_EQ(document.Images()->ItemAt(note.image + 1)->ID(), "03203232-2");
}

// What the XCursor rules forgive, the X cursor library takes alike: every XCR fixture's images,
// the hot spot on the edge among them, as our reader reads them.
TEST(LintRulesTest, TheXLibraryReadsEachXcursorFixtureAsWeDo) {
  const test_support::ScratchDir scratch;
  for (const LintFixture& fixture : LintFixtures()) {
    if (!fixture.rule.starts_with("XCR")) continue;
    SCOPED_TRACE(std::string(fixture.rule));
    const formats::XcursorRead ours = formats::ReadXcursor(fixture.bytes);
    ASSERT_TRUE(ours.ok()) << ours.error;
    const std::vector<formats::XcursorImage> theirs = test_support::XcursorLibraryFileImages(
        scratch.Write(std::string(fixture.rule), fixture.bytes));
    ASSERT_EQ(theirs.size(), ours.content.images.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      const formats::XcursorImage& a = theirs[i];
      const formats::XcursorImage& b = ours.content.images[i];
      EXPECT_EQ(std::tie(a.nominal_size, a.width, a.height, a.hot_spot_x, a.hot_spot_y, a.delay),
                std::tie(b.nominal_size, b.width, b.height, b.hot_spot_x, b.hot_spot_y, b.delay));
      EXPECT_EQ(a.pixels, b.pixels) << "image " << i;
    }
  }
}

// The notes of an XCursor file's 2000 entries of another type are bound, the rest counted.
TEST(LintRulesTest, XcursorNotesPastTheBoundAreCounted) {
  std::vector<std::uint8_t> bytes = formats::WriteXcursor({{XcursorSquare(8, 8, 0)}, {}}).bytes;
  const std::uint32_t entries = 2001;
  const auto put = [&](std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  };
  // The image's entry stays first, its chunk moved past the longer table.
  std::vector<std::uint8_t> chunk(bytes.begin() + 28, bytes.end());
  bytes.resize(16 + entries * 12);
  put(12, entries);
  put(24, 16 + entries * 12);
  for (std::uint32_t entry = 1; entry < entries; ++entry) put(16 + entry * 12, 0x12345678);
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  IconDocument document = NewDocument();
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(bytes)) << document.LastFailure().detail;
  EXPECT_EQ(document.Notes().size(), LoadNotes::kMaxNotes);
  EXPECT_EQ(document.Notes().left_out(), 2000 - LoadNotes::kMaxNotes);
}

// The control refuses a PNG file whatever its name, and the tools one named other than .ico or
// .cur; a later load forgets the notes of the one before.
TEST(LintRulesTest, PngFilesAreReadOnlyWhenAskedAndNamedAsIcons) {
  const test_support::ScratchDir scratch;
  const std::vector<std::uint8_t> png = LintFixtures()[1].bytes;
  IconDocument document = NewDocument();
  document.Clear();
  EXPECT_FALSE(document.LoadIconFile(scratch.Write("a.ico", png)));
  EXPECT_EQ(document.LastFailure().file_kind, "a PNG image, not an icon or cursor file");
  EXPECT_FALSE(
      document.LoadIconFile(scratch.Write("a.png", png), PngDecoding::AtLoad, PngFiles::AsIcon));
  ASSERT_TRUE(
      document.LoadIconFile(scratch.Write("b.CUR", png), PngDecoding::AtLoad, PngFiles::AsIcon));
  EXPECT_EQ(document.ResourceType(), 1);
  ASSERT_EQ(document.Images()->Count(), 1);
  const cImage& image = *document.Images()->ItemAt(1);
  EXPECT_EQ(image.ID(), "01601632");
  EXPECT_TRUE(image.Storage().png);
  EXPECT_EQ(image.Storage().offset, 0);
  ASSERT_EQ(document.Notes().size(), 1u);
  EXPECT_EQ(NoteText(document.Notes().front()), "a PNG image named .CUR, read as one image");
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(test_support::IconFileBuilder().Image(16, 16, 32).Build()));
  EXPECT_TRUE(document.Notes().empty());
}

// A hostile file's notes are bound: a note of each of 2000 images keeps the first kMaxNotes.
TEST(LintRulesTest, NotesPastTheBoundAreCountedNotKept) {
  test_support::IconFileBuilder builder;
  for (int i = 0; i < 2000; ++i) builder.Image(1, 1, 32).EntrySize(2, 2, 0);
  IconDocument document = NewDocument();
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(builder.Build()));
  EXPECT_EQ(document.Notes().size(), LoadNotes::kMaxNotes);
  EXPECT_EQ(document.Notes().left_out(), 2000 - LoadNotes::kMaxNotes);
  document.Clear();
  EXPECT_EQ(document.Notes().left_out(), 0u);
}

// A header's sides as large as a file may claim are measured without overflow, and noted.
TEST(LintRulesTest, TheLargestSidesAHeaderGivesAreMeasured) {
  IconDocument document = NewDocument();
  document.Clear();
  EXPECT_FALSE(document.LoadIconData(test_support::IconFileBuilder()
                                         .Image(16, 16, 32)
                                         .HeaderWidth(INT32_MAX)
                                         .HeaderHeight(INT32_MAX - 1)
                                         .Build()));
  ASSERT_FALSE(document.Notes().empty());
  EXPECT_EQ(NoteText(document.Notes().front()),
            "the image is 2147483647x1073741823, larger than the 256 x 256 a directory gives");
}

// A PNG stream is measured by its chunks' headers, each taken from the load's budget, so the
// entries of a file that share one long chain of chunks cannot make the load walk it again and
// again without bound.
TEST(LintRulesTest, MeasuringAPngStreamTakesItsChunksFromTheBudget) {
  std::vector<std::uint8_t> stream = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&](const char* type) {
    stream.insert(stream.end(), {0, 0, 0, 0});
    stream.insert(stream.end(), type, type + 4);
    stream.insert(stream.end(), {0, 0, 0, 0});  // the CRC, which measuring does not check
  };
  for (int i = 0; i < 9; ++i) chunk("tEXt");
  chunk("IEND");
  MemorySource source(stream);
  ImageHeader header{};
  header.png = true;
  const auto size = static_cast<std::int64_t>(stream.size());
  std::int64_t budget = 10;
  EXPECT_EQ(StoredImageBytes(source, 0, size, header, budget), size);
  EXPECT_EQ(budget, 0);
  budget = 9;
  EXPECT_EQ(StoredImageBytes(source, 0, size, header, budget), 0);
  budget = 10;
  EXPECT_EQ(StoredImageBytes(source, 0, size - 1, header, budget), 0) << "an IEND past the end";
}

}  // namespace
}  // namespace morvane
