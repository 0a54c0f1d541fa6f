// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The container's message-box service. The control shows only modal boxes with the critical
// icon and a single OK button; the call returns when the user has closed the box.
#pragma once

#include <string>

#include "morvane/platform/export.h"

namespace morvane::host {

struct MessageBox {
  std::string text;
  std::string title;
};

class MORVANE_EXPORT MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void ShowMessageBox(const MessageBox& box) = 0;
};

}  // namespace morvane::host
