// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "morvane/formats/lint.h"

#include <algorithm>

#include "formats/animated_cursor.h"
#include "formats/icon_directory.h"
#include "formats/xcursor.h"

namespace morvane {

// Keeps the table of lint rules and turns findings into words. LintRules and FindLintRule both
// read kRules, so a rule missing from that table can be neither listed nor looked up, though a
// note pointing to it still prints. NoteText joins a rule's text with a note's values, and the
// last two functions name severities and effects.
constexpr LintRule kUnreadableRule = {"ICO000", "unreadable", LintSeverity::Error,
                                      "the file does not load: {}",
                                      "The file does not load; the reason is given."};

namespace {

using namespace formats;  // the XCursor rules

// clang-format off
// Every rule, family by family in the order of their numbers. An ID is never reused: a rule that
// goes leaves its number unused.
constexpr const LintRule* kRules[] = {
    &kUnreadableRule,     &kPngFileRule,          &kDirectoryHeaderRule, &kEntrySizeRule,
    &kEntryZeroSideRule,  &kEntryDepthRule,       &kEntryBytesRule,      &kEntryColorsRule,
    &kEntryReservedRule,  &kEntryPlanesRule,      &kOverSideRule,        &kTrailingDataRule,
    &kSharedDataRule,     &kHeightNotDoubledRule, &kHeaderSizeRule,      &kCompressionRule,
    &kUnusualDepthRule,   &kBitmapPlanesRule,     &kBitmapCutRule,       &kZeroAlphaRule,
    &kPngColorTypeRule,   &kPngInterlacedRule,    &kHotSpotOutsideRule,  &kHotSpotsDisagreeRule,
    &kStepPastFramesRule, &kZeroDelaysRule,       &kZeroDelayRule,       &kHeaderCountsRule,
    &kRawFramesFlagRule,  &kRateCountRule,        &kRiffSizeRule,
    &kXcursorNominalSizeRule,  &kXcursorMixedSizesRule,  &kXcursorHotSpotEdgeRule,
    &kXcursorZeroDelayRule,    &kXcursorFrameCountsRule, &kXcursorCommentKindRule,
    &kXcursorUnknownEntryRule, &kXcursorTrailingDataRule,
};
// clang-format on

}  // namespace

std::span<const LintRule* const> LintRules() {
  return kRules;
}

// Compares the whole ID, case included, one rule after another. The result points to the rule
// itself, not to a copy.
const LintRule* FindLintRule(std::string_view id) {
  const auto found = std::find_if(std::begin(kRules), std::end(kRules),
                                  [&](const LintRule* r) { return r->id == id; });
  return found == std::end(kRules) ? nullptr : *found;
}

std::string NoteText(const LoadNote& note) {
  std::string text;
  std::size_t value = 0;
  const std::string_view words = note.rule->text;
  // With the value "no images", the text "the file does not load: {}" becomes "the file does not
  // load: no images". Values are not scanned again, so braces inside them stay.
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (words.compare(at, 2, "{}") == 0) {
      // A placeholder without a value leaves nothing in its place, and surplus values are ignored.
      if (value < note.values.size()) text += note.values[value];
      ++value;
      ++at;
    } else {
      text += words[at];
    }
  }
  return text;
}

std::string_view SeverityWord(LintSeverity severity) {
  switch (severity) {
    case LintSeverity::Note:
      return "note";
    case LintSeverity::Warning:
      return "warning";
    case LintSeverity::Error:
      return "error";
  }
  // Reached only by a number outside the enum; the switch has no default, so compilers can warn
  // when an enumerator is added without a word.
  return "";
}

std::string_view EffectWords(ReaderEffect effect) {
  switch (effect) {
    case ReaderEffect::None:
      return "";
    case ReaderEffect::RefusesFile:
      return "refuses the file";
    case ReaderEffect::DropsImage:
      return "drops the image";
    case ReaderEffect::ShowsWrong:
      return "shows it wrong";
  }
  return "";
}

}  // namespace morvane
