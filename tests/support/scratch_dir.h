// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A folder of the running test's own, removed with it, for files the test writes. Its name holds
// the process's ID, so two runs of the suite at once (two build trees) do not share it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace morvane::test_support {

class ScratchDir {
 public:
  ScratchDir()
      : dir_(
            std::filesystem::path(testing::TempDir()) /
            (std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
             "_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() { std::filesystem::remove_all(dir_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Writes the file into the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = Path(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace morvane::test_support
