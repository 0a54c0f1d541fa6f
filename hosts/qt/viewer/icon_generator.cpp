// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane-view-icons FOLDER: writes the viewer's icon into FOLDER/hicolor/NxN/apps/ at every
// theme size, for the build to install.
#include <QDir>
#include <cstdio>

#include "viewer/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: morvane-view-icons FOLDER\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const int side : morvane::viewer::kAppIconSizes) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(side);
    const QString path = folder + QStringLiteral("/morvane-view.png");
    if (!QDir().mkpath(folder) || !morvane::viewer::DrawAppIcon(side).save(path, "PNG")) {
      std::fprintf(stderr, "morvane-view-icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
