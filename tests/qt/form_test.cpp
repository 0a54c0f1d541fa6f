// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Forms: one loaded at run time through QUiLoader and the Designer plugin restores the control
// as a saved bag would and paints; in Designer's own form editor, a form keeps exactly the
// properties that differ from their defaults. BackColor, as a colour, a system colour or a
// number, through uic's code, QUiLoader and Designer.
#include <QApplication>
#include <QBuffer>
#include <QDesignerActionEditorInterface>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegration>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerPropertySheetExtension>
#include <QDesignerWidgetBoxInterface>
#include <QExtensionManager>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QtTest>

#include "qt/morvane_widget.h"
#include "ui_back_color_forms.h"

namespace {

// A form holding the control named "list", with the given property elements.
QByteArray Form(const QString& properties) {
  return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>320</height></rect></property>
  <widget class="MorvaneWidget" name="list">
   <property name="geometry"><rect><x>0</x><y>0</y><width>124</width><height>304</height></rect></property>
%1
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>MorvaneWidget</class><extends>QWidget</extends><header>qt/morvane_widget.h</header></customwidget>
 </customwidgets>
 <resources/>
 <connections/>
</ui>
)")
      .arg(properties)
      .toUtf8();
}

QStringList Keys(const morvane::host::MemoryPropertyBag& bag) {
  QStringList keys;
  for (const auto& [key, value] : bag.values()) keys.append(QString::fromStdString(key));
  return keys;
}

// The control's properties that a form names.
QStringList StoredControlProperties(const QString& contents) {
  QStringList names;
  for (const char* name : {"BackColor", "BackgroundColor", "BackgroundSystemColor", "BorderStyle",
                           "Enabled", "ThumbBorderStyle", "LabelBorderStyle", "ThumbSpace",
                           "ThumbSize", "Quality"}) {
    if (contents.contains(QString("<property name=\"%1\"").arg(name))) names.append(name);
  }
  return names;
}

// A form loaded through QUiLoader, with the plugin.
std::unique_ptr<QWidget> Load(QByteArray xml) {
  QUiLoader loader;
  QBuffer buffer(&xml);
  return std::unique_ptr<QWidget>(loader.load(&buffer));
}

