// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// One recorded session of a user's input and of changes of the host's font, given to the
// headless container and to the Qt widget (on the offscreen platform), must raise the same
// events in the same order and leave the same pixels: both hosts deliver input and ambient
// changes through the same host core.
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cstring>

#include "event_lines.h"
#include "headless/headless_container.h"
#include "qt/morvane_widget.h"
#include "qt/virtual_keys.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

// A step of the session, positions in client pixels.
struct Step {
  enum Kind { Move, Press, Release, DoubleClick, Key, Wheel, PageDown, Enable, Font } kind;
  int value = 0;  // the button, the key code, the wheel's delta, Enabled, a kFonts index
  int x = 0, y = 0;
};

// The host's fonts the session changes to.
const char* const kFonts[] = {"DejaVu Serif", "DejaVu Sans Mono"};

// Rows of 87 pixels from y 10, thumbnails 10 to 70 across; 120 x 300 shows three and a part.
const std::vector<Step> kSession = {
    {Step::Move, 0, 40, 40},
    {Step::Move, 0, 40, 127},  // over rows 1 and 2
    {Step::Press, 1, 40, 127},
    {Step::Release, 1, 40, 127},
    {Step::Press, 1, 40, 214},  // a press where the pointer was not: a move comes first
    {Step::Release, 1, 40, 214},
    {Step::DoubleClick, 1, 40, 214},
    {Step::Press, 2, 45, 40},
    {Step::Release, 2, 45, 40},  // the right button
    {Step::Key, Qt::Key_Down},
    {Step::Key, Qt::Key_PageDown},
    {Step::Key, Qt::Key_End},
    {Step::Key, Qt::Key_Home},
    {Step::Wheel, -120},
    {Step::Wheel, -60},
    {Step::Wheel, -60},  // two halves make a notch
    {Step::PageDown},
    {Step::Wheel, 240},
    {Step::Font, 0},  // the captions change face under the list
    {Step::Enable, 0},  // a disabled control hears nothing
    {Step::Press, 1, 40, 40},
    {Step::Release, 1, 40, 40},
    {Step::Key, Qt::Key_Down},
    {Step::Wheel, -120},
    {Step::Enable, 1},
    {Step::Move, 0, 40, 60},
    {Step::Font, 1},
    {Step::Key, Qt::Key_Up},
};

// The headless container is given the code the widget makes of the Qt key.
std::int16_t VirtualKey(int qt_key) {
  return morvane::qt::VirtualKeyCode(qt_key).value();
}

QStringList Play(morvane::headless::HeadlessHost& host) {
  morvane::headless::HeadlessContainer& site = *host.site;
  for (const Step& s : kSession) {
    const auto b = static_cast<std::int16_t>(s.value);
    const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
    switch (s.kind) {
      case Step::Move:
        site.MouseMove(0, 0, x, y);
        break;
      case Step::Press:
        site.MouseDown(b, 0, x, y);
        break;
      case Step::Release:
        site.MouseUp(b, 0, x, y);
        break;
      case Step::DoubleClick:  // as a platform reports the second click
        site.MouseDown(b, 0, x, y);
        site.MouseUp(b, 0, x, y);
        site.DblClick();
        site.MouseUp(b, 0, x, y);
        break;
      case Step::Key:
        site.KeyDown(VirtualKey(s.value), 0);
        site.KeyUp(VirtualKey(s.value), 0);
        break;
      case Step::Wheel:
        site.Wheel(s.value);
        break;
      case Step::PageDown: {
        const morvane::host::VScroll& bar = host.control->ScrollBar();
        site.ScrollTo(std::min<int>(bar.Value() + bar.LargeChange(), bar.Max()));
        break;
      }
      case Step::Enable:
        host.control->setEnabled(s.value != 0);
        break;
      case Step::Font:
        site.font_name = kFonts[s.value];
        site.AmbientChanged(morvane::host::ambient::kFont);
        break;
    }
  }
  QStringList lines;
  for (const std::string& line : host.events->events()) lines.append(QString::fromStdString(line));
  return lines;
}

QStringList Play(MorvaneWidget& widget) {
  EventLines events(&widget);
  QWindow* window = widget.windowHandle();
  const int border = morvane::host::kBorderPixels;
  const auto button = [](int b) { return b == 1 ? Qt::LeftButton : Qt::RightButton; };
  for (const Step& s : kSession) {
    const QPoint at(s.x + border, s.y + border);
    switch (s.kind) {
      case Step::Move:
        QTest::mouseMove(window, at);
        break;
      case Step::Press:
        QTest::mousePress(window, button(s.value), {}, at);
        break;
      case Step::Release:
        QTest::mouseRelease(window, button(s.value), {}, at);
        break;
      case Step::DoubleClick:
        QTest::mouseDClick(window, button(s.value), {}, at);
        break;
      case Step::Key:
        QTest::keyClick(window, static_cast<Qt::Key>(s.value));
        break;
      case Step::Wheel: {
        const QPointF where(30, 30);
        QWheelEvent event(where, widget.mapToGlobal(where), QPoint(), QPoint(0, s.value),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
        break;
      }
      case Step::PageDown:
        widget.findChild<QScrollBar*>()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
      case Step::Enable:
        widget.setControlEnabled(s.value != 0);
        break;
      case Step::Font:
        widget.setFont(QFont(kFonts[s.value]));
        break;
    }
    QApplication::processEvents();
  }
  return events.lines;
}

QByteArray Pixels(const morvane::host::UserControl& surface) {
  return QByteArray(
      reinterpret_cast<const char*>(surface.Pixels()),
      static_cast<qsizetype>(surface.Stride()) * static_cast<qsizetype>(surface.ScaleHeight()));
}

}  // namespace

class HostEquivalenceTest : public QObject {
  Q_OBJECT

 private slots:
  void oneSessionGivesTheSameEventsAndPixelsInBothHosts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    morvane::test_support::IconFileBuilder file;
    for (int i = 0; i < 10; ++i) file.Image(20 + i, 20 + i, 4);
    const std::string path = dir.filePath("ten.ico").toStdString();
    morvane::test_support::WriteFileBytes(path, file.Build());

    morvane::headless::HeadlessHost host(120, 300, nullptr);
    host.control->setFilename(path);
    const QStringList headless = Play(host);

    MorvaneWidget widget;
    widget.setFont(QFont("DejaVu Sans"));
    widget.resize(120 + 2 * morvane::host::kBorderPixels, 300 + 2 * morvane::host::kBorderPixels);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setFilename(QString::fromStdString(path));
    QTRY_COMPARE(widget.control().Surface().ScaleHeight(), 300.0f);
    widget.activateWindow();
    widget.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    const QStringList qt = Play(widget);

    // The session reaches every kind of event, and the disabled stretch none.
    QVERIFY(
        headless.contains("DblClick " + QString::fromStdString(host.control->Document().IDs()[2])));
    QVERIFY(headless.filter("KeyUp ").size() == 5);
    QCOMPARE(qt, headless);
    QCOMPARE(widget.control().ScrollBar().Value(), host.control->ScrollBar().Value());
    QCOMPARE(widget.currentId().toStdString(), host.control->SelectedItem()->ID());
    QCOMPARE(host.control->Surface().FontName(), std::string(kFonts[1]));
    QCOMPARE(widget.control().Surface().FontName(), std::string(kFonts[1]));
    QCOMPARE(Pixels(widget.control().Surface()), Pixels(host.control->Surface()));
  }
};

QTEST_MAIN(HostEquivalenceTest)
#include "host_equivalence_test.moc"
