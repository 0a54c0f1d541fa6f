/*
 * Words a failed load for a person. When the reader refused the bytes themselves, the start of the
 * file and its full size go to DescribeFileKind, whose answer replaces the reader's detail;
 * otherwise the detail stands.
 */
#include "cli/load_failure.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "document/file_kind.h"

namespace morvane::cli {
namespace {

// Only a file whose bytes were read and found wanting is worth a look at what it is.
bool ReaderRejected(const LoadFailure& failure) {
  return failure.error == LoadError::NoImages || failure.error == LoadError::BadImage;
}

}  // namespace

std::string LoadFailureText(std::span<const std::uint8_t> bytes, const LoadFailure& failure) {
  if (!ReaderRejected(failure)) return failure.detail;
  const std::size_t head = std::min(bytes.size(), kFileKindHeadBytes);
  return DescribeFileKind(bytes.first(head), bytes.size()).value_or(failure.detail);
}

std::string LoadFailureText(const std::string& path, const LoadFailure& failure) {
  if (!ReaderRejected(failure)) return failure.detail;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  // A file that can no longer be sized or opened falls back to the reader's reason.
  if (error || !file) return failure.detail;
  std::vector<std::uint8_t> head(std::min<std::uintmax_t>(size, kFileKindHeadBytes));
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Keeps just the bytes that arrived, since the file may have shrunk after it was sized.
  head.resize(static_cast<std::size_t>(file.gcount()));
  return DescribeFileKind(head, size).value_or(failure.detail);
}

}  // namespace morvane::cli
