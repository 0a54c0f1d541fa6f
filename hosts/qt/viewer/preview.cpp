// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include <morvane/raster/dib.h>

#include "qt/surface_image.h"

namespace morvane::viewer {
namespace {

// Paints an image at a chosen zoom and lets the wheel and mouse change which part is seen. The
// state is the pair fits_ and zoom_, read through shownZoom, and centre_, the image point in the
// middle of the view. Zooming, dragging and resizing change these and pass centre_ through
// ClampCentre; imageRect then derives the image's place from them. paintEvent fills a canvas of
// screen pixels, has the image render its visible part into it, and draws the hot spot over that.
constexpr int kMargin = 16;

// Fills a 32-bpp surface with the checkerboard, squares of pitch device pixels, or a colour.
void FillBackground(cDIB& canvas, int pitch, const QColor& colour) {
  const platform::PixelView pixels = canvas.View();
  const int width = canvas.Width(), height = canvas.Height();
  const std::uint32_t plain = colour.rgb() & 0xffffffu;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels.Row(y));
    for (int x = 0; x < width; ++x) {
      if (colour.isValid()) {
        row[x] = plain;
      } else {
        // With a pitch of 8, pixel (9, 3) lies in square (1, 0), whose odd sum makes it dark.
        const bool light = ((x / pitch) + (y / pitch)) % 2 == 0;
        row[x] = (light ? Preview::kCheckerLight : Preview::kCheckerDark) & 0xffffffu;
      }
    }
  }
}

bool Whole(qreal factor) {
  return factor >= 1 && factor == std::floor(factor);
}

}  // namespace

Preview::Preview(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 160);
}

// The fit factor depends on the image's size, so zoomChanged is sent though fits_ and zoom_ stay
// as they were.
void Preview::setImage(std::shared_ptr<cImage> image, bool with_hot_spot) {
  image_ = std::move(image);
  with_hot_spot_ = with_hot_spot;
  centre_ = image_ ? QPointF(image_->Width() / 2.0, image_->Height() / 2.0) : QPointF();
  update();
  emit zoomChanged();
}

void Preview::setQuality(int quality) {
  quality_ = std::clamp(quality, 0, 7);
  update();
}

void Preview::setCrispSteps(bool on) {
  crisp_steps_ = on;
  update();
}

void Preview::setBackground(const QColor& colour) {
  background_ = colour;
  update();
}

qreal Preview::FitFactor() const {
  if (image_ == nullptr || image_->Width() <= 0 || image_->Height() <= 0) return 0;
  // In a view 420 wide the margins leave 388: a 48-pixel image gets 388 / 48 = 8.08, floored to 8,
  // while one of 512 keeps 0.76.
  const qreal room = std::min(qreal(width() - 2 * kMargin) / image_->Width(),
                              qreal(height() - 2 * kMargin) / image_->Height());
  // Whole multiples keep every source pixel the same size on screen; large images shrink.
  return room >= 1 ? std::floor(room) : std::max(room, qreal(0));
}

qreal Preview::shownZoom() const {
  if (image_ == nullptr) return 0;
  return fits_ ? FitFactor() : zoom_;
}

void Preview::fitToView() {
  fits_ = true;
  if (image_) centre_ = QPointF(image_->Width() / 2.0, image_->Height() / 2.0);
  update();
  emit zoomChanged();
}

void Preview::setZoom(qreal factor) {
  ZoomAbout(factor, {});
}

void Preview::zoomIn(QPointF about) {
  const qreal now = shownZoom();
  // The first step above the shown factor, which in fit mode may lie between steps: 7 goes to 8,
  // and 8 to 10. The 1e-9 keeps rounding from returning the present step.
  const auto* next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), now + 1e-9);
  ZoomAbout(next == std::end(kZoomSteps) ? kZoomSteps[std::size(kZoomSteps) - 1] : *next, about);
}

void Preview::zoomOut(QPointF about) {
  const qreal now = shownZoom();
  // The step before the first one not below the factor: 7 finds 8 and goes to 6. Below the
  // smallest step it becomes 0.125.
  const auto* below = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), now - 1e-9);
  ZoomAbout(below == std::begin(kZoomSteps) ? kZoomSteps[0] : *(below - 1), about);
}

