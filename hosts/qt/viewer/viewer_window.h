// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The viewer's main window: a banner that says why a file did not load, the list control and the
// selected image large in a splitter, the image's details above it, and the menus: File (open,
// recent files, the next and previous file of the folder, reload, save and export, quit), Edit
// (copy), View (zoom, background, the list's thumbnail size and quality, the picture's
// interpolation), Animation (play and pause, step forward and back) and Help. The file shown is
// reloaded when it changes on disk; files can be dropped on the window. Settings and the window's
// size are kept between runs. An animated cursor plays in the picture at its own rates, in the
// order of its steps, from when it is opened.
#pragma once

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include <morvane/document/icon_document.h>

class MorvaneWidget;
class QAction;
class QLabel;
class QMenu;
class QSplitter;

namespace morvane {
class cImage;
}

namespace morvane::viewer {

class DetailsLine;
class Preview;

class ViewerWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // The thumbnail sizes the View menu offers, and the most recent files it remembers.
  static constexpr int kThumbSizes[] = {32, 48, 64, 96, 128, 192, 256};
  static constexpr int kDefaultThumbSize = 128;
  static constexpr int kRecentFiles = 10;

  explicit ViewerWindow(QWidget* parent = nullptr);
  ~ViewerWindow() override;

  // Shows the file in the list and selects the image to show at the picture's size (the pick
  // among its images for the picture's shorter side: the smallest that covers it, else the
  // largest, the deepest of equal sizes). A file that does not load leaves
  // the file shown before in place and says why in the banner, with the file's name, until a
  // file loads. False when it did not load.
  bool open(const QString& path);
  // Loads the file shown again, keeping the selected image when the file still has it.
  void reload();
  // The file after or before the one last opened among the icon and cursor files of its folder,
  // by name; false when there is none.
  bool openNextFile();
  bool openPreviousFile();

  // The selected image as a PNG with its alpha at its own size, replacing any file (or link) at
  // path atomically; false when it cannot be written.
  bool saveSelectedImage(const QString& path);
  // Every image of the file as FILE-ID.png in folder, each replaced atomically; the number
  // written, -1 when one failed.
  int exportAllImages(const QString& folder);
  // The selected image on the clipboard, with its alpha; false without one.
  bool copySelectedImage();

  // Of an animated cursor: the step whose frame the picture shows (from 0) and whether the steps
  // move on by themselves, each after its own time. Stepping wraps round; the picture shows the
  // step's frame's image of the selected image's size (the pick among the frame's images), and
  // the list selects that image's row.
  int currentStep() const { return step_; }
  bool playing() const { return playing_; }
  void setPlaying(bool on);
  void stepForward();
  void stepBack();

  // The file shown, empty for none; the reason in the banner, empty when it is hidden.
  QString currentFile() const { return current_; }
  QString bannerText() const;
  QStringList recentFiles() const { return recent_; }
  QString detailsText() const;
  Preview* preview() const { return preview_; }
  MorvaneWidget* list() const { return list_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  // Has the list show the file; a PNG file named .ico or .cur shows as an icon of its one image,
  // as the tools take it.
  void LoadList(const QString& path);
  // After a dialog closes: the window takes the keyboard again.
  void TakeFocusBack();
  void BuildViewMenu(QMenu* view);
  void RestoreSettings();
  // Gives the list the width its thumbnails take.
  void FitListWidth();
  void SaveSettings() const;
  void ShowSelected(const QString& id);
  // The picture and details of the selected image, or of its size in the step's frame.
  void ShowPicture();
  void ShowStep(int step);
  // Takes up the animation of the file loaded, when it is a new one.
  void FollowAnimation();
  // Selects the image with the ID, or the best for the picture's size when the file has none
  // such.
  void SelectImage(const QString& id);
  QString BestImageId() const;
  // Of an animated cursor: the image of the step's frame of the selected image's size; null when
  // the frame holds none.
  std::shared_ptr<cImage> StepImage(const cImage& selected) const;
  void ShowBanner(const QString& text);
  void RememberRecent(const QString& path);
  void RebuildRecentMenu();
  void Watch(const QString& path);
  void UpdateStatus();
  bool OpenSibling(int direction);
  // The image selected in the list, null for none.
  std::shared_ptr<cImage> SelectedImage() const;
  QString DefaultImageName(const QString& id) const;

  MorvaneWidget* list_ = nullptr;
  Preview* preview_ = nullptr;
  DetailsLine* details_ = nullptr;
  QWidget* banner_ = nullptr;
  QLabel* banner_text_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QLabel* file_label_ = nullptr;  // the file shown and its images
  QLabel* zoom_label_ = nullptr;
  // Actions that need a file shown, and those that need a selected image.
  QList<QAction*> file_actions_;
  QList<QAction*> image_actions_;
  QList<QAction*> animation_actions_;
  QAction* play_action_ = nullptr;
  std::shared_ptr<const IconAnimation> animation_;
  int step_ = 0;
  bool playing_ = false;
  QTimer step_timer_;  // single-shot, the time of the step shown
  QFileSystemWatcher watcher_;
  QTimer reload_timer_;
  QString current_;    // the file shown
  QString write_error_;  // why the last Save or Export All failed, one line
  QString attempted_;  // the file last opened, shown or not: where the folder's order goes on
  QStringList recent_;
  QString last_folder_;
};

}  // namespace morvane::viewer
