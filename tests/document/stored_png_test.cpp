// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/stored_png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/icon_document.h"
#include "headless/recording_message_boxes.h"
#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace morvane {
namespace {

using test_support::AniFileBuilder;
using test_support::IconFileBuilder;
using Bytes = std::vector<std::uint8_t>;

// Sample k is k * 7 modulo 256. As 7 and 256 share no factor, the values repeat only after 256
// samples, so a side of 8 holds each byte value exactly once and a lost or shifted byte shows up
// in a comparison.
Bytes RgbaPng(std::uint32_t side) {
  test_support::PngPicture picture;
  picture.width = picture.height = side;
  for (std::uint32_t k = 0; k < side * side * 4; ++k) picture.samples.push_back(k * 7 % 256);
  return test_support::EncodePng(picture);
}

// The PNG with empty IDAT chunks (each 12 bytes, CRC right) before its IEND.
Bytes WithEmptyImageDataChunks(Bytes png, std::size_t count) {
  constexpr std::uint8_t kEmptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  Bytes chunks;
  for (std::size_t i = 0; i < count; ++i) chunks.insert(chunks.end(), kEmptyIdat, kEmptyIdat + 12);
  // IEND has no data, so it is the last 12 bytes: length, type and CRC, four each. The chunks are
  // gathered first so that the tail of the stream moves only once.
  png.insert(png.end() - 12, chunks.begin(), chunks.end());
  return png;
}

class StoredPngTest : public ::testing::Test {
 protected:
  // The copy of the first image's stream, the file loaded and read from memory and from a file;
  // both must give the same.
  std::shared_ptr<const Bytes> CopyOfFirst(const Bytes& file) {
    // One document serves every case of a test, so the images of the case before must go first.
    document_.Clear();
    // The load has to succeed even for streams that the copy then refuses; a null result is meant
    // to come from Copy, not from here.
    EXPECT_TRUE(document_.LoadIconData(file, PngDecoding::OnFirstUse))
        << document_.LastFailure().detail;
    if (document_.Images()->Count() == 0) return nullptr;
    const ImageStorage storage = document_.Images()->ItemAt(1)->Storage();
    StoredPngs from_memory(file);
    // The process id keeps test processes that run side by side from writing over each other's
    // file.
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) /
         ("morvane_stored_png_" + std::to_string(::getpid()) + ".ico"))
            .string();
    test_support::WriteFileBytes(path, file);
    StoredPngs from_file(path);
    std::shared_ptr<const Bytes> copy = from_memory.Copy(storage);
    const std::shared_ptr<const Bytes> same = from_file.Copy(storage);
    // Only after from_file has made its copy may the file go.
    std::filesystem::remove(path);
    // The two objects make separate copies, so nullness and bytes are compared, not pointers.
    EXPECT_EQ(copy == nullptr, same == nullptr);
    if (copy != nullptr && same != nullptr) {
      EXPECT_EQ(*copy, *same);
    }
    return copy;
  }

  IconDocument document_{std::make_shared<headless::RecordingMessageBoxes>(nullptr)};
};

TEST_F(StoredPngTest, CopiesAStreamWithinTheReadersBoundsAsStored) {
  const Bytes png = RgbaPng(16);
  const Bytes damaged = test_support::WithDamagedImageData(png, /*crc_kept=*/false);
  // The empty chunks add 200 000 * 12 = 2 400 000 bytes, yet carry no data: a bound on data
  // lengths alone would let them through.
  const struct {
    const char* name;
    Bytes stream;
    bool copied;
  } kCases[] = {
      {"a plain stream", png, true},
      {"an ancillary chunk within the allowance",
       test_support::WithChunkBeforeImageData(png, "prIv", 1000), true},
      {"an ancillary chunk past the allowance",
       test_support::WithChunkBeforeImageData(png, "prIv", 2 << 20), false},
      {"200 000 empty image data chunks, over the allowance", WithEmptyImageDataChunks(png, 200000),
       false},
      {"a CRC that does not hold", damaged, false},
      {"no IEND before the end of the file", Bytes(png.begin(), png.end() - 12), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    IconFileBuilder builder;
    builder.PngImage(c.stream);
    // The extra bytes are added after Build, so no size written in the file counts them. In the
    // case without IEND, a walk that ran on would meet them as the next chunk's length.
    Bytes file = builder.Build();
    // Bytes after the stream are not part of it.
    file.insert(file.end(), 100, 0xEE);
    const std::shared_ptr<const Bytes> copy = CopyOfFirst(file);
    EXPECT_EQ(copy != nullptr, c.copied);
    if (copy != nullptr) {
      EXPECT_EQ(*copy, c.stream);
    }
  }
}

TEST_F(StoredPngTest, AStreamSharedByEntriesIsWalkedAndCopiedOnce) {
  IconFileBuilder builder;
  builder.PngImage(RgbaPng(8));
  // With the first image this makes 1000 entries over one stream.
  for (int i = 1; i < 1000; ++i) builder.SharedEntry(0);
  const Bytes file = builder.Build();
  ASSERT_TRUE(document_.LoadIconData(file, PngDecoding::OnFirstUse));
  StoredPngs streams(file);
  const std::shared_ptr<const Bytes> first = streams.Copy(document_.Images()->ItemAt(1)->Storage());
  ASSERT_NE(first, nullptr);
  for (std::int32_t i = 2; i <= document_.Images()->Count(); ++i) {
    // This compares pointers: a second copy with equal bytes would fail.
    EXPECT_EQ(streams.Copy(document_.Images()->ItemAt(i)->Storage()), first);
  }
}

TEST_F(StoredPngTest, AFramesStreamEndsWithinItsFrame) {
  const Bytes png = RgbaPng(8);
  // The frame's chunk ends before the stream's IEND; the bytes after it are the next chunk's.
  Bytes frame = IconFileBuilder().Cursor().PngImage(png).Build();
  // Kept before the cut, to serve as the intact case and as the second frame of both files.
  const Bytes whole_frame = frame;
  // Cuts exactly the IEND chunk; the directory inside the frame was written before and still
  // describes the full stream.
  frame.resize(frame.size() - 12);
  for (const auto& [bytes, copied] : {std::pair{whole_frame, true}, std::pair{frame, false}}) {
    const Bytes file = AniFileBuilder().Frame(bytes).Frame(whole_frame).Build();
    document_.Clear();
    ASSERT_TRUE(document_.LoadIconData(file, PngDecoding::OnFirstUse))
        << document_.LastFailure().detail;
    // Takes the whole animation, not the frame, so the storage record must lead to the stream
    // within the file.
    StoredPngs streams(file);
    const std::shared_ptr<const Bytes> copy =
        streams.Copy(document_.Images()->ItemAt(1)->Storage());
    EXPECT_EQ(copy != nullptr, copied);
    if (copy != nullptr) {
      EXPECT_EQ(*copy, png);
    }
  }
}

}  // namespace
}  // namespace morvane
