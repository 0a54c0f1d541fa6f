// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// MorvaneWidget on the offscreen platform: Qt's input, as QTest delivers it to the window,
// reaching the control in the order and with the values it expects, and the control's pixels
// reaching the screen.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include "event_lines.h"
#include "qt/morvane_widget.h"
#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;

namespace {

// Ten images, 20 x 20 to 29 x 29 at 4 bpp: the display index of each is its file position.
QString Id(int index) {
  return QString::fromStdString(morvane::IconDocument::MakeImageID(19 + index, 19 + index, 4));
}

QString Write(const QTemporaryDir& dir, const QString& name,
              const std::vector<std::uint8_t>& bytes) {
  const QString path = dir.filePath(name);
  morvane::test_support::WriteFileBytes(path.toStdString(), bytes);
  return path;
}

// A client area of 120 x 300 inside the 2-pixel border: three whole rows of 87 and a part one.
constexpr int kBorder = 2;
const QSize kOuter(124, 304);

}  // namespace

class WidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    IconFileBuilder ten;
    for (int i = 0; i < 10; ++i) ten.Image(20 + i, 20 + i, 4);
    ten_ = Write(dir_, "ten.ico", ten.Build());
    two_ = Write(dir_, "two.ico", IconFileBuilder().Image(16, 16, 4).Image(32, 32, 4).Build());
    twins_ = Write(dir_, "twins.ico", IconFileBuilder().Image(16, 16, 4).Image(16, 16, 4).Build());
    // A PNG-stored 3 x 2 with four levels of alpha, and an 8 x 8 bitmap whose mask makes its
    // bottom row transparent (mask rows are bottom-up, four bytes each).
    morvane::test_support::PngPicture png;
    png.width = 3;
    png.height = 2;
    png.samples = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,  255, 0,
                   10,  20, 30, 64,  40, 50,  60, 255, 70, 80, 90,  1};
    std::vector<std::uint8_t> mask(32, 0);
    mask[0] = 0xFF;
    mixed_ = Write(dir_, "mixed.ico",
                   IconFileBuilder()
                       .PngImage(morvane::test_support::EncodePng(png))
                       .Image(8, 8, 4)
                       .MaskBits(mask)
                       .Build());
    // The same two as the frames of an animated cursor, the PNG in the second.
    animated_ = Write(
        dir_, "animated.ani",
        AniFileBuilder()
            .Frame(IconFileBuilder().Cursor().Image(8, 8, 4).Build())
            .Frame(
                IconFileBuilder().Cursor().PngImage(morvane::test_support::EncodePng(png)).Build())
            .Build());
  }

  void init() {
    widget_ = new MorvaneWidget;
    widget_->resize(kOuter);
    widget_->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget_));
    widget_->setFilename(ten_);
    QCOMPARE(widget_->control().ItemsCount(), 10);
  }

  void cleanup() { delete widget_; }

  void clickSelectsAndRaisesTheClick() {
    EventLines events(widget_);
    const QPoint at = Row(2);
    QTest::mouseClick(window(), Qt::LeftButton, {}, at);
    QCOMPARE(events.WithoutMoves(),
             QStringList({Pointer("MouseDown", Id(2), 1, 0, at), "SelChanged " + Id(2),
                          Pointer("MouseUp", Id(2), 1, 0, at), "Click " + Id(2)}));
    // The control hit-tests on moves, so the press came after a move over the item.
    const qsizetype hit = events.lines.indexOf("HitTest " + Id(2));
    QVERIFY(hit >= 0 && hit < events.lines.indexOf(Pointer("MouseDown", Id(2), 1, 0, at)));
    QCOMPARE(widget_->currentId(), Id(2));
  }

  void doubleClickReachesTheControlInItsOrder() {
    QList<QEvent::Type> qt_order;
    EventTypes filter(&qt_order);
    widget_->installEventFilter(&filter);
    EventLines events(widget_);
    const QPoint at = Row(3);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, at);
    QCOMPARE(qt_order,
             QList<QEvent::Type>({QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));
    // One click, then the double click; the release that ends it raises nothing.
    QCOMPARE(
        events.WithoutMoves(),
        QStringList({Pointer("MouseDown", Id(3), 1, 0, at), "SelChanged " + Id(3),
                     Pointer("MouseUp", Id(3), 1, 0, at), "Click " + Id(3), "DblClick " + Id(3)}));
  }

  void buttonsAndModifiers_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");  // 0: the control hears nothing
    QTest::addColumn<int>("shift");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers{} << 1 << 0;
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers{} << 2 << 0;
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers{} << 4 << 0;
    QTest::newRow("shift+ctrl") << Qt::LeftButton << (Qt::ShiftModifier | Qt::ControlModifier) << 1
                                << 3;
    QTest::newRow("alt right") << Qt::RightButton << Qt::KeyboardModifiers(Qt::AltModifier) << 2
                               << 4;
    QTest::newRow("back") << Qt::BackButton << Qt::KeyboardModifiers{} << 0 << 0;
  }
  void buttonsAndModifiers() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    EventLines events(widget_);
    const QPoint at = Row(2);
    QTest::mouseClick(window(), button, modifiers, at);
    // The control ignores the middle button itself; a button it has no code for never reaches it.
    const bool selects = code == 1 || code == 2;
    const QStringList expected =
        selects ? QStringList({Pointer("MouseDown", Id(2), code, shift, at), "SelChanged " + Id(2),
                               Pointer("MouseUp", Id(2), code, shift, at), "Click " + Id(2)})
                : QStringList();
    QCOMPARE(events.WithoutMoves(), expected);
    QCOMPARE(widget_->currentId(), selects ? Id(2) : QString());
  }

  void dragFromOneItemToAnother() {
    EventLines events(widget_);
    const QPoint from = Row(1), to = Row(2);
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window(), (from + to) / 2);
    QTest::mouseMove(window(), to);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, to);
    QCOMPARE(events.WithoutMoves(),
             QStringList({Pointer("MouseDown", Id(1), 1, 0, from), "SelChanged " + Id(1),
                          Pointer("MouseUp", Id(2), 1, 0, to), "Click " + Id(2)}));
    // Moves with the button held carry it.
    QVERIFY(events.lines.contains(Pointer("MouseMove", {}, 1, 0, to)));
    QCOMPARE(widget_->currentId(), Id(1));
  }

  // Input that reaches the widget without the window system, so without a move before it.
  void pressWithoutAMoveStillHits() {
    EventLines events(widget_);
    QTest::mouseClick(widget_, Qt::LeftButton, {}, Row(2));
    QCOMPARE(widget_->currentId(), Id(2));
    QCOMPARE(events.lines.first(), Pointer("MouseMove", {}, 0, 0, Row(2)));
  }

  void navigationKeys_data() {
    QTest::addColumn<int>("selected");  // display index before the key; 0 for none
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("events");
    const auto moved = [](int to, int code) {
      return QStringList({"SelChanged " + Id(to), QString("KeyDown %1 0").arg(code),
                          QString("KeyUp %1 0").arg(code)});
    };
    const auto stopped = [](int code) { return QStringList({QString("KeyUp %1 0").arg(code)}); };
    QTest::newRow("none, Down") << 0 << int(Qt::Key_Down) << 1
                                << QStringList({"SelChanged " + Id(1), "KeyUp 40 0"});
    QTest::newRow("none, End") << 0 << int(Qt::Key_End) << 1
                               << QStringList({"SelChanged " + Id(1), "KeyUp 35 0"});
    QTest::newRow("Down") << 1 << int(Qt::Key_Down) << 2 << moved(2, 40);
    QTest::newRow("Right") << 2 << int(Qt::Key_Right) << 3 << moved(3, 39);
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1 << moved(1, 38);
    QTest::newRow("Left") << 3 << int(Qt::Key_Left) << 2 << moved(2, 37);
    QTest::newRow("Up at the top") << 1 << int(Qt::Key_Up) << 1 << stopped(38);
    QTest::newRow("Down at the bottom") << 10 << int(Qt::Key_Down) << 10 << stopped(40);
    // Four rows are at least partly on screen: a page is three images.
    QTest::newRow("PageDown") << 4 << int(Qt::Key_PageDown) << 7 << moved(7, 34);
    QTest::newRow("PageUp") << 7 << int(Qt::Key_PageUp) << 4 << moved(4, 33);
    QTest::newRow("PageUp near the top") << 2 << int(Qt::Key_PageUp) << 1 << moved(1, 33);
    QTest::newRow("End") << 3 << int(Qt::Key_End) << 10 << moved(10, 35);
    QTest::newRow("Home") << 10 << int(Qt::Key_Home) << 1 << moved(1, 36);
  }
  void navigationKeys() {
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, after);
    QFETCH(QStringList, events);
    if (selected != 0) widget_->control().letSelectedItem(std::int32_t{selected});
    EventLines recorded(widget_);
    QTest::keyClick(widget_, static_cast<Qt::Key>(key));
    QCOMPARE(recorded.lines, events);
    QCOMPARE(widget_->currentId(), Id(after));
    // The scroll bar follows the control's scrolling.
    QCOMPARE(widget_->findChild<QScrollBar*>()->value(), widget_->control().ScrollBar().Value());
  }

  void keyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("events");
    const Qt::KeyboardModifiers none;
    const auto key = [](int code) {
      return QStringList({QString("KeyDown %1 0").arg(code), QString("KeyUp %1 0").arg(code)});
    };
    QTest::newRow("A") << int(Qt::Key_A) << none << key(65);
    QTest::newRow("Z") << int(Qt::Key_Z) << none << key(90);
    QTest::newRow("0") << int(Qt::Key_0) << none << key(48);
    QTest::newRow("9") << int(Qt::Key_9) << none << key(57);
    QTest::newRow("Return") << int(Qt::Key_Return) << none << key(13);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << key(13);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << key(27);
    QTest::newRow("Space") << int(Qt::Key_Space) << none << key(32);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << key(8);
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << key(45);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << key(46);
    QTest::newRow("F1") << int(Qt::Key_F1) << none << key(112);
    QTest::newRow("F12") << int(Qt::Key_F12) << none << key(123);
    // The modifier keys are keys too, pressed before and released after.
    QTest::newRow("Shift+Ctrl+B") << int(Qt::Key_B) << (Qt::ShiftModifier | Qt::ControlModifier)
                                  << QStringList({"KeyDown 16 1", "KeyDown 17 3", "KeyDown 66 3",
                                                  "KeyUp 66 3", "KeyUp 17 1", "KeyUp 16 0"});
    QTest::newRow("Alt+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier)
                           << QStringList(
                                  {"KeyDown 18 4", "KeyDown 67 4", "KeyUp 67 4", "KeyUp 18 0"});
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << QStringList();
  }
  void keyCodes() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, events);
    widget_->control().letSelectedItem(std::int32_t{5});
    EventLines recorded(widget_);
    QTest::keyClick(widget_, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(recorded.lines, events);
    QCOMPARE(widget_->currentId(), Id(5));
  }

  // A held key: Qt repeats press and release, the control hears repeated presses and one release.
  void heldKeyRepeatsItsPress() {
    widget_->control().letSelectedItem(std::int32_t{1});
    EventLines events(widget_);
    for (const auto& [type, repeat] : {std::pair{QEvent::KeyPress, false},
                                       {QEvent::KeyRelease, true},
                                       {QEvent::KeyPress, true},
                                       {QEvent::KeyRelease, true},
                                       {QEvent::KeyPress, true},
                                       {QEvent::KeyRelease, false}}) {
      QKeyEvent key(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
      QApplication::sendEvent(widget_, &key);
    }
    QCOMPARE(events.lines.filter("Key"),
             QStringList({"KeyDown 40 0", "KeyDown 40 0", "KeyDown 40 0", "KeyUp 40 0"}));
    QCOMPARE(widget_->currentId(), Id(4));
  }

  void clickFocusesNavigationStaysAndTabMovesOn() {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* list = new MorvaneWidget;
    list->setMinimumSize(kOuter);
    auto* edit = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list->setFilename(ten_);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, list->mapTo(&window, Row(1)));
    QVERIFY(list->hasFocus());
    EventLines events(list);
    // The navigation keys are the control's even where the window binds them.
    QAction shortcut(QStringLiteral("Down"), &window);
    shortcut.setShortcut(Qt::Key_Down);
    window.addAction(&shortcut);
    QSignalSpy triggered(&shortcut, &QAction::triggered);
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(list->currentId(), Id(2));
    events.lines.clear();

    // Through the window, so the release goes where the focus went.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(events.lines, QStringList({"KeyDown 9 0"}));
    QVERIFY(edit->hasFocus());
  }

  void wheelScrollsByRows() {
    const morvane::host::VScroll& bar = widget_->control().ScrollBar();
    QCOMPARE(bar.LargeChange(), 3);
    QCOMPARE(QApplication::wheelScrollLines(), 3);
    struct Step {
      int delta;
      int value;
    };
    // One notch is three rows, at most a page; half notches add up; up comes back.
    for (const Step step : {Step{-120, 3}, Step{-60, 3}, Step{-60, 6}, Step{-360, 7}, Step{240, 4},
                            Step{120, 1}, Step{120, 0}}) {
      Wheel(step.delta);
      QCOMPARE(bar.Value(), step.value);
      QCOMPARE(widget_->findChild<QScrollBar*>()->value(), step.value);
    }
    Wheel(-120);
    QCOMPARE(widget_->control().VisibleFirst(), 4);
  }

  void scrollBarMirrorsBothWays() {
    auto* bar = widget_->findChild<QScrollBar*>();
    QVERIFY(bar->isVisible());
    // Over the right edge of the client area, inside the border: 120 - 17 = 103.
    QCOMPARE(bar->geometry(), QRect(103 + kBorder, kBorder, 17, 300));
    QCOMPARE(bar->maximum(), 7);
    QCOMPARE(bar->pageStep(), 3);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(widget_->control().ScrollBar().Value(), 1);
    QCOMPARE(widget_->control().VisibleFirst(), 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(widget_->control().VisibleFirst(), 5);

    // A drag scrolls while the box moves and ends with the box let go.
    bar->setSliderDown(true);
    bar->setSliderPosition(6);
    QCOMPARE(widget_->control().ScrollBar().Value(), 6);
    QCOMPARE(widget_->control().VisibleFirst(), 7);
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), 6);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(widget_->control().VisibleFirst(), 1);

    widget_->control().letSelectedItem(std::int32_t{10});
    QCOMPARE(bar->value(), bar->maximum());

    widget_->setFilename(two_);
    QVERIFY(!bar->isVisible());
  }

  // Every control pixel covers exactly one device-independent pixel: a whole block of device
  // pixels of one colour at any pixel ratio (the suite runs this again at twice the ratio).
  void grabShowsTheControlPixelsCrisp() {
    widget_->control().letSelectedItem(std::int32_t{2});
    const QImage surface = widget_->surfaceImage();
    QCOMPARE(surface.size(), QSize(120, 300));
    const QImage shown = widget_->grab().toImage();
    const int ratio = qRound(widget_->devicePixelRatioF());
    QCOMPARE(shown.size(), kOuter * ratio);

    const int bar_left = widget_->findChild<QScrollBar*>()->x() - kBorder;
    int differing = 0;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < bar_left; ++x) {
        for (int d = 0; d < ratio * ratio; ++d) {
          const QPoint device((x + kBorder) * ratio + d % ratio, (y + kBorder) * ratio + d / ratio);
          differing += shown.pixel(device) != surface.pixel(x, y);
        }
      }
    }
    QCOMPARE(differing, 0);

    const auto at = [&](QPoint p) { return QColor(shown.pixel(p * ratio)); };
    const morvane::cThumbnail& first = Thumbnail(1);
    const morvane::cThumbnail& second = Thumbnail(2);
    const QPoint border(kBorder, kBorder);
    const QColor workspace(171, 171, 171), face(240, 240, 240), highlight(0, 120, 215);
    QCOMPARE(at(QPoint(5, 5) + border), workspace);
    QCOMPARE(at(QPoint(first.ThumbLeft() + 3, first.ThumbTop() + 3) + border), face);
    QCOMPARE(at(QPoint(second.ThumbLeft() + 3, second.ThumbTop() + 3) + border), highlight);
    QCOMPARE(at(QPoint(first.ThumbLeft() + 3, first.LabelTop() + 3) + border), QColor(Qt::white));
    QCOMPARE(at(QPoint(second.ThumbLeft() + 3, second.LabelTop() + 3) + border), highlight);
    // The two pixels of the border are the container's, not the control's.
    QVERIFY(at(QPoint(0, 150)) != workspace && at(QPoint(1, 150)) != workspace);
  }

  void borderStyleNoneGivesTheControlTheWholeWidget() {
    widget_->setBorderStyle(MorvaneWidget::mvsNone);
    QCOMPARE(widget_->surfaceImage().size(), kOuter);
    QCOMPARE(widget_->findChild<QScrollBar*>()->geometry(), QRect(124 - 17, 0, 17, 304));
    QCOMPARE(QColor(widget_->grab().toImage().pixel(0, 150)), QColor(171, 171, 171));
  }

  void disabledControlTakesNoInput_data() {
    QTest::addColumn<bool>("through_qt");
    QTest::newRow("the control's Enabled") << false;
    QTest::newRow("QWidget::setEnabled") << true;
  }

  void disabledControlTakesNoInput() {
    QFETCH(bool, through_qt);
    const auto enable = [&](bool on) {
      through_qt ? widget_->setEnabled(on) : widget_->setControlEnabled(on);
    };
    enable(false);
    EventLines events(widget_);
    QTest::mouseClick(window(), Qt::LeftButton, {}, Row(2));
    QTest::keyClick(widget_, Qt::Key_Down);
    Wheel(-120);
    QCOMPARE(events.lines, QStringList());
    QCOMPARE(widget_->currentId(), QString());
    QVERIFY(!widget_->findChild<QScrollBar*>()->isEnabled());
    QCOMPARE(widget_->control().ScrollBar().Value(), 0);
    QTest::keyClick(widget_, Qt::Key_Tab);
    QCOMPARE(events.lines, QStringList());

    enable(true);
    QTest::mouseClick(window(), Qt::LeftButton, {}, Row(2));
    QCOMPARE(widget_->currentId(), Id(2));
  }

  void narrowerThanTheScrollBarIsWidened() {
    widget_->resize(10, kOuter.height());
    // The scroll bar's width and the border, as soon as Qt has finished resizing.
    QTRY_COMPARE(widget_->width(), 17 + 2 * kBorder);
    QCOMPARE(widget_->minimumWidth(), 17 + 2 * kBorder);
    QCOMPARE(widget_->control().Surface().OuterWidth(), 17 + 2 * kBorder);

    // Before it is shown, where Qt holds resize events back, the widening is just as immediate.
    MorvaneWidget hidden;
    hidden.resize(10, kOuter.height());
    hidden.setFilename(ten_);
    QCOMPARE(hidden.control().Surface().OuterWidth(), 17 + 2 * kBorder);
    QCOMPARE(hidden.width(), 17 + 2 * kBorder);
  }

  void messagesAreModalCriticalBoxesAndSignals() {
    // Images of one size and depth each have an ID of their own: nothing to complain about.
    QSignalSpy messages(widget_, &MorvaneWidget::messageShown);
    QStringList seen;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen.append(box->windowTitle() + ": " + box->text() +
                    (box->icon() == QMessageBox::Critical ? " (critical)" : ""));
        box->accept();
      }
    });
    closer.start(10);
    widget_->setFilename(twins_);
    QCOMPARE(widget_->control().Images()->Count(), 2);
    QCOMPARE(messages.count(), 0);

    // A host that adds a key twice is told so.
    const auto add_twice = [this] {
      morvane::Morvane& control = widget_->control();
      control.Images()->Add(control.Images()->ItemAt(1), control.Images()->ItemAt(2)->ID());
    };
    add_twice();
    QCOMPARE(seen, QStringList({"Error: 457: IDs must be unique in the collection. (critical)"}));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0), QVariantList({"Error: 457", "IDs must be unique in the collection."}));

    // Without boxes the message is only a signal, and the control goes on at once.
    widget_->setShowsMessageBoxes(false);
    add_twice();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(messages.count(), 2);
  }

  void messageBoxDuringAResizeWaitsForQtToFinishResizing() {
    // A main window whose layout sizes the list, as an application lays it out. Each paint of the
    // list ends in a yield to the event loop, where a host handler makes the control complain.
    // Qt's layouts and geometry animations are not re-entrant: the box, with its nested event
    // loop in which the user resizes the window again, must not come up inside Qt's resizing.
    class CountingWidget : public MorvaneWidget {
     public:
      using MorvaneWidget::MorvaneWidget;
      int resizing = 0;

     protected:
      void resizeEvent(QResizeEvent* event) override {
        ++resizing;
        MorvaneWidget::resizeEvent(event);
        --resizing;
      }
    };
    QMainWindow window;
    auto* central = new QWidget(&window);
    auto* row = new QHBoxLayout(central);
    auto* list = new CountingWidget(central);
    list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(list);
    row->addWidget(new QLineEdit(central), 1);
    window.setCentralWidget(central);
    window.statusBar()->showMessage("ready");
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list->setFilename(ten_);

    int boxes = 0, inside_a_resize = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (list->resizing > 0) ++inside_a_resize;
        // The user enlarges the window while the box is up, then dismisses it.
        window.resize(window.width() + 40, window.height() + 40);
        QApplication::processEvents();
        box->accept();
        ++boxes;
      }
    });
    closer.start(5);
    for (int i = 0; i < 4; ++i) {
      QTimer::singleShot(0, list, [list] {
        morvane::Morvane& control = list->control();
        control.Images()->Add(control.Images()->ItemAt(1), control.Images()->ItemAt(1)->ID());
      });
      window.resize(window.width() + 20, window.height() + 10);
      QTRY_VERIFY(boxes > i);
    }
    QCOMPARE(inside_a_resize, 0);
    // The list ends up at the window's height, its rows laid out for it.
    QTRY_COMPARE(list->control().Surface().OuterHeight(), list->height());
    QCOMPARE(list->control().ItemsCount(), 10);
  }

  void aboutBoxIsAModalDialog() {
    QString seen;
    QTimer::singleShot(0, this, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen = box->windowTitle() + ": " + box->text();
        box->accept();
      }
    });
    widget_->showAboutBox();
    QVERIFY2(seen.startsWith("About Morvane: ") && seen.contains(MORVANE_VERSION),
             qPrintable(seen));
  }

  void ambientPropertiesComeFromTheWidget() {
    MorvaneWidget other;
    // A font set before the start is the one the start reads; its change starts nothing.
    other.setFont(QFont("DejaVu Sans Mono"));
    QVERIFY(!other.isStarted());
    QVERIFY(other.userMode());
    QCOMPARE(other.control().Surface().FontName(), std::string("DejaVu Sans Mono"));
    // A window handle of its own, the same each time it is asked for.
    const std::int32_t handle = other.control().hWnd();
    QVERIFY(handle != 0);
    QCOMPARE(other.control().hWnd(), handle);
    QVERIFY(widget_->control().hWnd() != handle);
  }

  // The widget's font, or the application's, changes under a started list: the list becomes the
  // one a widget started with that font shows.
  void fontChangesReachTheStartedControl() {
    const QImage sans = widget_->surfaceImage();
    MorvaneWidget serif;
    serif.setFont(QFont("DejaVu Serif"));
    serif.resize(kOuter);
    serif.show();
    QVERIFY(QTest::qWaitForWindowExposed(&serif));
    serif.setFilename(ten_);

    widget_->setFont(QFont("DejaVu Serif"));
    QCOMPARE(widget_->control().Surface().FontName(), std::string("DejaVu Serif"));
    QVERIFY(widget_->surfaceImage() != sans);
    QCOMPARE(widget_->surfaceImage(), serif.surfaceImage());
    // Only the face is the control's: a new size of the same face changes nothing.
    widget_->setFont(QFont("DejaVu Serif", 20));
    QCOMPARE(widget_->surfaceImage(), serif.surfaceImage());

    // Back to the application's font, which then changes.
    widget_->setFont(QFont());
    QCOMPARE(widget_->surfaceImage(), sans);
    {
      const QFont application = QApplication::font();
      const auto restore = qScopeGuard([&] { QApplication::setFont(application); });
      // Qt posts the application's change to each widget.
      QApplication::setFont(QFont("DejaVu Sans Mono"));
      QTRY_COMPARE(widget_->control().Surface().FontName(), std::string("DejaVu Sans Mono"));
      QCOMPARE(serif.control().Surface().FontName(), std::string("DejaVu Serif"));
    }
    QTRY_COMPARE(widget_->surfaceImage(), sans);
  }

  void selectionInQtTerms() {
    QCOMPARE(widget_->count(), 10);
    QCOMPARE(widget_->currentIndex(), 0);
    QSignalSpy changed(widget_, &MorvaneWidget::currentChanged);
    const auto last = [&] { return changed.last(); };
    widget_->setCurrentIndex(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(last(), QVariantList({3, 0}));
    QCOMPARE(widget_->currentId(), Id(3));
    // No change, no signal; writes outside the list and unknown IDs change nothing.
    widget_->setCurrentIndex(3);
    widget_->setCurrentIndex(11);
    widget_->setCurrentIndex(-1);
    widget_->setCurrentId("no such image");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget_->currentIndex(), 3);
    // The user's choice too.
    QTest::mouseClick(window(), Qt::LeftButton, {}, Row(2));
    QCOMPARE(last(), QVariantList({2, 3}));
    widget_->setCurrentId(Id(5));
    QCOMPARE(last(), QVariantList({5, 2}));
    QCOMPARE(widget_->currentIndex(), 5);
    widget_->setCurrentIndex(0);
    QCOMPARE(last(), QVariantList({0, 5}));
    QCOMPARE(widget_->currentId(), QString());
    widget_->setCurrentId(Id(4));
    widget_->setCurrentId(QString());
    QCOMPARE(changed.count(), 6);
    QCOMPARE(widget_->currentIndex(), 0);
    // A new file drops the selection.
    widget_->setCurrentIndex(1);
    widget_->setFilename(two_);
    QCOMPARE(last(), QVariantList({0, 1}));
    QCOMPARE(widget_->count(), 2);
  }

  void activatedByDoubleClickAndEnter() {
    QSignalSpy activated(widget_, &MorvaneWidget::activated);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, Row(3));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().first().toInt(), 3);
    widget_->setCurrentIndex(2);
    QTest::keyClick(widget_, Qt::Key_Return);
    QTest::keyClick(widget_, Qt::Key_Enter);
    QCOMPARE(activated.count(), 3);
    QCOMPARE(activated.last().first().toInt(), 2);
    // A single click is no choice, nor Enter with nothing selected.
    QTest::mouseClick(window(), Qt::LeftButton, {}, Row(1));
    widget_->setCurrentIndex(0);
    QTest::keyClick(widget_, Qt::Key_Return);
    QCOMPARE(activated.count(), 3);
  }

  // Each of the control's design-time properties is a Qt property of its name whose write and
  // reset reach that property alone, before the start (kept for it) and after it (the control's).
  void everyDesignPropertyWritesAndResetsItsOwn() {
    const QHash<QByteArray, int> changed = {
        {"BackColor", 0x00336699},
        {"BorderStyle", 0},
        {"Enabled", 0},
        {"Quality", 2},
        {"ThumbSize", 48},
        {"ThumbSpace", 15},
        {"ThumbBorderStyle", 4},
        {"LabelBorderStyle", 6},
    };
    const auto& properties = morvane::Morvane::DesignProperties();
    QCOMPARE(qsizetype(properties.size()), changed.size());
    // Each property as a Long (True is -1, as the control counts), read through Qt.
    const auto read = [](const MorvaneWidget& widget, const QByteArray& name) {
      const QVariant v = widget.property(name.constData());
      if (v.typeId() == QMetaType::Bool) return v.toBool() ? std::int32_t{-1} : std::int32_t{0};
      return static_cast<std::int32_t>(v.toLongLong());
    };
    for (const morvane::DesignProperty& p : properties) {
      const QByteArray name(p.name.data(), static_cast<qsizetype>(p.name.size()));
      QVERIFY2(changed.contains(name), name.constData());
      const std::int32_t value = changed.value(name);
      const std::int32_t by_default = p.default_value.ToLong().value();
      QVERIFY2(value != by_default, name.constData());
      for (const bool started : {false, true}) {
        MorvaneWidget fresh;
        if (started) fresh.control();
        QCOMPARE(read(fresh, name), by_default);
        QVERIFY(fresh.setProperty(name.constData(), value));
        QCOMPARE(read(fresh, name), value);
        for (const morvane::DesignProperty& other : properties) {
          if (other.name == p.name) continue;
          const QByteArray other_name(other.name.data(), static_cast<qsizetype>(other.name.size()));
          QCOMPARE(read(fresh, other_name), other.default_value.ToLong().value());
        }
        QCOMPARE(p.get(fresh.control()).ToLong().value(), value);
        const QMetaProperty property =
            fresh.metaObject()->property(fresh.metaObject()->indexOfProperty(name.constData()));
        QVERIFY(property.reset(&fresh));
        QCOMPARE(read(fresh, name), by_default);
        QCOMPARE(p.get(fresh.control()).ToLong().value(), by_default);
      }
    }
  }

  void notifySignalsOnRealChangesOnly() {
    MorvaneWidget fresh;
    QVERIFY(!fresh.isStarted());
    QSignalSpy size(&fresh, &MorvaneWidget::thumbSizeChanged);
    QSignalSpy back(&fresh, &MorvaneWidget::backColorChanged);
    // Before the start, as a form loader writes.
    fresh.setThumbSize(48);
    fresh.setThumbSize(48);
    QCOMPARE(size.count(), 1);
    fresh.setBackColor(fresh.BackColor());
    QCOMPARE(back.count(), 0);
    fresh.control();
    QCOMPARE(size.count(), 1);
    QCOMPARE(fresh.ThumbSize(), 48);
    // After it.
    fresh.setThumbSize(48);
    QCOMPARE(size.count(), 1);
    fresh.resetThumbSize();
    QCOMPARE(size.count(), 2);
    fresh.resetThumbSize();
    QCOMPARE(size.count(), 2);
    // BackColor's three faces change together and announce it once.
    fresh.setBackgroundColor(QColor(1, 2, 3));
    QCOMPARE(back.count(), 1);
    fresh.setBackgroundSystemColor(MorvaneWidget::NoSystemColor);
    fresh.setBackColor(0x00030201);
    QCOMPARE(back.count(), 1);
    fresh.setBackgroundSystemColor(MorvaneWidget::ButtonFaceColor);
    QCOMPARE(back.count(), 2);
    QCOMPARE(fresh.control().BackColor(), 0x8000000Fu);
  }

  // The colour a BackColor paints and the system colour it names, for each kind of number.
  void backColorAsAColourAndASystemColour() {
    const struct {
      std::uint32_t back_color;
      QColor color;
      MorvaneWidget::SystemColor system;
    } cases[] = {
        {0x00C08040, QColor(0x40, 0x80, 0xC0), MorvaneWidget::NoSystemColor},
        {0x80000000, QColor(200, 200, 200), MorvaneWidget::ScrollBarColor},
        {0x8000001E, QColor(240, 240, 240), MorvaneWidget::MenuBarColor},
        // Numbers that name no colour paint black and are no system colour.
        {0x80000019, QColor(0, 0, 0), MorvaneWidget::NoSystemColor},
        {0x8000001F, QColor(0, 0, 0), MorvaneWidget::NoSystemColor},
        {0x01000000, QColor(0, 0, 0), MorvaneWidget::NoSystemColor},
    };
    for (const auto& k : cases) {
      widget_->setBackColor(k.back_color);
      QCOMPARE(widget_->BackgroundColor(), k.color);
      QCOMPARE(widget_->BackgroundSystemColor(), k.system);
      QCOMPARE(widget_->surfaceImage().pixelColor(kOuter.width() - 30, 2), k.color);
    }
    // Leaving the system colours keeps the colour they painted.
    widget_->setBackgroundSystemColor(MorvaneWidget::HighlightColor);
    widget_->setBackgroundSystemColor(MorvaneWidget::NoSystemColor);
    QCOMPARE(widget_->BackColor(), 0x00D77800u);
    // A colour's alpha is not the control's.
    widget_->setBackgroundColor(QColor(1, 2, 3, 4));
    QCOMPARE(widget_->BackColor(), 0x00030201u);
  }

  void minimumSizeHintShowsOneWholeRow() {
    const QSize minimum = widget_->minimumSizeHint();
    QVERIFY(minimum.height() < widget_->sizeHint().height());
    widget_->resize(minimum);
    QTRY_COMPARE(widget_->control().Range().m_RowsVisible, 1);
    QCOMPARE(widget_->control().Range().m_TopOffset, 0);
    // A pixel less and the row no longer fits whole.
    widget_->resize(minimum - QSize(0, 1));
    QTRY_VERIFY(widget_->control().Range().m_TopOffset != 0);
  }

  void focusIsShown() {
    const QImage control = widget_->surfaceImage();
    widget_->clearFocus();
    QTRY_VERIFY(!widget_->hasFocus());
    const QImage without = widget_->grab().toImage();
    widget_->activateWindow();
    widget_->setFocus();
    QTRY_VERIFY(widget_->hasFocus());
    const QImage with = widget_->grab().toImage();
    // The border's outer ring turns to the highlight colour; all inside it stays as it was.
    const QRgb highlight = widget_->palette().color(QPalette::Highlight).rgb();
    for (const QPoint at :
         {QPoint(0, 0), QPoint(kOuter.width() / 2, 0), QPoint(0, kOuter.height() / 2),
          QPoint(kOuter.width() - 1, kOuter.height() - 1)}) {
      QCOMPARE(with.pixel(at), highlight);
      QVERIFY(without.pixel(at) != highlight);
    }
    const QRect inside = widget_->rect().adjusted(1, 1, -1, -1);
    QCOMPARE(with.copy(inside), without.copy(inside));
    QCOMPARE(widget_->surfaceImage(), control);
  }

  void tooltipDescribesTheImageUnderThePointer() {
    // The 3 x 2 PNG and the 8 x 8 bitmap, of the icon and of the animated cursor's frames.
    for (const QString& file : {mixed_, animated_}) {
      widget_->setFilename(file);
      QCOMPARE(widget_->count(), 2);
      for (int index = 1; index <= 2; ++index) {
        const QString id = QString::fromStdString(
            widget_->control().Document().IDs()[static_cast<std::size_t>(index - 1)]);
        const auto image = widget_->control().Images()->ItemByKey(id.toStdString());
        const bool png = image->Width() == 3;
        const QString expected = QString("%1\n%2 \u00d7 %3, %4 bpp, %5")
                                     .arg(QString::fromStdString(image->Text()))
                                     .arg(image->Width())
                                     .arg(image->Height())
                                     .arg(image->BPP())
                                     .arg(png ? "PNG" : "bitmap");
        QCOMPARE(ShowToolTipAt(RowOf(id)), expected);
      }
    }
    // Below the rows there is no image, and no tooltip.
    ShowToolTipAt(QPoint(kOuter.width() / 2, kOuter.height() - 10));
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void copyPutsTheSelectedImageOnTheClipboardAsPng() {
    widget_->setFilename(mixed_);
    QGuiApplication::clipboard()->clear();
    // Nothing selected, nothing copied.
    QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* none = QGuiApplication::clipboard()->mimeData();
    QVERIFY(none == nullptr || !none->hasFormat("image/png"));
    for (const std::string& key : widget_->control().Document().IDs()) {
      const QString id = QString::fromStdString(key);
      widget_->setCurrentId(id);
      QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier);
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      QVERIFY(data != nullptr && data->hasFormat("image/png"));
      const QImage copied =
          QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_ARGB32);
      const auto image = widget_->control().Images()->ItemByKey(id.toStdString());
      QCOMPARE(copied.size(), QSize(image->Width(), image->Height()));
      if (image->Width() == 3) {
        // Straight alpha as stored, colour and all.
        QCOMPARE(copied.pixel(0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(copied.pixel(1, 0), qRgba(0, 255, 0, 128));
        QCOMPARE(qAlpha(copied.pixel(2, 0)), 0);
        QCOMPARE(copied.pixel(0, 1), qRgba(10, 20, 30, 64));
        QCOMPARE(copied.pixel(1, 1), qRgba(40, 50, 60, 255));
      } else {
        for (int x = 0; x < 8; ++x) {
          QCOMPARE(qAlpha(copied.pixel(x, 7)), 0);
          QCOMPARE(qAlpha(copied.pixel(x, 0)), 255);
        }
      }
    }
  }

  void draggingAnImageOutOfTheWidgetDropsItAsPng() {
    widget_->setFilename(mixed_);
    const QString png_id = QString::fromStdString(widget_->control().Document().IDs()[0]);
    QCOMPARE(widget_->control().Images()->ItemByKey(png_id.toStdString())->Width(), 3);
    EventLines events(widget_);
    // The offscreen platform has no drag and drop: QtWidgetDrag runs this in Xvfb.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      QSKIP("drag and drop needs a window system");
    }
    QImage dropped;
    QSize pixmap;
    int drags = 0;
    // Runs in the drag's own event loop, which the move out of the widget starts.
    QTimer::singleShot(300, widget_, [&] {
      if (auto* drag = widget_->findChild<QDrag*>()) {
        ++drags;
        dropped = QImage::fromData(drag->mimeData()->data("image/png"), "PNG");
        pixmap = drag->pixmap().size();
      }
      QDrag::cancel();
    });
    const QPoint at = RowOf(png_id);
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    // Inside the widget the held button is the control's own drag, not one to other programs.
    QTest::mouseMove(window(), at + QPoint(0, 5));
    QCOMPARE(drags, 0);
    QTest::mouseMove(window(), QPoint(-30, at.y()));
    QTRY_COMPARE(drags, 1);
    QCOMPARE(dropped.size(), QSize(3, 2));
    QCOMPARE(dropped.convertToFormat(QImage::Format_ARGB32).pixel(1, 0), qRgba(0, 255, 0, 128));
    QCOMPARE(pixmap, QSize(3, 2));
    // The control heard the press end, and the selection stays.
    QVERIFY(events.lines.contains(QStringLiteral("SelChanged ") + png_id));
    QVERIFY(std::any_of(events.lines.begin(), events.lines.end(),
                        [](const QString& line) { return line.startsWith("MouseUp"); }));
    QCOMPARE(widget_->currentId(), png_id);
  }

  void accessibleAsAListOfImages() {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(widget_);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 10);
    const std::vector<std::string>& ids = widget_->control().Document().IDs();
    for (int i = 0; i < 10; ++i) {
      QAccessibleInterface* item = list->child(i);
      QVERIFY(item != nullptr && item->isValid());
      QCOMPARE(item->role(), QAccessible::ListItem);
      const auto image = widget_->control().Images()->ItemByKey(ids[static_cast<std::size_t>(i)]);
      QCOMPARE(item->text(QAccessible::Name), QString::fromStdString(image->Text()));
      QCOMPARE(item->parent(), list);
      QCOMPARE(list->indexOfChild(item), i);
      QCOMPARE(list->child(i), item);
      QVERIFY(item->state().selectable && !item->state().selected);
    }
    // A row on screen is where the pointer finds it; one scrolled away has no place.
    const QPoint second = widget_->mapToGlobal(Row(2));
    QCOMPARE(list->childAt(second.x(), second.y()), list->child(1));
    QVERIFY(list->child(1)->rect().contains(second));
    QVERIFY(list->child(9)->state().invisible);

    // The selection, and the focus with it.
    widget_->activateWindow();
    widget_->setFocus();
    QTRY_VERIFY(widget_->hasFocus());
    widget_->setCurrentIndex(3);
    QAccessible::State state = list->child(2)->state();
    QVERIFY(state.selected && state.focused);
    QVERIFY(!list->child(0)->state().selected);
    QCOMPARE(list->focusChild(), list->child(2));

    // Another file: the items of the old one are gone.
    QAccessibleInterface* old = list->child(0);
    widget_->setFilename(two_);
    QCOMPARE(list->childCount(), 2);
    QVERIFY(!old->isValid());
  }

  void propertyChangesAreSignals() {
    QSignalSpy changed(widget_, &MorvaneWidget::propertyChanged);
    QSignalSpy size(widget_, &MorvaneWidget::thumbSizeChanged);
    widget_->setThumbSize(48);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("ThumbSize"));
    QCOMPARE(size.count(), 1);
    QCOMPARE(widget_->property("ThumbSize").toInt(), 48);
  }

 private:
  QWindow* window() const { return widget_->windowHandle(); }

  const morvane::cThumbnail& Thumbnail(int index) {
    const auto row = widget_->control().Thumbnails()->ItemByKey(Id(index).toStdString());
    Q_ASSERT(row != nullptr);
    return *row;
  }
  // The tooltip the widget shows for the pointer at a place, after moving it there.
  QString ShowToolTipAt(QPoint at) {
    QToolTip::hideText();
    // Qt drops a move to where the pointer already is.
    QTest::mouseMove(window(), at + QPoint(1, 1));
    QTest::mouseMove(window(), at);
    QHelpEvent help(QEvent::ToolTip, at, widget_->mapToGlobal(at));
    QApplication::sendEvent(widget_, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  QPoint RowOf(const QString& id) {
    const auto row = widget_->control().Thumbnails()->ItemByKey(id.toStdString());
    Q_ASSERT(row != nullptr);
    return {kBorder + (row->ThumbLeft() + row->ThumbRight()) / 2,
            kBorder + (row->ThumbTop() + row->ThumbBottom()) / 2};
  }
  // The centre of the thumbnail box of a row on screen, in widget coordinates.
  QPoint Row(int index) {
    const morvane::cThumbnail& row = Thumbnail(index);
    return {kBorder + (row.ThumbLeft() + row.ThumbRight()) / 2,
            kBorder + (row.ThumbTop() + row.ThumbBottom()) / 2};
  }
  // An event line with the position in client pixels.
  static QString Pointer(const QString& name, const QString& id, int button, int shift,
                         QPoint widget_position) {
    const QPoint client = widget_position - QPoint(kBorder, kBorder);
    return QString("%1%2 %3 %4 %5 %6")
        .arg(name, id.isNull() ? QString() : " " + (id.isEmpty() ? QString("Nothing") : id))
        .arg(button)
        .arg(shift)
        .arg(client.x())
        .arg(client.y());
  }
  void Wheel(int delta) {
    const QPointF at(30, 30);
    QWheelEvent event(at, widget_->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget_, &event);
  }

  // Records the types of the mouse events a widget receives.
  class EventTypes : public QObject {
   public:
    explicit EventTypes(QList<QEvent::Type>* types) : types_(types) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
          types_->append(event->type());
          break;
        default:
          break;
      }
      return false;
    }

   private:
    QList<QEvent::Type>* types_;
  };

  QTemporaryDir dir_;
  QString ten_, two_, twins_, mixed_, animated_;
  MorvaneWidget* widget_ = nullptr;
};

QTEST_MAIN(WidgetTest)
#include "widget_test.moc"
