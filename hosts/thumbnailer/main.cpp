// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail of an icon or cursor file as a PNG
// with alpha, as desktops' thumbnail services run thumbnailers (see morvane.thumbnailer.in).

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <morvane/formats/rgba_png.h>
#include <morvane/host/output_file.h>

#include "thumbnailer/thumbnail.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& why) {
  std::fprintf(stderr, "morvane-thumbnailer: %s\n", why.c_str());
  return kExitFailed;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The path of a file: URI ("file:///p", "file://localhost/p"), percent-decoded; any other
// argument is a path as it is. Nothing for other schemes, remote hosts and bad escapes.
std::optional<std::string> LocalPath(std::string_view input) {
  constexpr std::string_view kScheme = "file://";
  if (input.substr(0, kScheme.size()) != kScheme) {
    if (input.find("://") != std::string_view::npos) return std::nullopt;
    return std::string(input);
  }
  input.remove_prefix(kScheme.size());
  if (input.substr(0, 9) == "localhost") input.remove_prefix(9);
  if (input.empty() || input.front() != '/') return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] != '%') {
      path += input[i];
      continue;
    }
    const auto high = i + 2 < input.size() ? HexDigit(input[i + 1]) : std::nullopt;
    const auto low = i + 2 < input.size() ? HexDigit(input[i + 2]) : std::nullopt;
    if (!high || !low || (*high == 0 && *low == 0)) return std::nullopt;
    path += static_cast<char>(*high * 16 + *low);
    i += 2;
  }
  return path;
}

// Writes the PNG to output, whole or not at all. An empty file there is one the desktop's
// thumbnail service made for the thumbnail and reads back through the descriptor it keeps
// open, which a file renamed over it would leave reading the empty one: it is filled in place.
// Anything else at output is replaced, never written through.
std::string WritePng(const std::string& output, const std::vector<std::uint8_t>& png) {
  morvane::host::OutputFile file(output, morvane::host::OutputFile::Existing::kFillIfEmpty);
  if (file.Open() && file.Write(png) && file.Commit()) return {};
  return file.Error();
}

}  // namespace

int main(int argc, char** argv) {
  morvane::host::IgnoreFileSizeLimitSignal();
  std::int32_t size = 0;
  const std::string_view size_text = argc == 5 ? argv[2] : "";
  const auto [end, error] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (argc != 5 || std::string_view(argv[1]) != "-s" || error != std::errc() ||
      end != size_text.data() + size_text.size() || size < 1 || size > 4096) {
    std::fputs(
        "usage: morvane-thumbnailer -s SIZE INPUT OUTPUT  (SIZE 1 to 4096 pixels, "
        "thumbnails being at most 1024; INPUT a path or file:// URI; OUTPUT the PNG to "
        "write, replaced atomically)\n",
        stderr);
    return kExitUsage;
  }
  const std::string input = argv[3], output = argv[4];
  const std::optional<std::string> path = LocalPath(input);
  if (!path) return Fail(input + ": not a local file");
  std::string why;
  const morvane::thumbnailer::Thumbnail thumbnail =
      morvane::thumbnailer::MakeThumbnail(*path, size, why);
  if (thumbnail.empty()) return Fail(input + ": " + why);
  std::vector<std::uint8_t> encoded;
  if (thumbnail.stored_png == nullptr) {
    encoded = morvane::formats::EncodeRgbaPng(
        thumbnail.picture.width, thumbnail.picture.height, thumbnail.picture.pixels.data());
    if (encoded.empty()) return Fail(input + ": the thumbnail cannot be encoded");
  }
  const std::vector<std::uint8_t>& png = encoded.empty() ? *thumbnail.stored_png : encoded;
  if (const std::string failed = WritePng(output, png); !failed.empty()) return Fail(failed);
  return EXIT_SUCCESS;
}
