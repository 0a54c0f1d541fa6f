// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The selected image drawn large through its own Render, on a background that shows its
// transparency (a checkerboard at a fixed screen size, or a plain colour), zoomed to fit or by
// steps, with a cursor's hot spot marked by a crosshair. A zoomed image larger than the view is
// moved by dragging it.
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <memory>

#include <morvane/document/image.h>

namespace morvane::viewer {

class Preview final : public QWidget {
  Q_OBJECT

 public:
  // The two squares of the checkerboard, and its pitch in device-independent pixels.
  static constexpr QRgb kCheckerLight = 0xffe0e0e0;
  static constexpr QRgb kCheckerDark = 0xffc0c0c0;
  static constexpr int kCheckerPitch = 8;
  // Render's interpolation mode that keeps every source pixel a square of one colour.
  static constexpr int kNearestNeighbour = 5;
  // The zoom steps, as factors; the smallest and largest zoom.
  static constexpr qreal kZoomSteps[] = {0.125, 0.25, 0.5, 1,  2,  3,  4,  5,  6,
                                         8,     10,   12,  16, 20, 24, 32, 48, 64};

  explicit Preview(QWidget* parent = nullptr);

  // The image to show, null for none; with_hot_spot marks its hot spot. A new image keeps the
  // zoom and is shown centred.
  void setImage(std::shared_ptr<cImage> image, bool with_hot_spot);
  const std::shared_ptr<cImage>& image() const { return image_; }

  // The interpolation mode passed to Render, 0 to 7, used where the zoom is no whole step (or
  // everywhere, with crisp steps off).
  void setQuality(int quality);
  int quality() const { return quality_; }
  // Whether a whole zoom factor is drawn nearest-neighbour, so the pixels stay sharp squares.
  void setCrispSteps(bool on);
  bool crispSteps() const { return crisp_steps_; }

  // The background: the checkerboard (an invalid colour) or a colour.
  void setBackground(const QColor& colour);
  QColor background() const { return background_; }

  // Fit: the largest whole multiple that fits the view, smaller than 1:1 for images larger than
  // the view. Otherwise a fixed factor.
  bool fits() const { return fits_; }
  void fitToView();
  void setZoom(qreal factor);
  // The next step in or out from the factor shown, about a point of the view (its centre when
  // the point is null).
  void zoomIn(QPointF about = {});
  void zoomOut(QPointF about = {});
  // The factor the image is shown at, 0 without an image.
  qreal shownZoom() const;

  // Where the image's top-left corner is shown and its size there, in device-independent pixels.
  QRectF imageRect() const;

  QSize sizeHint() const override { return {420, 420}; }

 signals:
  void zoomChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qreal FitFactor() const;
  // Zooms to factor keeping the image point under about where it is.
  void ZoomAbout(qreal factor, QPointF about);
  // Keeps the shown centre where the image covers the view, or centres a smaller image.
  void ClampCentre();

  std::shared_ptr<cImage> image_;
  bool with_hot_spot_ = false;
  int quality_ = 7;
  bool crisp_steps_ = true;
  QColor background_;
  bool fits_ = true;
  qreal zoom_ = 1;
  // The image point shown at the view's centre, in image pixels.
  QPointF centre_;
  QPointF drag_from_;
  bool dragging_ = false;
};

}  // namespace morvane::viewer
