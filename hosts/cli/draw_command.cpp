// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane draw: one image of a file drawn through its Render method onto a canvas, as a host
// draws it on a device context of its own.
#include <array>
#include <iostream>
#include <string_view>

#include <morvane/raster/dib.h>
#include <morvane/platform/gdi.h>
#include <morvane/platform/paint.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/rgba_picture.h"
#include "headless/headless_container.h"
#include "headless/png_writer.h"

namespace morvane::cli {
namespace {

constexpr std::array<std::string_view, 8> kInterpolations = {
    "default", "low", "high", "bilinear", "bicubic", "nearest", "hq-bilinear", "hq-bicubic"};

// "X,Y" or "X,Y,W,H": whole numbers, each in the 32-bit range.
std::optional<std::vector<std::int32_t>> ParseList(const std::string& text, std::size_t count) {
  std::vector<std::int32_t> values;
  std::size_t start = 0;
  while (values.size() < count) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    const auto v = ParseInteger(part, INT32_MIN, INT32_MAX);
    if (!v) return std::nullopt;
    values.push_back(static_cast<std::int32_t>(*v));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != count || text.find(',', start) != std::string::npos) return std::nullopt;
  return values;
}

// RRGGBB or #RRGGBB as red, green and blue in one number.
std::optional<std::uint32_t> ParseRgb(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  const auto value = text.size() == 6 ? ParseInteger("0x" + text, 0, 0xFFFFFF) : std::nullopt;
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

void Fill(const cDIB& surface, std::uint32_t rgb) {
  const platform::HBRUSH brush = platform::CreateSolidBrush(
      platform::RGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)));
  const platform::RECT all{0, 0, surface.Width(), surface.Height()};
  platform::FillRect(surface.hDC(), &all, brush);
  platform::DeleteObject(brush);
}

}  // namespace

int RunDraw(const std::vector<std::string>& args) {
  std::string file, out, id;
  std::optional<std::int64_t> index;
  std::int32_t quality = 0;
  std::optional<std::pair<std::int32_t, std::int32_t>> size, canvas;
  std::vector<std::int32_t> at{0, 0}, src{0, 0, 0, 0};
  std::uint32_t background = 0xFFFFFF;
  bool transparent = false;
  const auto usage = [](const std::string& why) { return UsageError("draw", why); };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      if (!file.empty()) return usage("one file at a time");
      file = arg;
      continue;
    }
    if (i + 1 >= args.size()) return usage(arg + " wants a value");
    const std::string& value = args[++i];
    if (arg == "-o") {
      out = value;
    } else if (arg == "--id") {
      id = value;
    } else if (arg == "--index") {
      if (!(index = ParseInteger(value, 1, 32767)))
        return usage("--index wants a display index from 1 to 32767");
    } else if (arg == "--size" || arg == "--canvas") {
      const auto parsed = ParseSize(value);
      if (!parsed) return usage(arg + " wants WxH, each 1 to 32767");
      const std::string problem = SurfaceSizeProblem(arg, parsed->first, parsed->second);
      if (!problem.empty()) return usage(problem);
      (arg == "--size" ? size : canvas) = parsed;
    } else if (arg == "--at") {
      const auto v = ParseList(value, 2);
      if (!v) return usage("--at wants X,Y");
      at = *v;
    } else if (arg == "--src") {
      const auto v = ParseList(value, 4);
      if (!v) return usage("--src wants X,Y,W,H");
      src = *v;
    } else if (arg == "--quality") {
      const auto parsed = ParseNamed(value, kInterpolations);
      if (!parsed) {
        return usage(
            "--quality wants 0 to 7 or default, low, high, bilinear, bicubic, nearest, "
            "hq-bilinear, hq-bicubic");
      }
      quality = *parsed;
    } else if (arg == "--background") {
      const auto rgb = ParseRgb(value);
      transparent = value == "none";
      if (!transparent && !rgb) return usage("--background wants RRGGBB, #RRGGBB or none");
      background = rgb.value_or(0);
    } else {
      return usage("unknown option '" + arg + "'");
    }
  }
  if (file.empty() || out.empty()) return usage("a file and -o OUT.png are needed");
  if (id.empty() == !index) return usage("name the image with --id or --index, one of them");

  headless::HeadlessHost host(120, 300, &std::cerr);
  Morvane& control = *host.control;
  if (!LoadFile("draw", control, file)) return kExitFailed;
  const std::vector<std::string>& ids = control.Document().IDs();
  if (index && static_cast<std::size_t>(*index) > ids.size()) {
    std::cerr << "morvane draw: " << file << ": --index " << *index
              << " is out of range: the file has " << CountOf(ids.size(), "image") << ", 1 to "
              << ids.size() << '\n';
    return kExitFailed;
  }
  const std::string key = index ? ids[static_cast<std::size_t>(*index - 1)] : id;
  const std::shared_ptr<cImage> image = control.Images()->ItemByKey(key);
  if (image == nullptr) {
    std::cerr << "morvane draw: " << file << " has no image with the ID " << key << '\n';
    return kExitFailed;
  }

  const auto [width, height] = size.value_or(std::pair{image->Width(), image->Height()});
  const auto [canvas_width, canvas_height] = canvas.value_or(std::pair{width, height});
  const std::string problem = SurfaceSizeProblem("the canvas", canvas_width, canvas_height);
  if (!problem.empty()) {
    std::cerr << "morvane draw: " << problem << '\n';
    return kExitFailed;
  }
  // A transparent canvas is found from two drawings, onto black and onto white.
  std::array<cDIB, 2> surfaces;
  const std::size_t drawings = transparent ? 2 : 1;
  for (std::size_t d = 0; d < drawings; ++d) {
    cDIB& surface = surfaces[d];
    if (!surface.Create(canvas_width, canvas_height, 32)) {
      std::cerr << "morvane draw: a canvas of " << canvas_width << " x " << canvas_height
                << " cannot be made\n";
      return kExitFailed;
    }
    Fill(surface, !transparent ? background : d == 0 ? 0x000000 : 0xFFFFFF);
    if (!image->Render(surface.hDC(), at[0], at[1], width, height, src[0], src[1], src[2], src[3],
                       quality)) {
      std::cerr << "morvane draw: image " << key << " could not be drawn\n";
      return kExitFailed;
    }
  }
  const std::string error =
      !transparent
          ? headless::WriteSurfacePng(out, surfaces[0].lpBits(), canvas_width, canvas_height,
                                      surfaces[0].BytesPerScanline())
          : headless::WriteRgbaPng(out, PictureFromBlackAndWhite(
                                            surfaces[0].lpBits(), surfaces[1].lpBits(),
                                            canvas_width, canvas_height,
                                            surfaces[0].BytesPerScanline()));
  if (!error.empty()) {
    std::cerr << "morvane draw: " << error << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace morvane::cli
