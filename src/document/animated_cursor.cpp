#include "document/animated_cursor_p.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace morvane {
namespace {

// Little-endian, whatever the machine's own byte order: the bytes 24 00 00 00 (hex) give 36.
std::uint32_t UInt32At(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Compares exactly four bytes, so id must have four characters; "seq " needs its trailing space.
bool IsId(const std::uint8_t* p, std::string_view id) {
  return std::memcmp(p, id.data(), 4) == 0;
}

// Four printable ASCII characters, as every chunk ID is.
bool LooksLikeId(const std::uint8_t* p) {
  return std::all_of(p, p + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

std::string IdText(const std::uint8_t* p) {
  std::string text;
  for (int i = 0; i < 4; ++i) text.push_back(p[i] >= 0x20 && p[i] <= 0x7E ? char(p[i]) : '?');
  return "'" + text + "'";
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3
                               : lead >> 3 == 30                ? 4
                                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (static_cast<std::uint8_t>(text[i + k]) >> 6 != 2) return false;
    }
    i += length;
  }
  return true;
}

// The text of an INFO chunk up to its first NUL, as UTF-8: bytes that are no UTF-8 are taken as
// Latin-1, the usual encoding of such files.
std::string InfoText(std::string_view bytes) {
  // Without a NUL, find returns npos, the largest value, so the minimum falls to the size limit
  // and substr stops at the end of the text.
  bytes = bytes.substr(0, std::min(bytes.find('\0'), kMaxAnimationTextBytes));
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      text.push_back(c);
    } else {
      // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: E9 becomes
      // C3 A9.
      text.push_back(static_cast<char>(0xC0 | b >> 6));
      text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return text;
}

struct Chunk {
  std::array<std::uint8_t, 4> id;
  std::int64_t data;  // where its data starts
  std::int64_t size;
};

// Walks the chunks of one list, [begin, end) of the file, counting every chunk against the
// file's allowance.
class ChunkWalk {
 public:
  ChunkWalk(ByteSource& file, std::int64_t begin, std::int64_t end, std::int64_t& chunks)
      : file_(file), next_(begin), end_(end), chunks_(chunks) {}

  // The next chunk; false at the end of the list (fewer than a header's 8 bytes left, which a
  // file may hold as slack) or on a fault, which then sets why.
  bool Next(Chunk& chunk, AnimationResult& fault, std::string& why) {
    std::array<std::uint8_t, 8> header{};
    if (end_ - next_ < 8) return false;
    if (!file_.ReadAt(next_, header)) return Fault(fault, why, AnimationResult::ReadFailed,
                                                   "the file cannot be read");
    if (++chunks_ > kMaxAnimationChunks) {
      return Fault(fault, why, AnimationResult::OverLimit,
                   "over a limit: the animated cursor holds more than the " +
                       std::to_string(kMaxAnimationChunks) + " chunks the reader takes");
    }
    std::copy_n(header.begin(), 4, chunk.id.begin());
    chunk.data = next_ + 8;
    chunk.size = UInt32At(&header[4]);
    if (chunk.size > end_ - chunk.data) {
      return Fault(fault, why, AnimationResult::Malformed,
                   "a broken animated cursor: its chunk " + IdText(chunk.id.data()) +
                       " at offset " + std::to_string(next_) + " claims " +
                       std::to_string(chunk.size) + " bytes, past the end of its list at " +
                       std::to_string(end_));
    }
    next_ = chunk.data + chunk.size;
    // Chunks are padded to even sizes, but some files leave the pad out: then a chunk ID
    // follows at once, where the pad (a zero) would be.
    if (chunk.size % 2 != 0 && next_ < end_) {
      std::array<std::uint8_t, 4> after{};
      if (!file_.ReadAt(next_, after)) return Fault(fault, why, AnimationResult::ReadFailed,
                                                    "the file cannot be read");
      if (!LooksLikeId(after.data())) ++next_;
    }
    return true;
  }

 private:
  static bool Fault(AnimationResult& fault, std::string& why, AnimationResult result,
                    std::string text) {
    fault = result;
    why = std::move(text);
    return false;
  }

  ByteSource& file_;
  std::int64_t next_;
  std::int64_t end_;
  std::int64_t& chunks_;
};

// The 32-bit values of a rate or sequence chunk, no more than the steps the reader takes.
AnimationResult ReadValues(ByteSource& file, const ByteRange& chunk, const char* what,
                           std::vector<std::uint32_t>& values, std::string& why) {
  const std::int64_t count = chunk.size / 4;
  if (count > kMaxAnimationSteps) {
    why = "over a limit: the animated cursor's " + std::string(what) + " chunk gives " +
          std::to_string(count) + " steps, more than the " + std::to_string(kMaxAnimationSteps) +
          " the reader takes";
    return AnimationResult::OverLimit;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
  if (!file.ReadAt(chunk.offset, bytes)) {
    why = "the file cannot be read";
    return AnimationResult::ReadFailed;
  }
  values.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = UInt32At(&bytes[4 * i]);
  return AnimationResult::Read;
}

}  // namespace

// Bytes 4 to 7 hold the RIFF size and are not looked at. A source whose first 12 bytes cannot be
// read counts as no animated cursor.
bool IsAnimatedCursor(ByteSource& file) {
  std::array<std::uint8_t, 12> head{};
  return file.ReadAt(0, head) && IsId(&head[0], "RIFF") && IsId(&head[8], "ACON");
}

AnimationResult ReadAnimatedCursorLayout(ByteSource& file, AnimatedCursorLayout& layout,
                                         std::string& why) {
  std::array<std::uint8_t, 12> head{};
  if (!file.ReadAt(0, head)) {
    why = "the file cannot be read";
    return AnimationResult::ReadFailed;
  }
  // A RIFF size that reaches past the end (some files count the first 8 bytes as well) ends at
  // the end of the file.
  const std::int64_t end = std::min<std::int64_t>(8 + std::int64_t{UInt32At(&head[4])}, file.size());
  std::int64_t chunks = 0;
  AnimationResult fault = AnimationResult::Read;
  std::optional<ByteRange> header, rates, sequence, frame_list, info;
  const auto once = [&](std::optional<ByteRange>& slot, const Chunk& chunk) {
    if (slot) {
      why = "a broken animated cursor: it holds two " + IdText(chunk.id.data()) + " chunks";
      return false;
    }
    slot = ByteRange{chunk.data, chunk.size};
    return true;
  };
  // The top-level chunks in any order; those of no use here are passed over.
  Chunk chunk;
  for (ChunkWalk walk(file, 12, end, chunks); walk.Next(chunk, fault, why);) {
    std::array<std::uint8_t, 4> list_type{};
    if (IsId(chunk.id.data(), "LIST") && chunk.size >= 4 &&
        !file.ReadAt(chunk.data, list_type)) {
      why = "the file cannot be read";
      return AnimationResult::ReadFailed;
    }
    const bool ok = IsId(chunk.id.data(), "anih")   ? once(header, chunk)
                    : IsId(chunk.id.data(), "rate") ? once(rates, chunk)
                    : IsId(chunk.id.data(), "seq ") ? once(sequence, chunk)
                    : !IsId(chunk.id.data(), "LIST") || chunk.size < 4 ? true
                    : IsId(list_type.data(), "fram")                   ? once(frame_list, chunk)
                    : IsId(list_type.data(), "INFO")                   ? once(info, chunk)
                                                                       : true;
    if (!ok) return AnimationResult::Malformed;
  }
  if (fault != AnimationResult::Read) return fault;

  if (!header) {
    why = "a broken animated cursor: it has no 'anih' header chunk";
    return AnimationResult::Malformed;
  }
  if (header->size < 36) {
    why = "a broken animated cursor: its 'anih' header chunk holds " +
          std::to_string(header->size) + " bytes, not 36";
    return AnimationResult::Malformed;
  }
  std::array<std::uint8_t, 36> fields{};
  if (!file.ReadAt(header->offset, fields)) {
    why = "the file cannot be read";
    return AnimationResult::ReadFailed;
  }
  // The frame and step counts of the header are not used: the chunks say how many there are.
  layout.default_rate = UInt32At(&fields[28]);
  layout.flags = UInt32At(&fields[32]);

  if (frame_list) {
    for (ChunkWalk walk(file, frame_list->offset + 4, frame_list->offset + frame_list->size,
                        chunks);
         walk.Next(chunk, fault, why);) {
      if (!IsId(chunk.id.data(), "icon")) continue;
      if (static_cast<std::int64_t>(layout.frames.size()) == kMaxAnimationFrames) {
        why = "over a limit: the animated cursor holds more than the " +
              std::to_string(kMaxAnimationFrames) + " frames the reader takes";
        return AnimationResult::OverLimit;
      }
      layout.frames.push_back({chunk.data, chunk.size});
    }
    if (fault != AnimationResult::Read) return fault;
  }
  if (layout.frames.empty()) {
    why = "an animated cursor without frames: it has no 'icon' chunk in a 'fram' list";
    return AnimationResult::NoFrames;
  }

  if (info) {
    for (ChunkWalk walk(file, info->offset + 4, info->offset + info->size, chunks);
         walk.Next(chunk, fault, why);) {
      std::string* text = IsId(chunk.id.data(), "INAM")   ? &layout.title
                          : IsId(chunk.id.data(), "IART") ? &layout.artist
                                                          : nullptr;
      if (text == nullptr) continue;
      std::string bytes(static_cast<std::size_t>(
                            std::min<std::int64_t>(chunk.size, kMaxAnimationTextBytes)),
                        '\0');
      if (!file.ReadAt(chunk.data, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()),
                                             bytes.size()))) {
        why = "the file cannot be read";
        return AnimationResult::ReadFailed;
      }
      *text = InfoText(bytes);
    }
    if (fault != AnimationResult::Read) return fault;
  }

