// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing icons and cursors through QImageWriter, with QT_PLUGIN_PATH at the build's plugin
// folder: the files read back through the library as the images written. With
// MORVANE_EXPECT_CLAIM=1 the folder holds the plugin that also claims ico and cur, and a writer
// of an .ico file is ours.
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include <morvane/document/icon_document.h>
#include <morvane/document/rgba_picture.h>

namespace {

// Every pixel different, with a transparent corner and a row of partial alpha.
QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y) {
    auto* row = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const bool clear = x < width / 4 && y < height / 4;
      const int alpha = clear ? 0 : y == height / 2 ? 1 + x % 254 : 255;
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(clear ? 0 : x * 7),
                                     static_cast<std::uint8_t>(clear ? 0 : y * 11),
                                     static_cast<std::uint8_t>(clear ? 0 : x + y),
                                     static_cast<std::uint8_t>(alpha)};
      std::memcpy(row + 4 * x, pixel, 4);
    }
  }
  return image;
}

// The image's pixels as the library reads them, rows of RGBA.
QByteArray PixelsOf(const morvane::cImage& image) {
  const morvane::RgbaPicture picture = morvane::PictureOf(image);
  return {reinterpret_cast<const char*>(picture.pixels.data()),
          static_cast<qsizetype>(picture.pixels.size())};
}
QByteArray PixelsOf(const QImage& image) {
  QByteArray out;
  for (int y = 0; y < image.height(); ++y) {
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
  }
  return out;
}

}  // namespace

class ImageFormatWriteTest : public QObject {
  Q_OBJECT

 private slots:
  // Each write of one writer adds an image; the file read back holds them all, in order (PNG
  // entries first), with the pixels given, and a cursor's hot spots from the text keys.
  void WritesEveryImageOfOneWriter_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("morvane-ico") << QByteArray("morvane-ico");
    QTest::newRow("morvane-cur") << QByteArray("morvane-cur");
    if (qEnvironmentVariable("MORVANE_EXPECT_CLAIM") == QLatin1String("1")) {
      QTest::newRow("ico, claimed") << QByteArray("ico");
      QTest::newRow("cur, claimed") << QByteArray("cur");
    }
  }
  void WritesEveryImageOfOneWriter() {
    QFETCH(QByteArray, format);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImageWriter writer(&buffer, format);
    QVERIFY(writer.canWrite());
    const QImage small = Picture(16, 16), wide = Picture(300, 20);
    QImage pointer = Picture(32, 32);
    pointer.setText(QStringLiteral("HotspotX"), QStringLiteral("7"));
    pointer.setText(QStringLiteral("HotspotY"), QStringLiteral("30"));
    for (const QImage& image : {small, wide, pointer}) QVERIFY2(writer.write(image), qPrintable(writer.errorString()));

    morvane::IconDocument document{std::weak_ptr<morvane::host::MessageBoxService>()};
    const QByteArray& bytes = buffer.data();
    QVERIFY(document.LoadIconData(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}));
    const bool cursor = format.endsWith("cur");
    QCOMPARE(document.ResourceType(), cursor ? 2 : 1);
    const morvane::cImages& images = *document.Images();
    QCOMPARE(images.Count(), 3);
    const QImage order[] = {wide, small, pointer};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(images.ItemAt(i + 1)->Width(), order[i].width());
      QCOMPARE(PixelsOf(*images.ItemAt(i + 1)), PixelsOf(order[i]));
    }
    if (cursor) {
      QCOMPARE(images.ItemAt(3)->HotSpotX(), 7);
      QCOMPARE(images.ItemAt(3)->HotSpotY(), 30);
    }
  }

  // A file named .ico is written whole, and is the icon the library reads.
  void WritesAFileByItsName() {
    if (qEnvironmentVariable("MORVANE_EXPECT_CLAIM") != QLatin1String("1")) {
      QSKIP("Qt's own plugin writes .ico here");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.ico"));
    QImageWriter writer(path);
    QVERIFY(writer.write(Picture(48, 48)));
    QVERIFY(writer.write(Picture(256, 256)));
    writer.setDevice(nullptr);  // closes the file
    morvane::IconDocument document{std::weak_ptr<morvane::host::MessageBoxService>()};
    QVERIFY(document.LoadIconFile(path.toStdString()));
    QCOMPARE(document.Images()->Count(), 2);
  }
};

QTEST_GUILESS_MAIN(ImageFormatWriteTest)
#include "imageformat_write_test.moc"
