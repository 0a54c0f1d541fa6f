// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The headless container's message boxes: each one is recorded and written as "TITLE: TEXT",
// and is closed at once, as a user pressing OK would.
#pragma once

#include <ostream>
#include <vector>

#include <morvane/host/message_box.h>

namespace morvane::headless {

class RecordingMessageBoxes final : public host::MessageBoxService {
 public:
  // Writes each box to out (standard error by default); null writes nothing.
  explicit RecordingMessageBoxes(std::ostream* out);
  RecordingMessageBoxes();

  void ShowMessageBox(const host::MessageBox& box) override;
  const std::vector<host::MessageBox>& shown() const { return shown_; }

 private:
  std::ostream* out_;
  std::vector<host::MessageBox> shown_;
};

}  // namespace morvane::headless
