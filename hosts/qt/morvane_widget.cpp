// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "qt/morvane_widget.h"

#include <qdrawutil.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <utility>

#include "core/host_core.h"
#include "qt/accessibility.h"
#include "qt/image_export.h"
#include "qt/surface_image.h"
#include "qt/virtual_keys.h"

using morvane::host::Variant;
namespace qt = morvane::qt;

namespace {

QString IdOf(const std::shared_ptr<morvane::cImage>& img) {
  return img != nullptr ? QString::fromStdString(img->ID()) : QString();
}

// A control pixel covers one device-independent pixel, so a position anywhere inside it, on a
// screen of any pixel ratio, names that pixel.
morvane::core::HostCore::Point At(const morvane::core::HostCore& core, const QPointF& position) {
  return core.ClientPoint(position.x(), position.y());
}

}  // namespace

// The container side of the control: everything it asks of the widget.
class MorvaneWidget::Site final : public morvane::host::ContainerSite {
 public:
  explicit Site(MorvaneWidget* widget) : widget_(widget), handle_(++last_handle_) {}
  void Detach() { widget_ = nullptr; }

  bool AmbientUserMode() override { return widget_ == nullptr || widget_->user_mode_; }
  // The face Qt actually found for the widget's font, which the control's font lookup knows
  // by that name.
  std::string AmbientFontName() override {
    return widget_ != nullptr ? QFontInfo(widget_->font()).family().toStdString() : std::string();
  }
  void PropertyChanged(std::string_view name) override {
    if (widget_ != nullptr) {
      widget_->OnPropertyChanged(
          QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
  }
  void Refresh() override {
    if (widget_ != nullptr) widget_->repaint();
  }
  void RequestWidth(std::int32_t pixels) override {
    if (widget_ == nullptr) return;
    // The control only ever asks to be wider: a minimum width widens the widget now and keeps a
    // layout from narrowing it again. A hidden widget hears of no resize until it is shown, so
    // the control is told here.
    widget_->setMinimumWidth(pixels);
    widget_->DeliverSize();
  }
  void Yield() override {
    if (widget_ != nullptr) widget_->update();
    QCoreApplication::processEvents();
  }
  void ShowAboutBox() override {
    QMessageBox::about(widget_, QStringLiteral("About Morvane"),
                       QStringLiteral("<b>Morvane %1</b><p>Icon and cursor list control.</p>")
                           .arg(QStringLiteral(MORVANE_VERSION)));
  }
  std::int32_t WindowHandle() override { return handle_; }
  void ShowMessageBox(const morvane::host::MessageBox& box) override {
    const QPointer<MorvaneWidget> widget(widget_);
    const QString title = QString::fromStdString(box.title);
    const QString text = QString::fromStdString(box.text);
    if (widget != nullptr) emit widget->messageShown(title, text);
    // A slot may have deleted the widget; the box then has no parent.
    if (widget == nullptr || widget->shows_message_boxes_) {
      QMessageBox::critical(widget, title, text);
    }
  }

 private:
  static inline std::int32_t last_handle_ = 0;
  MorvaneWidget* widget_;
  const std::int32_t handle_;
};

// The control's events, as the widget's signals.
class MorvaneWidget::Events final : public morvane::EventSink {
 public:
  explicit Events(MorvaneWidget* widget) : widget_(widget) {}
  void Detach() { widget_ = nullptr; }

  void KeyDown(std::int16_t KeyCode, std::int16_t Shift) override {
    if (widget_ != nullptr) emit widget_->keyDown(KeyCode, Shift);
  }
  void KeyUp(std::int16_t KeyCode, std::int16_t Shift) override {
    if (widget_ != nullptr) emit widget_->keyUp(KeyCode, Shift);
  }
  void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override {
    if (widget_ != nullptr) emit widget_->mouseMove(Button, Shift, X, Y);
  }
  void MouseDown(std::shared_ptr<morvane::cImage>& Img, std::int16_t Button, std::int16_t Shift,
                 float X, float Y) override {
    if (widget_ != nullptr) emit widget_->mouseDown(IdOf(Img), Button, Shift, X, Y);
  }
  void MouseUp(std::shared_ptr<morvane::cImage>& Img, std::int16_t Button, std::int16_t Shift,
               float X, float Y) override {
    if (widget_ != nullptr) emit widget_->mouseUp(IdOf(Img), Button, Shift, X, Y);
  }
  void Click(std::shared_ptr<morvane::cImage>& Img) override {
    if (widget_ != nullptr) emit widget_->click(IdOf(Img));
  }
  void DblClick(std::shared_ptr<morvane::cImage>& Img) override {
    if (widget_ == nullptr) return;
    const QPointer<MorvaneWidget> widget(widget_);
    const QString id = IdOf(Img);
    emit widget->dblClick(id);
    if (widget != nullptr && !id.isEmpty()) {
      const int index = widget->control_->GetItemIndex(id.toStdString());
      if (index > 0) emit widget->activated(index);
    }
  }
  void HitTest(std::shared_ptr<morvane::cImage>& Img) override {
    if (widget_ == nullptr) return;
    widget_->hovered_id_ = IdOf(Img);
    emit widget_->hitTest(widget_->hovered_id_);
  }
  void SelChanged(std::shared_ptr<morvane::cImage>& Img) override {
    if (widget_ == nullptr) return;
    const QPointer<MorvaneWidget> widget(widget_);
    emit widget->selChanged(IdOf(Img));
    if (widget != nullptr) widget->AnnounceChanges();
  }

 private:
  MorvaneWidget* widget_;
};

MorvaneWidget::MorvaneWidget(QWidget* parent)
    : QWidget(parent),
      site_(std::make_shared<Site>(this)),
      events_(std::make_shared<Events>(this)),
      control_(std::make_unique<morvane::Morvane>(site_)),
      core_(std::make_unique<morvane::core::HostCore>(*control_, [this] { return user_mode_; })) {
  control_->setEventSink(events_);

  scroll_bar_ = new QScrollBar(Qt::Vertical, this);
  // The keys belong to the control, never to its scroll bar.
  scroll_bar_->setFocusPolicy(Qt::NoFocus);
  scroll_bar_->hide();
  connect(scroll_bar_, &QScrollBar::sliderMoved, this, [this](int value) {
    core_->ScrollBarDrag(value);
    update();
  });
  connect(scroll_bar_, &QScrollBar::sliderReleased, this, [this] {
    core_->ScrollBarRelease();
    update();
  });
  connect(scroll_bar_, &QScrollBar::actionTriggered, this, &MorvaneWidget::ScrollBarAction);
  control_->ScrollBar().on_configured = [this] { MirrorScrollBar(); };

  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);

  // Once for the process: assistive technology asks the factory for each widget's interface.
  static const bool accessible = [] {
    QAccessible::installFactory(&qt::AccessibleListFactory);
    return true;
  }();
  Q_UNUSED(accessible);

  const QMetaObject* meta = metaObject();
  for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (property.hasNotifySignal()) announced_.insert(property.name(), property.read(this));
  }
}

