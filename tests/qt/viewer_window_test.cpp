// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The viewer's window on the offscreen platform: what a failed load shows and keeps, the actions
// and their keys, export, the files of a folder, reloads, drops, the settings kept and animated
// cursors played.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <morvane/formats/xcursor.h>

#include "qt/morvane_widget.h"
#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"
#include "viewer/details_line.h"
#include "viewer/preview.h"
#include "viewer/viewer_window.h"

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using morvane::viewer::Preview;
using morvane::viewer::ViewerWindow;

namespace {

QString Write(const QString& path, const std::vector<std::uint8_t>& bytes) {
  morvane::test_support::WriteFileBytes(path.toStdString(), bytes);
  return path;
}

// A 2 x 2 image at 1 bpp on black and a red (0xF0, 0x20, 0x10), the mask set on its left
// column: the top-left pixel is red and transparent, the top-right black and opaque.
std::vector<std::uint8_t> MaskedIcon() {
  return IconFileBuilder()
      .Image(2, 2, 1)
      .ColorTable({0, 0, 0, 0, 0x10, 0x20, 0xF0, 0})
      .ColorBits({0x40, 0, 0, 0, 0x80, 0, 0, 0})
      .MaskBits({0x80, 0, 0, 0, 0x80, 0, 0, 0})
      .Build();
}

// A 3 x 1 palette PNG of 5 entries.
std::vector<std::uint8_t> PalettePng() {
  morvane::test_support::PngPicture png;
  png.width = 3;
  png.height = 1;
  png.color_type = morvane::test_support::PngColorType::Palette;
  png.bit_depth = 4;
  png.samples = {0, 1, 4};
  png.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  return EncodePng(png);
}

QAction* Action(const QWidget& window, const char* name) {
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

class ViewerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Settings go to a folder of this run, not to the user's.
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
    QCoreApplication::setOrganizationName("morvane-test");
    QCoreApplication::setApplicationName("viewer-window-test");
    good_ = Write(dir_.filePath("a-good.ico"),
                  IconFileBuilder().Image(16, 16, 4).Image(32, 32, 8).Build());
    masked_ = Write(dir_.filePath("b-masked.ico"), MaskedIcon());
    cursor_ = Write(dir_.filePath("c-cursor.cur"),
                    IconFileBuilder().Cursor().Image(32, 32, 4).HotSpot(5, 9).Build());
    broken_ = Write(dir_.filePath("d-broken.ico"),
                    IconFileBuilder().Image(16, 16, 4).TruncateAt(10).Build());
    png_ = Write(dir_.filePath("e-png.ico"), IconFileBuilder().PngImage(PalettePng()).Build());
    Write(dir_.filePath("notes.txt"), {'h', 'i'});
  }

