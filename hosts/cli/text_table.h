// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Text output for a terminal: tables whose columns are as wide as their contents, and text from
// a file made safe to print.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::cli {

class TextTable {
 public:
  enum class Align { Left, Right };
  // The columns' headings and alignments; the last column may hold text of any width.
  explicit TextTable(std::vector<std::pair<std::string, Align>> columns);
  void AddRow(std::vector<std::string> cells);
  // The heading and the rows, each line indented, columns two spaces apart, each as wide as
  // its widest cell, and no space at a line's end.
  void Print(std::ostream& out, std::string_view indent);

  // Rows printed as they come, for a table too long to hold: each column made as wide as the
  // widest cell it will have (Widen), then the heading and each row, laid out as Print lays
  // them out; a row is appended to out, so that many are written at once.
  void Widen(std::size_t column, std::size_t columns_wide);
  void PrintHeading(std::ostream& out, std::string_view indent);
  void AppendRow(std::string& out, std::string_view indent,
                 std::span<const std::string_view> cells) const;

  // The columns a cell takes on a terminal: a UTF-8 sequence is one character.
  static std::size_t Columns(std::string_view text);

 private:
  std::vector<std::pair<std::string, Align>> columns_;
  std::vector<std::size_t> widths_;  // of the headings, and of the cells widened to
  std::vector<std::vector<std::string>> rows_;
  std::string line_;  // one line's room, made once for all of them
};

// text with its control characters written as escapes (\r, \n, \t, \xNN, and \uNNNN for
// U+0080 to U+009F), so that a title with a line break stays on its line; the rest of its UTF-8
// is kept as it is.
std::string Printable(std::string_view text);
// The same, appended to out.
void AppendPrintable(std::string& out, std::string_view text);

}  // namespace morvane::cli
