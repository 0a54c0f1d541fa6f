// Forms: one loaded at run time through QUiLoader and the Designer plugin restores the control
// as a saved bag would and paints; in Designer's own form editor, a form keeps exactly the
// properties that differ from their defaults.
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
#include <QDesignerWidgetBoxInterface>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QtTest>

#include "qt/morvane_widget.h"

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
  for (const char* name : {"BackColor", "BorderStyle", "Enabled", "ThumbBorderStyle",
                           "LabelBorderStyle", "ThumbSpace", "ThumbSize", "Quality"}) {
    if (contents.contains(QString("<property name=\"%1\"").arg(name))) names.append(name);
  }
  return names;
}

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
  void designerKeepsOnlyValuesThatDifferFromTheDefaults() {
    // Designer's own set-up: the editor, the plugins, the tool windows, then the integration.
    QDesignerFormEditorInterface* core = QDesignerComponents::createFormEditor(this);
    QDesignerComponents::initializePlugins(core);
    auto tools = std::make_unique<QWidget>();
    core->setWidgetBox(QDesignerComponents::createWidgetBox(core, tools.get()));
    core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, tools.get()));
    core->setObjectInspector(QDesignerComponents::createObjectInspector(core, tools.get()));
    core->setActionEditor(QDesignerComponents::createActionEditor(core, tools.get()));
    new QDesignerIntegration(core, this);

    // Inside a window of its own, as Designer puts each form.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QDesignerFormWindowInterface* form = core->formWindowManager()->createFormWindow(&window);
    layout->addWidget(form);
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
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
