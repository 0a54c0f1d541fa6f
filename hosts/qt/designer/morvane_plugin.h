// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The Designer plugin: puts MorvaneWidget in the widget box. On a form the widget is in design
// mode (the control paints no list) and the form keeps only properties that differ from their
// defaults. Loaded by QUiLoader at run time, the widget is in user mode.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace morvane::designer {

class MorvanePlugin final : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit MorvanePlugin(QObject* parent = nullptr) : QObject(parent) {}

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override { return core_ != nullptr; }
  // Designer calls this; QUiLoader never does.
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  QDesignerFormEditorInterface* core_ = nullptr;
};

}  // namespace morvane::designer
