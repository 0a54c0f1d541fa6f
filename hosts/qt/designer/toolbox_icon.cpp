// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "designer/toolbox_icon.h"

#include <QPainter>
#include <QPixmap>

namespace morvane::designer {

// Drawn here until the library hands out a toolbox bitmap of its own: a framed column of two
// thumbnails with captions, the upper one selected, and the scroll bar at the right.
QIcon ToolboxIcon() {
  QPixmap picture(16, 15);
  picture.fill(QColor(171, 171, 171));
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  const QColor highlight(0, 120, 215), face(240, 240, 240), caption(255, 255, 255);
  painter.fillRect(2, 2, 8, 5, highlight);
  painter.fillRect(3, 3, 3, 3, QColor(255, 200, 40));
  painter.fillRect(2, 7, 8, 1, highlight);
  painter.fillRect(2, 9, 8, 3, face);
  painter.fillRect(2, 12, 8, 1, caption);
  painter.fillRect(12, 1, 3, 13, QColor(200, 200, 200));
  painter.fillRect(12, 3, 3, 4, QColor(130, 130, 130));
  painter.setPen(QColor(105, 105, 105));
  painter.drawRect(0, 0, 15, 14);
  painter.end();
  return QIcon(picture);
}

}  // namespace morvane::designer
