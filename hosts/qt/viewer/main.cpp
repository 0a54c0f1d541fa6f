// morvane-view [FILE]: shows the images of an icon or cursor file.
#include <QApplication>
#include <QCommandLineParser>

#include "viewer/viewer_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("morvane-view"));
  QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows the images of an icon or cursor file."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("An .ico or .cur file."),
                               QStringLiteral("[FILE]"));
  parser.process(app);

  morvane::viewer::ViewerWindow window;
  window.resize(720, 520);
  window.show();
  if (!parser.positionalArguments().isEmpty()) window.open(parser.positionalArguments().first());
  return QApplication::exec();
}
