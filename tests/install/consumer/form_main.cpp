// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Builds the form uic compiled, then loads the same form through QUiLoader, and checks that each
// gives a MorvaneWidget with the form's settings that shows an icon file and reports the moves
// of its selection. Prints one line for each form; exits non-zero at the first fault.
#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <iostream>
#include <memory>

#include <morvane/qt/morvane_widget.h>

#include "ui_form.h"

namespace {

bool Check(const char* how, QWidget* found, const QString& icon) {
  auto* list = qobject_cast<MorvaneWidget*>(found);
  if (list == nullptr) {
    std::cout << how << ": got a " << (found ? found->metaObject()->className() : "nothing")
              << ", not a MorvaneWidget\n";
    return false;
  }
  list->setFilename(icon);
  int changes = 0, current = -1, previous = -1;
  QObject::connect(list, &MorvaneWidget::currentChanged, [&](int now, int before) {
    ++changes;
    current = now;
    previous = before;
  });
  list->setCurrentIndex(2);
  const bool ok = list->ThumbSize() == 48 && list->BorderStyle() == MorvaneWidget::mvsNone &&
                  list->BackColor() == 0x8000000F && list->count() >= 2 && changes == 1 &&
                  current == 2 && previous == 0;
  std::cout << how << ": " << list->metaObject()->className() << " ThumbSize " << list->ThumbSize()
            << " BackColor " << std::hex << list->BackColor() << std::dec << " count "
            << list->count() << " currentChanged " << changes << " (" << current << ", "
            << previous << ")\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString icon = QString::fromLocal8Bit(argv[1]);

  QWidget compiled;
  Ui::Form ui;
  ui.setupUi(&compiled);
  if (!Check("uic", ui.list, icon)) return 1;

  QUiLoader loader;
  QFile file(QStringLiteral(FORM_FILE));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const std::unique_ptr<QWidget> loaded(loader.load(&file));
  if (loaded == nullptr || !Check("QUiLoader", loaded->findChild<QWidget*>("list"), icon)) {
    return 1;
  }
  return 0;
}
