// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/viewer_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include <morvane/control/interpolation_modes.h>
#include <morvane/document/functions.h>
#include <morvane/document/image_choice.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/formats/xcursor.h>
#include <morvane/host/output_file.h>

#include "qt/morvane_widget.h"
#include "viewer/app_icon.h"
#include "viewer/details_line.h"
#include "viewer/image_facts.h"
#include "viewer/preview.h"

namespace morvane::viewer {
namespace {

// The backgrounds of the View menu: a name and a colour, invalid for the checkerboard.
struct Background {
  const char* name;
  QColor colour;
};
const Background kBackgrounds[] = {
    {"&Checkerboard", QColor()},
    {"&White", QColor(Qt::white)},
    {"&Black", QColor(Qt::black)},
    {"&Grey", QColor(0x80, 0x80, 0x80)},
};

const QStringList kFileFilters = {QStringLiteral("*.ico"), QStringLiteral("*.cur"),
                                  QStringLiteral("*.ani")};

// X cursor themes name their XCursor files without an extension: a folder's files of no
// extension are opened, up to this many, to see whether they start as one.
constexpr int kMaxFilesLookedInto = 1024;

// Four bytes are read; a shorter file hands IsXcursor what it has, and one that cannot be opened
// counts as no XCursor file.
bool StartsAsXcursor(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return formats::IsXcursor({reinterpret_cast<const std::uint8_t*>(head.constData()),
                             static_cast<std::size_t>(head.size())});
}

// The folder's icon, cursor and animated cursor files by their names, and its XCursor files by
// their bytes, sorted by name.
QStringList FilesToBrowse(QDir folder) {
  folder.setFilter(QDir::Files | QDir::Readable);
  folder.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
  QStringList names;
  int looked_into = 0;
  for (const QString& name : folder.entryList()) {
    // A name that matches by extension is taken unopened. The limit counts the files opened, not
    // those found, so a folder of thousands of names without a dot costs at most 1024 reads.
    if (QDir::match(kFileFilters, name)) {
      names.append(name);
    } else if (!name.contains(QLatin1Char('.')) && looked_into < kMaxFilesLookedInto) {
      ++looked_into;
      if (StartsAsXcursor(folder.filePath(name))) names.append(name);
    }
  }
  return names;
}

QString LocalFileOf(const QMimeData* data) {
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

QImage ImageOf(const cImage& image) {
  const RgbaPicture picture = PictureOf(image);
  if (picture.pixels.empty()) return {};
  // RGBA bytes, not premultiplied: the picture's own layout; copied, as the picture goes.
  return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                QImage::Format_RGBA8888)
      .copy();
}

// Writes the picture as a PNG as the tools write every output: whole or not at all, never
// through a link. Empty, or the one-line reason.
QString WritePng(const QImage& picture, const QString& path) {
  // The PNG is made in memory first, so a picture that cannot be encoded leaves the file at path
  // as it was.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (picture.isNull() || !picture.save(&buffer, "PNG")) {
    return QStringLiteral("cannot write %1: the picture cannot be made").arg(path);
  }
  return QString::fromStdString(
      morvane::host::WriteOutputFile(QFile::encodeName(path).toStdString(),
                                     {reinterpret_cast<const std::uint8_t*>(png.constData()),
                                      static_cast<std::size_t>(png.size())}));
}

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Morvane viewer"));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The banner stays until a file loads, so the reason can be read (and copied) at leisure.
  banner_ = new QWidget(central);
  banner_->setObjectName(QStringLiteral("banner"));
  banner_->setAutoFillBackground(true);
  QPalette warning = banner_->palette();
  warning.setColor(QPalette::Window, QColor(0xfd, 0xe2, 0xe1));
  warning.setColor(QPalette::WindowText, QColor(0x6b, 0x10, 0x10));
  banner_->setPalette(warning);
  auto* banner_row = new QHBoxLayout(banner_);
  banner_row->setContentsMargins(10, 6, 6, 6);
  auto* banner_icon = new QLabel(banner_);
  banner_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  banner_row->addWidget(banner_icon, 0, Qt::AlignTop);
  banner_text_ = new QLabel(banner_);
  banner_text_->setWordWrap(true);
  banner_text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  banner_text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  banner_row->addWidget(banner_text_, 1);
  auto* dismiss = new QToolButton(banner_);
  dismiss->setObjectName(QStringLiteral("dismissBanner"));
  dismiss->setAutoRaise(true);
  // Clicking the button leaves the keyboard focus where it was, so the list's keys go on working.
  dismiss->setFocusPolicy(Qt::NoFocus);
  dismiss->setText(QStringLiteral("×"));
  dismiss->setToolTip(QStringLiteral("Hide this message"));
  connect(dismiss, &QToolButton::clicked, banner_, &QWidget::hide);
  auto* hide_banner = new QAction(QStringLiteral("Hide the Message"), this);
  hide_banner->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(hide_banner, &QAction::triggered, banner_, &QWidget::hide);
  // The action is in no menu; its Escape shortcut works because the window itself holds it.
  addAction(hide_banner);
  banner_row->addWidget(dismiss, 0, Qt::AlignTop);
  banner_->hide();
  column->addWidget(banner_);

