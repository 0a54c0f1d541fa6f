// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The facts of the image shown, on as many lines as the width needs: lines break between two
// facts, never inside one, and no line begins or ends with the separator.
#pragma once

#include <QLabel>
#include <QStringList>

namespace morvane::viewer {

class DetailsLine final : public QLabel {
  Q_OBJECT

 public:
  static constexpr QChar kNoBreak{0x00A0};

  explicit DetailsLine(QWidget* parent = nullptr);
  // The facts, each kept whole on a line.
  void setItems(const QStringList& items);
  QStringList items() const { return items_; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Compose();

  QStringList items_;
};

}  // namespace morvane::viewer
