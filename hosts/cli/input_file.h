// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A file named on the command line, "-" for standard input, loaded into a document.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <morvane/document/icon_document.h>

namespace morvane::cli {

class InputFile {
 public:
  explicit InputFile(std::string name) : name_(std::move(name)) {}
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& name() const { return name_; }
  // The file's size in bytes (what Load read, for standard input).
  std::int64_t Size() const;
  // The file name without folder and last extension; "stdin" for standard input.
  std::string Stem() const;
  // Clears the document and reads the file into it, IDs sorted, leaving PNG data to be decoded
  // on first use. False with one line for a person in why when it does not load.
  bool Load(IconDocument& document, std::string& why);
  // Up to count bytes of the file from offset (fewer at its end); for standard input, of the
  // bytes Load read.
  std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::size_t count) const;
  // Where the data of image index (file order) of the loaded document starts, from its
  // directory entry (an animated cursor's images are in their frames' directories), and the end
  // of the bytes it may use: its frame's end, or the file's. Nothing when the entry cannot be
  // read.
  struct ImageData {
    std::int64_t offset;
    std::int64_t end;
  };
  std::optional<ImageData> DataOf(const IconDocument& document, std::int32_t index) const;

 private:
  bool is_stdin() const { return name_ == "-"; }
  bool ReadStandardInput(std::string& why);

  std::string name_;
  std::vector<std::uint8_t> stdin_bytes_;
  mutable std::ifstream stream_;  // opened by the first ReadAt of a named file
  // The document index of each frame's first image, of the animation they were counted for.
  mutable std::shared_ptr<const IconAnimation> counted_;
  mutable std::vector<std::int32_t> frame_firsts_;
};

}  // namespace morvane::cli