  splitter_ = new QSplitter(Qt::Horizontal, central);
  splitter_->setChildrenCollapsible(false);
  list_ = new MorvaneWidget(splitter_);
  list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* right = new QWidget(splitter_);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(6, 6, 6, 0);
  details_ = new DetailsLine(right);
  details_->setObjectName(QStringLiteral("details"));
  preview_ = new Preview(right);
  right_column->addWidget(details_);
  right_column->addWidget(preview_, 1);
  splitter_->addWidget(list_);
  splitter_->addWidget(right);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  column->addWidget(splitter_, 1);
  setCentralWidget(central);

  // The list holds the selection, and the preview and details follow it through this signal.
  connect(list_, &MorvaneWidget::selChanged, this, &ViewerWindow::ShowSelected);
  // The control's messages go to the status bar rather than into modal boxes over the list.
  list_->setShowsMessageBoxes(false);
  connect(list_, &MorvaneWidget::messageShown, this,
          [this](const QString& title, const QString& text) {
            statusBar()->showMessage(QStringLiteral("%1: %2").arg(title, text));
          });
  file_label_ = new QLabel(this);
  statusBar()->addWidget(file_label_, 1);
  zoom_label_ = new QLabel(this);
  statusBar()->addPermanentWidget(zoom_label_);
  connect(preview_, &Preview::zoomChanged, this, &ViewerWindow::UpdateStatus);

  // Writers truncate, then write: the reload waits for the file to settle.
  reload_timer_.setSingleShot(true);
  reload_timer_.setInterval(250);
  connect(&reload_timer_, &QTimer::timeout, this, &ViewerWindow::reload);
  // Starting a running timer sets it back to 250 ms, so a burst of changes ends in one reload
  // after the last.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { reload_timer_.start(); });

  // Timers may fire early by a twentieth unless precise; a step shows for all its time.
  step_timer_.setSingleShot(true);
  step_timer_.setTimerType(Qt::PreciseTimer);
  connect(&step_timer_, &QTimer::timeout, this, [this] {
    // The timer fires once and ShowStep starts it again with the next step's own time, as steps
    // may differ in length. The remainder leads from the last step back to step 0.
    if (animation_ != nullptr) ShowStep((step_ + 1) % static_cast<int>(animation_->steps.size()));
  });

  // The order matters. The menus read preview_ and list_, which exist by now; RestoreSettings
  // changes both widgets before anything is shown; and ShowSelected sets the enabled state of the
  // actions that BuildMenus collects.
  BuildMenus();
  RestoreSettings();
  ShowSelected({});
  list_->setFocus();
  UpdateStatus();
}

ViewerWindow::~ViewerWindow() = default;

