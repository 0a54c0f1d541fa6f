// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Builds the bytes of animated cursors (RIFF files of form ACON) in memory, beside
// IconFileBuilder, whose files are the frames. Every field and bend a file in the wild or a
// hostile one may hold can be set raw.
//
//   const std::vector<std::uint8_t> file = AniFileBuilder()
//       .Frame(IconFileBuilder().Cursor().Image(32, 32, 32).Build())
//       .Frame(IconFileBuilder().Cursor().Image(32, 32, 32).Build())
//       .Sequence({0, 1, 0}).Rates({10, 5, 10}).Title("Wait").Build();
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::test_support {

class AniFileBuilder {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // A frame: the data of an icon chunk, usually a whole icon or cursor file.
  AniFileBuilder& Frame(Bytes data);
  // The rate chunk (jiffies a step) and the seq chunk (frame index a step); none by default.
  AniFileBuilder& Rates(std::vector<std::uint32_t> rates);
  AniFileBuilder& Sequence(std::vector<std::uint32_t> frames);
  AniFileBuilder& DefaultRate(std::uint32_t jiffies);
  AniFileBuilder& Title(std::string text);
  AniFileBuilder& Artist(std::string text);

  // The header's fields; defaults: the frames and steps written, flag bit 0 (frames are icon
  // files) and bit 1 when there is a sequence.
  AniFileBuilder& HeaderCounts(std::uint32_t frames, std::uint32_t steps);
  AniFileBuilder& Flags(std::uint32_t flags);
  // The anih chunk's size as written (its data cut or padded with zeros to it); no anih at all.
  AniFileBuilder& HeaderChunkSize(std::uint32_t bytes);
  AniFileBuilder& NoHeader();

  // The order of the top-level chunks by name: "anih", "rate", "seq ", "fram", "INFO" and the
  // IDs of extra chunks; chunks left out are not written. Default: INFO, anih, rate, seq, fram,
  // then the extra chunks.
  AniFileBuilder& Order(std::vector<std::string> names);
  // A top-level chunk of any ID and data, such as a nested "RIFF".
  AniFileBuilder& Extra(std::string id, Bytes data);
  // Chunks of odd size get no pad byte.
  AniFileBuilder& NoPadding();
  // The RIFF size field; default: the file's size less 8.
  AniFileBuilder& RiffSize(std::uint32_t size);
  // The size field of the fram list, whatever it holds.
  AniFileBuilder& FrameListSize(std::uint32_t size);
  // Cuts the built file after this many bytes.
  AniFileBuilder& TruncateAt(std::size_t bytes);

  Bytes Build() const;

 private:
  Bytes ChunkBytes(const std::string& id, const Bytes& data,
                   std::optional<std::uint32_t> size = std::nullopt) const;
  Bytes ListBytes(const std::string& type, const std::vector<std::pair<std::string, Bytes>>& chunks,
                  std::optional<std::uint32_t> size = std::nullopt) const;

  std::vector<Bytes> frames_;
  std::optional<std::vector<std::uint32_t>> rates_, sequence_;
  std::uint32_t default_rate_ = 6;
  std::optional<std::string> title_, artist_;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> counts_;
  std::optional<std::uint32_t> flags_, header_size_, riff_size_, frame_list_size_;
  bool no_header_ = false;
  bool no_padding_ = false;
  std::optional<std::vector<std::string>> order_;
  std::vector<std::pair<std::string, Bytes>> extras_;
  std::optional<std::size_t> truncate_at_;
};

}  // namespace morvane::test_support