MorvaneWidget::~MorvaneWidget() {
  control_->ScrollBar().on_configured = nullptr;
  core_.reset();
  control_.reset();
  site_->Detach();
  events_->Detach();
}

morvane::Morvane& MorvaneWidget::control() {
  Start();
  return *control_;
}

bool MorvaneWidget::isStarted() const {
  return core_->started();
}

void MorvaneWidget::Start() {
  if (core_->started()) return;
  core_->DeliverSize(width(), height());
  core_->Start();
  ApplyEnabled();
  update();
  emit started();
  AnnounceChanges();
}

morvane::host::MemoryPropertyBag MorvaneWidget::savedProperties() {
  morvane::host::MemoryPropertyBag bag;
  control().WriteProperties(bag);
  return bag;
}

int MorvaneWidget::count() const {
  return control_->ItemsCount();
}

int MorvaneWidget::currentIndex() const {
  const std::shared_ptr<morvane::cImage>& selected = control_->SelectedItem();
  return selected != nullptr ? control_->GetItemIndex(selected->ID()) : 0;
}

void MorvaneWidget::setCurrentIndex(int index) {
  if (index < 0 || index > count()) return;
  control().letSelectedItem(index == 0 ? Variant::Null() : Variant(std::int32_t{index}));
  AnnounceChanges();
  update();
}

QString MorvaneWidget::currentId() const {
  return IdOf(control_->SelectedItem());
}

void MorvaneWidget::setCurrentId(const QString& id) {
  if (id.isEmpty()) {
    setCurrentIndex(0);
    return;
  }
  const int index = control_->GetItemIndex(id.toStdString());
  if (index > 0) setCurrentIndex(index);
}

