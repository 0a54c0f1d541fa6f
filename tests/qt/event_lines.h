// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The widget's event signals as lines of text, as the headless container's recorder writes
// the control's events: "MouseDown 02002004 1 0 15 20", an image by its ID or "Nothing".
#pragma once

#include <QObject>
#include <QStringList>

#include "qt/morvane_widget.h"

// Turns each connected widget signal into one text line, appended to a shared list in the order
// the signals arrive. The constructor makes the connections, so signals emitted before it runs
// leave no line. The lambdas have this object as their context, so the connections end when either
// it or the widget is destroyed.
class EventLines : public QObject {
 public:
  explicit EventLines(MorvaneWidget* widget) {
    const auto image = [](const QString& id) {
      return id.isEmpty() ? QStringLiteral("Nothing") : id;
    };
    // Whole coordinates print without a decimal point: button 1, shift 0 at 15.0, 20.0 gives "1 0
    // 15 20".
    const auto pointer = [](int button, int shift, float x, float y) {
      return QStringLiteral("%1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
    };
    connect(widget, &MorvaneWidget::keyDown, this, [this](int code, int shift) {
      Add(QStringLiteral("KeyDown %1 %2").arg(code).arg(shift));
    });
    connect(widget, &MorvaneWidget::keyUp, this, [this](int code, int shift) {
      Add(QStringLiteral("KeyUp %1 %2").arg(code).arg(shift));
    });
    connect(widget, &MorvaneWidget::mouseMove, this,
            [=, this](int button, int shift, float x, float y) {
              Add("MouseMove " + pointer(button, shift, x, y));
            });
    connect(widget, &MorvaneWidget::mouseDown, this,
            [=, this](const QString& id, int button, int shift, float x, float y) {
              Add("MouseDown " + image(id) + " " + pointer(button, shift, x, y));
            });
    connect(widget, &MorvaneWidget::mouseUp, this,
            [=, this](const QString& id, int button, int shift, float x, float y) {
              Add("MouseUp " + image(id) + " " + pointer(button, shift, x, y));
            });
    connect(widget, &MorvaneWidget::click, this,
            [=, this](const QString& id) { Add("Click " + image(id)); });
    connect(widget, &MorvaneWidget::dblClick, this,
            [=, this](const QString& id) { Add("DblClick " + image(id)); });
    connect(widget, &MorvaneWidget::hitTest, this,
            [=, this](const QString& id) { Add("HitTest " + image(id)); });
    connect(widget, &MorvaneWidget::selChanged, this,
            [=, this](const QString& id) { Add("SelChanged " + image(id)); });
  }

  // Without the moves and the hit tests they raise.
  QStringList WithoutMoves() const {
    QStringList kept;
    for (const QString& line : lines) {
      // The prefix is matched with its trailing space. Hit tests are dropped whatever raised them,
      // and the recorded list itself stays unchanged.
      if (!line.startsWith(QStringLiteral("MouseMove ")) &&
          !line.startsWith(QStringLiteral("HitTest "))) {
        kept.append(line);
      }
    }
    return kept;
  }

  // Nothing here empties it, so it holds everything since construction unless the user of the
  // object clears it.
  QStringList lines;

 private:
  void Add(const QString& line) { lines.append(line); }
};
