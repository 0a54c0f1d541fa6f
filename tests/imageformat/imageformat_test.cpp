// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The image-format plugins as a Qt program meets them: through QImageReader, with
// QT_PLUGIN_PATH at the build's plugin folder. MORVANE_EXPECT_CLAIM=1 says the folder holds the
// plugin that also claims ico and cur.
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMovie>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include <morvane/document/icon_document.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/formats/xcursor.h>

#include "support/ani_file_builder.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;

namespace {

QString Sample(const char* name) {
  return QStringLiteral(MORVANE_SAMPLES "/") + name;
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

bool Claiming() {
  return qEnvironmentVariable("MORVANE_EXPECT_CLAIM") == QLatin1String("1");
}

// The pixels of a picture as an image of the format the plugin gives.
QImage ImageOf(const morvane::RgbaPicture& picture) {
  QImage rgba(picture.width, picture.height, QImage::Format_RGBA8888);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(rgba.scanLine(y), picture.pixels.data() + std::size_t(y) * picture.width * 4,
                std::size_t(picture.width) * 4);
  }
  return rgba.convertToFormat(QImage::Format_ARGB32);
}

struct Loaded {
  morvane::IconDocument document{std::weak_ptr<morvane::host::MessageBoxService>()};
  bool ok = false;
  explicit Loaded(const QString& path) { ok = document.LoadIconFile(path.toStdString()); }
  explicit Loaded(const QByteArray& bytes) {
    ok = document.LoadIconData(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
  }
  const morvane::cImage& At(int i) { return *document.Images()->ItemAt(i + 1); }
  const morvane::cImage& ByID(const QString& id) {
    return *document.Images()->ItemByKey(id.toStdString());
  }
};

// Two frames of cursors: 32 x 32 (hot spot 3, 4) and 16 x 16, then 24 x 24 (hot spot 5, 6);
// three steps: the second frame for 10 jiffies, the first for 0, the second for 3.
QByteArray Animated() {
  return Bytes(
      AniFileBuilder()
          .Frame(
              IconFileBuilder().Cursor().Image(32, 32, 32).HotSpot(3, 4).Image(16, 16, 32).Build())
          .Frame(IconFileBuilder().Cursor().Image(24, 24, 32).HotSpot(5, 6).Build())
          .Sequence({1, 0, 1})
          .Rates({10, 0, 3})
          .Build());
}

}  // namespace

class ImageFormatTest : public QObject {
  Q_OBJECT

 private slots:
  void offersItsOwnFormatNames() {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QVERIFY(formats.contains("morvane-ico"));
    QVERIFY(formats.contains("morvane-cur"));
    QVERIFY(formats.contains("morvane-ani"));
    QVERIFY(formats.contains("ani"));
    QVERIFY(formats.contains("ico"));
  }

  // Qt takes the first plugin that claims a name or a suffix: without the claiming plugin, ico
  // and cur files by their suffix or name reach Qt's own reader; with it, Morvane's. Morvane's
  // readers give text keys, Qt's does not.
  void whichPluginReadsEachName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("morvane");
    const bool claiming = Claiming();
    QTest::newRow("icon as morvane-ico") << Sample("app.ico") << QByteArray("morvane-ico") << true;
    QTest::newRow("cursor as morvane-cur")
        << Sample("pointer.cur") << QByteArray("morvane-cur") << true;
    QTest::newRow("icon by its suffix") << Sample("app.ico") << QByteArray() << claiming;
    QTest::newRow("cursor by its suffix") << Sample("pointer.cur") << QByteArray() << claiming;
    QTest::newRow("icon as ico") << Sample("app.ico") << QByteArray("ico") << claiming;
    QTest::newRow("cursor as cur") << Sample("pointer.cur") << QByteArray("cur") << claiming;
  }
  void whichPluginReadsEachName() {
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(bool, morvane);
    QImageReader reader(file, format);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(!reader.text(QStringLiteral("ID")).isEmpty(), morvane);
  }

