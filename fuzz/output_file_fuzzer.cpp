// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes outputs through host::OutputFile into a scratch folder where links, files, folders and
// pipes are planted at a few names, in an order the input gives. After each step: a file outside
// the folder that planted links point at is untouched; a write that succeeded left a regular
// file of exactly its bytes at the name (never a link); one that failed left the name as it
// was; and no temporary is ever left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/output_file.h"

namespace {

namespace fs = std::filesystem;
using morvane::host::OutputFile;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr char kVictimText[] = "outside the folder";

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// What a name is: its type and, for a regular file, its bytes.
struct State {
  fs::file_type type;
  std::string bytes;
  bool operator==(const State&) const = default;
};

State StateOf(const fs::path& path) {
  const fs::file_type type = fs::symlink_status(path).type();
  return {type, type == fs::file_type::regular ? Contents(path) : std::string()};
}

// Takes the next byte of the input, 0 at its end.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path scratch =
      fs::temp_directory_path() / ("morvane-output-fuzz-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  const fs::path folder = scratch / "folder", victim = scratch / "victim";
  fs::create_directories(folder);
  std::ofstream(victim) << kVictimText;
  morvane::host::IgnoreFileSizeLimitSignal();

  Input input{data, size};
  for (int step = 0; step < 16 && input.size > 0; ++step) {
    const std::uint8_t op = input.Next();
    const fs::path name = folder / ("out-" + std::to_string(input.Next() % 4) + ".png");
    std::error_code ignored;
    switch (op % 8) {
      case 0:  // a link to the file outside
        fs::remove_all(name, ignored);
        fs::create_symlink(victim, name, ignored);
        break;
      case 1:  // a link to a name that does not exist yet, outside
        fs::remove_all(name, ignored);
        fs::create_symlink(scratch / "made-through-a-link", name, ignored);
        break;
      case 2:  // a folder
        fs::remove_all(name, ignored);
        fs::create_directory(name, ignored);
        break;
      case 3:  // a pipe no one reads
        fs::remove_all(name, ignored);
        ::mkfifo(name.c_str(), 0600);
        break;
      case 4:  // a file, empty or not
        fs::remove_all(name, ignored);
        std::ofstream(name) << std::string(input.Next() % 3, 'p');
        break;
      default: {  // a write, committed or not, replacing or filling an empty file in place
        const State before = StateOf(name);
        std::string bytes(input.Next() % 64 + (op & 0x40 ? 5000 : 0), static_cast<char>(op));
        OutputFile file(name.string(), op & 0x10 ? OutputFile::Existing::kFillIfEmpty
                                                 : OutputFile::Existing::kReplace);
        const bool opened = file.Open();
        const bool written =
            opened &&
            file.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const bool commit = (op & 0x20) == 0;
        const bool committed = written && commit && file.Commit();
        if (committed) {
          Check(StateOf(name) == State{fs::file_type::regular, bytes});
        } else if (!opened || !written || commit) {
          Check(!file.Error().empty() && file.Error().find('\n') == std::string::npos);
        }
        if (!committed) {
          // Until it is committed or dropped, only a file filled in place shows the bytes.
          const State now = StateOf(name);
          Check(now == before || (before.type == fs::file_type::regular && before.bytes.empty() &&
                                  now.type == fs::file_type::regular));
        }
        break;
      }
    }
    // A dropped or committed output leaves no temporary; the file outside is untouched.
    for (const auto& entry : fs::directory_iterator(folder)) {
      Check(entry.path().filename().string().rfind("out-", 0) == 0);
    }
    Check(Contents(victim) == kVictimText);
    Check(!fs::exists(scratch / "made-through-a-link"));
  }
  fs::remove_all(scratch);
  return 0;
}