// Actions that need something to work on are collected in file_actions_, image_actions_ and
// animation_actions_ as they are made. ShowPicture enables the first two by whether a file is open
// and an image selected, FollowAnimation the third; an action left out of these lists stays
// enabled.
void ViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* open_action = file->addAction(QStringLiteral("&Open…"), this, [this] {
    // The dialog starts beside the open file, or in the last folder used when none is open.
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open"),
        current_.isEmpty() ? last_folder_ : QFileInfo(current_).path(),
        QStringLiteral("Icons and cursors (*.ico *.cur *.ani);;All files (*)"));
    TakeFocusBack();
    if (!path.isEmpty()) open(path);
  });
  open_action->setShortcut(QKeySequence::Open);
  recent_menu_ = file->addMenu(QStringLiteral("Open &Recent"));
  connect(recent_menu_, &QMenu::aboutToShow, this, &ViewerWindow::RebuildRecentMenu);
  RebuildRecentMenu();
  QAction* next =
      file->addAction(QStringLiteral("&Next File in Folder"), this, [this] { openNextFile(); });
  next->setObjectName(QStringLiteral("nextFile"));
  next->setShortcuts({QKeySequence(Qt::Key_Space), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
  QAction* previous = file->addAction(QStringLiteral("&Previous File in Folder"), this,
                                      [this] { openPreviousFile(); });
  previous->setObjectName(QStringLiteral("previousFile"));
  previous->setShortcuts(
      {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
  QAction* reload_action = file->addAction(QStringLiteral("Re&load"), this, &ViewerWindow::reload);
  reload_action->setObjectName(QStringLiteral("reload"));
  reload_action->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
  file_actions_ << reload_action;
  file->addSeparator();
  QAction* save = file->addAction(QStringLiteral("&Save Image as PNG…"), this, [this] {
    const std::shared_ptr<cImage> image = SelectedImage();
    if (image == nullptr) return;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Image as PNG"),
                                     DefaultImageName(QString::fromStdString(image->ID())),
                                     QStringLiteral("PNG images (*.png)"));
    TakeFocusBack();
    // write_error_ is a phrase such as "cannot write x.png: …"; its first letter is raised and a
    // full stop added to make a sentence.
    if (!path.isEmpty() && !saveSelectedImage(path)) {
      ShowBanner(write_error_.left(1).toUpper() + write_error_.mid(1) + QLatin1Char('.'));
    }
  });
  save->setObjectName(QStringLiteral("saveImage"));
  save->setShortcut(QKeySequence::Save);
  image_actions_ << save;
  QAction* export_all = file->addAction(QStringLiteral("&Export All Images…"), this, [this] {
    if (current_.isEmpty()) return;
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Export All Images to"), QFileInfo(current_).path());
    TakeFocusBack();
    if (folder.isEmpty()) return;
    // A negative count means that at least one image failed; the others may still have been
    // written.
    const int written = exportAllImages(folder);
    if (written < 0) {
      ShowBanner(QStringLiteral("Could not write every image to %1: %2.")
                     .arg(QDir::toNativeSeparators(folder), write_error_));
    }
  });
  export_all->setObjectName(QStringLiteral("exportAll"));
  export_all->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  file_actions_ << export_all;
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  // Written out: the platform's standard Quit is empty on some desktops.
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* copy =
      edit->addAction(QStringLiteral("&Copy Image"), this, [this] { copySelectedImage(); });
  copy->setObjectName(QStringLiteral("copyImage"));
  copy->setShortcut(QKeySequence::Copy);
  image_actions_ << copy;

  BuildViewMenu(menuBar()->addMenu(QStringLiteral("&View")));

  QMenu* animation = menuBar()->addMenu(QStringLiteral("&Animation"));
  // The action reports a user's choice through triggered, which setChecked does not send, so
  // setPlaying can set the tick without calling itself.
  play_action_ =
      animation->addAction(QStringLiteral("&Play"), this, [this](bool on) { setPlaying(on); });
  play_action_->setObjectName(QStringLiteral("playAnimation"));
  play_action_->setCheckable(true);
  play_action_->setShortcut(QKeySequence(Qt::Key_P));
  QAction* forward =
      animation->addAction(QStringLiteral("Step &Forward"), this, &ViewerWindow::stepForward);
  forward->setObjectName(QStringLiteral("stepForward"));
  forward->setShortcut(QKeySequence(Qt::Key_Period));
  QAction* back = animation->addAction(QStringLiteral("Step &Back"), this, &ViewerWindow::stepBack);
  back->setObjectName(QStringLiteral("stepBack"));
  back->setShortcut(QKeySequence(Qt::Key_Comma));
  animation_actions_ << play_action_ << forward << back;
  for (QAction* action : animation_actions_) action->setEnabled(false);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About Morvane"), this, [this] {
    list_->showAboutBox();
    TakeFocusBack();
  });
}

void ViewerWindow::TakeFocusBack() {
  // A window manager gives the focus back to the window a dialog leaves; without one (a plain X
  // server, a kiosk) the focus goes to the root and keys reach nothing until a click.
  activateWindow();
  if (focusWidget() == nullptr) list_->setFocus();
}