QImage MorvaneWidget::surfaceImage() const {
  const morvane::host::UserControl& surface = control_->Surface();
  return qt::ImageFromBottomUp(surface.Pixels(), static_cast<int>(surface.ScaleWidth()),
                               static_cast<int>(surface.ScaleHeight()), surface.Stride());
}

// Design-time properties. Before the start a write is kept for the read notification, so a form
// restores the control as a saved bag would; after it the control's setter runs.

namespace {

const morvane::DesignProperty& DesignProperty(std::string_view name) {
  for (const morvane::DesignProperty& property : morvane::Morvane::DesignProperties()) {
    if (property.name == name) return property;
  }
  Q_UNREACHABLE();
}

}  // namespace

Variant MorvaneWidget::Value(const char* name) const {
  if (std::optional<Variant> pending = core_->PendingProperty(name)) return *std::move(pending);
  return DesignProperty(name).get(*control_);
}

void MorvaneWidget::Write(const char* name, const Variant& value) {
  const morvane::DesignProperty& property = DesignProperty(name);
  core_->WriteProperty(name, value, [&property, value](auto& c) { property.put(c, value); });
  AnnounceChanges();
  update();
}

void MorvaneWidget::Reset(const char* name) {
  const morvane::DesignProperty& property = DesignProperty(name);
  core_->ResetProperty(name, property.default_value,
                       [&property](auto& c) { property.put(c, property.default_value); });
  AnnounceChanges();
  update();
}

std::int32_t MorvaneWidget::LongValue(const char* name) const {
  return Value(name).ToLong().value_or(0);
}

std::uint32_t MorvaneWidget::BackColor() const {
  return static_cast<std::uint32_t>(LongValue("BackColor"));
}
void MorvaneWidget::setBackColor(std::uint32_t value) {
  Write("BackColor", static_cast<std::int32_t>(value));
}
void MorvaneWidget::resetBackColor() {
  Reset("BackColor");
}

QColor MorvaneWidget::BackgroundColor() const {
  const morvane::platform::COLORREF rgb = morvane::host::TranslateColor(BackColor()).value_or(0);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                static_cast<int>(rgb >> 16 & 0xFF));
}
void MorvaneWidget::setBackgroundColor(const QColor& value) {
  const QColor rgb = value.toRgb();
  setBackColor(static_cast<std::uint32_t>(rgb.red()) |
               static_cast<std::uint32_t>(rgb.green()) << 8 |
               static_cast<std::uint32_t>(rgb.blue()) << 16);
}

MorvaneWidget::SystemColor MorvaneWidget::BackgroundSystemColor() const {
  const std::uint32_t value = BackColor();
  const bool system = (value & 0xFFFFFF00u) == 0x80000000u;
  return system && morvane::host::TranslateColor(value) ? static_cast<SystemColor>(value & 0xFF)
                                                        : NoSystemColor;
}
void MorvaneWidget::setBackgroundSystemColor(SystemColor value) {
  if (value < 0) {
    if (BackgroundSystemColor() != NoSystemColor) setBackgroundColor(BackgroundColor());
    return;
  }
  setBackColor(0x80000000u | static_cast<std::uint32_t>(value));
}

MorvaneWidget::emvBorderStyles MorvaneWidget::BorderStyle() const {
  return static_cast<emvBorderStyles>(LongValue("BorderStyle"));
}
void MorvaneWidget::setBorderStyle(emvBorderStyles value) {
  Write("BorderStyle", std::int32_t{value});
}
void MorvaneWidget::resetBorderStyle() {
  Reset("BorderStyle");
}

bool MorvaneWidget::controlEnabled() const {
  // A kept value that is no truth value reads as the control's own.
  return Value("Enabled").ToBoolean().value_or(control_->Enabled());
}
void MorvaneWidget::setControlEnabled(bool value) {
  Write("Enabled", value);
  ApplyEnabled();
}
void MorvaneWidget::resetControlEnabled() {
  Reset("Enabled");
  ApplyEnabled();
}

MorvaneWidget::emvBorder MorvaneWidget::ThumbBorderStyle() const {
  return static_cast<emvBorder>(LongValue("ThumbBorderStyle"));
}
void MorvaneWidget::setThumbBorderStyle(emvBorder value) {
  Write("ThumbBorderStyle", std::int32_t{value});
}
void MorvaneWidget::resetThumbBorderStyle() {
  Reset("ThumbBorderStyle");
}

