// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "designer/morvane_plugin.h"

#include <QDesignerFormWindowInterface>

#include "designer/design_properties.h"
#include "designer/toolbox_icon.h"
#include "qt/morvane_widget.h"

namespace morvane::designer {

QString MorvanePlugin::name() const {
  return QStringLiteral("MorvaneWidget");
}

QString MorvanePlugin::group() const {
  return QStringLiteral("Display Widgets");
}

QString MorvanePlugin::toolTip() const {
  return QStringLiteral("Morvane: the images of an icon or cursor file");
}

QString MorvanePlugin::whatsThis() const {
  return QStringLiteral(
      "A scrolling column of the images of an icon (.ico) or cursor (.cur) file, each a "
      "thumbnail with a caption. Set Filename at run time.");
}

QString MorvanePlugin::includeFile() const {
  return QStringLiteral("morvane/qt/morvane_widget.h");
}

QIcon MorvanePlugin::icon() const {
  return ToolboxIcon();
}

void MorvanePlugin::initialize(QDesignerFormEditorInterface* core) {
  core_ = core;
}

QWidget* MorvanePlugin::createWidget(QWidget* parent) {
  auto* widget = new MorvaneWidget(parent);
  // Only a widget on a form being edited is at design time; Designer's preview and forms that
  // an application loads run it. Its properties are those of the editor the form belongs to.
  QDesignerFormWindowInterface* form =
      core_ != nullptr ? QDesignerFormWindowInterface::findFormWindow(parent) : nullptr;
  if (form != nullptr) {
    widget->setUserMode(false);
    new DesignProperties(widget, form->core());
  }
  return widget;
}

QString MorvanePlugin::domXml() const {
  return QStringLiteral(
      "<ui language=\"c++\">\n"
      " <widget class=\"MorvaneWidget\" name=\"morvane\">\n"
      "  <property name=\"geometry\">\n"
      "   <rect><x>0</x><y>0</y><width>124</width><height>304</height></rect>\n"
      "  </property>\n"
      " </widget>\n"
      "</ui>\n");
}

}  // namespace morvane::designer