void ViewerWindow::BuildViewMenu(QMenu* view) {
  // From the menu or a key no point is given, so the zoom is about the view's centre; the wheel
  // passes the pointer's place.
  QAction* zoom_in =
      view->addAction(QStringLiteral("Zoom &In"), preview_, [this] { preview_->zoomIn(); });
  zoom_in->setObjectName(QStringLiteral("zoomIn"));
  zoom_in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::Key_Plus),
                         QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::Key_Equal)});
  QAction* zoom_out =
      view->addAction(QStringLiteral("Zoom &Out"), preview_, [this] { preview_->zoomOut(); });
  zoom_out->setObjectName(QStringLiteral("zoomOut"));
  zoom_out->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::Key_Minus)});
  QAction* actual = view->addAction(QStringLiteral("&Actual Size (1:1)"), preview_,
                                    [this] { preview_->setZoom(1); });
  actual->setObjectName(QStringLiteral("zoomActual"));
  actual->setShortcuts({QKeySequence(Qt::Key_1), QKeySequence(Qt::CTRL | Qt::Key_0)});
  QAction* fit = view->addAction(QStringLiteral("&Fit to Window"), preview_, &Preview::fitToView);
  fit->setObjectName(QStringLiteral("zoomFit"));
  fit->setShortcut(QKeySequence(Qt::Key_F));

  QMenu* backgrounds = view->addMenu(QStringLiteral("&Background"));
  auto* background_group = new QActionGroup(this);
  for (const Background& background : kBackgrounds) {
    QAction* action = backgrounds->addAction(QString::fromUtf8(background.name));
    action->setCheckable(true);
    action->setData(background.colour);
    background_group->addAction(action);
    connect(action, &QAction::triggered, preview_,
            [this, colour = background.colour] { preview_->setBackground(colour); });
  }
  QAction* custom = backgrounds->addAction(QStringLiteral("C&ustom Colour…"));
  custom->setObjectName(QStringLiteral("customBackground"));
  custom->setCheckable(true);
  background_group->addAction(custom);
  connect(custom, &QAction::triggered, this, [this] {
    const QColor chosen = QColorDialog::getColor(
        preview_->background().isValid() ? preview_->background() : QColor(0x40, 0x70, 0xa0), this,
        QStringLiteral("Background Colour"));
    TakeFocusBack();
    // A cancelled dialog returns an invalid colour, which setBackground would take for the
    // checkerboard.
    if (chosen.isValid()) preview_->setBackground(chosen);
  });
  // The ticks are worked out each time the menu opens, as the background also comes from the
  // settings, and a cancelled colour dialog leaves the tick on the custom entry though the colour
  // is unchanged.
  connect(backgrounds, &QMenu::aboutToShow, this, [this, background_group, custom] {
    for (QAction* action : background_group->actions()) {
      if (action != custom)
        action->setChecked(action->data().value<QColor>() == preview_->background());
    }
    // No named background matched, so the colour is one of the user's own. The group is exclusive,
    // so a match above has already cleared the custom entry.
    if (background_group->checkedAction() == nullptr) custom->setChecked(true);
  });

  QMenu* interpolation = view->addMenu(QStringLiteral("Picture &Interpolation"));
  QAction* crisp = interpolation->addAction(QStringLiteral("&Sharp Pixels at Whole Zoom Steps"));
  crisp->setObjectName(QStringLiteral("crispSteps"));
  crisp->setCheckable(true);
  crisp->setChecked(preview_->crispSteps());
  connect(crisp, &QAction::toggled, preview_, &Preview::setCrispSteps);
  interpolation->addSeparator();
  auto* modes = new QActionGroup(this);
  for (const InterpolationModeName& named : kInterpolationModes) {
    const int mode = named.mode;
    QAction* action = interpolation->addAction(
        QStringLiteral("&%1 %2").arg(mode).arg(QLatin1StringView(named.name)));
    action->setCheckable(true);
    modes->addAction(action);
    connect(action, &QAction::triggered, preview_, [this, mode] { preview_->setQuality(mode); });
  }
  connect(interpolation, &QMenu::aboutToShow, this, [this, modes, crisp] {
    // The quality serves as an index into the group, which holds only while kInterpolationModes
    // lists its modes from 0 upwards without gaps; a change to that table has to keep this order.
    modes->actions().at(preview_->quality())->setChecked(true);
    crisp->setChecked(preview_->crispSteps());
  });

  view->addSeparator();
  QMenu* sizes = view->addMenu(QStringLiteral("&Thumbnail Size"));
  auto* size_group = new QActionGroup(this);
  for (const int size : kThumbSizes) {
    QAction* action = sizes->addAction(QStringLiteral("%1 × %1").arg(size));
    action->setCheckable(true);
    action->setData(size);
    size_group->addAction(action);
    connect(action, &QAction::triggered, list_, [this, size] {
      list_->setThumbSize(size);
      // Other thumbnails need another list width, so the splitter is set anew, replacing a width
      // the user dragged.
      FitListWidth();
    });
  }
  connect(sizes, &QMenu::aboutToShow, this, [this, size_group] {
    for (QAction* action : size_group->actions()) {
      action->setChecked(action->data().toInt() == list_->ThumbSize());
    }
  });
  QMenu* list_quality = view->addMenu(QStringLiteral("&List Quality"));
  auto* quality_group = new QActionGroup(this);
  const std::pair<MorvaneWidget::emvQualities, const char*> kListQualities[] = {
      {MorvaneWidget::mvqLow, "&Low (nearest neighbour)"},
      {MorvaneWidget::mvqMedium, "&Medium (bilinear)"},
      {MorvaneWidget::mvqHigh, "&High (bicubic)"},
  };
  for (const auto& [quality, name] : kListQualities) {
    QAction* action = list_quality->addAction(QString::fromUtf8(name));
    action->setCheckable(true);
    action->setData(static_cast<int>(quality));
    quality_group->addAction(action);
    connect(action, &QAction::triggered, list_, [this, quality] { list_->setQuality(quality); });
  }
  connect(list_quality, &QMenu::aboutToShow, this, [this, quality_group] {
    for (QAction* action : quality_group->actions()) {
      action->setChecked(action->data().toInt() == static_cast<int>(list_->Quality()));
    }
  });
}