MorvaneWidget::emvBorder MorvaneWidget::LabelBorderStyle() const {
  return static_cast<emvBorder>(LongValue("LabelBorderStyle"));
}
void MorvaneWidget::setLabelBorderStyle(emvBorder value) {
  Write("LabelBorderStyle", std::int32_t{value});
}
void MorvaneWidget::resetLabelBorderStyle() {
  Reset("LabelBorderStyle");
}

int MorvaneWidget::ThumbSpace() const {
  return LongValue("ThumbSpace");
}
void MorvaneWidget::setThumbSpace(int value) {
  Write("ThumbSpace", std::int32_t{value});
}
void MorvaneWidget::resetThumbSpace() {
  Reset("ThumbSpace");
}

int MorvaneWidget::ThumbSize() const {
  return LongValue("ThumbSize");
}
void MorvaneWidget::setThumbSize(int value) {
  Write("ThumbSize", std::int32_t{value});
}
void MorvaneWidget::resetThumbSize() {
  Reset("ThumbSize");
}

MorvaneWidget::emvQualities MorvaneWidget::Quality() const {
  return static_cast<emvQualities>(LongValue("Quality"));
}
void MorvaneWidget::setQuality(emvQualities value) {
  Write("Quality", std::int32_t{value});
}
void MorvaneWidget::resetQuality() {
  Reset("Quality");
}

QString MorvaneWidget::Filename() const {
  return QFile::decodeName(QByteArray::fromStdString(control_->Filename()));
}
void MorvaneWidget::setFilename(const QString& path) {
  control().setFilename(QFile::encodeName(path).toStdString());
  update();
}

void MorvaneWidget::clear() {
  control().Clear();
  update();
}

void MorvaneWidget::redraw() {
  control().Redraw();
  update();
}

void MorvaneWidget::copy() {
  const std::shared_ptr<morvane::cImage>& selected = control_->SelectedItem();
  if (selected == nullptr) return;
  if (std::unique_ptr<QMimeData> mime = qt::ImageMimeData(*selected)) {
    QGuiApplication::clipboard()->setMimeData(mime.release());
  }
}

QString MorvaneWidget::ToolTip() const {
  if (hovered_id_.isEmpty()) return {};
  const std::shared_ptr<morvane::cImage> image =
      control_->Images()->ItemByKey(hovered_id_.toStdString());
  if (image == nullptr) return {};
  return QStringLiteral("%1\n%2 \u00d7 %3, %4 bpp, %5")
      .arg(QString::fromStdString(image->Text()))
      .arg(image->Width())
      .arg(image->Height())
      .arg(image->BPP())
      .arg(image->Storage().png ? QStringLiteral("PNG") : QStringLiteral("bitmap"));
}

void MorvaneWidget::showAboutBox() {
  control().ShowAboutBox();
}

QSize MorvaneWidget::sizeHint() const {
  // One column of three rows beside the scroll bar; rows as high as the control makes them once
  // it has worked that out, until then a thumbnail with a caption of about two text lines.
  const int border = 2 * morvane::host::BorderPixels(BorderStyle());
  const int space = ThumbSpace(), size = ThumbSize();
  const std::int32_t item_height = control_->Metrics().m_ItemHeight;
  const int row = item_height > 0 ? item_height : size + 2 * fontMetrics().height() + space;
  return {2 * space + size + control_->ScrollBar().Width() + border, space + 3 * row + border};
}

QSize MorvaneWidget::minimumSizeHint() const {
  const QSize three_rows = sizeHint();
  const int border = 2 * morvane::host::BorderPixels(BorderStyle());
  return {three_rows.width(),
          border + (three_rows.height() - border - ThumbSpace()) / 3 + ThumbSpace()};
}

void MorvaneWidget::OnPropertyChanged(const QString& name) {
  const QPointer<MorvaneWidget> alive(this);
  emit propertyChanged(name);
  if (alive == nullptr) return;
  AnnounceChanges();
  // A new border changes the client area under the same outer size: the control hears of it
  // as a resize, which also puts its scroll bar back inside the border.
  if (name == QLatin1String("BorderStyle")) {
    core_->ForgetSize();
    DeliverSize();
  }
  update();
}