  // The steps: the sequence when there is one, else each frame once; a step that names no frame
  // is left out. Steps the rate chunk does not reach take the header's rate.
  std::vector<std::uint32_t> order, step_rates;
  if (sequence && (fault = ReadValues(file, *sequence, "'seq '", order, why)) !=
                      AnimationResult::Read) {
    return fault;
  }
  if (rates && (fault = ReadValues(file, *rates, "'rate'", step_rates, why)) !=
                   AnimationResult::Read) {
    return fault;
  }
  const std::size_t steps = sequence ? order.size() : layout.frames.size();
  for (std::size_t i = 0; i < steps; ++i) {
    const std::uint32_t frame = sequence ? order[i] : static_cast<std::uint32_t>(i);
    if (frame >= layout.frames.size()) {
      ++layout.dropped_steps;
      continue;
    }
    layout.steps.push_back({static_cast<std::int32_t>(frame),
                            i < step_rates.size() ? step_rates[i] : layout.default_rate});
  }
  if (layout.steps.empty()) {
    why = "a broken animated cursor: its sequence of " + std::to_string(steps) +
          " steps names none of its " + std::to_string(layout.frames.size()) + " frames";
    return AnimationResult::Malformed;
  }
  return AnimationResult::Read;
}

}  // namespace morvane
