// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What assistive technology sees of MorvaneWidget: a list whose items are the images, in display
// order, each named by its caption, selectable, selected and focused as the control's selection
// is. Qt asks the factory for the widget's interface; the bridge to the desktop (AT-SPI on Linux)
// reads it from there.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace morvane::qt {

// A QAccessible::InterfaceFactory: the list interface for a MorvaneWidget, else none.
QAccessibleInterface* AccessibleListFactory(const QString& class_name, QObject* object);

// Tells assistive technology that the selection moved to the item at index (from 1; 0 for none).
void NotifySelectionMoved(QObject* list, int index);

}  // namespace morvane::qt
