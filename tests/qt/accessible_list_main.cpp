// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A window holding MorvaneWidget on a file, for the screen reader test: prints the captions of
// the images in display order, then "ready", and selects the image whose index it reads on
// standard input ("select N").
#include <QApplication>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cstdio>
#include <iostream>
#include <string>

#include "qt/morvane_widget.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Morvane accessibility"));
  auto* list = new MorvaneWidget(&window);
  list->setAccessibleName(QStringLiteral("Images"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(list);
  window.resize(200, 400);
  window.show();
  list->setFilename(QString::fromLocal8Bit(argv[1]));
  list->setCurrentIndex(1);
  list->setFocus();
  for (const std::string& id : list->control().Document().IDs()) {
    std::cout << list->control().Images()->ItemByKey(id)->Text() << '\n';
  }
  std::cout << "ready" << std::endl;

  QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QApplication::quit();
      return;
    }
    if (line.rfind("select ", 0) == 0) list->setCurrentIndex(std::stoi(line.substr(7)));
  });
  return app.exec();
}
