// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane draw: one image of a file drawn through its Render method onto a canvas, as a host
// draws it on a device context of its own.
#include <array>
#include <iostream>
#include <string_view>

#include <morvane/control/interpolation_modes.h>
#include <morvane/platform/gdi.h>
#include <morvane/platform/paint.h>
#include <morvane/raster/dib.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/rgba_picture.h"
#include "headless/headless_container.h"
#include "headless/png_writer.h"

namespace morvane::cli {
namespace {

// The words --quality takes, in mode order.
constexpr auto kInterpolationTokens = [] {
  // The length comes from kInterpolationModes, so a mode added there gains its word here, and word
  // m keeps the index of mode m.
  std::array<std::string_view, kInterpolationModes.size()> tokens{};
  for (std::size_t m = 0; m < tokens.size(); ++m) tokens[m] = kInterpolationModes[m].token;
  return tokens;
}();

// "X,Y" or "X,Y,W,H": whole numbers, each in the 32-bit range.
std::optional<std::vector<std::int32_t>> ParseList(const std::string& text, std::size_t count) {
  std::vector<std::int32_t> values;
  std::size_t start = 0;
  while (values.size() < count) {
    const std::size_t comma = text.find(',', start);
    // When no comma is left, npos serves as the length and substr takes the rest of the text.
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    // The first part that does not parse refuses the whole list; the bounds passed here keep the
    // narrowing cast below from changing a value.
    const auto v = ParseInteger(part, INT32_MIN, INT32_MAX);
    if (!v) return std::nullopt;
    values.push_back(static_cast<std::int32_t>(*v));
    // For "10,-4" the first pass reads 10 and moves start to 3, and the second finds no comma,
    // reads -4 and leaves here. A text with too few numbers leaves here as well and fails the
    // count check below.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != count || text.find(',', start) != std::string::npos) return std::nullopt;
  return values;
}

// Paints the whole surface in one colour given as 0xRRGGBB. GDI keeps red in the lowest byte of
// its colour value, so the channels are split and handed to RGB one by one: 0xFF8000 becomes 255,
// 128, 0.
void Fill(const cDIB& surface, std::uint32_t rgb) {
  const platform::HBRUSH brush = platform::CreateSolidBrush(
      platform::RGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)));
  const platform::RECT all{0, 0, surface.Width(), surface.Height()};
  platform::FillRect(surface.hDC(), &all, brush);
  // The brush belongs to this function, and each call would leak a GDI object without this.
  platform::DeleteObject(brush);
}

}  // namespace

