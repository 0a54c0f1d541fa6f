// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reads a PNG for the tool's end-to-end test. "png_probe FILE" prints WIDTHxHEIGHT and rgb,
// rgba, gray or gray+alpha; "png_probe FILE X Y ..." prints R,G,B,A of each pixel, one a line.
#include <png.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << "usage: png_probe FILE [X Y]...\n";
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::cerr << "png_probe: " << argv[1] << ": " << image.message << '\n';
    return 1;
  }
  if (argc == 2) {
    const bool color = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    std::cout << image.width << 'x' << image.height << ' ' << (color ? "rgb" : "gray")
              << (alpha ? (color ? "a" : "+alpha") : "") << '\n';
    png_image_free(&image);
    return 0;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::cerr << "png_probe: " << argv[1] << ": " << image.message << '\n';
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const unsigned long x = std::stoul(argv[i]), y = std::stoul(argv[i + 1]);
    if (x >= image.width || y >= image.height) {
      std::cerr << "png_probe: " << x << ',' << y << " is outside the picture\n";
      return 1;
    }
    const png_byte* p = pixels.data() + (y * image.width + x) * 4;
    std::cout << int{p[0]} << ',' << int{p[1]} << ',' << int{p[2]} << ',' << int{p[3]} << '\n';
  }
  return 0;
}