// Designer's own set-up: the editor, the plugins, the tool windows, then the integration; and a
// form window inside a window of its own, as Designer puts each form. One per process, as in
// Designer: a second editor leaks what Designer's components make for the first.
struct DesignerSession {
  explicit DesignerSession(QObject* owner) {
    core = QDesignerComponents::createFormEditor(owner);
    QDesignerComponents::initializePlugins(core);
    core->setWidgetBox(QDesignerComponents::createWidgetBox(core, tools.get()));
    core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, tools.get()));
    core->setObjectInspector(QDesignerComponents::createObjectInspector(core, tools.get()));
    core->setActionEditor(QDesignerComponents::createActionEditor(core, tools.get()));
    new QDesignerIntegration(core, owner);
    auto* layout = new QVBoxLayout(&window);
    form = core->formWindowManager()->createFormWindow(&window);
    layout->addWidget(form);
  }

  std::unique_ptr<QWidget> tools = std::make_unique<QWidget>();
  QDesignerFormEditorInterface* core = nullptr;
  QWidget window;
  QDesignerFormWindowInterface* form = nullptr;
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void loadedFormRestoresThroughTheReadPath() {
    QUiLoader loader;
    QVERIFY2(loader.availableWidgets().contains("MorvaneWidget"),
             "the Designer plugin is not in QT_PLUGIN_PATH/designer");
    // A ThumbSpace of 30 is above what the property's setter allows: only a restore keeps it.
    QByteArray xml = Form(R"(<property name="ThumbSpace"><number>30</number></property>
   <property name="BorderStyle"><enum>MorvaneWidget::mvsNone</enum></property>)");
    QBuffer buffer(&xml);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    QVERIFY(form != nullptr);
    auto* list = form->findChild<MorvaneWidget*>("list");
    QVERIFY(list != nullptr);
    QVERIFY(!list->isStarted());
    QCOMPARE(list->ThumbSpace(), 30);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(list->isStarted());
    QVERIFY(list->userMode());
    const morvane::Morvane& control = list->control();
    QCOMPARE(control.ThumbSpace(), 30);
    QCOMPARE(control.BorderStyle(), morvane::mvsNone);
    QCOMPARE(control.BackColor(), 0x8000000Cu);
    QCOMPARE(control.ThumbSize(), 60);
    QCOMPARE(control.Quality(), morvane::mvqLow);
    QCOMPARE(control.ThumbBorderStyle(), morvane::mvoThinRaisedDark);
    QCOMPARE(control.LabelBorderStyle(), morvane::mvoThinSunkenDark);
    QVERIFY(control.Enabled());
    QCOMPARE(Keys(list->savedProperties()), QStringList({"BorderStyle", "ThumbSpace"}));

    // At run time the list paints: the first thumbnail box starts 30 pixels in.
    list->setFilename(MORVANE_SAMPLES "/app.ico");
    const QImage shown = list->grab().toImage();
    QCOMPARE(QColor(shown.pixel(25, 40)), QColor(171, 171, 171));
    QCOMPARE(QColor(shown.pixel(33, 33)), QColor(240, 240, 240));
  }

  void formWithoutControlPropertiesInitialises() {
    QUiLoader loader;
    QByteArray xml = Form({});
    QBuffer buffer(&xml);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    auto* list = form->findChild<MorvaneWidget*>("list");
    QVERIFY(list != nullptr);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(Keys(list->savedProperties()), QStringList());
    QCOMPARE(list->control().BorderStyle(), morvane::mvsFixedSingle);
  }

  // Designer stores what it counts as changed; the plugin makes that what the control saves.
  void cleanupTestCase() { designer_.reset(); }

  void designerKeepsOnlyValuesThatDifferFromTheDefaults() {
    DesignerSession& designer = Designer();
    QDesignerFormEditorInterface* core = designer.core;
    QDesignerFormWindowInterface* form = designer.form;
    QWidget& window = designer.window;
    // A form saved elsewhere with a default value written out, and one value that differs.
    form->setContents(
        QString::fromUtf8(Form(R"(<property name="ThumbSpace"><number>10</number></property>
   <property name="Quality"><enum>MorvaneWidget::mvqHigh</enum></property>)")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = form->findChild<MorvaneWidget*>("list");
    QVERIFY(list != nullptr);
    QVERIFY(!list->userMode());
    core->propertyEditor()->setObject(list);
    QTRY_COMPARE(StoredControlProperties(form->contents()), QStringList({"Quality"}));

    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    cursor->setWidgetProperty(list, "ThumbSize", 48);
    QTRY_COMPARE(StoredControlProperties(form->contents()), QStringList({"ThumbSize", "Quality"}));
    // Typed back to the default, it is as if it had been reset.
    cursor->setWidgetProperty(list, "ThumbSize", 60);
    QTRY_COMPARE(StoredControlProperties(form->contents()), QStringList({"Quality"}));
    cursor->setWidgetProperty(list, "Quality", int(MorvaneWidget::mvqLow));
    QTRY_COMPARE(StoredControlProperties(form->contents()), QStringList());
    // A value the control clamps is stored as the control holds it.
    cursor->setWidgetProperty(list, "ThumbSize", 500);
    QTRY_VERIFY(form->contents().contains(
        QRegularExpression(R"(<property name="ThumbSize">\s*<number>200</number>)")));
    // The reset button of the property editor.
    cursor->resetWidgetProperty(list, "ThumbSize");
    QTRY_COMPARE(StoredControlProperties(form->contents()), QStringList());
    QCOMPARE(list->ThumbSize(), 60);
  }

  // BackColor as a form gives it: a colour, a system colour, or the number itself (as forms
  // made before the colour properties did, Designer's unsigned or a bag's Long), each compiled
  // by uic and loaded by QUiLoader from the one file.
  void formsGiveBackColorAsAColourASystemColourOrANumber() {
    QWidget compiled;
    Ui::BackColorForms ui;
    ui.setupUi(&compiled);
    QFile file(BACK_COLOR_FORMS);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> loaded = Load(file.readAll());
    QVERIFY(loaded != nullptr);
    compiled.show();
    loaded->show();
    QVERIFY(QTest::qWaitForWindowExposed(&compiled));
    QVERIFY(QTest::qWaitForWindowExposed(loaded.get()));

    const struct {
      const char* name;
      MorvaneWidget* compiled;
      std::uint32_t back_color;
      QColor color;
      MorvaneWidget::SystemColor system;
    } cases[] = {
        {"rgb", ui.rgb, 0x001E140A, QColor(10, 20, 30), MorvaneWidget::NoSystemColor},
        {"system", ui.system, 0x8000000F, QColor(240, 240, 240), MorvaneWidget::ButtonFaceColor},
        {"number", ui.number, 0x80000005, QColor(255, 255, 255), MorvaneWidget::WindowColor},
        {"negative", ui.negative, 0x8000000F, QColor(240, 240, 240),
         MorvaneWidget::ButtonFaceColor},
    };
    for (const auto& k : cases) {
      for (MorvaneWidget* list : {k.compiled, loaded->findChild<MorvaneWidget*>(k.name)}) {
        QVERIFY2(list != nullptr, k.name);
        QVERIFY2(list->isStarted(), k.name);
        QCOMPARE(list->control().BackColor(), k.back_color);
        QCOMPARE(list->BackgroundColor(), k.color);
        QCOMPARE(list->BackgroundSystemColor(), k.system);
        // Saved as a bag the control restores from, and painted.
        QCOMPARE(Keys(list->savedProperties()), QStringList({"BackColor"}));
        QCOMPARE(list->surfaceImage().pixelColor(5, 5), k.color);
      }
    }
  }

  // In Designer BackColor is a colour and a system colour, a form stores whichever names it,
  // and what it stores loads back as the same BackColor.
  void designerEditsBackColorAsAColourOrASystemColour() {
    DesignerSession& designer = Designer();
    QDesignerFormWindowInterface* form = designer.form;
    // A form from before the colour properties, with the number.
    form->setContents(QString::fromUtf8(
        Form(R"(<property name="BackColor"><UInt>2147483663</UInt></property>)")));
    designer.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer.window));
    auto* list = form->findChild<MorvaneWidget*>("list");
    QVERIFY(list != nullptr);
    designer.core->propertyEditor()->setObject(list);
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(
        designer.core->extensionManager(), list);
    QVERIFY(sheet != nullptr);
    QVERIFY(!sheet->isVisible(sheet->indexOf("BackColor")));
    const int color = sheet->indexOf("BackgroundColor");
    QVERIFY(sheet->isVisible(color));
    QCOMPARE(sheet->property(color).metaType(), QMetaType::fromType<QColor>());
    QVERIFY(sheet->isVisible(sheet->indexOf("BackgroundSystemColor")));

    const auto stores = [&](const QStringList& names, std::uint32_t back_color) {
      if (!QTest::qWaitFor([&] { return StoredControlProperties(form->contents()) == names; })) {
        qWarning() << StoredControlProperties(form->contents()) << "stored, not" << names;
        return false;
      }
      // What the form holds is what a loaded form gives.
      const std::unique_ptr<QWidget> again = Load(form->contents().toUtf8());
      auto* loaded = again != nullptr ? again->findChild<MorvaneWidget*>("list") : nullptr;
      return list->BackColor() == back_color && loaded != nullptr &&
             loaded->BackColor() == back_color;
    };
    // Stored the new way.
    QVERIFY(stores({"BackgroundSystemColor"}, 0x8000000F));
    QVERIFY(form->contents().contains("MorvaneWidget::ButtonFaceColor"));

    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    cursor->setWidgetProperty(list, "BackgroundColor", QColor(10, 20, 30));
    QVERIFY(stores({"BackgroundColor"}, 0x001E140A));
    QCOMPARE(list->BackgroundSystemColor(), MorvaneWidget::NoSystemColor);
    cursor->setWidgetProperty(list, "BackgroundSystemColor", int(MorvaneWidget::HighlightColor));
    QVERIFY(stores({"BackgroundSystemColor"}, 0x8000000D));
    QCOMPARE(list->BackgroundColor(), QColor(0, 120, 215));
    // No system colour keeps the colour, as a colour.
    cursor->setWidgetProperty(list, "BackgroundSystemColor", int(MorvaneWidget::NoSystemColor));
    QVERIFY(stores({"BackgroundColor"}, 0x00D77800));
    // The default system colour is stored as nothing; so is a reset.
    cursor->setWidgetProperty(list, "BackgroundSystemColor",
                              int(MorvaneWidget::AppWorkspaceColor));
    QVERIFY(stores({}, 0x8000000C));
    cursor->setWidgetProperty(list, "BackgroundColor", QColor(1, 2, 3));
    QVERIFY(stores({"BackgroundColor"}, 0x00030201));
    cursor->resetWidgetProperty(list, "BackgroundColor");
    QVERIFY(stores({}, 0x8000000C));
  }

 private:
  DesignerSession& Designer() {
    if (designer_ == nullptr) designer_ = std::make_unique<DesignerSession>(this);
    return *designer_;
  }

  std::unique_ptr<DesignerSession> designer_;
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