// Option callbacks fill the locals below, and the combinations are checked before the file is
// loaded, so a usage mistake costs no work. Later failures print one line and return kExitFailed.
// The PNG is written last, after every drawing has succeeded.
int RunDraw(const std::vector<std::string>& args) {
  std::string out, id;
  std::optional<std::int64_t> index;
  std::int32_t quality = 0;
  std::optional<std::pair<std::int32_t, std::int32_t>> size, canvas;
  std::vector<std::int32_t> at{0, 0}, src{0, 0, 0, 0};
  std::uint32_t background = 0xFFFFFF;
  bool transparent = false;
  // Builds the shared callback of --size and --canvas. It runs only later, inside ParseArguments,
  // so name is captured by value, while target refers to the caller's optional, which outlives it.
  const auto size_option = [](std::string_view name, auto& target) {
    return Valued(name, [name, &target](const std::string& text) {
      const auto parsed = ParseSize(text);
      if (!parsed) return std::string(name) + " wants WxH, each 1 to 32767";
      target = parsed;
      return SurfaceSizeProblem(std::string(name), parsed->first, parsed->second);
    });
  };
  const Option options[] = {
      Text("-o", out),
      Text("--id", id),
      Valued("--index",
             [&](const std::string& text) {
               index = ParseInteger(text, 1, 32767);
               return index ? "" : "--index wants a display index from 1 to 32767";
             }),
      size_option("--size", size),
      size_option("--canvas", canvas),
      Valued("--at",
             [&](const std::string& text) {
               const auto v = ParseList(text, 2);
               // Replaced only by a complete list, so at keeps exactly two elements, which the
               // indexing in the Render call relies on; src keeps its four in the same way.
               if (v) at = *v;
               return v ? "" : "--at wants X,Y";
             }),
      Valued("--src",
             [&](const std::string& text) {
               const auto v = ParseList(text, 4);
               if (v) src = *v;
               return v ? "" : "--src wants X,Y,W,H";
             }),
      Valued("--quality",
             [&](const std::string& text) {
               const auto parsed = ParseNamed(text, kInterpolationTokens);
               if (parsed) {
                 quality = *parsed;
                 return std::string();
               }
               // Range and words both come from the token table, so the message follows it: three
               // tokens would give "0 to 2 or" and then the three words, separated by commas.
               std::string problem = "--quality wants 0 to " +
                                     std::to_string(kInterpolationTokens.size() - 1) + " or";
               for (const std::string_view token : kInterpolationTokens) {
                 problem += (token == kInterpolationTokens.front() ? " " : ", ") + std::string(token);
               }
               return problem;
             }),
      Valued("--background",
             [&](const std::string& text) {
               // Assigned on each call rather than only switched on, so a colour handled after
               // "transparent" turns transparency off again.
               transparent = IsNoColor(text);
               const auto rgb = ParseRgb(text);
               if (rgb) background = *rgb;
               return transparent || rgb ? std::string()
                                         : std::string("--background wants ") + kRgbForms +
                                               ", or transparent (none), not '" + text + "'";
             }),
  };
  std::vector<std::string> files;
  if (!ParseArguments("draw", args, options, files)) return kExitUsage;
  const auto usage = [](const std::string& why) { return UsageError("draw", why); };
  if (files.size() > 1) return usage("one file at a time");
  if (files.empty() || out.empty()) return usage("a file and -o OUT.png are needed");
  // True when both are given (false == false) and when neither is (true == true), so exactly one
  // passes. An empty --id counts as not given.
  if (id.empty() == !index) return usage("name the image with --id or --index, one of them");
  const std::string& file = files.front();

  headless::HeadlessHost host(120, 300, &std::cerr);
  Morvane& control = *host.control;
  if (!LoadFile("draw", control, file)) return kExitFailed;
  const std::vector<std::string>& ids = control.Document().IDs();
  // Only the upper end needs a check, as the option's parser already refused anything below 1; a
  // file without images fails here for every index.
  if (index && static_cast<std::size_t>(*index) > ids.size()) {
    std::cerr << "morvane draw: " << file << ": --index " << *index
              << " is out of range: the file has " << CountOf(ids.size(), "image") << ", 1 to "
              << ids.size() << '\n';
    return kExitFailed;
  }
  // Display indexes start at 1, so --index 1 takes ids[0]. Both options end in a key, and one
  // lookup serves them.
  const std::string key = index ? ids[static_cast<std::size_t>(*index - 1)] : id;
  const std::shared_ptr<cImage> image = control.Images()->ItemByKey(key);
  if (image == nullptr) {
    std::cerr << "morvane draw: " << file << " has no image with the ID " << key << '\n';
    return kExitFailed;
  }

  // The drawn size defaults to the image's own, and the canvas to the drawn size: a 32 x 32 image
  // with --size 64x48 gets a 64 x 48 canvas unless --canvas says otherwise.
  const auto [width, height] = size.value_or(std::pair{image->Width(), image->Height()});
  const auto [canvas_width, canvas_height] = canvas.value_or(std::pair{width, height});
  // Checked here even though --canvas was checked while parsing, because the size may have come
  // from the image itself, which no option callback has seen.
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
    // Black goes first and white second, the order PictureFromBlackAndWhite is given them in. A
    // pixel the image covers fully comes out alike on both, while one it leaves untouched stays 0
    // on one and 255 on the other.
    Fill(surface, !transparent ? background : d == 0 ? 0x000000 : 0xFFFFFF);
    // Both passes must use the same arguments, so that the two drawings differ only through their
    // backgrounds. Width and height are the drawn size, not the canvas's; what falls outside the
    // canvas is clipped.
    if (!image->Render(surface.hDC(), at[0], at[1], width, height, src[0], src[1], src[2], src[3],
                       quality)) {
      std::cerr << "morvane draw: image " << key << " could not be drawn\n";
      return kExitFailed;
    }
  }
  // An opaque drawing is written straight from the surface's memory, with its scanline length; a
  // transparent one is first combined from both surfaces.
  const std::string error =
      !transparent
          ? headless::WriteSurfacePng(out, surfaces[0].lpBits(), canvas_width, canvas_height,
                                      surfaces[0].BytesPerScanline())
          : headless::WriteRgbaPng(out, PictureFromBlackAndWhite(surfaces[0], surfaces[1]));
  if (!error.empty()) {
    std::cerr << "morvane draw: " << error << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace morvane::cli
