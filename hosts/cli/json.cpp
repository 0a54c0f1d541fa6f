// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/json.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include <morvane/formats/utf8.h>

namespace morvane::cli {

// Builds JSON strings and numbers as text for the commands to join. JsonString steps through its
// input by UTF-8 sequence: a length of 0 marks a malformed byte, which is escaped alone before
// decoding resumes at the next one, while longer sequences are copied whole.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = Utf8SequenceAt(text, i);
    char escaped[8];
    if (length == 0) {
      std::snprintf(escaped, sizeof escaped, "\\udc%02x", static_cast<unsigned char>(c));
      out += escaped;
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(i, length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
    i += length;
  }
  out += '"';
  return out;
}

std::string JsonNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

}  // namespace morvane::cli
