// morvane draw: one image of a file drawn through its Render method onto a canvas, as a host
// draws it on a device context of its own.
#include <iostream>

#include <morvane/raster/dib.h>
#include <morvane/raster/platform/gdi.h>
#include <morvane/raster/platform/paint.h>

#include "cli/commands.h"
#include "cli/options.h"
#include "headless/headless_container.h"
#include "headless/png_writer.h"

namespace morvane::cli {
namespace {

constexpr const char* kDrawUsage =
    "usage: morvane draw FILE (--id ID | --index N) [--size WxH] [--at X,Y] [--canvas WxH]\n"
    "       [--src X,Y,W,H] [--quality 0-7] [--background RRGGBB] -o OUT.png\n";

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

int Usage(const std::string& why) {
  std::cerr << "morvane draw: " << why << '\n' << kDrawUsage;
  return kExitUsage;
}

}  // namespace

int RunDraw(const std::vector<std::string>& args) {
  std::string file, out, id;
  std::optional<std::int64_t> index, quality;
  std::optional<std::pair<std::int32_t, std::int32_t>> size, canvas;
  std::vector<std::int32_t> at{0, 0}, src{0, 0, 0, 0};
  std::uint32_t background = 0xFFFFFF;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      if (!file.empty()) return Usage("one file at a time");
      file = arg;
      continue;
    }
    if (i + 1 >= args.size()) return Usage(arg + " wants a value");
    const std::string& value = args[++i];
    if (arg == "-o") {
      out = value;
    } else if (arg == "--id") {
      id = value;
    } else if (arg == "--index") {
      if (!(index = ParseInteger(value, 1, INT32_MAX)))
        return Usage("--index wants a display index from 1");
    } else if (arg == "--size") {
      if (!(size = ParseSize(value))) return Usage("--size wants WxH");
    } else if (arg == "--canvas") {
      if (!(canvas = ParseSize(value))) return Usage("--canvas wants WxH");
    } else if (arg == "--at") {
      const auto v = ParseList(value, 2);
      if (!v) return Usage("--at wants X,Y");
      at = *v;
    } else if (arg == "--src") {
      const auto v = ParseList(value, 4);
      if (!v) return Usage("--src wants X,Y,W,H");
      src = *v;
    } else if (arg == "--quality") {
      if (!(quality = ParseInteger(value, 0, 7))) return Usage("--quality wants 0 to 7");
    } else if (arg == "--background") {
      const auto v = ParseInteger("0x" + value, 0, 0xFFFFFF);
      if (value.size() != 6 || !v) return Usage("--background wants RRGGBB");
      background = static_cast<std::uint32_t>(*v);
    } else {
      return Usage("unknown option '" + arg + "'");
    }
  }
  if (file.empty() || out.empty()) return Usage("a file and -o OUT.png are needed");
  if (id.empty() == !index) return Usage("name the image with --id or --index, one of them");

  headless::HeadlessHost host(120, 300, &std::cerr);
  Morvane& control = *host.control;
  if (!LoadFile("draw", control, file)) return kExitFailed;
  const std::vector<std::string>& ids = control.Document().IDs();
  if (index && static_cast<std::size_t>(*index) > ids.size()) {
    std::cerr << "morvane draw: " << file << " has " << ids.size() << " images, no image " << *index
              << '\n';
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
  cDIB surface;
  if (!surface.Create(canvas_width, canvas_height, 32)) {
    std::cerr << "morvane draw: a canvas of " << canvas_width << " x " << canvas_height
              << " is beyond the surface limits\n";
    return kExitFailed;
  }
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::RGB(
      static_cast<std::uint8_t>(background >> 16), static_cast<std::uint8_t>(background >> 8),
      static_cast<std::uint8_t>(background)));
  const platform::RECT all{0, 0, canvas_width, canvas_height};
  platform::FillRect(surface.hDC(), &all, brush);
  platform::DeleteObject(brush);

  if (!image->Render(surface.hDC(), at[0], at[1], width, height, src[0], src[1], src[2], src[3],
                     static_cast<std::int32_t>(quality.value_or(0)))) {
    std::cerr << "morvane draw: image " << key << " could not be drawn\n";
    return kExitFailed;
  }
  if (!headless::WriteSurfacePng(out, surface.lpBits(), canvas_width, canvas_height,
                                 surface.BytesPerScanline())) {
    std::cerr << "morvane draw: cannot write " << out << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace morvane::cli
