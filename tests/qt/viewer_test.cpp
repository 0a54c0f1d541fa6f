// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The viewer on a real X server, as a user sees it. Run by CTest, the program starts Xvfb on a
// free display and runs itself again on it; that second run shows the viewer (the program, and
// the window in this process to drive it: a bad file, a menu, zooms, a background), takes the
// server's own screenshots with xwd, checks them and keeps them in the build tree as PNGs.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <cstdio>

#include <morvane/document/rgba_picture.h>

#include "qt/morvane_widget.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "viewer/preview.h"
#include "viewer/viewer_window.h"

using morvane::viewer::Preview;
using morvane::viewer::ViewerWindow;

namespace {

constexpr char kOnServer[] = "MORVANE_VIEWER_TEST_DISPLAY";

// Reads an X window dump of a true-colour screen (what xwd writes): a header of big-endian
// 32-bit fields, the window name, the colour map, then the pixels in the server's byte order.
QImage ReadXwd(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  if (data.size() < 100) return {};
  const auto field = [&data](int index) {
    return qFromBigEndian<quint32>(data.constData() + 4 * index);
  };
  const quint32 header_size = field(0), format = field(2), width = field(4), height = field(5);
  const quint32 byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12);
  const quint32 red_mask = field(14), green_mask = field(15), blue_mask = field(16);
  const quint32 colours = field(19);
  const int bytes = static_cast<int>(bits_per_pixel / 8);
  const qint64 start = qint64{header_size} + qint64{colours} * 12;
  constexpr quint32 kZPixmap = 2;
  if (format != kZPixmap || (bytes != 3 && bytes != 4) ||
      start + qint64{bytes_per_line} * height > data.size()) {
    return {};
  }
  const auto channel = [](quint32 pixel, quint32 mask) {
    return static_cast<int>((pixel & mask) / (mask & ~(mask << 1)));
  };
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (quint32 y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const uchar*>(data.constData() + start + qint64{bytes_per_line} * y);
    for (quint32 x = 0; x < width; ++x) {
      quint32 pixel = 0;
      for (int b = 0; b < bytes; ++b) {
        const int shift = byte_order == 0 ? 8 * b : 8 * (bytes - 1 - b);
        pixel |= quint32{row[x * bytes + b]} << shift;
      }
      image.setPixel(
          static_cast<int>(x), static_cast<int>(y),
          qRgb(channel(pixel, red_mask), channel(pixel, green_mask), channel(pixel, blue_mask)));
    }
  }
  return image;
}

// What the screenshot shows of the viewer.
struct Seen {
  QRect highlight;  // the selected row's thumbnail and caption boxes
  int sun = 0;      // pixels of the sun, yellow to orange, in the large picture right of the list
  int checker_light = 0, checker_dark = 0;
};

Seen Look(const QImage& shot) {
  Seen seen;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      if (pixel == qRgb(0, 120, 215)) seen.highlight |= QRect(x, y, 1, 1);
    }
  }
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = seen.highlight.right() + 20; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      seen.sun += qRed(pixel) == 255 && qGreen(pixel) >= 90 && qBlue(pixel) < 100;
      seen.checker_light += pixel == qRgb(224, 224, 224);
      seen.checker_dark += pixel == qRgb(192, 192, 192);
    }
  }
  return seen;
}

bool Ready(const Seen& seen) {
  return seen.highlight.isValid() && seen.sun > 0 && seen.checker_light > 0 &&
         seen.checker_dark > 0;
}

// Ends the processes it holds however the test leaves.
struct Processes {
  std::vector<std::unique_ptr<QProcess>> all;
  QProcess& Add() { return *all.emplace_back(std::make_unique<QProcess>()); }
  ~Processes() {
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      (*it)->terminate();
      if (!(*it)->waitForFinished(3000)) (*it)->kill();
      (*it)->waitForFinished(1000);
    }
  }
};

// A window as xwd dumps it, the root for the whole screen; null when it cannot.
QImage Dump(const QString& window) {
  const QString dump =
      QDir(QDir::tempPath())
          .filePath(QString("morvane-view-%1.xwd").arg(QCoreApplication::applicationPid()));
  const QString display = qEnvironmentVariable("DISPLAY");
  const QStringList which = window.isEmpty() ? QStringList{"-root"} : QStringList{"-id", window};
  if (QProcess::execute(QStandardPaths::findExecutable("xwd"),
                        which + QStringList{"-silent", "-display", display, "-out", dump}) != 0) {
    return {};
  }
  QImage shot = ReadXwd(dump);
  QFile::remove(dump);
  return shot;
}

