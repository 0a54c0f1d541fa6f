// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Built with the flags pkg-config gives for morvane-qt alone: the library and the widget.
#include <QApplication>
#include <iostream>

#include <morvane/document/icon_document.h>
#include <morvane/qt/morvane_widget.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  MorvaneWidget list;
  list.setFilename(QString::fromLocal8Bit(argv[1]));
  morvane::IconDocument document({});
  const bool loaded = document.LoadIconFile(argv[1]);
  std::cout << list.count() << ' ' << (loaded ? document.ItemsCount() : -1) << '\n';
  return 0;
}
