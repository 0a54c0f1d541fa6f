// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The one way the tools write an output file: whole or not at all, never through a link.
// The bytes go to a new file beside the target, created exclusively and without following
// links, and that file is renamed over the target once every byte is written and flushed. A
// link at the target is replaced, never followed; a failed write leaves what was there and no
// temporary behind, and says why.
//
// Some targets are written in place instead: an existing device or pipe (itself, not a link
// to one), as nothing can be renamed over it; a link that leads to the program's own standard
// output or error (/dev/stdout), as that is where its output goes already; and, when asked for,
// an empty regular file that the program's caller made and reads back through a descriptor of
// its own, which a failed write empties again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "morvane/platform/export.h"

namespace morvane::host {

class MORVANE_EXPORT OutputFile {
 public:
  enum class Existing {
    kReplace,      // any file at the path is replaced (a device or a pipe is written to)
    kFillIfEmpty,  // as kReplace, but an empty regular file (of one name) is written in place
  };

  // Nothing touches the disk before Open.
  explicit OutputFile(std::string path, Existing existing = Existing::kReplace);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary of an output that was not committed.
  ~OutputFile();

  // Creates the temporary beside the target. False with Error() set when it cannot.
  [[nodiscard]] bool Open();
  // Appends bytes to the temporary. False with Error() set on a failed write.
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  // Flushes the temporary and renames it over the target. False with Error() set, the
  // temporary removed and the target as it was, when any step fails.
  [[nodiscard]] bool Commit();

  const std::string& Path() const { return path_; }
  // "cannot write PATH: REASON", one line, once a step has failed.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(int code);
  void Discard();
  bool OpenInPlace(bool regular);

  std::string path_;
  Existing existing_;
  std::string temporary_;  // empty when writing in place
  std::string error_;
  int fd_ = -1;
  bool in_place_regular_ = false;  // an empty regular file, emptied again when the write fails
};

// Writes bytes to path through an OutputFile. Empty on success, else the one-line reason.
[[nodiscard]] MORVANE_EXPORT std::string WriteOutputFile(const std::string& path,
                                                         std::span<const std::uint8_t> bytes);

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, which kills the
// process mid-file by default. A tool calls this once at start so such a write fails with
// EFBIG and takes the write's own error path.
MORVANE_EXPORT void IgnoreFileSizeLimitSignal();

}  // namespace morvane::host
