// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A file named on the command line, "-" for standard input, loaded into a document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <morvane/document/icon_document.h>
#include <morvane/formats/stored_png.h>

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
  // Clears the document and reads the file into it, IDs sorted, PNG data decoded as asked. A PNG
  // file is read as an icon of one image, and noted as such. False with one line for a person in
  // why when it does not load.
  bool Load(IconDocument& document, std::string& why,
            PngDecoding decoding = PngDecoding::OnFirstUse);
  // Clears the document and reads into it only what the file's directories and headers say
  // (the records, storage facts and animation; no surfaces, pixels or PNG data), IDs sorted, a
  // PNG file as Load reads it. False with one line for a person in why when it cannot be read.
  bool LoadFacts(IconDocument& document, std::string& why);
  // The PNG streams the loaded file stores, as it holds them: of the named file, or of the
  // bytes Load read from standard input.
  std::unique_ptr<StoredPngs> StoredPngStreams() const;
  // The loaded file's first length bytes, or as many as it holds; empty when it cannot be read.
  std::vector<std::uint8_t> Head(std::int64_t length) const;

 private:
  bool is_stdin() const { return name_ == "-"; }
  bool ReadStandardInput(std::string& why);
  enum class Reading { Images, FactsOnly };
  bool Read(IconDocument& document, PngDecoding decoding, Reading reading, std::string& why);

  std::string name_;
  std::vector<std::uint8_t> stdin_bytes_;
};

}  // namespace morvane::cli
