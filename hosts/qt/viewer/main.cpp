// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane-view [FILE]: shows the images of an icon or cursor file.
#include <QApplication>
#include <QCommandLineParser>

#include <morvane/host/output_file.h>

#include "viewer/app_icon.h"
#include "viewer/viewer_window.h"

int main(int argc, char** argv) {
  morvane::host::IgnoreFileSizeLimitSignal();  // a save past ulimit -f fails, and says so
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("morvane"));
  QApplication::setApplicationName(QStringLiteral("morvane-view"));
  QApplication::setApplicationDisplayName(QStringLiteral("Morvane viewer"));
  QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
  // The desktop file's name, so a desktop shell matches the window to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("morvane-view"));
  QApplication::setWindowIcon(morvane::viewer::AppIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows the images of an icon or cursor file. Saved and exported images "
                     "replace existing files atomically."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("An .ico or .cur file."),
                               QStringLiteral("[FILE]"));
  parser.process(app);

  morvane::viewer::ViewerWindow window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) window.open(parser.positionalArguments().first());
  return QApplication::exec();
}
