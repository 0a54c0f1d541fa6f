// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail of an icon or cursor file as a PNG
// with alpha, as desktops' thumbnail services run thumbnailers (see morvane.thumbnailer.in).
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "thumbnailer/thumbnail.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& why) {
  std::cerr << "morvane-thumbnailer: " << why << '\n';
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

// The picture as an 8-bit RGBA PNG, made whole in memory before any of it is written. libpng's
// default filtering and compression: smaller and, for thumbnails, sooner written than its fast
// mode, whose unfiltered rows deflate slowly.
std::vector<std::uint8_t> EncodePng(const morvane::RgbaPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  // Room for the largest PNG these pixels can make, so one pass encodes them.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, picture.pixels.data(),
                                 picture.width * 4, nullptr)) {
    return {};
  }
  png.resize(size);
  return png;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the PNG to output. A new output is written to a file beside it and renamed into place,
// so no reader of output sees half a PNG. An output that exists already is a file the caller
// made for the thumbnail and is written in place: tumbler makes it and reads it through the
// descriptor it keeps open, which a renamed file would leave reading the empty one.
bool WritePng(const std::string& output, const std::vector<std::uint8_t>& png) {
  const int existing = open(output.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (existing >= 0) {
    struct stat status {};
    const bool written = fstat(existing, &status) == 0 && S_ISREG(status.st_mode) &&
                         ftruncate(existing, 0) == 0 && WriteAll(existing, png);
    return close(existing) == 0 && written;
  }
  if (errno != ENOENT) return false;
  std::string temporary = output + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, png);
  if (close(fd) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t size = 0;
  const std::string_view size_text = argc == 5 ? argv[2] : "";
  const auto [end, error] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (argc != 5 || std::string_view(argv[1]) != "-s" || error != std::errc() ||
      end != size_text.data() + size_text.size() || size < 1 || size > 4096) {
    std::cerr << "usage: morvane-thumbnailer -s SIZE INPUT OUTPUT  (SIZE 1 to 4096 pixels; "
                 "INPUT a path or file:// URI; OUTPUT the PNG to write)\n";
    return kExitUsage;
  }
  const std::string input = argv[3], output = argv[4];
  const std::optional<std::string> path = LocalPath(input);
  if (!path) return Fail(input + ": not a local file");
  std::string why;
  const morvane::RgbaPicture picture = morvane::thumbnailer::MakeThumbnail(*path, size, why);
  if (picture.pixels.empty()) return Fail(input + ": " + why);
  const std::vector<std::uint8_t> png = EncodePng(picture);
  if (png.empty()) return Fail(input + ": the thumbnail cannot be encoded");
  if (!WritePng(output, png)) return Fail("cannot write " + output);
  return EXIT_SUCCESS;
}
