// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane lint: what the reader forgave in each file, by rule, and which readers it fools.
#include <iostream>
#include <memory>

#include <morvane/document/icon_document.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json.h"
#include "cli/lint_findings.h"
#include "cli/options.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

// Checks each named file and reports what the load found, as lines of text or one JSON object a
// file. RunLint loads a file into a shared document, has FindingsOf turn the outcome into
// findings, prints them, and drops the images before the next file. With --rules it prints the
// rule list and reads no file.
std::string JsonObject(const std::string& name, std::span<const Finding> findings,
                       std::size_t left_out, bool readers) {
  std::string out = "{\"Filename\": " + JsonString(name) + ", \"Findings\": [";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const LintRule& rule = *finding.rule;
    out += std::string(i ? ", " : "") + "{\"ID\": " + JsonString(rule.id) +
           ", \"Name\": " + JsonString(rule.name) +
           ", \"Severity\": " + JsonString(SeverityWord(rule.severity)) +
           ", \"Image\": " + (finding.image.empty() ? "null" : JsonString(finding.image)) +
           ", \"Text\": " + JsonString(finding.text);
    if (readers) {
      out += ", \"Readers\": {";
      // Readers the rule does not affect are skipped, so the comma depends on what was written and
      // not on r: if only the third is affected, it gets none. The effects stand in the same order
      // as kLintReaders.
      bool first = true;
      for (std::size_t r = 0; r < kLintReaders.size(); ++r) {
        if (rule.effects[r] == ReaderEffect::None) continue;
        out += std::string(first ? "" : ", ") + JsonString(kLintReaders[r]) + ": " +
               JsonString(EffectWords(rule.effects[r]));
        first = false;
      }
      out += "}";
    }
    out += "}";
  }
  return out + "], \"LeftOut\": " + std::to_string(left_out) + "}";
}

}  // namespace

int RunLint(const std::vector<std::string>& args) {
  bool json = false;
  bool readers = false;
  bool rules = false;
  const Option options[] = {Flag("--json", json), Flag("--readers", readers),
                            Flag("--rules", rules)};
  std::vector<std::string> files;
  if (!ParseArguments("lint", args, options, files)) return kExitUsage;
  if (rules) {
    if (!files.empty() || json || readers) return UsageError("lint", "--rules takes nothing else");
    // One rule a line, its fields apart by tabs.
    for (const LintRule* rule : LintRules()) {
      const std::string affected = ReadersLine(*rule);
      std::cout << rule->id << '\t' << SeverityWord(rule->severity) << '\t' << rule->name << '\t'
                << rule->meaning << '\t' << (affected.empty() ? "-" : affected) << '\n';
    }
    return kExitOk;
  }
  if (files.empty()) return UsageError("lint", "name at least one file");

  IconDocument document(std::make_shared<headless::RecordingMessageBoxes>());
  bool found = false;
  for (const std::string& name : files) {
    InputFile file(name);
    std::string why;
    // PNG data is decoded during the load, not on first use, so that work is done before
    // FindingsOf looks at the document.
    const bool loaded = file.Load(document, why, PngDecoding::AtLoad);
    // A failed load does not end the turn: the result and its reason go to FindingsOf along with
    // the document.
    const std::vector<Finding> findings = FindingsOf(document, loaded, why);
    // Once set this stays set, so one file with a finding above a note makes the whole run exit
    // with kExitFailed; notes alone do not.
    found = found || AnyAboveNote(findings);
    if (json) {
      std::cout << JsonObject(name, findings, document.Notes().left_out(), readers) << '\n';
    } else if (findings.empty()) {
      std::cout << name << ": nothing found\n";
    }
    // With --json the span is empty and the loop does nothing, as JsonObject has already written
    // the findings.
    for (const Finding& finding : json ? std::span<const Finding>() : findings) {
      std::cout << name << ": " << FindingLine(finding) << '\n';
      if (!readers) continue;
      const std::string affected = ReadersLine(*finding.rule);
      std::cout << "  " << (affected.empty() ? "no reader we test is affected" : affected) << '\n';
    }
    if (!json && document.Notes().left_out() > 0) {
      std::cout << name << ": " << CountOf(document.Notes().left_out(), "finding")
                << " more, past the " << LoadNotes::kMaxNotes << " a file is reported with\n";
    }
    // Comes last, once the findings and the left-out count have been printed, so the images are
    // not kept until the next load.
    document.DropImages();
  }
  return found ? kExitFailed : kExitOk;
}

}  // namespace morvane::cli
