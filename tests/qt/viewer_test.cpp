// The viewer in a real X server: Xvfb, started here on a free display, shows the sample icon;
// a screenshot of the whole screen, taken by the server itself, is checked and kept in the build
// tree.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

namespace {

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
  int yellow = 0;   // pixels of the large picture right of the list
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
      seen.yellow += pixel == qRgb(255, 255, 0);
      seen.checker_light += pixel == qRgb(224, 224, 224);
      seen.checker_dark += pixel == qRgb(192, 192, 192);
    }
  }
  return seen;
}

bool Ready(const Seen& seen) {
  return seen.highlight.isValid() && seen.yellow > 0 && seen.checker_light > 0 &&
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

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheSampleOnARealScreen() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xwd = QStandardPaths::findExecutable("xwd");
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed (Debian package xvfb): no real screen");
    if (xwd.isEmpty()) QSKIP("xwd is not installed (Debian package x11-apps): no screenshot");

    Processes processes;
    const QString display = StartServer(xvfb, processes);
    QVERIFY2(!display.isEmpty(), "Xvfb did not start on any free display");

    QProcess& viewer = processes.Add();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("QT_SCALE_FACTOR");
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(MORVANE_VIEWER, {"-geometry", "720x520+0+0", MORVANE_SAMPLES "/app.ico"});
    QVERIFY(viewer.waitForStarted());

    // The window shows once painted; until then the screen is black.
    const QString dump =
        QDir(QDir::tempPath())
            .filePath(QString("morvane-view-%1.xwd").arg(QCoreApplication::applicationPid()));
    QImage shot;
    Seen seen;
    for (int attempt = 0; attempt < 100 && !Ready(seen); ++attempt) {
      QTest::qWait(200);
      QVERIFY2(viewer.state() == QProcess::Running, "the viewer quit");
      if (QProcess::execute(xwd, {"-root", "-silent", "-display", display, "-out", dump}) != 0) {
        continue;
      }
      shot = ReadXwd(dump);
      seen = Look(shot);
    }
    QFile::remove(dump);
    QVERIFY2(!shot.isNull(), "no screenshot could be read");
    QVERIFY(shot.save(MORVANE_SCREENSHOT));
    QVERIFY2(Ready(seen),
             "the viewer did not show the list and the picture: see " MORVANE_SCREENSHOT);

    // The first image is selected: its thumbnail box (less its 1-pixel frame) is 58 wide.
    QCOMPARE(seen.highlight.width(), 58);
    QVERIFY(seen.highlight.height() > 58 + 10 && seen.highlight.height() < 58 + 30);
    // The box's frame starts ThumbSpace (10) into the client area, which the 2-pixel border
    // surrounds.
    const QPoint client = seen.highlight.topLeft() - QPoint(11, 11);
    QCOMPARE(QColor(shot.pixel(client)), QColor(171, 171, 171));
    QCOMPARE(QColor(shot.pixel(client + QPoint(5, 100))), QColor(171, 171, 171));
    QVERIFY(QColor(shot.pixel(client - QPoint(1, 1))) != QColor(171, 171, 171));
    // The 16 x 16 sun drawn large, its pixels whole squares of one colour, on the checkerboard.
    QVERIFY2(seen.yellow > 16 * 16 * 8, qPrintable(QString::number(seen.yellow)));
    QVERIFY(seen.checker_light > 1000 && seen.checker_dark > 1000);
  }

 private:
  // Xvfb on the first display number that is free; empty when none starts.
  static QString StartServer(const QString& xvfb, Processes& processes) {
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
        QTest::qWait(100);
      }
      // Another server took the number meanwhile: try the next.
    }
    return {};
  }
};

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
