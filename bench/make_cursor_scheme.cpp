// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The inputs of bench/theme_import_vs_xcursorgen, written into FOLDER:
//   scheme/     a Windows scheme of all seventeen roles and its install.inf: cursors of 32, 48,
//               64 and 128 pixels (bitmaps, the largest PNG), the two busy roles animated in
//               eight frames of those sizes
//   convert/    one cursor of 24, 32, 48, 64 and 96 pixels as cursor.cur, and the same images
//               as PNG files with the cursor.cfg xcursorgen takes
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/animated_cursor_writer.h"
#include "formats/icon_writer.h"
#include "support/file_bytes.h"
#include "support/png_encoder.h"
#include "themes/cursor_roles.h"

namespace {

namespace fmt = morvane::formats;

// A soft disc with a coloured rim, different for each seed.
std::vector<std::uint8_t> Picture(std::int32_t side, std::uint32_t seed) {
  // Pixels are appended row by row from the top as red, green, blue, alpha, without padding, so a
  // row is side * 4 bytes, the stride that Images states.
  std::vector<std::uint8_t> rgba;
  const double centre = side / 2.0;
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < side; ++x) {
      // Distance of the pixel's centre from the middle, as a fraction of the radius: near 0 in the
      // middle, 1 at the edge of the inscribed circle and up to about 1.4 in the corners.
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      // Opaque up to d = 0.2, then fading evenly to nothing at d = 1.2, so the corners are fully
      // transparent.
      const double alpha = std::clamp(1.2 - d, 0.0, 1.0) * 255;
      // The colour sums may pass 255 and wrap in the casts: seed 3 at x = 60 gives 120 + 180 =
      // 300, stored as 44.
      rgba.insert(
          rgba.end(),
          {static_cast<std::uint8_t>(seed * 40 + x * 3), static_cast<std::uint8_t>(y * 5 + seed),
           static_cast<std::uint8_t>(255 - seed * 13), static_cast<std::uint8_t>(alpha)});
    }
  }
  return rgba;
}

// Makes one image per side. The images only point at pixels that are appended to keep, so keep
// must live until they have been written. When keep grows, its inner vectors are moved and their
// buffers stay where they are, so earlier pointers remain valid.
std::vector<fmt::IconImage> Images(const std::vector<std::int32_t>& sides, std::uint32_t seed,
                                   std::vector<std::vector<std::uint8_t>>& keep) {
  std::vector<fmt::IconImage> images;
  for (const std::int32_t side : sides) {
    keep.push_back(Picture(side, seed));
    fmt::IconImage image;
    image.rgba = {keep.back().data(), side, side, std::ptrdiff_t{side} * 4, 32};
    image.storage = side >= 128 ? fmt::IconStorage::Png : fmt::IconStorage::Bitmap;
    // The hot spot scales with the side by integer division: 32 gives (6, 4) and 128 gives (25,
    // 18). The cursor.cfg lines in main repeat these divisions and must change with them.
    image.hot_spot_x = side / 5;
    image.hot_spot_y = side / 7;
    images.push_back(image);
  }
  return images;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  if (morvane::test_support::WriteFileBytes(path.string(), bytes)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

// Returns 2 for wrong usage and 1 when Write reports a failure.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cursor_scheme FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder / "scheme");
  std::filesystem::create_directories(folder / "convert");
  const std::vector<std::int32_t> scheme_sides = {32, 48, 64, 128};
  // list collects the cursor paths in role order, and strings the definitions of the names those
  // paths refer to.
  std::string list, strings;
  const auto roles = morvane::themes::CursorRoles();
  for (std::size_t role = 0; role < roles.size(); ++role) {
    // Declared outside the branches because the writers read the pixels through it; it is released
    // after each role.
    std::vector<std::vector<std::uint8_t>> keep;
    const bool animated =
        roles[role].registry_name == "Wait" || roles[role].registry_name == "AppStarting";
    const std::string file = std::string(roles[role].file_stem) + (animated ? ".ani" : ".cur");
    std::vector<std::uint8_t> bytes;
    if (animated) {
      fmt::AnimationContent content;
      for (std::uint32_t frame = 0; frame < 8; ++frame) {
        // The seed moves on with the frame, so successive frames differ in colour.
        content.frames.push_back(
            Images(scheme_sides, static_cast<std::uint32_t>(role) + frame, keep));
        content.steps.push_back({static_cast<std::int32_t>(frame), 4});
      }
      bytes = fmt::WriteAnimatedCursor(content).bytes;
    } else {
      bytes = fmt::WriteIconFile(fmt::IconFileType::Cursor,
                                 Images(scheme_sides, static_cast<std::uint32_t>(role), keep))
                  .bytes;
    }
    if (!Write(folder / "scheme" / file, bytes)) return 1;
    // The comma goes before each entry but the first, so the list has no empty entry at either
    // end. Windows tells the roles in a scheme apart by position, so the order must stay that of
    // CursorRoles.
    if (role > 0) list += ",";
    // Directory 10 is the Windows folder in an INF file. A stem abc becomes %10%\%CUR_DIR%\%abc%,
    // and the line added to strings, abc = "abc.cur", supplies the file name.
    list += "%10%\\%CUR_DIR%\\%" + std::string(roles[role].file_stem) + "%";
    strings += std::string(roles[role].file_stem) + " = \"" + file + "\"\r\n";
  }
  const std::string inf =
      "[Scheme.Reg]\r\nHKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"" + list +
      "\"\r\n[Strings]\r\nCUR_DIR = \"Cursors\\Bench\"\r\nSCHEME_NAME = \"Bench\"\r\n" + strings;
  if (!Write(folder / "scheme/install.inf", {inf.begin(), inf.end()})) return 1;

  const std::vector<std::int32_t> convert_sides = {24, 32, 48, 64, 96};
  std::vector<std::vector<std::uint8_t>> keep;
  std::vector<fmt::IconImage> images = Images(convert_sides, 3, keep);
  // No side here reaches the 128 at which Images turns to PNG; setting the storage keeps the file
  // all bitmaps even if a larger one is added.
  for (fmt::IconImage& image : images) image.storage = fmt::IconStorage::Bitmap;
  if (!Write(folder / "convert/cursor.cur",
             fmt::WriteIconFile(fmt::IconFileType::Cursor, images).bytes))
    return 1;
  std::string config;
  for (std::size_t i = 0; i < convert_sides.size(); ++i) {
    const std::int32_t side = convert_sides[i];
    morvane::test_support::PngPicture png;
    png.width = png.height = static_cast<std::uint32_t>(side);
    // keep was empty before Images filled it, so keep[i] holds the picture of convert_sides[i],
    // and the PNG gets the very pixels of the .cur file.
    png.samples.assign(keep[i].begin(), keep[i].end());
    const std::string name = "cursor" + std::to_string(side) + ".png";
    if (!Write(folder / "convert" / name, morvane::test_support::EncodePng(png))) return 1;
    // Size, hot spot x, hot spot y and file name, as in "32 6 4 cursor32.png".
    config += std::to_string(side) + " " + std::to_string(side / 5) + " " +
              std::to_string(side / 7) + " " + name + "\n";
  }
  std::ofstream(folder / "convert/cursor.cfg") << config;
  return 0;
}
