// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The control's picture in Designer's widget box.
#pragma once

#include <QIcon>

namespace morvane::designer {

// The one place the widget box takes its picture from: a 16 x 15 drawing of the list.
QIcon ToolboxIcon();

}  // namespace morvane::designer
