// Icon files the automation tests load, written into a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/icon_document.h"
#include "support/icon_file_builder.h"

namespace morvane::automation::testing_files {

class Scratch {
 public:
  Scratch()
      : dir_(std::filesystem::path(testing::TempDir()) /
             ("automation_" +
              std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// Ten images, 20 x 20 to 29 x 29 at 4 bpp: the display index of each is its file position. At a
// client area of 120 x 300 rows are 87 pixels apart and four are on screen.
inline std::vector<std::uint8_t> TenImages() {
  test_support::IconFileBuilder file;
  for (int i = 0; i < 10; ++i) file.Image(20 + i, 20 + i, 4);
  return file.Build();
}

// The ID of the image at display index i of TenImages.
inline std::string TenId(int i) {
  return IconDocument::MakeImageID(19 + i, 19 + i, 4);
}

}  // namespace morvane::automation::testing_files