void ViewerWindow::RestoreSettings() {
  QSettings settings;
  // On the first run there is no stored geometry; restoreGeometry refuses the empty bytes and the
  // default size is used.
  if (!restoreGeometry(settings.value("window/geometry").toByteArray())) resize(900, 620);
  // Laid out once the window has its size: the splitter scales sizes set before that.
  if (!splitter_->restoreState(settings.value("window/splitter").toByteArray())) {
    // A zero timer runs once the event loop does, by which time the thumbnail size set below
    // counts in the list's width as well.
    QTimer::singleShot(0, this, &ViewerWindow::FitListWidth);
  }
  // Thumbnails wide enough for captions such as "256x256 True color" at first.
  const int thumb_size = settings.value("list/thumbSize", kDefaultThumbSize).toInt();
  // The clamp takes the first and last entries as bounds, so kThumbSizes has to be in rising
  // order. A stored value outside them is drawn in to the nearer end.
  list_->setThumbSize(
      std::clamp(thumb_size, kThumbSizes[0], kThumbSizes[std::size(kThumbSizes) - 1]));
  const int quality = settings.value("list/quality", static_cast<int>(list_->Quality())).toInt();
  // The number is checked before the cast, so a stored value outside the three qualities leaves
  // the list's own in place.
  if (quality >= MorvaneWidget::mvqLow && quality <= MorvaneWidget::mvqHigh) {
    list_->setQuality(static_cast<MorvaneWidget::emvQualities>(quality));
  }
  preview_->setQuality(settings.value("picture/interpolation", preview_->quality()).toInt());
  preview_->setCrispSteps(settings.value("picture/sharpSteps", preview_->crispSteps()).toBool());
  // With nothing stored the colour is invalid, which is the checkerboard.
  preview_->setBackground(settings.value("picture/background").value<QColor>());
  recent_ = settings.value("files/recent").toStringList();
  last_folder_ = settings.value("files/lastFolder").toString();
}

// Writes the keys that RestoreSettings reads, so a key changed here has to change there.
// closeEvent is the caller, so settings are stored when the window closes, not as they change.
void ViewerWindow::SaveSettings() const {
  QSettings settings;
  settings.setValue("window/geometry", saveGeometry());
  settings.setValue("window/splitter", splitter_->saveState());
  settings.setValue("list/thumbSize", list_->ThumbSize());
  settings.setValue("list/quality", static_cast<int>(list_->Quality()));
  settings.setValue("picture/interpolation", preview_->quality());
  settings.setValue("picture/sharpSteps", preview_->crispSteps());
  settings.setValue("picture/background", preview_->background());
  settings.setValue("files/recent", recent_);
  settings.setValue("files/lastFolder", last_folder_);
}

void ViewerWindow::FitListWidth() {
  // The widget's hint holds the thumbnails, their margins and the scroll bar.
  const int list = std::max(list_->minimumWidth(), list_->sizeHint().width());
  splitter_->setSizes({list, std::max(splitter_->width() - list, 1)});
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
  SaveSettings();
  QMainWindow::closeEvent(event);
}

// Loads path into the list and, if that gives at least one image, makes it the current file and
// selects the image best suited to the preview. On failure the banner tells why and the former
// file is loaded again; if the former file is the very one that failed, current_ is cleared.
// Reload, the recent menu, drops and the folder keys all come through here.
bool ViewerWindow::open(const QString& path) {
  const QString previous = current_;
  const QString previous_id = list_->currentId();
  // Set even when the load fails, so OpenSibling can step past a broken file instead of trying it
  // again from the same place.
  attempted_ = path;
  LoadList(path);
  const Morvane& control = list_->control();
  if (control.ItemsCount() == 0) {
    // Asked while the control still holds the failed document, as loading the previous file below
    // replaces it.
    const std::string detail =
        mFunctions::WhyNotLoaded(QFile::encodeName(path).toStdString(), control.Document());
    QString why = detail.empty() ? QStringLiteral("it is not an icon or cursor file")
                                 : QString::fromStdString(detail);
    if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
    ShowBanner(QStringLiteral("Could not open “%1”: %2")
                   .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()), why));
    banner_text_->setToolTip(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // The file shown before stays, unless it is the one that no longer loads.
    if (!previous.isEmpty() && previous != path) {
      LoadList(previous);
      SelectImage(previous_id);
    } else {
      // Cleared first, because ShowSelected turns off the file actions by it.
      current_.clear();
      Watch({});
      ShowSelected({});
      setWindowTitle(QStringLiteral("Morvane viewer"));
    }
    UpdateStatus();
    return false;
  }
  banner_->hide();
  // Set before SelectImage, so that ShowPicture, reached through the selection, finds it and
  // enables the file actions.
  current_ = path;
  last_folder_ = QFileInfo(path).absolutePath();
  RememberRecent(QFileInfo(path).absoluteFilePath());
  Watch(path);
  setWindowTitle(QStringLiteral("%1 - Morvane viewer").arg(QFileInfo(path).fileName()));
  SelectImage(BestImageId());
  UpdateStatus();
  return true;
}

void ViewerWindow::LoadList(const QString& path) {
  // The result of OpenFile is not looked at; open() judges by the number of items instead. The
  // name is passed in the file system's encoding.
  list_->control().OpenFile(QFile::encodeName(path).toStdString(), PngFiles::AsIcon);
  list_->update();
}

