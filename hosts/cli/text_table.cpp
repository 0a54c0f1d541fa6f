// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/text_table.h"

#include <algorithm>
#include <cstdio>

namespace morvane::cli {
// Lays out text in aligned columns and, separately, writes control characters as visible escapes.
// Column widths start at the headings' widths and only grow, through AddRow or a direct Widen, so
// they have to be final before the first line is laid out. Print and PrintHeading build each line
// with AppendRow in line_, which is cleared but reused. AppendRow changes nothing in the table, so
// a caller can also stream rows into a buffer of its own. Cells are not escaped on the way in;
// that is up to whoever fills them.
TextTable::TextTable(std::vector<std::pair<std::string, Align>> columns)
    : columns_(std::move(columns)) {
  for (const auto& [heading, align] : columns_) widths_.push_back(Columns(heading));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and only C3
// counts.
std::size_t TextTable::Columns(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void TextTable::AddRow(std::vector<std::string> cells) {
  // A short row gains empty cells and a long one loses its extra cells. Print depends on this: it
  // copies each row into a vector of exactly columns_.size() views.
  cells.resize(columns_.size());
  for (std::size_t c = 0; c < cells.size(); ++c) Widen(c, Columns(cells[c]));
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out, std::string_view indent) {
  PrintHeading(out, indent);
  std::vector<std::string_view> cells(columns_.size());
  for (const auto& row : rows_) {
    std::ranges::copy(row, cells.begin());
    line_.clear();
    AppendRow(line_, indent, cells);
    out << line_;
  }
}

void TextTable::Widen(std::size_t column, std::size_t columns_wide) {
  widths_[column] = std::max(widths_[column], columns_wide);
}

void TextTable::PrintHeading(std::ostream& out, std::string_view indent) {
  std::vector<std::string_view> headings;
  for (const auto& [heading, align] : columns_) headings.emplace_back(heading);
  line_.clear();
  AppendRow(line_, indent, headings);
  out << line_;
}

void TextTable::AppendRow(std::string& out, std::string_view indent,
                          std::span<const std::string_view> cells) const {
  // Where this row begins, so that the trimming at the end cannot reach into rows already in out.
  const std::size_t start = out.size();
  out += indent;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::string_view cell = c < cells.size() ? cells[c] : std::string_view();
    // The min keeps the unsigned subtraction from wrapping: a cell wider than its column gets no
    // padding and pushes the rest of its line to the right.
    const std::size_t pad = widths_[c] - std::min(widths_[c], Columns(cell));
    // The cell's room in spaces at once, then the cell where its alignment puts it.
    const std::size_t at = out.size() + (c > 0 ? 2 : 0);
    // Padding is counted in columns but the room in bytes. In a column 6 wide, "é1" has 2 columns
    // and 3 bytes, so pad is 4 and the room 7 bytes, which show as 6 columns.
    out.resize(at + pad + cell.size(), ' ');
    cell.copy(out.data() + at + (columns_[c].second == Align::Right ? pad : 0), cell.size());
  }
  // With only blank cells, the last non-space is missing or belongs to an earlier row; the line is
  // then cut back to start, indent included, and just the line break remains.
  const std::size_t last = out.find_last_not_of(' ');
  out.erase(last == std::string::npos || last < start ? start : last + 1);
  out += '\n';
}

std::string Printable(std::string_view text) {
  std::string out;
  AppendPrintable(out, text);
  return out;
}

void AppendPrintable(std::string& out, std::string_view text) {
  // Most text needs no escape: what comes before the first that may goes in as one piece.
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // C2 stops the quick pass because it may begin a C1 control; the loop below then decides by
    // the byte after it.
    return byte >= 0x20 && byte != 0x7F && byte != 0xC2;
  };
  const auto clean = static_cast<std::size_t>(std::ranges::find_if_not(text, plain) - text.begin());
  out.append(text.substr(0, clean));
  for (std::size_t i = clean; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // a C1 control, U+0080 to U+009F
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", next);
      out += escaped;
      ++i;
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
}

}  // namespace morvane::cli