void MorvaneWidget::AnnounceChanges() {
  const QPointer<MorvaneWidget> alive(this);
  // Properties that show one value in several ways share its signal, which fires once.
  QList<int> emitted;
  for (auto it = announced_.begin(); it != announced_.end(); ++it) {
    const QMetaProperty property =
        metaObject()->property(metaObject()->indexOfProperty(it.key().constData()));
    QVariant value = property.read(this);
    if (value == it.value()) continue;
    it.value() = std::move(value);
    if (emitted.contains(property.notifySignalIndex())) continue;
    emitted.append(property.notifySignalIndex());
    property.notifySignal().invoke(this);
    // A slot may have deleted the widget, or changed more: the rest is announced by that change.
    if (alive == nullptr) return;
  }
  const int current = currentIndex();
  if (current != announced_index_) {
    const int previous = std::exchange(announced_index_, current);
    qt::NotifySelectionMoved(this, current);
    emit currentChanged(current, previous);
  }
}

void MorvaneWidget::DeliverSize() {
  core_->DeliverSize(width(), height());
  update();
}

void MorvaneWidget::MirrorScrollBar() {
  const morvane::core::ScrollBarView bar = core_->ScrollBar();
  // Programmatic changes must not come back to the control as a user's scroll.
  const QSignalBlocker blocker(scroll_bar_);
  scroll_bar_->setRange(0, bar.max);
  scroll_bar_->setPageStep(bar.page);
  scroll_bar_->setSingleStep(1);
  scroll_bar_->setValue(bar.value);
  scroll_bar_->setGeometry(bar.left, bar.top, bar.width, bar.height);
  scroll_bar_->setEnabled(bar.enabled);
  scroll_bar_->setVisible(bar.shown);
}

void MorvaneWidget::ScrollBarAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
      break;
    case QAbstractSlider::SliderMove:
      // A drag arrives through sliderMoved; a move without the box held is the wheel.
      if (scroll_bar_->isSliderDown()) return;
      break;
    default:
      return;
  }
  // The slider has moved to where the action lands; its value follows after this returns.
  core_->ScrollBarChange(scroll_bar_->sliderPosition());
  update();
}

void MorvaneWidget::ApplyEnabled() {
  if (core_->started()) setFocusPolicy(control_->Enabled() ? Qt::StrongFocus : Qt::NoFocus);
}

void MorvaneWidget::DeliverAmbientFont() {
  // The control copies the face name only: a new size or weight changes nothing for it.
  if (site_->AmbientFontName() == control_->Surface().FontName()) return;
  core_->AmbientChanged(morvane::host::ambient::kFont);
  update();
}

void MorvaneWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) DeliverAmbientFont();
}