void ViewerWindow::reload() {
  if (current_.isEmpty()) return;
  // open() selects the best image, so the user's choice is noted here and restored after it; if
  // its ID is gone, SelectImage falls back to the best one.
  const QString id = list_->currentId();
  // A copy, because open() takes a reference and may clear current_ while it runs.
  const QString path = current_;
  if (!open(path)) return;
  SelectImage(id);
  statusBar()->showMessage(QStringLiteral("Reloaded %1").arg(QFileInfo(path).fileName()), 3000);
}

void ViewerWindow::SelectImage(const QString& id) {
  Morvane& control = list_->control();
  // Keeps to the given ID if the document has it, otherwise takes the best image; if neither is
  // found the selection is left alone.
  std::shared_ptr<cImage> image = control.Images()->ItemByKey(id.toStdString());
  if (image == nullptr) image = control.Images()->ItemByKey(BestImageId().toStdString());
  // By the record: a put of a number or of numeric text (as every ID is) is a display index.
  if (image != nullptr) control.setSelectedItem(host::Variant(image));
}

QString ViewerWindow::BestImageId() const {
  const cImages& images = *list_->control().Images();
  // ItemAt counts from 1 and the ranking from 0, hence the 1 added back at the end: a best shape
  // of 2 is item 3.
  std::vector<ImageShape> shapes;
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    shapes.push_back({image.Width(), image.Height(), image.BPP()});
  }
  if (shapes.empty()) return {};
  // The shorter side of the preview decides: 420 by 600 asks for 420. At least 1 is asked for,
  // even when the preview has no size yet.
  const int side = std::max(1, std::min(preview_->width(), preview_->height()));
  const std::size_t best = RankImagesForSize(shapes, side).front();
  return QString::fromStdString(images.ItemAt(static_cast<std::int32_t>(best) + 1)->ID());
}

void ViewerWindow::Watch(const QString& path) {
  // QFileSystemWatcher warns about an empty list or path, so both calls are guarded. The old paths
  // go first, which leaves at most one file watched.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  // A file replaced by renaming drops out of the watch; it is watched again at every load.
  if (!path.isEmpty()) watcher_.addPath(path);
}

bool ViewerWindow::openNextFile() {
  return OpenSibling(+1);
}
bool ViewerWindow::openPreviousFile() {
  return OpenSibling(-1);
}

// Steps from the last file tried, not the last one shown, and does not wrap round at the ends.
// True means that a neighbour was found and tried, even if open() then failed on it.
bool ViewerWindow::OpenSibling(int direction) {
  const QString from = attempted_.isEmpty() ? current_ : attempted_;
  if (from.isEmpty()) return false;
  const QFileInfo info(from);
  const QDir folder = info.absoluteDir();
  const QStringList names = FilesToBrowse(folder);
  // Where the file is, or would be were it gone: the first name after it.
  qsizetype at = names.indexOf(info.fileName());
  if (at < 0) {
    // Say b.ico is gone from a folder of a.ico, c.ico and d.ico. The loop stops at 1, where c.ico
    // stands. Going back, 1 - 1 gives a.ico; going forward, at is first lowered to 0 so that 0 + 1
    // gives c.ico and does not skip it.
    at = 0;
    while (at < names.size() && QString::localeAwareCompare(names[at], info.fileName()) < 0) ++at;
    if (direction > 0) --at;
  }
  const qsizetype target = at + direction;
  if (target < 0 || target >= names.size()) {
    statusBar()->showMessage(direction > 0 ? QStringLiteral("This is the folder's last file.")
                                           : QStringLiteral("This is the folder's first file."),
                             3000);
    return false;
  }
  open(folder.absoluteFilePath(names[target]));
  return true;
}

void ViewerWindow::RememberRecent(const QString& path) {
  // Removing before adding moves a known path to the front instead of listing it twice; the oldest
  // fall off beyond kRecentFiles.
  recent_.removeAll(path);
  recent_.prepend(path);
  while (recent_.size() > kRecentFiles) recent_.removeLast();
}

void ViewerWindow::RebuildRecentMenu() {
  recent_menu_->clear();
  for (int i = 0; i < recent_.size(); ++i) {
    // The action keeps its own copy, since opening reorders recent_.
    const QString path = recent_[i];
    // The first nine entries get the digits 1 to 9 as mnemonics, and a tenth gets 0, as 10 % 10 is
    // 0.
    QAction* action = recent_menu_->addAction(
        QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QDir::toNativeSeparators(path)), this,
        [this, path] { open(path); });
    action->setData(path);
  }
  if (recent_.isEmpty())
    recent_menu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
  recent_menu_->addSeparator();
  recent_menu_->addAction(QStringLiteral("&Clear List"), this, [this] { recent_.clear(); })
      ->setEnabled(!recent_.isEmpty());
}

void ViewerWindow::ShowBanner(const QString& text) {
  banner_text_->setText(text);
  banner_->show();
}

QString ViewerWindow::bannerText() const {
  // isVisibleTo asks whether the banner would show along with the window, so the text is also
  // given while the window itself is not shown yet.
  return banner_->isVisibleTo(const_cast<ViewerWindow*>(this)) ? banner_text_->text() : QString();
}

