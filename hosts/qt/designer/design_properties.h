// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Keeps Designer's record of which properties a form stores in step with the control.
//
// Designer stores a property with the form when it counts as changed, and any edit counts,
// also one that sets the default back. The control's own rule is that a value equal to its
// default is not saved. After each change of a design-time property, and once the control has
// read the form's values, this marks exactly the properties the control would save as changed:
// a saved BackColor as BackgroundColor or BackgroundSystemColor, whichever names it, and
// BackColor itself never, so an old form that set it is stored in the new way.
#pragma once

#include <QObject>
#include <QPointer>

class MorvaneWidget;
class QDesignerFormEditorInterface;

namespace morvane::designer {

class DesignProperties final : public QObject {
  Q_OBJECT

 public:
  // Lives as long as the widget.
  DesignProperties(MorvaneWidget* widget, QDesignerFormEditorInterface* core);

 private:
  // Designer marks an edited property after writing it, so the marks wait for the next pass of
  // the event loop.
  void Schedule();
  void Sync();

  QPointer<MorvaneWidget> widget_;
  QDesignerFormEditorInterface* core_;
  bool scheduled_ = false;
};

}  // namespace morvane::designer
