// The viewer's main window: the list control on the left, the selected image large on the
// right with what it is, a File menu, a Quality menu for the large picture, and drops of files.
#pragma once

#include <QMainWindow>
#include <QString>

class MorvaneWidget;
class QLabel;

namespace morvane::viewer {

class Preview;

class ViewerWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit ViewerWindow(QWidget* parent = nullptr);

  // Shows the file in the list and selects its first image; says in the status bar why when
  // it does not load.
  void open(const QString& path);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void ShowSelected(const QString& id);
  QString WhyNotLoaded(const QString& path) const;

  MorvaneWidget* list_ = nullptr;
  Preview* preview_ = nullptr;
  QLabel* details_ = nullptr;
};

}  // namespace morvane::viewer