  void init() {
    QSettings().clear();
    window_ = new ViewerWindow;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  void cleanup() { delete window_; }

  // The reason stays in the window with the file's name; the file shown before stays shown, with
  // its selection, until a file loads, which hides the banner.
  void failedOpenKeepsTheFileShownAndSaysWhyUntilTheNextFile() {
    QVERIFY(window_->open(good_));
    window_->list()->control().letSelectedItem(morvane::host::Variant(std::int32_t{2}));
    const QString selected = window_->list()->currentId();

    QVERIFY(!window_->open(broken_));
    QVERIFY2(window_->bannerText().contains("d-broken.ico"), qPrintable(window_->bannerText()));
    QVERIFY(window_->bannerText().size() > QString("Could not open “d-broken.ico”: .").size());
    QCOMPARE(window_->currentFile(), good_);
    QCOMPARE(window_->list()->control().ItemsCount(), 2);
    QCOMPARE(window_->list()->currentId(), selected);
    QVERIFY(window_->preview()->image() != nullptr);
    // Menus, the pointer and time do not take it away.
    window_->menuBar()->actions().first()->menu()->popup(window_->mapToGlobal(QPoint(0, 20)));
    QTest::qWait(50);
    window_->menuBar()->actions().first()->menu()->hide();
    QVERIFY(!window_->bannerText().isEmpty());

    QVERIFY(window_->open(cursor_));
    QVERIFY(window_->bannerText().isEmpty());
    QVERIFY(!window_->open(broken_));
    QTest::keyClick(window_->list(), Qt::Key_Escape);
    QVERIFY(window_->bannerText().isEmpty());
  }

  void failedFirstOpenLeavesTheWindowEmpty_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.ico"
                             << "no such file";
    QTest::newRow("text") << "notes.txt"
                          << "notes.txt";
  }
  void failedFirstOpenLeavesTheWindowEmpty() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(!window_->open(dir_.filePath(name)));
    QVERIFY2(window_->bannerText().contains(name) && window_->bannerText().contains(reason),
             qPrintable(window_->bannerText()));
    QVERIFY(window_->currentFile().isEmpty());
    QVERIFY(window_->preview()->image() == nullptr);
    // Nothing to save, copy, export or reload.
    for (const char* action : {"saveImage", "copyImage", "exportAll", "reload"}) {
      QVERIFY2(!Action(*window_, action)->isEnabled(), action);
    }
  }

  // A PNG file named .ico or .cur opens as an icon of its one image, as the tools read it; by
  // another name it is no icon, and the list's own Filename refuses it whatever its name.
  void opensAPngFileNamedIcoOrCurAsOneImage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("named .ico") << "favicon.ico" << true;
    QTest::newRow("named .Cur") << "favicon.Cur" << true;
    QTest::newRow("named .png") << "favicon.png" << false;
  }
  void opensAPngFileNamedIcoOrCurAsOneImage() {
    QFETCH(QString, name);
    QFETCH(bool, opens);
    QTemporaryDir folder;  // apart from the folder whose files are stepped through
    const QString path = Write(folder.filePath(name), PalettePng());
    QCOMPARE(window_->open(path), opens);
    QCOMPARE(window_->list()->control().ItemsCount(), opens ? 1 : 0);
    QCOMPARE(window_->preview()->image() != nullptr, opens);
    window_->list()->setFilename(path);
    QCOMPARE(window_->list()->control().ItemsCount(), 0);
  }

  // The thumbnail size and the list's quality are the control's; the picture's interpolation
  // is apart from them.
  void viewMenuSetsTheListAndThePictureApart() {
    QVERIFY(window_->open(good_));
    QAction* size96 = nullptr;
    QAction* high = nullptr;
    QAction* bilinear = nullptr;
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->text() == "96 × 96") size96 = action;
      if (action->text().startsWith("&High (")) high = action;
      if (action->text() == "&3 Bilinear") bilinear = action;
    }
    QVERIFY(size96 && high && bilinear);
    const int picture_quality = window_->preview()->quality();
    size96->trigger();
    high->trigger();
    QCOMPARE(window_->list()->ThumbSize(), 96);
    QCOMPARE(window_->list()->Quality(), MorvaneWidget::mvqHigh);
    QCOMPARE(window_->preview()->quality(), picture_quality);
    bilinear->trigger();
    QCOMPARE(window_->preview()->quality(), 3);
    QCOMPARE(window_->list()->Quality(), MorvaneWidget::mvqHigh);
  }

  // Keys as people expect them, with the list holding the focus.
  void keysReachTheActions() {
    QVERIFY(window_->open(good_));
    window_->list()->setFocus();
    Preview* preview = window_->preview();
    QTest::keyClick(window_->list(), Qt::Key_1);
    QCOMPARE(preview->shownZoom(), 1.0);
    QTest::keyClick(window_->list(), Qt::Key_Plus);
    QCOMPARE(preview->shownZoom(), 2.0);
    QTest::keyClick(window_->list(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(preview->shownZoom(), 3.0);
    QTest::keyClick(window_->list(), Qt::Key_Minus);
    QCOMPARE(preview->shownZoom(), 2.0);
    QTest::keyClick(window_->list(), Qt::Key_F);
    QVERIFY(preview->fits());

    // The arrows, Home and End move the selection in the list, not the files. The file opens
    // on its largest image, the last.
    const QString last = window_->list()->currentId();
    QCOMPARE(last, QStringLiteral("03203208"));
    QTest::keyClick(window_->list(), Qt::Key_Home);
    QCOMPARE(window_->list()->currentId(), QStringLiteral("01601604"));
    QCOMPARE(QString::fromStdString(window_->preview()->image()->ID()), QStringLiteral("01601604"));
    QTest::keyClick(window_->list(), Qt::Key_End);
    QCOMPARE(window_->list()->currentId(), last);

    QTest::keyClick(window_->list(), Qt::Key_Space);
    QCOMPARE(window_->currentFile(), masked_);
    QTest::keyClick(window_->list(), Qt::Key_Backspace);
    QCOMPARE(window_->currentFile(), good_);

    QApplication::clipboard()->clear();
    QTest::keyClick(window_->list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(32, 32));

    QCOMPARE(Action(*window_, "saveImage")->shortcut(), QKeySequence(QKeySequence::Save));
    QVERIFY(Action(*window_, "reload")->shortcuts().contains(QKeySequence(Qt::Key_F5)));
    QTest::keyClick(window_->list(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window_->isVisible());
  }

  // Zooming keeps the image point under the pointer where it is, once the image is larger than
  // the view; the wheel without Ctrl zooms nothing.
  void ctrlWheelZoomsAboutThePointer() {
    QVERIFY(window_->open(cursor_));
    Preview* preview = window_->preview();
    preview->setZoom(32);
    QVERIFY(preview->imageRect().width() > preview->width());
    const QPointF at = QPointF(preview->width() / 2.0, preview->height() / 2.0) + QPointF(40, 30);
    const QPointF under = (at - preview->imageRect().topLeft()) / 32;
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
      QWheelEvent event(at, preview->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(preview, &event);
    };
    wheel(Qt::ControlModifier);
    QCOMPARE(preview->shownZoom(), 48.0);
    const QPointF now = (at - preview->imageRect().topLeft()) / 48;
    QVERIFY2(qAbs(now.x() - under.x()) < 0.05 && qAbs(now.y() - under.y()) < 0.05,
             qPrintable(QString("%1,%2 against %3,%4")
                            .arg(now.x())
                            .arg(now.y())
                            .arg(under.x())
                            .arg(under.y())));
    wheel(Qt::NoModifier);
    QCOMPARE(preview->shownZoom(), 48.0);
  }

  void detailsTellTheStorage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("bitmap") << "a-good.ico"
                            << QStringList{"ID 03203208",        "32 × 32",      "8 bpp", "bitmap",
                                           "256-colour palette", "at offset 334"};
    QTest::newRow("cursor") << "c-cursor.cur"
                            << QStringList{"32 × 32", "bitmap", "hot spot 5, 9", "at offset 22"};
    QTest::newRow("png") << "e-png.ico"
                         << QStringList{"3 × 1", "PNG, palette at 4 bits a channel",
                                        "5-colour palette", "at offset 22"};
  }
  void detailsTellTheStorage() {
    QFETCH(QString, file);
    QFETCH(QStringList, facts);
    QVERIFY(window_->open(dir_.filePath(file)));
    const QString details = window_->detailsText().replace(QChar(0x00A0), QLatin1Char(' '));
    for (const QString& fact : facts) {
      QVERIFY2(details.contains(fact), qPrintable(details));
    }
  }

  // The PNG has the image's own size, its mask as alpha and the colour a masked pixel ORs in.
  void savesAndExportsWithAlpha() {
    QVERIFY(window_->open(masked_));
    // A link planted at the name is replaced, not written through.
    const QString path = dir_.filePath("saved.png"), victim = dir_.filePath("victim");
    {
      QFile file(victim);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    QVERIFY(QFile::link(victim, path));
    QVERIFY(window_->saveSelectedImage(path));
    QVERIFY(!QFileInfo(path).isSymLink());
    {
      QFile file(victim);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), QByteArray("kept"));
    }
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(2, 2));
    QCOMPARE(saved.pixel(0, 0), qRgba(0xF0, 0x20, 0x10, 0));
    QCOMPARE(saved.pixel(1, 0), qRgba(0, 0, 0, 255));
    QCOMPARE(saved.pixel(1, 1), qRgba(0xF0, 0x20, 0x10, 255));

    QVERIFY(window_->open(good_));
    QTemporaryDir out;
    QCOMPARE(window_->exportAllImages(out.path()), 2);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{"a-good-01601604.png", "a-good-03203208.png"}));
    QCOMPARE(QImage(out.filePath("a-good-03203208.png")).size(), QSize(32, 32));
    QCOMPARE(window_->exportAllImages(dir_.filePath("no/such/folder")), -1);
  }

  // Next and previous go by name through the icon and cursor files, on past one that does not
  // load; the ends stay where they are.
  void nextAndPreviousFilesOfTheFolder() {
    QVERIFY(window_->open(cursor_));
    QVERIFY(window_->openNextFile());
    QCOMPARE(window_->currentFile(), cursor_);  // the broken file did not load
    QVERIFY(!window_->bannerText().isEmpty());
    QVERIFY(window_->openNextFile());
    QCOMPARE(window_->currentFile(), png_);
    QVERIFY(!window_->openNextFile());
    QCOMPARE(window_->currentFile(), png_);
    QVERIFY(window_->openPreviousFile());
    QVERIFY(window_->openPreviousFile());
    QCOMPARE(window_->currentFile(), cursor_);
    QVERIFY(window_->openPreviousFile());
    QVERIFY(window_->openPreviousFile());
    QCOMPARE(window_->currentFile(), good_);
    QVERIFY(!window_->openPreviousFile());
  }

  // XCursor files, named without an extension, are browsed by their bytes among the others;
  // other files without an extension are passed over.
  void nextAndPreviousTakeXcursorFilesByTheirBytes() {
    QTemporaryDir folder;
    morvane::formats::XcursorContent content;
    content.images.push_back(
        {24, 24, 24, 1, 2, 0, std::vector<std::uint32_t>(24 * 24, 0xFF102030)});
    const QString first =
        Write(folder.filePath("a.ico"), IconFileBuilder().Image(16, 16, 4).Build());
    const QString xcursor =
        Write(folder.filePath("b-watch"), morvane::formats::WriteXcursor(content).bytes);
    Write(folder.filePath("c-notes"), {'X', 'c', 'u', 'x'});
    const QString last =
        Write(folder.filePath("d.cur"), IconFileBuilder().Cursor().Image(16, 16, 4).Build());
    QVERIFY(window_->open(first));
    QVERIFY(window_->openNextFile());
    QCOMPARE(window_->currentFile(), xcursor);
    QCOMPARE(window_->list()->control().ItemsCount(), 1);
    QVERIFY(window_->openNextFile());
    QCOMPARE(window_->currentFile(), last);
    QVERIFY(window_->bannerText().isEmpty());
    QVERIFY(window_->openPreviousFile());
    QCOMPARE(window_->currentFile(), xcursor);
  }

  void reloadsWhenTheFileChangesOnDisk() {
    const QString path =
        Write(dir_.filePath("changing.ico"), IconFileBuilder().Image(16, 16, 4).Build());
    QVERIFY(window_->open(path));
    QCOMPARE(window_->list()->control().ItemsCount(), 1);
    Write(path, IconFileBuilder().Image(16, 16, 4).Image(24, 24, 4).Image(48, 48, 8).Build());
    QTRY_COMPARE(window_->list()->control().ItemsCount(), 3);
    QFile::remove(path);
  }

  void dropOpensTheFile() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(cursor_)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_, &drop);
    QCOMPARE(window_->currentFile(), cursor_);
  }

  // The picture plays an animated cursor's steps: each the frame's image of the selected image's
  // size, with that image's hot spot; stepping wraps round; playing moves on after each step's
  // own time, pausing stops.
  void playsAnAnimatedCursor() {
    QTemporaryDir folder;  // apart from the folder whose files are stepped through
    const QString path = Write(folder.filePath("busy.ani"), AniFileBuilder()
                                                                .Frame(IconFileBuilder()
                                                                           .Cursor()
                                                                           .Image(32, 32, 32)
                                                                           .HotSpot(3, 4)
                                                                           .Image(16, 16, 32)
                                                                           .HotSpot(1, 2)
                                                                           .Build())
                                                                .Frame(IconFileBuilder()
                                                                           .Cursor()
                                                                           .Image(32, 32, 32)
                                                                           .HotSpot(7, 8)
                                                                           .Image(16, 16, 32)
                                                                           .HotSpot(5, 6)
                                                                           .Build())
                                                                .Sequence({1, 0, 1})
                                                                .Rates({30, 30, 60})
                                                                .Build());
    QVERIFY(!Action(*window_, "playAnimation")->isEnabled());
    QVERIFY(window_->open(path));
    QVERIFY(window_->playing());
    QVERIFY(Action(*window_, "playAnimation")->isChecked());
    window_->setPlaying(false);
    QVERIFY(!Action(*window_, "playAnimation")->isChecked());
    QCOMPARE(window_->currentStep(), 0);
    const auto shown = [this] {
      const morvane::cImage& image = *window_->preview()->image();
      return QStringLiteral("%1 at %2,%3")
          .arg(QString::fromStdString(image.ID()))
          .arg(image.HotSpotX())
          .arg(image.HotSpotY());
    };
    // The list shows frame by frame, each frame's IDs ascending. It opens on the larger size
    // and shows it in the first step's frame, the second, whose row the list marks.
    QCOMPARE(shown(), QStringLiteral("03203232-2 at 7,8"));
    QCOMPARE(window_->list()->currentId(), QStringLiteral("03203232-2"));
    QVERIFY(window_->detailsText().contains(QStringLiteral("step\u00A01\u00A0of\u00A03")));
    QVERIFY(window_->detailsText().contains(QStringLiteral("hot\u00A0spot\u00A07,\u00A08")));
    const struct {
      bool forward;
      int step;
      const char* image;
    } moves[] = {{true, 1, "03203232 at 3,4"},
                 {true, 2, "03203232-2 at 7,8"},
                 {true, 0, "03203232-2 at 7,8"},
                 {false, 2, "03203232-2 at 7,8"},
                 {false, 1, "03203232 at 3,4"}};
    for (const auto& move : moves) {
      QTest::keyClick(window_, move.forward ? Qt::Key_Period : Qt::Key_Comma);
      QCOMPARE(window_->currentStep(), move.step);
      QCOMPARE(shown(), QString::fromLatin1(move.image));
      QCOMPARE(window_->list()->currentId() + " at", shown().section(' ', 0, 1));
    }
    // The second frame's 16 x 16: that size in every frame, the step kept.
    QTest::keyClick(window_->list(), Qt::Key_Down);
    QCOMPARE(window_->list()->currentId(), QStringLiteral("01601632-2"));
    QCOMPARE(window_->currentStep(), 1);
    QCOMPARE(shown(), QStringLiteral("01601632 at 1,2"));
    window_->stepForward();
    QCOMPARE(shown(), QStringLiteral("01601632-2 at 5,6"));
    window_->stepForward();
    QCOMPARE(window_->currentStep(), 0);

    // Step 0 shows for 30 jiffies, 500 ms, step 1 as long, then step 2 for 1 s. Steps long
    // against QTRY's polling, so that a loaded machine cannot skip one between two looks.
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(window_, Qt::Key_P);
    QVERIFY(window_->playing());
    QTRY_COMPARE_WITH_TIMEOUT(window_->currentStep(), 1, 20000);
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(window_->list()->currentId(), QStringLiteral("01601632"));  // marked as it plays
    QTRY_COMPARE_WITH_TIMEOUT(window_->currentStep(), 2, 20000);
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    QTest::keyClick(window_, Qt::Key_P);
    QVERIFY(!window_->playing());
    QTest::qWait(150);
    QCOMPARE(window_->currentStep(), 2);

    QVERIFY(window_->open(good_));
    QVERIFY(!window_->playing());
    QVERIFY(!Action(*window_, "stepForward")->isEnabled());
  }

  // A file opens on the image the pick gives for the picture's size: the smallest that covers
  // the picture's shorter side, else the largest; of equal sizes the deepest.
  void opensOnTheBestImageForThePicture_data() {
    QTest::addColumn<QList<QList<int>>>("images");  // width, height, bpp in file order
    QTest::addColumn<int>("side");                  // the picture's shorter side
    QTest::addColumn<QString>("id");
    const QList<QList<int>> cursor = {{32, 32, 1},   {16, 16, 1},    {192, 192, 4},
                                      {256, 256, 4}, {256, 256, 32}, {32, 32, 32}};
    QTest::newRow("larger than every image: the largest, the deeper")
        << cursor << 400 << "25625632";
    QTest::newRow("the smallest that covers it") << cursor << 180 << "19219204";
    QTest::newRow("of the two that cover it, the deeper") << cursor << 220 << "25625632";
  }
  void opensOnTheBestImageForThePicture() {
    QFETCH(QList<QList<int>>, images);
    QFETCH(int, side);
    QFETCH(QString, id);
    IconFileBuilder builder;
    builder.Cursor();
    for (const QList<int>& image : images) builder.Image(image[0], image[1], image[2]);
    const QString path = Write(dir_.filePath("best.cur"), builder.Build());
    window_->resize(1000, window_->height() - window_->preview()->height() + side);
    QTRY_COMPARE(std::min(window_->preview()->width(), window_->preview()->height()), side);
    QVERIFY(window_->open(path));
    QCOMPARE(window_->list()->currentId(), id);
    QCOMPARE(QString::fromStdString(window_->preview()->image()->ID()), id);
  }

  // The details break between two facts, never inside one, and no line begins or ends with
  // the separator, at every width.
  void detailsBreakBetweenFacts() {
    QVERIFY(window_->open(cursor_));
    const QStringList facts = window_->findChild<morvane::viewer::DetailsLine*>()->items();
    QVERIFY(facts.size() >= 6);
    const QString separator = QStringLiteral("\u00A0\u00A0·\u00A0\u00A0");
    int most_lines = 0;
    for (const int width : {900, 500, 320, 260, 200}) {
      window_->resize(width, window_->height());
      QTRY_VERIFY(window_->width() == width || window_->width() == window_->minimumWidth());
      QCoreApplication::processEvents();
      const QStringList lines = window_->detailsText().split(QLatin1Char('\n'));
      most_lines = std::max<int>(most_lines, lines.size());
      QStringList rejoined;
      for (const QString& line : lines) {
        QVERIFY2(!line.startsWith(QChar(0x00B7)) && !line.trimmed().endsWith(QChar(0x00B7)) &&
                     !line.startsWith(QChar(0x00A0)) && !line.endsWith(QChar(0x00A0)),
                 qPrintable(line));
        rejoined << line.split(separator);
      }
      QCOMPARE(rejoined, facts);
    }
    QVERIFY(most_lines > 1);  // the narrow widths did break the line
  }

  void settingsAndRecentFilesOutliveTheWindow() {
    QVERIFY(window_->open(good_));
    QVERIFY(window_->open(cursor_));
    window_->list()->setThumbSize(128);
    window_->preview()->setBackground(QColor(10, 20, 30));
    window_->resize(640, 480);
    window_->close();
    delete window_;
    window_ = new ViewerWindow;
    QCOMPARE(window_->list()->ThumbSize(), 128);
    QCOMPARE(window_->preview()->background(), QColor(10, 20, 30));
    QCOMPARE(window_->size(), QSize(640, 480));
    QCOMPARE(window_->recentFiles(), (QStringList{cursor_, good_}));
  }

 private:
  QTemporaryDir dir_;
  QString good_, masked_, cursor_, broken_, png_;
  ViewerWindow* window_ = nullptr;
};

QTEST_MAIN(ViewerWindowTest)
#include "viewer_window_test.moc"
