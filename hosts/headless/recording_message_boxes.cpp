// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/recording_message_boxes.h"

#include <iostream>

namespace morvane::headless {

// Keeps a copy of each box in the order shown and writes it, flushed, to a stream it does not own,
// which must outlive it unless null.
RecordingMessageBoxes::RecordingMessageBoxes(std::ostream* out) : out_(out) {}
RecordingMessageBoxes::RecordingMessageBoxes() : RecordingMessageBoxes(&std::cerr) {}

void RecordingMessageBoxes::ShowMessageBox(const host::MessageBox& box) {
  shown_.push_back(box);
  if (out_ != nullptr) *out_ << box.title << ": " << box.text << '\n' << std::flush;
}

}  // namespace morvane::headless
