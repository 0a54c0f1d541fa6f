// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Saying what a file that is no icon or cursor file is instead.
#include "formats/file_kind.h"
#include "formats/file_signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/icon_file_builder.h"

namespace morvane {
namespace {

// Checks how a file is recognised from its first bytes. DescribeFileKind gets the head of a file
// and its full size and answers with a sentence for a person, or with nullopt where it has nothing
// to add. SignatureOf gets the bytes alone and answers with the kind of reader to try. The cases
// are written as string literals, which Bytes turns into byte vectors, while the truncation cases
// cut pieces off a file made by IconFileBuilder.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(FileKind, NamesOtherFormatsByTheirSignatures) {
  struct Case {
    std::string bytes;
    std::optional<std::string> kind;
  };
  // A literal that holds zero bytes needs its length given, because a std::string made from a
  // plain literal ends at the first zero. "BM6\0\0\0" therefore arrives as the three bytes "BM6",
  // which is still enough to be named.
  const Case cases[] = {
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "a PNG image, not an icon or cursor file"},
      {"BM6\0\0\0", "a BMP image, not an icon or cursor file"},
      // An animated cursor: the reader's reason says more.
      {std::string("RIFF\0\1\0\0ACONanih", 16), std::nullopt},
      {std::string("Xcur\x10\0\0\0", 8), std::nullopt},
      {std::string("RIFF\0\1\0\0WAVEfmt ", 16),  // RIFF, but no cursor
       "not an icon or cursor file: it starts with 52 49 46 46, where an icon starts with 00 00 "
       "01 00 and a cursor with 00 00 02 00"},
      {"GIF87a\1\0", "a GIF image, not an icon or cursor file"},
      {"GIF89a\1\0", "a GIF image, not an icon or cursor file"},
      {"\xFF\xD8\xFF\xE0", "a JPEG image, not an icon or cursor file"},
      {"<html>\n\t<body>caf\xC3\xA9</body>\r\n", "text, not an icon or cursor file"},
      {std::string("\x7F\0\1", 3),
       "not an icon or cursor file: it starts with 7F 00 01, where an icon starts with 00 00 01 "
       "00 and a cursor with 00 00 02 00"},
      // An icon's or a cursor's start: the reader's reason says more.
      {std::string("\0\0\1\0\0\0", 6), std::nullopt},
      {std::string("\0\0\2\0\0\0", 6), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
    EXPECT_EQ(DescribeFileKind(bytes, bytes.size()), c.kind) << c.bytes;
  }
  EXPECT_EQ(DescribeFileKind({}, 0), "an empty file");
}

TEST(FileKind, TheSignatureTellsAReaderWhatToTry) {
  // The six bytes are three little-endian 16-bit fields: a reserved 0, the type and the image
  // count. A count of 0 is refused, while 07 80, which is 0x8007 with its high bit set, still
  // passes as a cursor.
  const struct {
    std::string bytes;
    FileSignature signature;
  } kCases[] = {
      {std::string("\0\0\1\0\1\0", 6), FileSignature::Icon},
      {std::string("\0\0\2\0\7\x80", 6), FileSignature::Cursor},
      {std::string("\0\0\1\0\0\0", 6), FileSignature::None},  // no images
      {std::string("\0\0\3\0\1\0", 6), FileSignature::None},
      {std::string("\0\0\1\1\1\0", 6), FileSignature::None},  // type 257
      {std::string("\1\0\1\0\1\0", 6), FileSignature::None},  // reserved not 0
      {std::string("\0\0\1\0\1", 5), FileSignature::None},
      {std::string("RIFF\0\1\0\0ACON", 12), FileSignature::AnimatedCursor},
      {std::string("RIFF\0\1\0\0ACO", 11), FileSignature::None},
      {std::string("RIFF\0\1\0\0WAVE", 12), FileSignature::None},
      {std::string("Xcur\x10\0\0\0", 8), FileSignature::Xcursor},
      {std::string("Xcu", 3), FileSignature::None},
  };
  for (const auto& c : kCases) {
    // PrintToString escapes unprintable bytes, so a failing case can be told from its message.
    EXPECT_EQ(SignatureOf(Bytes(c.bytes)), c.signature) << testing::PrintToString(c.bytes);
  }
}

TEST(FileKind, NamesTheFirstImageCutShortAndHowMuchIsMissing) {
  test_support::IconFileBuilder builder;
  builder.Icon().Image(16, 16, 8).Image(32, 32, 32).Image(48, 48, 8);
  const std::vector<std::uint8_t> whole = builder.Build();
  EXPECT_EQ(DescribeFileKind(whole, whole.size()), std::nullopt);

  // The builder counts images from 0 and no padding was added, so the third image's offset is also
  // the second one's end. One byte less leaves image 2 a single byte short.
  const auto second_end = static_cast<std::size_t>(builder.DataOffsetOf(2));
  const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + second_end - 1);
  EXPECT_EQ(DescribeFileKind(cut, cut.size()), "truncated: image 2 of 3 needs 1 byte more");
  // The head a caller passes may be shorter than the file; the size is what counts.
  EXPECT_EQ(DescribeFileKind(std::span(cut).first(100), whole.size() - 5),
            "truncated: image 3 of 3 needs 5 bytes more");

  // The whole directory takes 6 + 3 * 16 = 54 bytes, so keeping 20 of them leaves 34 to come.
  const std::vector<std::uint8_t> directory_cut(whole.begin(), whole.begin() + 20);
  EXPECT_EQ(DescribeFileKind(directory_cut, directory_cut.size()),
            "truncated: the directory of 3 images needs 34 bytes more");
  // Cut inside the directory's header: no count to speak of yet.
  for (const std::size_t size : {4u, 5u}) {
    // The header is 6 bytes: 4 kept gives "2 bytes more", 5 kept gives the singular "1 byte more".
    const std::vector<std::uint8_t> header_cut(whole.begin(), whole.begin() + size);
    EXPECT_EQ(DescribeFileKind(header_cut, size), "truncated: the directory's header needs " +
                                                      std::to_string(6 - size) +
                                                      (size == 5 ? " byte more" : " bytes more"));
  }
}

}  // namespace
}  // namespace morvane
