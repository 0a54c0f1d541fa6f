#include "viewer/preview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include <morvane/raster/dib.h>

#include "qt/surface_image.h"

namespace morvane::viewer {
namespace {

constexpr int kMargin = 16;

// Fills a 32-bpp surface with the checkerboard, squares of pitch device pixels.
void FillChecker(cDIB& canvas, int pitch) {
  const platform::PixelView pixels = canvas.View();
  const int width = canvas.Width(), height = canvas.Height();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels.Row(y));
    for (int x = 0; x < width; ++x) {
      const bool light = ((x / pitch) + (y / pitch)) % 2 == 0;
      row[x] = (light ? Preview::kCheckerLight : Preview::kCheckerDark) & 0xffffffu;
    }
  }
}

}  // namespace

Preview::Preview(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 200);
}

void Preview::setImage(std::shared_ptr<cImage> image, bool with_hot_spot) {
  image_ = std::move(image);
  with_hot_spot_ = with_hot_spot;
  update();
}

void Preview::setQuality(int quality) {
  quality_ = quality;
  update();
}

QRectF Preview::Placement(qreal* scale) const {
  const int w = image_->Width(), h = image_->Height();
  const qreal room = std::min(qreal(width() - 2 * kMargin) / w, qreal(height() - 2 * kMargin) / h);
  // Whole multiples keep every source pixel the same size on screen; large images shrink.
  *scale = room >= 1 ? std::floor(room) : std::max(room, qreal(0));
  const QSizeF size(w * *scale, h * *scale);
  return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void Preview::paintEvent(QPaintEvent* /*event*/) {
  // The canvas has the screen's own pixels, so the chosen interpolation is what one sees.
  const qreal ratio = devicePixelRatioF();
  const int device_width = static_cast<int>(std::ceil(width() * ratio));
  const int device_height = static_cast<int>(std::ceil(height() * ratio));
  cDIB canvas;
  if (!canvas.Create(device_width, device_height, 32)) return;
  FillChecker(canvas, std::max(1, static_cast<int>(std::lround(kCheckerPitch * ratio))));

  qreal scale = 0;
  QRectF at;
  if (image_ != nullptr && image_->Width() > 0 && image_->Height() > 0) {
    at = Placement(&scale);
    const QRect device(std::lround(at.x() * ratio), std::lround(at.y() * ratio),
                       std::lround(at.width() * ratio), std::lround(at.height() * ratio));
    if (!device.isEmpty()) {
      image_->Render(canvas.hDC(), device.x(), device.y(), device.width(), device.height(), 0, 0, 0,
                     0, quality_);
    }
  }

  QImage shown = qt::ImageFromBottomUp(canvas.lpBits(), canvas.Width(), canvas.Height(),
                                       canvas.BytesPerScanline());
  shown.setDevicePixelRatio(ratio);
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), shown);

  if (with_hot_spot_ && scale > 0) {
    const QPointF spot(at.x() + (image_->HotSpotX() + 0.5) * scale,
                       at.y() + (image_->HotSpotY() + 0.5) * scale);
    const qreal reach = std::max<qreal>(8, scale * 2);
    // White under red, so the mark shows on any picture.
    for (const auto& [colour, pen_width] :
         {std::pair{QColor(Qt::white), 3}, {QColor(Qt::red), 1}}) {
      painter.setPen(QPen(colour, pen_width));
      painter.drawLine(QPointF(spot.x() - reach, spot.y()), QPointF(spot.x() + reach, spot.y()));
      painter.drawLine(QPointF(spot.x(), spot.y() - reach), QPointF(spot.x(), spot.y() + reach));
    }
  }
}

}  // namespace morvane::viewer