// The screen as a user sees it. The root's dump leaves the pixels of this process's popup menus
// out (they read back black, as windows of another visual may), so each is dumped on its own
// and laid over the root where it is, as the server shows it.
QImage Screenshot() {
  QImage screen = Dump({});
  if (screen.isNull() || qApp == nullptr) return screen;
  QPainter painter(&screen);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Popup) {
      const QImage popup = Dump(QString::number(window->winId()));
      if (!popup.isNull()) painter.drawImage(window->geometry().topLeft(), popup);
    }
  }
  return screen;
}

int Count(const QImage& shot, const QRect& area, QRgb colour) {
  int count = 0;
  const QRect inside = area & shot.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += shot.pixel(x, y) == colour;
  }
  return count;
}

// Pixels of the banner's background.
constexpr QRgb kBanner = qRgb(0xfd, 0xe2, 0xe1);

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // The installed program, started on the sample icon.
  void programShowsTheSample() {
    Processes processes;
    QProcess& viewer = processes.Add();
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(MORVANE_VIEWER, {"-geometry", "720x520+0+0", MORVANE_SAMPLES "/app.ico"});
    QVERIFY(viewer.waitForStarted());

    // The window shows once painted; until then the screen is black.
    QImage shot;
    Seen seen;
    for (int attempt = 0; attempt < 100 && !Ready(seen); ++attempt) {
      QTest::qWait(200);
      QVERIFY2(viewer.state() == QProcess::Running, "the viewer quit");
      shot = Screenshot();
      if (!shot.isNull()) seen = Look(shot);
    }
    QVERIFY2(!shot.isNull(), "no screenshot could be read");
    QVERIFY(shot.save(Kept("viewer_screenshot.png")));
    // The window alone, for the README.
    QVERIFY(shot.copy(0, 0, 720, 520).save(Kept("viewer_window.png")));
    QVERIFY2(Ready(seen),
             "the viewer did not show the list and the picture: see viewer_screenshot.png");

    // The image for the picture's size is selected, the 256 x 256 (the last row, scrolled into
    // view): its thumbnail box less its 1-pixel frame, the caption below.
    const int box = ViewerWindow::kDefaultThumbSize - 2;
    QCOMPARE(seen.highlight.width(), box);
    QVERIFY(seen.highlight.height() > box + 10 && seen.highlight.height() < box + 30);
    QVERIFY2(seen.highlight.top() > 200, "the selected row is not the last one");
    // The box's frame starts ThumbSpace (10) into the client area, which the 2-pixel border
    // surrounds.
    const QPoint client(seen.highlight.left() - 11, seen.highlight.top());
    QCOMPARE(QColor(shot.pixel(client)), QColor(171, 171, 171));
    QVERIFY(QColor(shot.pixel(client - QPoint(1, 0))) != QColor(171, 171, 171));
    // The 256-pixel sun whole, not blown up from 16 pixels, on the checkerboard: its disc of
    // 0.45 of its side is about 41 000 pixels at 1:1 (the picture fits the view at about that).
    QVERIFY2(seen.sun > 30000 && seen.sun < 80000, qPrintable(QString::number(seen.sun)));
    QVERIFY(seen.checker_light > 1000 && seen.checker_dark > 1000);
  }

  void init() {
    window_ = std::make_unique<ViewerWindow>();
    window_->setGeometry(0, 0, 720, 520);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // The reason stays on screen after a bad file, also once a menu has been opened over it, and
  // the file shown before stays in the list.
  void bannerStaysAfterABadFileAndAMenu() {
    const QString bad = dir_.filePath("cut-short.ico");
    morvane::test_support::WriteFileBytes(
        bad.toStdString(),
        morvane::test_support::IconFileBuilder().Image(16, 16, 4).TruncateAt(30).Build());
    QVERIFY(window_->open(MORVANE_SAMPLES "/app.ico"));
    QVERIFY(!window_->open(bad));
    const QImage banner = Settled("viewer_banner.png");
    const QRect window_area(0, 0, 720, 520);
    QVERIFY2(Count(banner, window_area, kBanner) > 720 * 20, "no banner: see viewer_banner.png");
    QVERIFY2(Look(banner).highlight.isValid(), "the list lost its file: see viewer_banner.png");

    QMenu* file = window_->menuBar()->actions().first()->menu();
    file->popup(window_->mapToGlobal(QPoint(4, window_->menuBar()->height())));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    const QRect menu(file->mapToGlobal(QPoint(0, 0)), file->size());
    // The menu is on the screen once it has painted over the black of its new window.
    QImage with_menu;
    for (int attempt = 0; attempt < 30; ++attempt) {
      with_menu = Settled("viewer_banner_menu.png");
      if (Count(with_menu, menu, qRgb(0, 0, 0)) < menu.width() * menu.height() / 2) break;
    }
    QVERIFY2(Count(with_menu, menu, qRgb(0, 0, 0)) < menu.width() * menu.height() / 2,
             "the menu did not show: see viewer_banner_menu.png");
    QVERIFY2(Count(with_menu, window_area, kBanner) >
                 Count(banner, window_area, kBanner) - Count(banner, menu, kBanner) - 10,
             "the banner went with the menu: see viewer_banner_menu.png");
    file->hide();
    QTest::qWait(100);
    QVERIFY2(Count(Screenshot(), window_area, kBanner) == Count(banner, window_area, kBanner),
             "the banner changed once the menu closed");
  }

  // At 1:1 each yellow pixel of the sun is one screen pixel, at 4 times sixteen, nearest
  // neighbour: no blended colours between them.
  void pictureAtActualSizeAndZoomed() {
    QVERIFY(window_->open(MORVANE_SAMPLES "/app.ico"));
    window_->list()->control().letSelectedItem(morvane::host::Variant(std::int32_t{1}));  // 16 x 16
    Preview* preview = window_->preview();
    const morvane::RgbaPicture picture = morvane::PictureOf(*preview->image());
    int yellow = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
      yellow += picture.pixels[i] == 255 && picture.pixels[i + 1] == 255 &&
                picture.pixels[i + 2] == 0 && picture.pixels[i + 3] == 255;
    }
    QVERIFY(yellow > 20);
    const QRect area(preview->mapToGlobal(QPoint(0, 0)), preview->size());

    preview->setZoom(1);
    QCOMPARE(Count(Settled("viewer_zoom_1.png"), area, qRgb(255, 255, 0)), yellow);
    preview->setZoom(4);
    const QImage zoomed = Settled("viewer_zoom_4.png");
    QCOMPARE(Count(zoomed, area, qRgb(255, 255, 0)), 16 * yellow);
    // Every pixel of the picture is one of the image's colours or the checkerboard's.
    const QRect shown = preview->imageRect().toRect().translated(area.topLeft());
    QSet<QRgb> colours;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
      colours.insert(qRgb(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]));
    }
    colours << Preview::kCheckerLight << Preview::kCheckerDark << qRgb(0, 0, 0);
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
      for (int x = shown.left(); x <= shown.right(); ++x) {
        if (!colours.contains(zoomed.pixel(x, y) | 0xff000000u)) {
          QFAIL(qPrintable(
              QString("a blended pixel at %1, %2: see viewer_zoom_4.png").arg(x).arg(y)));
        }
      }
    }
  }

  // A cursor's hot spot is marked where it is in the picture, and its details say where.
  void cursorShowsItsHotSpot() {
    QVERIFY(window_->open(MORVANE_SAMPLES "/pointer.cur"));
    Preview* preview = window_->preview();
    const morvane::cImage& image = *preview->image();
    const qreal zoom = preview->shownZoom();
    const QPointF spot = preview->imageRect().topLeft() +
                         QPointF(image.HotSpotX() + 0.5, image.HotSpotY() + 0.5) * zoom;
    const QPoint at = preview->mapToGlobal(QPoint(qFloor(spot.x()), qFloor(spot.y())));
    const QImage shot = Settled("viewer_cursor.png");
    QVERIFY(shot.copy(0, 0, 720, 520).save(Kept("viewer_cursor_window.png")));
    // The red lines of the crosshair cross at the spot, and run out from it both ways.
    const QRgb red = qRgb(255, 0, 0);
    for (const QPoint step : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 6), QPoint(0, -6)}) {
      QVERIFY2(shot.pixel(at + step) == red,
               qPrintable(QString("no crosshair at %1, %2: see viewer_cursor.png")
                              .arg((at + step).x())
                              .arg((at + step).y())));
    }
    QVERIFY(window_->detailsText().contains(
        QString("hot\u00a0spot\u00a0%1,\u00a0%2").arg(image.HotSpotX()).arg(image.HotSpotY())));
  }

  // Without a window manager, the window takes the keyboard back when a dialog closes: a key
  // typed on the server (with the pointer away from the window) reaches the viewer's actions.
  void keysReachTheWindowAfterADialog() {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) QSKIP("xdotool is not installed (Debian package xdotool)");
    QVERIFY(window_->open(MORVANE_SAMPLES "/app.ico"));
    Preview* preview = window_->preview();
    preview->setZoom(3);
    QCOMPARE(QProcess::execute(xdotool, {"mousemove", "790", "590"}), 0);
    QAction* open = nullptr;
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->shortcut() == QKeySequence::Open) open = action;
    }
    QVERIFY(open != nullptr);
    // The dialog is modal: it is closed from within its own event loop, once it has the focus.
    bool dialog_seen = false;
    QTimer closer;
    closer.setInterval(100);
    connect(&closer, &QTimer::timeout, this, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || QGuiApplication::focusWindow() != dialog->windowHandle()) return;
      dialog_seen = true;
      QTest::qWait(100);
      dialog->close();
    });
    closer.start();
    open->trigger();
    closer.stop();
    QVERIFY2(dialog_seen, "the dialog never had the focus");
    QCOMPARE(QProcess::execute(xdotool, {"key", "1"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(preview->shownZoom(), 1.0, 3000);
  }

  // An animated cursor plays at the size of the picture, and the list marks the row shown.
  void animationPlaysAndTheListFollows() {
    QVERIFY(window_->open(MORVANE_SAMPLES "/busy.ani"));
    QVERIFY(window_->playing());
    QCOMPARE(window_->preview()->image()->Width(), 32);
    const int steps_seen_from = window_->currentStep();
    QTRY_VERIFY_WITH_TIMEOUT(window_->currentStep() != steps_seen_from, 3000);
    window_->setPlaying(false);
    QCOMPARE(window_->list()->currentId(),
             QString::fromStdString(window_->preview()->image()->ID()));
    QCOMPARE(window_->preview()->image()->Width(), 32);
    const QImage shot = Settled("viewer_animation.png");
    QVERIFY2(Look(shot).highlight.isValid(), "no row is marked: see viewer_animation.png");
  }

  // The Black background takes the checkerboard's place around and under the picture.
  void backgroundChange() {
    QVERIFY(window_->open(MORVANE_SAMPLES "/app.ico"));
    Preview* preview = window_->preview();
    const QRect area(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    QVERIFY(Count(Settled("viewer_background_checker.png"), area, Preview::kCheckerLight) > 1000);
    QAction* black = nullptr;
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->text() == "&Black") black = action;
    }
    QVERIFY(black != nullptr);
    black->trigger();
    const QImage shot = Settled("viewer_background_black.png");
    QCOMPARE(Count(shot, area, Preview::kCheckerLight), 0);
    QVERIFY(Count(shot, area, qRgb(0, 0, 0)) > area.width() * area.height() / 2);
  }

 private:
  static QString Kept(const char* name) { return QStringLiteral(MORVANE_SCREENSHOTS "/") + name; }

  // A screenshot once the window has painted what it was told, kept under name.
  QImage Settled(const char* name) {
    QTest::qWait(150);
    QImage shot = Screenshot();
    if (!shot.save(Kept(name))) qWarning("cannot keep %s", name);
    return shot;
  }

  QTemporaryDir dir_;
  std::unique_ptr<ViewerWindow> window_;
};