void Preview::ZoomAbout(qreal factor, QPointF about) {
  if (about.isNull()) about = QPointF(width() / 2.0, height() / 2.0);
  if (image_ != nullptr) {
    // Both are read before fits_ and zoom_ change, since they describe what is on screen now.
    const QRectF before = imageRect();
    const qreal old_factor = shownZoom();
    if (old_factor > 0) {
      // In a view 400 wide with the image's left edge at 0 and zoom 2, a point at 100 is image x
      // 50; zooming to 4 puts the centre at 50 + (200 - 100) / 4 = 75.
      const QPointF under = (about - before.topLeft()) / old_factor;
      // The image point under about stays there: the centre moves by the change of offset.
      centre_ = under + (QPointF(width() / 2.0, height() / 2.0) - about) / factor;
    }
  }
  fits_ = false;
  zoom_ = std::clamp(factor, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
  ClampCentre();
  update();
  emit zoomChanged();
}

void Preview::ClampCentre() {
  if (image_ == nullptr) return;
  const qreal factor = shownZoom();
  if (factor <= 0) return;
  const auto clamp_axis = [factor](qreal centre, int image_side, int view_side) {
    const qreal half_view = view_side / 2.0 / factor;
    // An image side that fits is centred, so the clamp below runs with its lower bound under its
    // upper: 64 pixels at zoom 8 in a view of 400 allow a centre from 25 to 39.
    if (image_side * factor <= view_side) return image_side / 2.0;
    return std::clamp(centre, half_view, image_side - half_view);
  };
  centre_ = QPointF(clamp_axis(centre_.x(), image_->Width(), width()),
                    clamp_axis(centre_.y(), image_->Height(), height()));
}

QRectF Preview::imageRect() const {
  const qreal factor = shownZoom();
  if (factor <= 0) return {};
  const QSizeF size(image_->Width() * factor, image_->Height() * factor);
  if (fits_) return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
  // Whole pixels, so every source pixel covers the same screen pixels.
  const QPointF origin(std::round(width() / 2.0 - centre_.x() * factor),
                       std::round(height() / 2.0 - centre_.y() * factor));
  return {origin, size};
}

void Preview::paintEvent(QPaintEvent* /*event*/) {
  // The canvas has the screen's own pixels, so the chosen interpolation is what one sees.
  const qreal ratio = devicePixelRatioF();
  const int device_width = static_cast<int>(std::ceil(width() * ratio));
  const int device_height = static_cast<int>(std::ceil(height() * ratio));
  cDIB canvas;
  if (!canvas.Create(device_width, device_height, 32)) return;
  FillBackground(canvas, std::max(1, static_cast<int>(std::lround(kCheckerPitch * ratio))),
                 background_);

  const qreal factor = shownZoom();
  const QRectF at = imageRect();
  if (factor > 0 && !at.isEmpty()) {
    // Only the source pixels that reach the view are drawn, so a large zoom costs no more than
    // the view's own pixels.
    const int first_x = std::max(0, static_cast<int>(std::floor(-at.x() / factor)));
    const int first_y = std::max(0, static_cast<int>(std::floor(-at.y() / factor)));
    const int end_x =
        std::min(image_->Width(), static_cast<int>(std::ceil((width() - at.x()) / factor)));
    const int end_y =
        std::min(image_->Height(), static_cast<int>(std::ceil((height() - at.y()) / factor)));
    // With the image's left edge at -100 and zoom 8, first_x is 12, so drawing starts at -4 and
    // the canvas edge cuts the partly seen column of pixels.
    const QRect device(std::lround((at.x() + first_x * factor) * ratio),
                       std::lround((at.y() + first_y * factor) * ratio),
                       std::lround((end_x - first_x) * factor * ratio),
                       std::lround((end_y - first_y) * factor * ratio));
    // Wholeness is judged in screen pixels: zoom 2 at a ratio of 1.5 is 3 and stays sharp, while
    // zoom 1 there is not whole and uses quality_.
    const int mode = crisp_steps_ && Whole(factor * ratio) ? kNearestNeighbour : quality_;
    if (!device.isEmpty() && end_x > first_x && end_y > first_y) {
      image_->Render(canvas.hDC(), device.x(), device.y(), device.width(), device.height(), first_x,
                     first_y, end_x - first_x, end_y - first_y, mode);
    }
  }

  QImage shown = qt::ImageFromBottomUp(canvas.lpBits(), canvas.Width(), canvas.Height(),
                                       canvas.BytesPerScanline());
  shown.setDevicePixelRatio(ratio);
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), shown);

  if (with_hot_spot_ && factor > 0) {
    // The half moves the mark from the pixel's corner to its middle.
    const QPointF spot(at.x() + (image_->HotSpotX() + 0.5) * factor,
                       at.y() + (image_->HotSpotY() + 0.5) * factor);
    const qreal reach = std::max<qreal>(8, factor * 2);
    // White under red, so the mark shows on any picture.
    for (const auto& [colour, pen_width] :
         {std::pair{QColor(Qt::white), 3}, {QColor(Qt::red), 1}}) {
      painter.setPen(QPen(colour, pen_width));
      painter.drawLine(QPointF(spot.x() - reach, spot.y()), QPointF(spot.x() + reach, spot.y()));
      painter.drawLine(QPointF(spot.x(), spot.y() - reach), QPointF(spot.x(), spot.y() + reach));
    }
  }
}

void Preview::resizeEvent(QResizeEvent* /*event*/) {
  ClampCentre();
}

void Preview::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || image_ == nullptr) {
    event->ignore();
    return;
  }
  const int steps = event->angleDelta().y();
  if (steps > 0) zoomIn(event->position());
  if (steps < 0) zoomOut(event->position());
  event->accept();
}

void Preview::mousePressEvent(QMouseEvent* event) {
  // A fitted image lies wholly in view, so dragging needs a fixed zoom, where zoom_ is the factor
  // shown.
  dragging_ = event->button() == Qt::LeftButton && !fits_;
  drag_from_ = event->position();
  if (dragging_) setCursor(Qt::ClosedHandCursor);
}

void Preview::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || zoom_ <= 0) return;
  // The centre moves against the pointer: 16 view pixels to the right at zoom 8 take 2 image
  // pixels off it.
  centre_ -= (event->position() - drag_from_) / zoom_;
  drag_from_ = event->position();
  ClampCentre();
  update();
}

void Preview::mouseReleaseEvent(QMouseEvent* /*event*/) {
  dragging_ = false;
  unsetCursor();
}

}  // namespace morvane::viewer
