// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/details_line.h"

#include <QEvent>
#include <QFontMetrics>

namespace morvane::viewer {
namespace {

// Two spaces either side of a middle dot, none of which a line may break at.
const QString kSeparator =
    QString(2, DetailsLine::kNoBreak) + QChar(0x00B7) + QString(2, DetailsLine::kNoBreak);

}  // namespace

DetailsLine::DetailsLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The width is the layout's to give; the lines follow it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void DetailsLine::setItems(const QStringList& items) {
  items_.clear();
  for (QString item : items) items_ << item.replace(QLatin1Char(' '), kNoBreak);
  Compose();
}

QSize DetailsLine::minimumSizeHint() const {
  return {0, QLabel::minimumSizeHint().height()};
}

void DetailsLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Compose();
}

void DetailsLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Compose();
}

void DetailsLine::Compose() {
  const QFontMetrics metrics(font());
  const int width = contentsRect().width() - 2 * margin();
  QStringList lines;
  for (const QString& item : items_) {
    if (!lines.isEmpty()) {
      const QString longer = lines.back() + kSeparator + item;
      if (metrics.horizontalAdvance(longer) <= width) {
        lines.back() = longer;
        continue;
      }
    }
    lines << item;
  }
  const QString text = lines.join(QLatin1Char('\n'));
  if (text != this->text()) setText(text);
}

}  // namespace morvane::viewer