  // Every image in file order, each with the pixels extraction writes and its facts as keys.
  void readsEveryImageInFileOrder_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("icon") << Sample("app.ico") << QByteArray("morvane-ico");
    QTest::newRow("cursor") << Sample("pointer.cur") << QByteArray("morvane-cur");
    QTest::newRow("one size three times") << Sample("palettes.ico") << QByteArray("morvane-ico");
  }
  void readsEveryImageInFileOrder() {
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    Loaded expected(file);
    QVERIFY(expected.ok);
    const bool cursor = expected.document.ResourceType() == 2;
    QImageReader reader(file, format);
    QCOMPARE(reader.imageCount(), expected.document.ItemsCount());
    for (int i = 0; i < reader.imageCount(); ++i) {
      const morvane::cImage& record = expected.At(i);
      QVERIFY(reader.jumpToImage(i));
      QCOMPARE(reader.currentImageNumber(), i);
      QCOMPARE(reader.size(), QSize(record.Width(), record.Height()));
      // QImageReader keeps the text keys it first heard, so each image's are on the image.
      const QImage image = reader.read();
      QCOMPARE(image, ImageOf(morvane::PictureOf(record)));
      QCOMPARE(image.text(QStringLiteral("ID")), QString::fromStdString(record.ID()));
      QCOMPARE(image.text(QStringLiteral("BPP")), QString::number(record.BPP()));
      QCOMPARE(image.text(QStringLiteral("HotspotX")),
               cursor ? QString::number(record.HotSpotX()) : QString());
      QCOMPARE(image.text(QStringLiteral("HotspotY")),
               cursor ? QString::number(record.HotSpotY()) : QString());
      QCOMPARE(image.text(QStringLiteral("Caption")),
               QString::fromStdString(record.Text()).simplified());
    }
    QVERIFY(!reader.jumpToImage(reader.imageCount()));
  }

  // Facts the samples are known to hold, and the loop QIcon reads a file with: read, then
  // jump to the next image until there is none.
  void knownKeysAndTheNextImageLoop() {
    QImageReader cursor(Sample("pointer.cur"), "morvane-cur");
    QCOMPARE(cursor.text(QStringLiteral("HotspotX")), QStringLiteral("1"));
    QVERIFY(cursor.jumpToImage(1));
    const QImage second = cursor.read();
    QCOMPARE(second.text(QStringLiteral("HotspotX")), QStringLiteral("16"));
    QCOMPARE(second.text(QStringLiteral("HotspotY")), QStringLiteral("16"));
    QImageReader icon(Sample("app.ico"), "morvane-ico");
    QStringList storage, ids;
    do {
      const QImage image = icon.read();
      QVERIFY(!image.isNull());
      storage << image.text(QStringLiteral("Storage"));
      ids << image.text(QStringLiteral("ID"));
    } while (icon.jumpToNextImage());
    QCOMPARE(ids.size(), 7);
    QCOMPARE(ids.indexOf(QStringLiteral("25625632")), storage.indexOf(QStringLiteral("PNG")));
    QCOMPARE(storage.count(QStringLiteral("bitmap")), 6);
    QCOMPARE(ids.count(), QSet<QString>(ids.begin(), ids.end()).size());
  }

  // Alpha from the alpha bytes, or from the mask: a set bit over black is transparent black, a
  // clear bit is opaque.
  void alphaFromTheAlphaChannelOrTheMask() {
    const std::vector<std::uint8_t> file = IconFileBuilder()
                                               .Image(2, 1, 32)
                                               .ColorBits({10, 20, 30, 128, 40, 50, 60, 0})
                                               .Image(2, 1, 1)
                                               .ColorTable({0, 0, 0, 0, 255, 255, 255, 0})
                                               .ColorBits({0x40, 0, 0, 0})
                                               .MaskBits({0x80, 0, 0, 0})
                                               .Build();
    QByteArray bytes = Bytes(file);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "morvane-ico");
    QImage rgba = reader.read();
    QCOMPARE(rgba.pixel(0, 0), qRgba(30, 20, 10, 128));
    QCOMPARE(rgba.pixel(1, 0), qRgba(60, 50, 40, 0));
    QVERIFY(reader.jumpToNextImage());
    QImage masked = reader.read();
    QCOMPARE(masked.pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(masked.pixel(1, 0), qRgba(255, 255, 255, 255));
  }

  // A scaled size reads the image the pick rule chooses for it, at that size.
  void scaledSizeChoosesAsPickDoes_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("id");
    QTest::newRow("the 24 x 24 image at its own size") << QSize(24, 24) << "02402424";
    QTest::newRow("the smallest that covers 22, drawn smaller") << QSize(22, 22) << "02402424";
    QTest::newRow("the 256-pixel image for 100") << QSize(100, 100) << "25625632";
    QTest::newRow("the largest for 300, drawn larger") << QSize(300, 300) << "25625632";
  }
  void scaledSizeChoosesAsPickDoes() {
    QFETCH(QSize, size);
    QFETCH(QString, id);
    QImageReader reader(Sample("app.ico"), "morvane-ico");
    // A size set after reading at another is ranked for anew.
    reader.setScaledSize(size == QSize(24, 24) ? QSize(300, 300) : QSize(24, 24));
    QVERIFY(!reader.read().isNull());
    reader.setScaledSize(size);
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
    QCOMPARE(image.text(QStringLiteral("ID")), id);
    Loaded expected(Sample("app.ico"));
    for (int i = 0; i < expected.document.ItemsCount(); ++i) {
      const morvane::cImage& record = expected.At(i);
      if (record.ID() != id.toStdString()) continue;
      const morvane::RgbaPicture wanted =
          size == QSize(record.Width(), record.Height())
              ? morvane::PictureOf(record)
              : morvane::ScaledPictureOf(record, size.width(), size.height());
      QCOMPARE(image, ImageOf(wanted));
    }
  }

  // Either plugin reads an animated cursor by its own name, by ani, by its suffix and by its
  // bytes, as no reader of Qt's does.
  void readsAnimatedCursorsByNameSuffixAndBytes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("as morvane-ani") << "busy.bin" << QByteArray("morvane-ani");
    QTest::newRow("as ani") << "busy.bin" << QByteArray("ani");
    QTest::newRow("by its suffix") << "busy.ani" << QByteArray();
    QTest::newRow("by its bytes") << "busy.bin" << QByteArray();
  }
  void readsAnimatedCursorsByNameSuffixAndBytes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Animated()) > 0);
    file.close();
    QImageReader reader(file.fileName(), format);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.read().text(QStringLiteral("ID")), QStringLiteral("02402432"));
  }

  // A PNG file named .ico or .cur is an icon of its one image; by another name, or from a
  // device with no name, it is no icon.
  void readsPngFilesNamedIcoOrCurAsOneImage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("read");
    QTest::newRow("named .ico") << "favicon.ico" << true;
    QTest::newRow("named .CUR") << "favicon.CUR" << true;
    QTest::newRow("named .png") << "favicon.png" << false;
    QTest::newRow("no name (a buffer)") << QString() << false;
  }
  void readsPngFilesNamedIcoOrCurAsOneImage() {
    QFETCH(QString, name);
    QFETCH(bool, read);
    morvane::test_support::PngPicture picture;
    picture.width = 3;
    picture.height = 2;
    for (int i = 0; i < 6; ++i) picture.samples.insert(picture.samples.end(), {200, 10, 20, 255});
    const QByteArray png = Bytes(morvane::test_support::EncodePng(picture));
    QTemporaryDir dir;
    QFile file(dir.filePath(name.isEmpty() ? QStringLiteral("unnamed") : name));
    QBuffer buffer;
    buffer.setData(png);
    QIODevice* device = &buffer;
    if (!name.isEmpty()) {
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
      file.close();
      QVERIFY(file.open(QIODevice::ReadOnly));
      device = &file;
    }
    QImageReader reader(device, "morvane-ico");
    QCOMPARE(reader.canRead(), read);
    const QImage image = reader.read();
    QCOMPARE(image.isNull(), !read);
    if (!read) return;
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.pixel(2, 1), qRgba(200, 10, 20, 255));
    QCOMPARE(reader.text(QStringLiteral("ID")).isEmpty(), false);
    QCOMPARE(reader.imageCount(), 1);
  }

  // An XCursor file, by either name and by its bytes: two frames of 24 and 32 pixels, shown for
  // 40 and then 70 ms, each read the frame's pixels.
  void readsXcursorFilesByNameAndBytes_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("as morvane-xcursor") << QByteArray("morvane-xcursor");
    QTest::newRow("as xcursor") << QByteArray("xcursor");
    QTest::newRow("by its bytes") << QByteArray();
  }
  void readsXcursorFilesByNameAndBytes() {
    QFETCH(QByteArray, format);
    namespace fmt = morvane::formats;
    fmt::XcursorContent content;
    for (const std::int32_t side : {24, 32}) {
      for (const std::uint32_t delay : {40u, 70u}) {
        fmt::XcursorImage image{static_cast<std::uint32_t>(side), side, side, 1, 2, delay, {}};
        for (std::int32_t i = 0; i < side * side; ++i) {
          image.pixels.push_back(fmt::PremultipliedArgb(static_cast<std::uint8_t>(i), 9,
                                                        static_cast<std::uint8_t>(delay),
                                                        static_cast<std::uint8_t>(i * 3)));
        }
        content.images.push_back(std::move(image));
      }
    }
    const QByteArray bytes = Bytes(fmt::WriteXcursor(content).bytes);
    Loaded loaded(bytes);
    QVERIFY(loaded.ok);
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, format);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 2);
    for (const auto& [id, delay] : {std::pair{"03203232", 40}, std::pair{"03203232-2", 70}}) {
      const QImage image = reader.read();
      QCOMPARE(image.text(QStringLiteral("ID")), QString::fromLatin1(id));
      QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
               ImageOf(morvane::PictureOf(loaded.ByID(QString::fromLatin1(id)))));
      QCOMPARE(reader.nextImageDelay(), delay);
    }
  }

  // An animated cursor reads as an animation: one image a step, the step's frame's largest image
  // or the pick among the frame's images for a scaled size, with the frame's hot spot, each
  // read moving on; the delay of the step read; forever.
  void readsAnAnimatedCursorStepByStep_data() {
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("own sizes") << QSize() << QStringList{"02402432", "03203232", "02402432"};
    QTest::newRow("scaled to 16") << QSize(16, 16)
                                  << QStringList{"02402432", "01601632", "02402432"};
    QTest::newRow("scaled to 30") << QSize(30, 30)
                                  << QStringList{"02402432", "03203232", "02402432"};
  }
  void readsAnAnimatedCursorStepByStep() {
    QFETCH(QSize, scaled);
    QFETCH(QStringList, ids);
    QByteArray bytes = Animated();
    Loaded expected(bytes);
    QVERIFY(expected.ok);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "morvane-ani");
    if (scaled.isValid()) reader.setScaledSize(scaled);
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.loopCount(), -1);
    const int delays[] = {167, 17, 50};  // rounded to the nearest ms; 0 jiffies shows for one
    const QPoint hot_spots[] = {{5, 6}, {3, 4}, {5, 6}};
    for (int step = 0; step < 3; ++step) {
      QVERIFY(reader.canRead());
      QCOMPARE(reader.currentImageNumber(), step);
      const QImage image = reader.read();
      QCOMPARE(image.text(QStringLiteral("ID")), ids[step]);
      const morvane::cImage& record = expected.ByID(ids[step]);
      const QSize own(record.Width(), record.Height());
      const QSize size = scaled.isValid() ? scaled : own;
      QCOMPARE(image, ImageOf(size == own
                                  ? morvane::PictureOf(record)
                                  : morvane::ScaledPictureOf(record, size.width(), size.height())));
      QCOMPARE(image.text(QStringLiteral("Storage")), QStringLiteral("bitmap"));
      if (ids[step] != QLatin1String("01601632")) {
        QCOMPARE(QPoint(image.text(QStringLiteral("HotspotX")).toInt(),
                        image.text(QStringLiteral("HotspotY")).toInt()),
                 hot_spots[step]);
      }
      QCOMPARE(reader.nextImageDelay(), delays[step]);
    }
    QVERIFY(!reader.canRead());
    QVERIFY(reader.jumpToImage(1));
    QCOMPARE(reader.read().text(QStringLiteral("ID")), ids[1]);
  }

  // QMovie plays the steps in order at their delays and loops back to the first; an icon file
  // is no animation.
  void playsInAMovie() {
    QByteArray bytes = Animated();
    QBuffer buffer(&bytes);
    QMovie movie(&buffer, "morvane-ani");
    QVERIFY(movie.isValid());
    QCOMPARE(movie.loopCount(), -1);
    QCOMPARE(movie.frameCount(), 3);
    const int sides[] = {24, 32, 24}, delays[] = {167, 17, 50};
    for (int i = 0; i < 7; ++i) {
      QVERIFY2(movie.jumpToNextFrame(), qPrintable(QString::number(i)));
      QCOMPARE(movie.currentFrameNumber(), i % 3);
      QCOMPARE(movie.currentImage().size(), QSize(sides[i % 3], sides[i % 3]));
      // QMovie takes the time it spent reading the frame off the file's delay, so a busy machine
      // sees less; the reader's own delays are compared exactly above.
      QVERIFY2(movie.nextFrameDelay() <= delays[i % 3], qPrintable(QString::number(i)));
    }
    QImageReader icon(Sample("app.ico"), "morvane-ico");
    QVERIFY(!icon.supportsAnimation());
  }

  // An image whose PNG data does not decode is not read; the file's other images are.
  void anImageThatDoesNotDecodeAlone() {
    morvane::test_support::PngPicture picture;
    picture.width = picture.height = 8;
    picture.samples.assign(8 * 8 * 4, 90);
    QByteArray bytes = Bytes(
        IconFileBuilder()
            .Image(16, 16, 4)
            .PngImage(morvane::test_support::WithDamagedImageData(
                morvane::test_support::EncodePng(picture), true))
            .Build());
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "morvane-ico");
    QCOMPARE(reader.imageCount(), 2);
    QCOMPARE(reader.read().size(), QSize(16, 16));
    QVERIFY(reader.jumpToNextImage());
    QVERIFY(reader.read().isNull());
  }

  // Hostile and broken files end cleanly and soon, with no image.
  void hostileFilesEndCleanly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("images");
    using morvane::test_support::EncodePng;
    using morvane::test_support::PngPicture;
    using morvane::test_support::WithImageData;
    PngPicture tiny;
    tiny.width = tiny.height = 16;
    tiny.samples.assign(16 * 16 * 4, 7);
    IconFileBuilder bomb;  // every entry at a PNG whose data inflates to 1 GiB: loads, quickly
    bomb.PngImage(WithImageData(EncodePng(tiny), 1ull << 30));
    for (int i = 1; i < 32767; ++i) bomb.SharedEntry(0);
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("a header alone") << QByteArray("\0\0\1\0\1\0", 6) << 0;
    QTest::newRow("cut in the bitmap header")
        << Bytes(IconFileBuilder().Image(32, 32, 32).TruncateAt(50).Build()) << 0;
    QTest::newRow("32767 x 32767") << Bytes(IconFileBuilder().Image(32767, 32767, 32).Build()) << 0;
    QTest::newRow("a PNG that is not one")
        << Bytes(
               IconFileBuilder().PngImage({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}).Build())
        << 0;
    QTest::newRow("32767 entries at a PNG bomb") << Bytes(bomb.Build()) << 32767;
  }
  // A device is peeked at before it is read: nothing more is read of one that starts as no icon
  // or cursor file, and of one that does, no more than its directory says the file holds.
  void readsOnlyWhatTheDirectoryNeeds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("images");
    QTest::addColumn<qint64>("most");
    const QByteArray icon = Bytes(IconFileBuilder().Image(16, 16, 32).Image(32, 32, 8).Build());
    const QByteArray cursor = Animated();
    const QByteArray zeros(8 << 20, '\0');
    constexpr qint64 kPeek = 64 << 10;  // what a device buffers ahead, at most
    QTest::newRow("zeros") << zeros << QByteArray("morvane-ico") << 0 << kPeek;
    QTest::newRow("text") << QByteArray(8 << 20, 'y') << QByteArray("morvane-ico") << 0 << kPeek;
    QTest::newRow("an icon, then zeros")
        << icon + zeros << QByteArray("morvane-ico") << 2 << icon.size() + kPeek;
    QTest::newRow("an animated cursor, then zeros")
        << cursor + zeros << QByteArray("morvane-ani") << 3 << cursor.size() + kPeek;
  }
  void readsOnlyWhatTheDirectoryNeeds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QFETCH(int, images);
    QFETCH(qint64, most);
    // Counts what the reader takes from the device, peeks included.
    class CountingBuffer : public QBuffer {
     public:
      using QBuffer::QBuffer;
      qint64 taken = 0;

     protected:
      qint64 readData(char* data, qint64 size) override {
        const qint64 got = QBuffer::readData(data, size);
        taken += std::max<qint64>(got, 0);
        return got;
      }
    };
    CountingBuffer buffer(&bytes);
    QImageReader reader(&buffer, format);
    QCOMPARE(reader.imageCount(), images);
    QCOMPARE(reader.read().isNull(), images == 0);
    QVERIFY2(buffer.taken <= most, qPrintable(QString::number(buffer.taken)));
  }

  void hostileFilesEndCleanly() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, images);
    QElapsedTimer timer;
    timer.start();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "morvane-ico");
    QCOMPARE(reader.imageCount(), images);
    QCOMPARE(reader.read().isNull(), images == 0);
    QVERIFY2(timer.elapsed() < 10000, "reading took more than 10 s");
  }
};

QTEST_MAIN(ImageFormatTest)
#include "imageformat_test.moc"