QString ViewerWindow::detailsText() const {
  return details_->text();
}

std::shared_ptr<cImage> ViewerWindow::SelectedImage() const {
  const QString id = list_->currentId();
  if (id.isEmpty()) return nullptr;
  return list_->control().Images()->ItemByKey(id.toStdString());
}

// Called at every change of selection, so the comparison has to let the same animation run on;
// without it a click on another size would start again at step 0. animation_ keeps the old one
// alive, so a new one cannot have its address.
void ViewerWindow::FollowAnimation() {
  const std::shared_ptr<const IconAnimation> loaded = list_->control().Document().Animation();
  if (loaded == animation_) return;
  animation_ = loaded;
  // Reset before setPlaying, which shows step_ at once and would otherwise index the new steps
  // with the old number.
  step_ = 0;
  for (QAction* action : animation_actions_) action->setEnabled(animation_ != nullptr);
  // A file with an animation starts playing by itself; one without stops the timer and clears the
  // tick.
  setPlaying(animation_ != nullptr);
}

void ViewerWindow::setPlaying(bool on) {
  playing_ = on && animation_ != nullptr;
  play_action_->setChecked(playing_);
  // Stopping leaves step_ alone, so play goes on from the step shown; when playing, ShowStep
  // starts the timer afresh.
  step_timer_.stop();
  if (playing_) ShowStep(step_);
}

void ViewerWindow::stepForward() {
  if (animation_ == nullptr) return;
  ShowStep((step_ + 1) % static_cast<int>(animation_->steps.size()));
}

void ViewerWindow::stepBack() {
  if (animation_ == nullptr) return;
  const int steps = static_cast<int>(animation_->steps.size());
  // Adding steps keeps the number from going below 0: from step 0 of 5, (0 + 5 - 1) % 5 is 4, the
  // last.
  ShowStep((step_ + steps - 1) % steps);
}

void ViewerWindow::ShowStep(int step) {
  // Set first, as StepImage and ShowPicture read it.
  step_ = step;
  // The list marks the row of the image shown: the step's frame's image of the selected size.
  if (const std::shared_ptr<cImage> selected = SelectedImage()) {
    const std::shared_ptr<cImage> shown = StepImage(*selected);
    // The selection is moved only if it differs, and its signal may already lead to ShowPicture;
    // the call below covers the steps where it does not change.
    if (shown != nullptr && shown != selected)
      list_->control().setSelectedItem(host::Variant(shown));
  }
  ShowPicture();
  if (!playing_) return;
  // A step of 0 shows for a jiffy, so that playing does not spin.
  const IconAnimation::Step& shown = animation_->steps[static_cast<std::size_t>(step_)];
  step_timer_.start(static_cast<int>(
      std::min<std::int64_t>(shown.PlayedMilliseconds(), std::numeric_limits<int>::max())));
}

// Finds, in the frame of the present step, the image that ranks first for the longer side of the
// one selected: a selected 32 × 32 asks for 32. Needs animation_ set and step_ within its steps.
// On null, the callers keep the selected image.
std::shared_ptr<cImage> ViewerWindow::StepImage(const cImage& selected) const {
  const IconAnimation::Frame& frame =
      animation_->frames[static_cast<std::size_t>(animation_->steps[step_].frame)];
  std::vector<std::shared_ptr<cImage>> candidates;
  std::vector<ImageShape> shapes;
  // The frame's images are the document's records; a frame's file holds at least one.
  for (const std::string& each : frame.image_ids) {
    candidates.push_back(list_->control().Images()->ItemByKey(each));
    shapes.push_back(
        {candidates.back()->Width(), candidates.back()->Height(), candidates.back()->BPP()});
  }
  if (candidates.empty()) return nullptr;
  return candidates[RankImagesForSize(shapes, std::max(selected.Width(), selected.Height())).front()];
}

void ViewerWindow::ShowSelected(const QString& /*id*/) {
  // First, since ShowPicture reads animation_ and step_, which would belong to the former file
  // after a load. The ID passed in is not used; ShowPicture asks the list.
  FollowAnimation();
  ShowPicture();
}

