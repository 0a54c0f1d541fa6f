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
  QCoreApplication::setOrganizationName(QStringLiteral("morvane"));
  QCoreApplication::setApplicationName(QStringLiteral("morvane-view"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows the images of an icon or cursor file. Saved and exported images "
                     "replace existing files atomically."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("An .ico or .cur file."),
                               QStringLiteral("[FILE]"));

  // --help and --version answer before the window system is opened, so without a display. Qt's
  // own options (-platform, ...) are known only once it is.
  {
    const QCoreApplication arguments(argc, argv);
    if (parser.parse(QCoreApplication::arguments()) &&
        (parser.isSet(help) || parser.isSet(version))) {
      parser.process(arguments);
    }
  }

  QApplication app(argc, argv);
  parser.process(app);
  QApplication::setApplicationDisplayName(QStringLiteral("Morvane viewer"));
  // The desktop file's name, so a desktop shell matches the window to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("morvane-view"));
  QApplication::setWindowIcon(morvane::viewer::AppIcon());

  morvane::viewer::ViewerWindow window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) window.open(parser.positionalArguments().first());
  return QApplication::exec();
}
