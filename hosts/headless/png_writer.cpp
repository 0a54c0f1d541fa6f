#include "headless/png_writer.h"

#include <png.h>

#include <vector>

#include <morvane/raster/platform/pixel_view.h>

namespace morvane::headless {

bool WriteSurfacePng(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, std::int32_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGR;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 3);
  const auto surface = platform::ConstPixelView::BottomUp(pixels, width, height, stride, 32);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = surface.Row(y);
    std::uint8_t* dest = rows.data() + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (std::int32_t x = 0; x < width; ++x) {
      dest[3 * x] = src[4 * x];
      dest[3 * x + 1] = src[4 * x + 1];
      dest[3 * x + 2] = src[4 * x + 2];
    }
  }
  return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), width * 3, nullptr) != 0;
}

}  // namespace morvane::headless
