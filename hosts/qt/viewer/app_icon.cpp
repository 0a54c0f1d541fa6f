// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morvane::viewer {

QImage DrawAppIcon(int side) {
  QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  // All geometry on a 16-unit grid, so the small sizes land on whole pixels.
  const qreal unit = side / 16.0;

  const QRectF tile(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit);
  QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
  shade.setColorAt(0, QColor(0x3d, 0x7e, 0xd8));
  shade.setColorAt(1, QColor(0x1f, 0x4f, 0x9a));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRoundedRect(tile, 2.5 * unit, 2.5 * unit);

  // Large pixels of a small picture: a sun on a light sky, with one cell left transparent
  // (shown as the checkerboard a viewer draws).
  painter.setRenderHint(QPainter::Antialiasing, false);
  constexpr const char* kCells[] = {"kbbb", "bssb", "bssb", "gggg"};
  const QColor sky(0xd8, 0xe8, 0xff), sun(0xff, 0xc8, 0x20), grass(0x3c, 0xb0, 0x4c);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const QRectF cell((2 + 3 * column) * unit, (2 + 3 * row) * unit, 3 * unit, 3 * unit);
      switch (kCells[row][column]) {
        case 's':
          painter.fillRect(cell, sun);
          break;
        case 'g':
          painter.fillRect(cell, grass);
          break;
        case 'k': {
          const QSizeF half = cell.size() / 2;
          painter.fillRect(cell, QColor(0xc0, 0xc0, 0xc0));
          painter.fillRect(QRectF(cell.topLeft(), half), QColor(0xf0, 0xf0, 0xf0));
          painter.fillRect(QRectF(cell.center(), half), QColor(0xf0, 0xf0, 0xf0));
          break;
        }
        default:
          painter.fillRect(cell, sky);
      }
    }
  }

  // The pointer, white with a dark outline, its tip inside the picture.
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  const QPointF tip(8.5 * unit, 7.5 * unit);
  arrow.moveTo(tip);
  arrow.lineTo(tip + QPointF(0, 7.5 * unit));
  arrow.lineTo(tip + QPointF(1.9 * unit, 5.6 * unit));
  arrow.lineTo(tip + QPointF(3.3 * unit, 8 * unit));
  arrow.lineTo(tip + QPointF(4.5 * unit, 7.3 * unit));
  arrow.lineTo(tip + QPointF(3.2 * unit, 5 * unit));
  arrow.lineTo(tip + QPointF(5.8 * unit, 5 * unit));
  arrow.closeSubpath();
  painter.setPen(QPen(QColor(0x10, 0x18, 0x28), std::max(1.0, 0.8 * unit), Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::white);
  painter.drawPath(arrow);
  painter.end();
  return icon;
}

QIcon AppIcon() {
  QIcon icon;
  for (const int side : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(side)));
  return icon;
}

}  // namespace morvane::viewer