void ViewerWindow::ShowPicture() {
  Morvane& control = list_->control();
  const QString selected_id = list_->currentId();
  std::shared_ptr<cImage> image =
      selected_id.isEmpty() ? nullptr : control.Images()->ItemByKey(selected_id.toStdString());
  if (animation_ != nullptr && image != nullptr) {
    // A click may select an image of another frame; the picture shown is still that of the present
    // step, at the size clicked.
    if (std::shared_ptr<cImage> shown = StepImage(*image)) image = std::move(shown);
  }
  const bool cursor = control.ResourceType() == mvtCursor;
  preview_->setImage(image, cursor);
  for (QAction* action : image_actions_) action->setEnabled(image != nullptr);
  // These depend on the file, not the image, so they are set before the early return below.
  for (QAction* action : file_actions_) action->setEnabled(!current_.isEmpty());
  if (image == nullptr) {
    details_->setItems({});
    return;
  }
  const QString id = QString::fromStdString(image->ID());
  const ImageFacts facts = FactsOf(*image);
  QStringList parts{QStringLiteral("ID %1").arg(id),
                    QStringLiteral("%1 × %2").arg(image->Width()).arg(image->Height()),
                    QStringLiteral("%1 bpp").arg(image->BPP())};
  if (facts.png) {
    parts << QStringLiteral("PNG, %1 at %2 bits a channel")
                 .arg(facts.png_color_type)
                 .arg(facts.png_bit_depth);
  } else {
    parts << QStringLiteral("bitmap");
  }
  if (facts.palette_entries > 0)
    parts << QStringLiteral("%1-colour palette").arg(facts.palette_entries);
  parts << QStringLiteral("%1 bytes").arg(image->Size());
  parts << QStringLiteral("at offset %1").arg(facts.offset);
  if (cursor)
    parts << QStringLiteral("hot spot %1, %2").arg(image->HotSpotX()).arg(image->HotSpotY());
  if (animation_ != nullptr) {
    // Steps and frames are counted from 0 inside and from 1 for the reader. The time shown is
    // Milliseconds(), whereas the timer runs on PlayedMilliseconds().
    const IconAnimation::Step& step = animation_->steps[static_cast<std::size_t>(step_)];
    parts << QStringLiteral("step %1 of %2, frame %3, %4 ms")
                 .arg(step_ + 1)
                 .arg(animation_->steps.size())
                 .arg(step.frame + 1)
                 .arg(step.Milliseconds());
  }
  details_->setItems(parts);
}

void ViewerWindow::UpdateStatus() {
  const qreal zoom = preview_->shownZoom();
  // Zoom 0 means no image and gives an empty label; a fitted factor of 8 reads "Fit 800%", a fixed
  // 0.5 reads "50%".
  zoom_label_->setText(zoom <= 0 ? QString()
                                 : QStringLiteral("%1%2%")
                                       .arg(preview_->fits() ? QStringLiteral("Fit ") : QString())
                                       .arg(qRound(zoom * 100)));
  if (current_.isEmpty()) {
    file_label_->setText(QStringLiteral("Open an icon or cursor file, or drop one here."));
    return;
  }
  const Morvane& control = list_->control();
  const bool cursor = control.ResourceType() == mvtCursor;
  file_label_->setText(QStringLiteral("%1: %2 %3")
                           .arg(QFileInfo(current_).fileName())
                           .arg(control.ItemsCount())
                           .arg(cursor ? "cursor images" : "icon images"));
}

// completeBaseName cuts at the last dot: app.v2.ico with ID 3 gives app.v2-3.png, in the file's
// own folder.
QString ViewerWindow::DefaultImageName(const QString& id) const {
  const QFileInfo info(current_);
  return info.dir().filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName(), id));
}

bool ViewerWindow::saveSelectedImage(const QString& path) {
  const std::shared_ptr<cImage> image = SelectedImage();
  if (image == nullptr) return false;
  // Empty after a success, so a former reason does not linger.
  write_error_ = WritePng(ImageOf(*image), path);
  if (!write_error_.isEmpty()) return false;
  statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
  return true;
}

// Writes one PNG for each image, named like DefaultImageName but in folder. A failure does not end
// the run: the rest are still tried, the first reason is kept in write_error_, and -1 is returned
// in place of the count.
int ViewerWindow::exportAllImages(const QString& folder) {
  const cImages& images = *list_->control().Images();
  const QFileInfo info(current_);
  int written = 0;
  bool failed = false;
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    const QString name = QStringLiteral("%1-%2.png")
                             .arg(info.completeBaseName(), QString::fromStdString(image.ID()));
    const QString error = WritePng(ImageOf(image), QDir(folder).filePath(name));
    if (!error.isEmpty()) {
      if (!failed) write_error_ = error;
      failed = true;
      continue;
    }
    ++written;
  }
  statusBar()->showMessage(
      QStringLiteral("Wrote %1 images to %2").arg(written).arg(QDir::toNativeSeparators(folder)),
      5000);
  return failed ? -1 : written;
}

bool ViewerWindow::copySelectedImage() {
  const std::shared_ptr<cImage> image = SelectedImage();
  if (image == nullptr) return false;
  // Only a picture that could be made reaches the clipboard, so a failure here leaves its content
  // alone.
  const QImage picture = ImageOf(*image);
  if (picture.isNull()) return false;
  QApplication::clipboard()->setImage(picture);
  statusBar()->showMessage(
      QStringLiteral("Copied %1 to the clipboard").arg(QString::fromStdString(image->ID())), 3000);
  return true;
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends a drop only after the drag was accepted, so drags without a local file are turned
  // away at once.
  if (!LocalFileOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
  const QString path = LocalFileOf(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  open(path);
}

}  // namespace morvane::viewer
