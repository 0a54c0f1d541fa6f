// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/xcursor_peer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace morvane::test_support {
namespace {

// Turns the outside tools into values the tests can compare: a shell command is built, run, and
// its output parsed into XcursorImage records or its status handed back. Every path or name that
// goes into a command passes through Quoted(), which closes the single quotes around an
// apostrophe, so it's becomes 'it'\''s' and reaches the program as one unchanged word. Both
// library queries share ProbeImages(), which does the running and parsing.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<formats::XcursorImage> ProbeImages(const std::string& command) {
  std::vector<formats::XcursorImage> images;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return images;
  std::string output;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // A non-zero status discards whatever was printed, so a failed probe gives an empty vector and
  // not a partial one.
  if (pclose(pipe) != 0) return {};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    formats::XcursorImage image;
    fields >> image.nominal_size >> image.width >> image.height >> image.hot_spot_x >>
        image.hot_spot_y >> image.delay;
    // The six fields before are decimal; std::hex stays set on the stream, which is harmless
    // because each line gets its own.
    for (std::uint32_t pixel; fields >> std::hex >> pixel;) image.pixels.push_back(pixel);
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace

std::vector<formats::XcursorImage> XcursorLibraryFileImages(const std::string& path) {
  return ProbeImages(Quoted(MORVANE_XCURSOR_PROBE) + " file " + Quoted(path));
}

std::vector<formats::XcursorImage> XcursorLibraryThemeImages(const std::string& xcursor_path,
                                                             const std::string& theme,
                                                             const std::string& name, int size) {
  return ProbeImages("XCURSOR_PATH=" + Quoted(xcursor_path) + " " + Quoted(MORVANE_XCURSOR_PROBE) +
                     " theme " + Quoted(theme) + " " + Quoted(name) + " " + std::to_string(size));
}

std::string XcursorgenPath() {
  const std::string path = MORVANE_XCURSORGEN;
  return !path.empty() && std::filesystem::exists(path) ? path : std::string();
}

int RunXcursorgen(const std::string& folder, const std::string& config, const std::string& output) {
  const std::string command = Quoted(XcursorgenPath()) + " -p " + Quoted(folder) + " " +
                              Quoted(folder + "/" + config) + " " + Quoted(output);
  // The result is the status from std::system(), where 0 means that the tool ran and succeeded.
  return std::system(command.c_str());
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened yields an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace morvane::test_support