bool MorvaneWidget::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationFontChange) {
    // Qt resolves the widget's font first, which sends a FontChange when that changes it;
    // otherwise the face found for the widget's font is compared again.
    const bool handled = QWidget::event(event);
    DeliverAmbientFont();
    return handled;
  }
  // A disabled widget takes no input, as a disabled control does: Qt's own handling drops it.
  if (event->type() != QEvent::Polish && !isEnabled()) return QWidget::event(event);
  switch (event->type()) {
    case QEvent::Polish:
      Start();
      break;
    case QEvent::ToolTip: {
      const QString tip = ToolTip();
      if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
      }
      return true;
    }
    case QEvent::Leave:
      hovered_id_.clear();
      break;
    case QEvent::ShortcutOverride: {
      // The navigation keys move the selection even where a window binds them to a shortcut,
      // and so does copying the selected image.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Copy) && core_->TakesInput() &&
          control_->SelectedItem() != nullptr) {
        event->accept();
        return true;
      }
      const auto code = qt::VirtualKeyCode(key->key());
      if (core_->TakesInput() && code && qt::IsNavigationKey(*code) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::KeyPress: {
      // Tab is a key the control sees, and then moves the focus on as everywhere else.
      auto* key = static_cast<QKeyEvent*>(event);
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (core_->KeyDown(morvane::host::VK_TAB, qt::ShiftMask(key->modifiers()))) update();
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(forward);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void MorvaneWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Each control pixel becomes a whole block of device pixels, never a blend of its neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const int border = core_->BorderPixels();
  const QRect client = rect().adjusted(border, border, -border, -border);
  const QImage image = surfaceImage();
  painter.fillRect(client, palette().window());
  if (!image.isNull()) painter.drawImage(client.topLeft(), image);
  if (border > 0) qDrawWinPanel(&painter, rect(), palette(), true);
  // The control draws no focus of its own, and every pixel inside the border is its own: the
  // outer ring of the border turns to the highlight colour while the widget has the focus.
  if (hasFocus() && border > 0) {
    painter.setPen(palette().color(QPalette::Highlight));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void MorvaneWidget::resizeEvent(QResizeEvent* /*event*/) {
  DeliverSizeLater();
}

// Qt resizes a widget from inside its layouts and geometry animations, which are not re-entrant,
// and the control's paint can run a nested event loop (its yield, a modal message box) in which
// the window is resized again. So the control hears of a new size from the event loop itself.
void MorvaneWidget::DeliverSizeLater() {
  if (size_delivery_queued_) return;
  size_delivery_queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        size_delivery_queued_ = false;
        DeliverSize();
      },
      Qt::QueuedConnection);
}

void MorvaneWidget::mousePressEvent(QMouseEvent* event) {
  const std::int16_t button = qt::ButtonCode(event->button());
  if (button == 0) return;
  if (core_->Press(button, qt::ButtonMask(event->buttons() & ~event->button()),
                   qt::ShiftMask(event->modifiers()), At(*core_, event->position()))) {
    update();
    // A press on an image selects it; carried out of the widget, it is dragged.
    drag_armed_ =
        event->button() == Qt::LeftButton && !hovered_id_.isEmpty() && hovered_id_ == currentId();
  }
}

void MorvaneWidget::StartDrag() {
  const std::shared_ptr<morvane::cImage> selected = control_->SelectedItem();
  std::unique_ptr<QMimeData> mime = selected ? qt::ImageMimeData(*selected) : nullptr;
  if (mime == nullptr) return;
  auto* drag = new QDrag(this);
  drag->setPixmap(QPixmap::fromImage(mime->imageData().value<QImage>()));
  drag->setMimeData(mime.release());
  const QPointer<MorvaneWidget> alive(this);
  drag->exec(Qt::CopyAction);
  if (alive == nullptr) return;
  // The drag took the button's release: the control hears of it where the pointer is now.
  if (core_->Release(1, 0, qt::ShiftMask(QGuiApplication::keyboardModifiers()),
                     At(*core_, mapFromGlobal(QCursor::pos())))) {
    update();
  }
}

void MorvaneWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_armed_ = false;
  const std::int16_t button = qt::ButtonCode(event->button());
  if (button == 0) return;
  if (core_->Release(button, qt::ButtonMask(event->buttons()), qt::ShiftMask(event->modifiers()),
                     At(*core_, event->position()))) {
    update();
  }
}

// Qt reports the second press of a double click as the double click itself, which is what the
// control expects: press, release, double click, release.
void MorvaneWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::int16_t button = qt::ButtonCode(event->button());
  if (button == 0) return;
  if (core_->DoubleClick(button, qt::ButtonMask(event->buttons() & ~event->button()),
                         qt::ShiftMask(event->modifiers()), At(*core_, event->position()))) {
    update();
  }
}

void MorvaneWidget::mouseMoveEvent(QMouseEvent* event) {
  // Inside the widget the control follows the pointer, also with the button held (its own drag
  // from one image to another); leaving the widget with a pressed image drags the image out.
  if (drag_armed_ && (event->buttons() & Qt::LeftButton) &&
      !rect().contains(event->position().toPoint())) {
    drag_armed_ = false;
    StartDrag();
    return;
  }
  // The control names the image under the pointer in its hit-test event.
  hovered_id_.clear();
  if (core_->Move(qt::ButtonMask(event->buttons()), qt::ShiftMask(event->modifiers()),
                  At(*core_, event->position()))) {
    update();
  }
}

void MorvaneWidget::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) && core_->TakesInput()) copy();
  const auto code = qt::VirtualKeyCode(event->key());
  if (!code || !core_->KeyDown(*code, qt::ShiftMask(event->modifiers()))) {
    QWidget::keyPressEvent(event);
    return;
  }
  update();
  if (*code == morvane::host::VK_RETURN && !event->isAutoRepeat() && currentIndex() > 0) {
    emit activated(currentIndex());
  }
}

void MorvaneWidget::keyReleaseEvent(QKeyEvent* event) {
  const auto code = qt::VirtualKeyCode(event->key());
  if (!code || !core_->TakesInput()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  if (core_->KeyUp(*code, qt::ShiftMask(event->modifiers()), event->isAutoRepeat())) update();
}

// The wheel scrolls by rows: Qt's lines per notch, at most a page, as Qt's own scroll bars do.
void MorvaneWidget::wheelEvent(QWheelEvent* event) {
  if (!core_->Wheel(event->angleDelta().y(), QApplication::wheelScrollLines())) {
    event->ignore();
    return;
  }
  update();
  event->accept();
}