namespace {

// Xvfb on the first display number that is free; empty when none starts.
QString StartServer(const QString& xvfb, Processes& processes) {
  for (int number = 90; number < 130; ++number) {
    const QString socket = QString("/tmp/.X11-unix/X%1").arg(number);
    if (QFile::exists(QString("/tmp/.X%1-lock").arg(number)) || QFile::exists(socket)) continue;
    QProcess& server = processes.Add();
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(xvfb,
                 {QString(":%1").arg(number), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    if (!server.waitForStarted()) return {};
    for (int wait = 0; wait < 50 && server.state() == QProcess::Running; ++wait) {
      if (QFile::exists(socket)) return QString(":%1").arg(number);
      QThread::msleep(100);
    }
    // Another server took the number meanwhile: try the next.
  }
  return {};
}

// Starts the server and runs the tests on it in a second run of this program.
int RunOnServer(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const char* missing = xvfb.isEmpty()
                            ? "Xvfb is not installed (Debian package xvfb): no real screen"
                        : QStandardPaths::findExecutable("xwd").isEmpty()
                            ? "xwd is not installed (Debian package x11-apps): no screenshot"
                            : nullptr;
  if (missing != nullptr) {
    std::printf("SKIP   : ViewerTest %s\n", missing);
    return 0;
  }
  Processes processes;
  const QString display = StartServer(xvfb, processes);
  if (display.isEmpty()) {
    std::fprintf(stderr, "Xvfb did not start on any free display\n");
    return 1;
  }
  QTemporaryDir config;
  QProcess& tests = processes.Add();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kOnServer, display);
  environment.insert("DISPLAY", display);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.remove("QT_SCALE_FACTOR");
  // The viewer's settings of this run only.
  environment.insert("XDG_CONFIG_HOME", config.path());
  tests.setProcessEnvironment(environment);
  tests.setProcessChannelMode(QProcess::ForwardedChannels);
  tests.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
  if (!tests.waitForFinished(110000)) return 1;
  return tests.exitStatus() == QProcess::NormalExit ? tests.exitCode() : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty(kOnServer)) return RunOnServer(argc, argv);
  QApplication app(argc, argv);
  ViewerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "viewer_test.moc"
