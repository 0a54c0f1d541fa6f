// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/lint_findings.h"

#include <algorithm>

namespace morvane::cli {

// Turns what a load recorded into findings that a command can print. Each note becomes one
// finding, holding its rule, the ID of the image it names and its worded text; a failed load adds
// the reason as one more. The later functions read the rule through the pointer a finding holds,
// so the rules must outlive the findings.
std::vector<Finding> FindingsOf(IconDocument& document, bool loaded, const std::string& why) {
  std::vector<Finding> findings;
  const cImages& images = *document.Images();
  // A note counts images from 0 and ItemAt from 1, so note.image 2 reads ItemAt(3).
  for (const LoadNote& note : document.Notes()) {
    // A note may name an image of a failed load that never reached the list.
    const std::shared_ptr<cImage> image =
        note.image >= 0 && note.image < images.Count() ? images.ItemAt(note.image + 1) : nullptr;
    findings.push_back({note.rule, image ? image->ID() : "", NoteText(note)});
  }
  if (!loaded) findings.push_back({&kUnreadableRule, "", NoteText({&kUnreadableRule, -1, {why}})});
  return findings;
}

bool AnyAboveNote(std::span<const Finding> findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.rule->severity != LintSeverity::Note; });
}

std::string FindingLine(const Finding& finding) {
  const LintRule& rule = *finding.rule;
  return std::string(rule.id) + " " + std::string(SeverityWord(rule.severity)) + " " +
         std::string(rule.name) + ": " +
         (finding.image.empty() ? "" : "image " + finding.image + ": ") + finding.text;
}

std::string ReadersLine(const LintRule& rule) {
  std::string line;
  for (std::size_t i = 0; i < kLintReaders.size(); ++i) {
    // The separator goes in only once line has text, so skipped readers leave no stray "; ".
    if (rule.effects[i] == ReaderEffect::None) continue;
    line += (line.empty() ? "" : "; ") + std::string(kLintReaders[i]) + " " +
            std::string(EffectWords(rule.effects[i]));
  }
  return line;
}

}  // namespace morvane::cli
