// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "qt/morvane_widget.h"

namespace morvane::qt {
namespace {

// The image at a display index (from 1); null when there is none.
std::shared_ptr<cImage> ImageAt(MorvaneWidget& list, int index) {
  const std::vector<std::string>& ids = list.control().Document().IDs();
  // The widget's count and the ID list are tested separately, so an index past either one gives
  // null; index 3 reads ids[2].
  if (index < 1 || index > list.count() || static_cast<std::size_t>(index) > ids.size()) {
    return nullptr;
  }
  return list.control().Images()->ItemByKey(ids[static_cast<std::size_t>(index - 1)]);
}

// One image of the list, known by its ID, so that it stays the same image as the list changes
// and is invalid once its file is no longer shown.
class AccessibleItem final : public QAccessibleInterface {
 public:
  AccessibleItem(MorvaneWidget* list, std::string id) : list_(list), id_(std::move(id)) {}

  bool isValid() const override { return index() > 0; }
  // No QObject stands behind an item; Qt finds it through the Id that AccessibleList::child
  // registers.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return list_ != nullptr ? list_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    // Passing isValid() also proves that list_ is not null, so the next line may dereference it.
    if (t != QAccessible::Name || !isValid()) return {};
    const std::shared_ptr<cImage> image = ImageAt(*list_, index());
    return image != nullptr ? QString::fromStdString(image->Text()) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    // This must come first: everything below dereferences list_, which is null once the widget is
    // destroyed.
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    const bool selected = list_->currentIndex() == index();
    state.selected = selected;
    // Keyboard focus stays with the widget itself, so the current item counts as focused only
    // while the widget has it.
    state.focused = selected && list_->hasFocus();
    // Follows from rect() being empty for rows outside the visible range.
    state.invisible = rect().isEmpty();
    state.disabled = !list_->isEnabled() || !list_->controlEnabled();
    return state;
  }

  // The row on screen; empty while it is scrolled out of view.
  QRect rect() const override {
    if (!isValid()) return {};
    const auto row = list_->control().Thumbnails()->ItemByKey(id_);
    if (row == nullptr) return {};
    const morvane::Morvane& control = list_->control();
    const int at = index();
    if (at < control.VisibleFirst() || at > control.VisibleLast()) return {};
    const int border = morvane::host::BorderPixels(list_->BorderStyle());
    // Row coordinates start inside the border, so it is added before mapping to the screen. The
    // two-point QRect includes both corners: with border 2, ThumbLeft 4 and ThumbRight 99 it runs
    // from x 6 to 101, a width of 96.
    const QRect local(QPoint(border + row->ThumbLeft(), border + row->ThumbTop()),
                      QPoint(border + row->ThumbRight(), border + row->LabelBottom()));
    return QRect(list_->mapToGlobal(local.topLeft()), local.size());
  }

  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }

  // Looked up afresh on each call, so a moved image reports its new place; 0 once the widget is
  // gone.
  int index() const { return list_ != nullptr ? list_->control().GetItemIndex(id_) : 0; }

 private:
  QPointer<MorvaneWidget> list_;
  const std::string id_;
};

// Makes an item when it is first asked for and keeps only its Id, so asking again for the same
// image gives the same interface. Accessibility children count from 0 and the control's indexes
// from 1, hence the steps of one between them.
class AccessibleList final : public QAccessibleWidget {
 public:
  explicit AccessibleList(MorvaneWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
  ~AccessibleList() override {
    // Registered interfaces stay in Qt's cache until deleted by Id, so the list removes those it
    // registered.
    for (const QAccessible::Id id : std::as_const(items_))
      QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return List().count(); }

  QAccessibleInterface* child(int index) const override {
    const std::shared_ptr<cImage> image = ImageAt(List(), index + 1);
    if (image == nullptr) return nullptr;
    const QString key = QString::fromStdString(image->ID());
    if (const auto found = items_.constFind(key); found != items_.cend()) {
      // An entry can outlive its interface; the lookup then gives null, and a new item replaces
      // the old Id under the same key.
      if (QAccessibleInterface* item = QAccessible::accessibleInterface(*found)) return item;
    }
    auto* item = new AccessibleItem(&List(), image->ID());
    items_.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* item = dynamic_cast<const AccessibleItem*>(child);
    // The cast gives null for a null or foreign interface, and the parent test rejects items of
    // another list. An item whose index() is 0 comes out as -1, which is also Qt's answer for no
    // such child.
    return item != nullptr && item->parent() == this ? item->index() - 1 : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // Only visible rows are tried, since the others have an empty rectangle. Both x, y and rect()
    // are in screen coordinates.
    for (int i = List().control().VisibleFirst(); i <= List().control().VisibleLast(); ++i) {
      QAccessibleInterface* item = child(i - 1);
      if (item != nullptr && item->rect().contains(x, y)) return item;
    }
    return nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    return List().hasFocus() && List().currentIndex() > 0 ? child(List().currentIndex() - 1)
                                                          : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    // Fills in only when the base class finds no name, so one set on the widget wins.
    if (t == QAccessible::Name && text.isEmpty()) text = QStringLiteral("Images");
    return text;
  }

 private:
  // The cast holds because the constructor accepts nothing but a MorvaneWidget.
  MorvaneWidget& List() const { return *static_cast<MorvaneWidget*>(widget()); }

  // The item interfaces handed out, by image ID; Qt owns them.
  mutable QHash<QString, QAccessible::Id> items_;
};

}  // namespace

// Qt asks with each class name up the inheritance chain, so a subclass of MorvaneWidget is matched
// by its base's name. Null lets Qt go on to other factories.
QAccessibleInterface* AccessibleListFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("MorvaneWidget") && object != nullptr) {
    if (auto* list = qobject_cast<MorvaneWidget*>(object)) return new AccessibleList(list);
  }
  return nullptr;
}

void NotifySelectionMoved(QObject* list, int index) {
  // Qt passes events on only while assistive technology listens (or a test's handler does).
  if (index < 1) return;
  QAccessibleEvent selection(list, QAccessible::Selection);
  // Events name the child as AccessibleList::child does, from 0: index 3 becomes child 2.
  selection.setChild(index - 1);
  QAccessible::updateAccessibility(&selection);
  // A selection changed by code while the widget lacks focus must not be announced as a focus
  // move.
  if (auto* widget = qobject_cast<QWidget*>(list); widget != nullptr && widget->hasFocus()) {
    QAccessibleEvent focus(list, QAccessible::Focus);
    focus.setChild(index - 1);
    QAccessible::updateAccessibility(&focus);
  }
}

}  // namespace morvane::qt
