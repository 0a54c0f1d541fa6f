// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the reader forgave or found unusual in a file, as it read it: each finding is a note of a
// rule, and every rule has a stable ID (never reused), a short name, a severity and one line of
// text. The rules are declared beside the code that reads what they check; LintRules lists them
// all. For each rule, the common readers it affects and how, as the cross-reader test shows them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

enum class LintSeverity {
  Note,     // legal but unusual
  Warning,  // readers disagree on a detail
  Error,    // some common reader fails or shows the wrong picture
};

// What a reader does with a file that has a finding of the rule, as against our reader.
enum class ReaderEffect : std::uint8_t {
  None,         // the same images with the same pixels
  RefusesFile,  // reads no image of the file
  DropsImage,   // leaves out the image, or some of the images
  ShowsWrong,   // shows the image at another size or with other pixels
};

// The readers the cross-reader test asks, in this order.
inline constexpr std::array<std::string_view, 5> kLintReaders = {"icoutils", "ImageMagick",
                                                                 "Pillow", "Qt", "gdk-pixbuf"};

struct LintRule {
  std::string_view id;    // "ICO003"
  std::string_view name;  // "entry-size"
  LintSeverity severity;
  // The finding, each {} filled by a note's values in order.
  std::string_view text;
  // What it means, for the rule table.
  std::string_view meaning;
  // For each of kLintReaders: what it does with a file that has this finding.
  std::array<ReaderEffect, kLintReaders.size()> effects{};
};

struct LoadNote {
  const LintRule* rule;
  // The file-order index of the image concerned in the document; -1 for the file itself.
  std::int32_t image = -1;
  std::vector<std::string> values;
};
// The notes of one load, up to kMaxNotes: a hostile file could otherwise make a note or more of
// each of its tens of thousands of images; the rest are counted.
class LoadNotes {
 public:
  static constexpr std::size_t kMaxNotes = 1024;
  void push_back(LoadNote note) {
    if (notes_.size() < kMaxNotes) {
      notes_.push_back(std::move(note));
    } else {
      ++left_out_;
    }
  }
  // Notes another list left out, counted here as well.
  void CountLeftOut(std::size_t count) { left_out_ += count; }
  void clear() {
    notes_.clear();
    left_out_ = 0;
  }
  std::size_t size() const { return notes_.size(); }
  bool empty() const { return notes_.empty(); }
  const LoadNote& front() const { return notes_.front(); }
  std::vector<LoadNote>::const_iterator begin() const { return notes_.begin(); }
  std::vector<LoadNote>::const_iterator end() const { return notes_.end(); }
  // Notes past kMaxNotes, not kept.
  std::size_t left_out() const { return left_out_; }

 private:
  std::vector<LoadNote> notes_;
  std::size_t left_out_ = 0;
};

// Every rule, family by family (ICO, BMP, PNG, CUR, ANI, XCR) in the order of their numbers.
std::span<const LintRule* const> LintRules();
// The rule of that ID; null when there is none.
const LintRule* FindLintRule(std::string_view id);
// The note's text: its rule's text with the values in place.
std::string NoteText(const LoadNote& note);
// "note", "warning", "error".
std::string_view SeverityWord(LintSeverity severity);
// "refuses the file", "drops the image", "shows it wrong"; empty for None.
std::string_view EffectWords(ReaderEffect effect);

// The file does not load: lint's finding, not the reader's.
extern const LintRule kUnreadableRule;
// A PNG file that a tool read as an icon of one image, which it names.
extern const LintRule kPngFileRule;

}  // namespace morvane
