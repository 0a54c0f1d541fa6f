// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "support/ani_file_builder.h"

#include <algorithm>

namespace morvane::test_support {
namespace {

// Assembles an animated cursor in memory as nested RIFF chunks. The setters only store what they
// are given and return the builder, so calls chain in any order and nothing is encoded until
// Build. Build encodes header, tables and lists into a map of finished chunks, joins them in the
// wanted order and puts the RIFF header in front. A RIFF size, list size or header count set by
// the caller replaces just the number written, so a file can contradict its own content.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes exactly four bytes: a shorter ID is filled up with spaces and a longer one is cut.
void PutId(std::vector<std::uint8_t>& out, const std::string& id) {
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? id[i] : ' ');
}

}  // namespace

// Each call adds a frame; its place among the calls, from 0, is the index a sequence uses.
AniFileBuilder& AniFileBuilder::Frame(Bytes data) {
  frames_.push_back(std::move(data));
  return *this;
}
AniFileBuilder& AniFileBuilder::Rates(std::vector<std::uint32_t> rates) {
  rates_ = std::move(rates);
  return *this;
}
AniFileBuilder& AniFileBuilder::Sequence(std::vector<std::uint32_t> frames) {
  sequence_ = std::move(frames);
  return *this;
}
AniFileBuilder& AniFileBuilder::DefaultRate(std::uint32_t jiffies) {
  default_rate_ = jiffies;
  return *this;
}
AniFileBuilder& AniFileBuilder::Title(std::string text) {
  title_ = std::move(text);
  return *this;
}
AniFileBuilder& AniFileBuilder::Artist(std::string text) {
  artist_ = std::move(text);
  return *this;
}
AniFileBuilder& AniFileBuilder::HeaderCounts(std::uint32_t frames, std::uint32_t steps) {
  counts_ = {frames, steps};
  return *this;
}
AniFileBuilder& AniFileBuilder::Flags(std::uint32_t flags) {
  flags_ = flags;
  return *this;
}
AniFileBuilder& AniFileBuilder::HeaderChunkSize(std::uint32_t bytes) {
  header_size_ = bytes;
  return *this;
}
AniFileBuilder& AniFileBuilder::NoHeader() {
  no_header_ = true;
  return *this;
}
AniFileBuilder& AniFileBuilder::Order(std::vector<std::string> names) {
  order_ = std::move(names);
  return *this;
}
AniFileBuilder& AniFileBuilder::Extra(std::string id, Bytes data) {
  extras_.emplace_back(std::move(id), std::move(data));
  return *this;
}
AniFileBuilder& AniFileBuilder::NoPadding() {
  no_padding_ = true;
  return *this;
}
AniFileBuilder& AniFileBuilder::RiffSize(std::uint32_t size) {
  riff_size_ = size;
  return *this;
}
AniFileBuilder& AniFileBuilder::FrameListSize(std::uint32_t size) {
  frame_list_size_ = size;
  return *this;
}
AniFileBuilder& AniFileBuilder::TruncateAt(std::size_t bytes) {
  truncate_at_ = bytes;
  return *this;
}

// A given size goes into the size field alone, while the data and the pad byte follow the real
// length. The pad byte is not counted: three bytes of data give a field of 3 and a chunk of 12
// bytes.
AniFileBuilder::Bytes AniFileBuilder::ChunkBytes(const std::string& id, const Bytes& data,
                                                 std::optional<std::uint32_t> size) const {
  Bytes out;
  PutId(out, id);
  Put32(out, size.value_or(static_cast<std::uint32_t>(data.size())));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0 && !no_padding_) out.push_back(0);
  return out;
}

