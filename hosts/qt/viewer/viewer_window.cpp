#include "viewer/viewer_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QVBoxLayout>

#include <morvane/document/functions.h>

#include "qt/morvane_widget.h"
#include "viewer/preview.h"

namespace morvane::viewer {
namespace {

// Render's interpolation modes, by number.
constexpr const char* kQualities[] = {
    "Default", "Low quality",       "High quality",          "Bilinear",
    "Bicubic", "Nearest neighbour", "High-quality bilinear", "High-quality bicubic",
};

QString LocalFileOf(const QMimeData* data) {
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Morvane viewer"));
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  list_ = new MorvaneWidget(central);
  list_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  row->addWidget(list_);
  auto* right = new QVBoxLayout;
  details_ = new QLabel(central);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  preview_ = new Preview(central);
  right->addWidget(details_);
  right->addWidget(preview_, 1);
  row->addLayout(right, 1);
  setCentralWidget(central);

  connect(list_, &MorvaneWidget::selChanged, this, &ViewerWindow::ShowSelected);
  // The control's messages go to the status bar rather than into modal boxes over the list.
  list_->setShowsMessageBoxes(false);
  connect(list_, &MorvaneWidget::messageShown, this,
          [this](const QString& title, const QString& text) {
            statusBar()->showMessage(QStringLiteral("%1: %2").arg(title, text));
          });
  BuildMenus();
  list_->setFocus();
  statusBar()->showMessage(QStringLiteral("Open an icon or cursor file, or drop one here."));
}

void ViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open…"), QKeySequence::Open, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open"), QFileInfo(list_->Filename()).path(),
        QStringLiteral("Icons and cursors (*.ico *.cur);;All files (*)"));
    if (!path.isEmpty()) open(path);
  });
  file->addSeparator();
  file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, qApp, &QApplication::quit);

  QMenu* quality = menuBar()->addMenu(QStringLiteral("&Quality"));
  auto* modes = new QActionGroup(this);
  for (int mode = 0; mode < static_cast<int>(std::size(kQualities)); ++mode) {
    QAction* action = quality->addAction(QStringLiteral("%1 %2").arg(mode).arg(kQualities[mode]));
    action->setCheckable(true);
    action->setChecked(mode == preview_->quality());
    modes->addAction(action);
    connect(action, &QAction::triggered, preview_, [this, mode] { preview_->setQuality(mode); });
  }

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About Morvane"), list_, &MorvaneWidget::showAboutBox);
}

void ViewerWindow::open(const QString& path) {
  list_->setFilename(path);
  const Morvane& control = list_->control();
  ShowSelected({});
  if (control.ItemsCount() == 0) {
    statusBar()->showMessage(QStringLiteral("Could not open %1: %2")
                                 .arg(QFileInfo(path).fileName(), WhyNotLoaded(path)));
    setWindowTitle(QStringLiteral("Morvane viewer"));
    return;
  }
  const bool cursor = control.ResourceType() == mvtCursor;
  statusBar()->showMessage(QStringLiteral("%1: %2 %3")
                               .arg(QFileInfo(path).fileName())
                               .arg(control.ItemsCount())
                               .arg(cursor ? "cursor images" : "icon images"));
  setWindowTitle(QStringLiteral("%1 - Morvane viewer").arg(QFileInfo(path).fileName()));
  list_->control().letSelectedItem(host::Variant(std::int32_t{1}));
}

QString ViewerWindow::WhyNotLoaded(const QString& path) const {
  const std::string detail =
      mFunctions::WhyNotLoaded(QFile::encodeName(path).toStdString(), list_->control().Document());
  return detail.empty() ? QStringLiteral("not an icon or cursor file")
                        : QString::fromStdString(detail);
}

void ViewerWindow::ShowSelected(const QString& id) {
  Morvane& control = list_->control();
  const std::shared_ptr<cImage> image =
      id.isEmpty() ? nullptr : control.Images()->ItemByKey(id.toStdString());
  const bool cursor = control.ResourceType() == mvtCursor;
  preview_->setImage(image, cursor);
  if (image == nullptr) {
    details_->clear();
    return;
  }
  QString text = QStringLiteral("ID %1    %2 × %3    %4 bpp    %5 bytes")
                     .arg(id)
                     .arg(image->Width())
                     .arg(image->Height())
                     .arg(image->BPP())
                     .arg(image->Size());
  if (cursor) {
    text += QStringLiteral("    hot spot %1, %2").arg(image->HotSpotX()).arg(image->HotSpotY());
  }
  details_->setText(text);
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFileOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
  const QString path = LocalFileOf(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  open(path);
}

}  // namespace morvane::viewer
