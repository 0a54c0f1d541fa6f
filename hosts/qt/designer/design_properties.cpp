// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "designer/design_properties.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QMetaProperty>
#include <QTimer>

#include "qt/morvane_widget.h"

namespace morvane::designer {

DesignProperties::DesignProperties(MorvaneWidget* widget, QDesignerFormEditorInterface* core)
    : QObject(widget), widget_(widget), core_(core) {
  connect(widget, &MorvaneWidget::propertyChanged, this, &DesignProperties::Schedule);
  connect(widget, &MorvaneWidget::started, this, &DesignProperties::Schedule);
}

void DesignProperties::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, &DesignProperties::Sync);
}

void DesignProperties::Sync() {
  scheduled_ = false;
  if (widget_ == nullptr) return;
  auto* sheet =
      qt_extension<QDesignerPropertySheetExtension*>(core_->extensionManager(), widget_.data());
  if (sheet == nullptr) return;
  QDesignerPropertyEditorInterface* editor = core_->propertyEditor();
  const bool shown = editor != nullptr && editor->object() == widget_;

  const host::MemoryPropertyBag saved = widget_->savedProperties();
  const auto holds = [&saved](const char* key) { return saved.values().count(key) != 0; };
  // A saved BackColor is stored as the one of its two forms that names it.
  const bool system_color = widget_->BackgroundSystemColor() != MorvaneWidget::NoSystemColor;
  // The design-time properties are the ones the widget class adds; a form stores those that
  // are stored, and no other (an old form's BackColor among them).
  const QMetaObject* meta = widget_->metaObject();
  for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const int index = sheet->indexOf(QString::fromLatin1(property.name()));
    if (index < 0) continue;
    const QByteArrayView name(property.name());
    bool differs = false;
    if (name == "BackgroundColor") {
      differs = holds("BackColor") && !system_color;
    } else if (name == "BackgroundSystemColor") {
      differs = holds("BackColor") && system_color;
    } else if (property.isStored()) {
      differs = holds(property.name());
    }
    if (sheet->isChanged(index) != differs) sheet->setChanged(index, differs);
    // Also shows a value the control clamped, rather than the one typed.
    if (shown && sheet->isVisible(index))
      editor->setPropertyValue(sheet->propertyName(index), sheet->property(index), differs);
  }
}

}  // namespace morvane::designer