AniFileBuilder::Bytes AniFileBuilder::ListBytes(
    const std::string& type, const std::vector<std::pair<std::string, Bytes>>& chunks,
    std::optional<std::uint32_t> size) const {
  Bytes data;
  // The type is part of the list's data and so counted in its size: two chunks of 10 data bytes
  // give 4 + 2 * 18 = 40.
  PutId(data, type);
  for (const auto& [id, bytes] : chunks) {
    const Bytes chunk = ChunkBytes(id, bytes);
    data.insert(data.end(), chunk.begin(), chunk.end());
  }
  return ChunkBytes("LIST", data, size);
}

AniFileBuilder::Bytes AniFileBuilder::Build() const {
  // Without a sequence each frame is one step; two frames with the sequence 0, 1, 0 make three
  // steps.
  const auto steps = static_cast<std::uint32_t>(sequence_ ? sequence_->size() : frames_.size());
  std::map<std::string, Bytes> chunks;
  if (!no_header_) {
    Bytes header;
    Put32(header, 36);
    Put32(header, counts_ ? counts_->first : static_cast<std::uint32_t>(frames_.size()));
    Put32(header, counts_ ? counts_->second : steps);
    for (int i = 0; i < 4; ++i) Put32(header, 0);  // width, height, bit count, planes
    Put32(header, default_rate_);
    Put32(header, flags_.value_or(sequence_ ? 3u : 1u));
    // The first field still says 36 after this; the chunk's size field follows the resized data.
    header.resize(header_size_.value_or(36), 0);
    chunks["anih"] = ChunkBytes("anih", header);
  }
  const auto values = [](const std::vector<std::uint32_t>& list) {
    Bytes data;
    for (const std::uint32_t v : list) Put32(data, v);
    return data;
  };
  if (rates_) chunks["rate"] = ChunkBytes("rate", values(*rates_));
  if (sequence_) chunks["seq "] = ChunkBytes("seq ", values(*sequence_));
  std::vector<std::pair<std::string, Bytes>> icons;
  for (const Bytes& frame : frames_) icons.emplace_back("icon", frame);
  // Written even without frames, as a list that holds only its type.
  chunks["fram"] = ListBytes("fram", icons, frame_list_size_);
  if (title_ || artist_) {
    std::vector<std::pair<std::string, Bytes>> info;
    if (title_) info.emplace_back("INAM", Bytes(title_->begin(), title_->end()));
    if (artist_) info.emplace_back("IART", Bytes(artist_->begin(), artist_->end()));
    chunks["INFO"] = ListBytes("INFO", info);
  }
  std::vector<std::string> order =
      order_.value_or(std::vector<std::string>{"INFO", "anih", "rate", "seq ", "fram"});
  // An order set by the caller is taken as it is, so an extra chunk is then written only where its
  // ID is named.
  if (!order_) {
    for (const auto& [id, data] : extras_) order.push_back(id);
  }
  Bytes body;
  PutId(body, "ACON");
  // A name is the built chunk the first time, an extra chunk of that ID after it.
  std::map<std::string, bool> built_written;
  for (const std::string& name : order) {
    Bytes chunk;
    // Names are compared before PutId pads them, so the sequence chunk needs its trailing space
    // here. A name that matches nothing leaves the chunk empty and adds no bytes.
    if (chunks.count(name) && !built_written[name]) {
      chunk = chunks.at(name);
      built_written[name] = true;
    } else {
      const auto extra = std::find_if(extras_.begin(), extras_.end(),
                                      [&](const auto& e) { return e.first == name; });
      if (extra != extras_.end()) chunk = ChunkBytes(extra->first, extra->second);
    }
    body.insert(body.end(), chunk.begin(), chunk.end());
  }
  Bytes file;
  PutId(file, "RIFF");
  Put32(file, riff_size_.value_or(static_cast<std::uint32_t>(body.size())));
  file.insert(file.end(), body.begin(), body.end());
  // Cutting comes last, so the size fields still describe the uncut file. The comparison keeps
  // resize from growing a shorter file with zeros.
  if (truncate_at_ && *truncate_at_ < file.size()) file.resize(*truncate_at_);
  return file;
}

}  // namespace morvane::test_support
