// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Morvane: the icon and cursor list control. A container creates it with its site, sends one
// of the two property notifications, sizes it, and sets Filename; the control reads the file
// and paints one column of thumbnails with captions onto its surface. A control is used on its
// host's user-interface thread only; documents and their drawing may also run on other threads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/control/events.h"
#include "morvane/document/icon_document.h"
#include "morvane/host/container_site.h"
#include "morvane/host/property_bag.h"
#include "morvane/host/scroll_bar.h"
#include "morvane/host/user_control.h"
#include "morvane/host/variant.h"
#include "morvane/platform/export.h"
#include "morvane/view/metrics.h"
#include "morvane/view/thumbnails.h"

namespace morvane {

// Values of the appearance properties.
enum emvBorderStyles : std::int32_t { mvsNone = 0, mvsFixedSingle = 1 };
enum emvBorder : std::int32_t {
  mvoThinRaisedLight = 0,
  mvoThinRaisedDark = 1,
  mvoThinSunkenLight = 2,
  mvoThinSunkenDark = 3,
  mvoRaised = 4,
  mvoSunken = 5,
  mvoEtched = 6,
  mvoBump = 7,
};
enum emvQualities : std::int32_t { mvqLow = 0, mvqMedium = 1, mvqHigh = 2 };
enum emvTypes : std::int32_t { mvtIcon = 1, mvtCursor = 2 };

// The design-time properties of a new control, which a property bag also leaves out.
namespace design_defaults {
inline constexpr std::uint32_t kBackColor = 0x8000000C;  // the system colour of index 12
inline constexpr emvBorderStyles kBorderStyle = mvsFixedSingle;
inline constexpr bool kEnabled = true;
inline constexpr emvQualities kQuality = mvqLow;
inline constexpr std::int16_t kThumbSize = 60;
inline constexpr std::int16_t kThumbSpace = 10;
inline constexpr emvBorder kThumbBorderStyle = mvoThinRaisedDark;
inline constexpr emvBorder kLabelBorderStyle = mvoThinSunkenDark;
}  // namespace design_defaults

class Morvane;

// One of the eight design-time properties, which a property bag saves and a form stores.
// Persistence, the defaults of a new control and a toolkit's property editor (its writes and
// resets) all go through Morvane::DesignProperties() rather than naming each property.
class DesignProperty {
 public:
  using Get = host::Variant (*)(const Morvane& control);
  using Put = void (*)(Morvane& control, const host::Variant& value);

  // The name the bag, the automation interface and a form use.
  std::string_view name;
  // What a new control holds, in the type the bag is given it; a bag leaves it out.
  host::Variant default_value;
  // The value as the property's getter reads it.
  Get get;
  // A put through the property's setter, which clamps, notifies the container and brings the
  // view up to date; a value that does not convert to the setter's type changes nothing.
  Put put;
  // The value as the bag saves it: the stored field, in the field's type.
  Get saved;

 private:
  friend class Morvane;
  DesignProperty(std::string_view its_name, host::Variant its_default, Get its_get, Put its_put,
                 Get its_saved, Put its_restore)
      : name(its_name),
        default_value(std::move(its_default)),
        get(its_get),
        put(its_put),
        saved(its_saved),
        restore(its_restore) {}
  // A saved value back into the field, taken when it converts to the field's width (otherwise
  // the field keeps what it holds), and nothing else: ReadProperties applies them together.
  Put restore;
};

class MORVANE_EXPORT Morvane {
 public:
  // The design-time properties, in the order a bag saves them.
  static const std::array<DesignProperty, 8>& DesignProperties();

  // Creation: starts the alpha-drawing library for this instance and sets the defaults; when it
  // cannot be started, says so in a message box and keeps zero settings.
  explicit Morvane(std::shared_ptr<host::ContainerSite> site);
  // Release: drops the collections (hosts keep what they hold), then stops the drawing library.
  ~Morvane();
  Morvane(const Morvane&) = delete;
  Morvane& operator=(const Morvane&) = delete;

  // The container's notifications: exactly one of InitProperties (a control newly placed on a
  // form) and ReadProperties (one with saved settings) after creation; WriteProperties whenever
  // the container saves.
  void InitProperties();
  void ReadProperties(host::PropertyBag& PropBag);
  void WriteProperties(host::PropertyBag& PropBag);
  void Resize(std::int32_t outer_width, std::int32_t outer_height);
  // An ambient property of the container changed, named as host::ambient names it. The control
  // reads only the font: it takes the font's face name for its captions, as at the start, lays
  // its rows out for it and repaints (at run time). Other names change nothing. Sent after the
  // start: the property notifications read the ambient properties themselves.
  void AmbientChanged(std::string_view PropertyName);

  // The host surface and the scroll bar, for containers that present them.
  host::UserControl& Surface() { return m_UserControl; }
  host::VScroll& ScrollBar() { return m_VScroll; }
  void setEventSink(std::weak_ptr<EventSink> sink) { m_Events = std::move(sink); }

  // Platform objects and the about box.
  std::int32_t hWnd() const { return m_UserControl.hWnd(); }
  std::int32_t hDC() const { return m_UserControl.hDC(); }
  void ShowAboutBox();

  // The document.
  const std::string& Filename() const { return m_Filename; }
  void setFilename(const std::string& New_Filename);
  // Sets Filename as its put does, but a host that shows files (a viewer) may take a PNG file
  // named .ico or .cur as an icon of its one image, which the put refuses.
  void OpenFile(const std::string& sFileName, PngFiles png_files);
  void Clear();
  emvTypes ResourceType() const { return static_cast<emvTypes>(m_Document.ResourceType()); }
  std::int32_t ItemsCount() const { return m_Document.ItemsCount(); }
  const std::shared_ptr<cImages>& Images() { return m_Document.Images(); }
  std::int32_t GetItemIndex(const std::string& sID) const;

  // The view.
  void Redraw();
  void Refresh();
  std::int32_t VisibleItems() const { return m_Range.m_VisibleItems; }
  std::int32_t VisibleFirst() const { return m_Range.m_VisibleFirst; }
  std::int32_t VisibleLast() const { return m_Range.m_VisibleLast; }
  const std::shared_ptr<cThumbnails>& Thumbnails();

  // The selection. setSelectedItem puts by reference (an image, or null to clear);
  // letSelectedItem puts a display index (a number or numeric text; Null clears).
  const std::shared_ptr<cImage>& SelectedItem() const { return m_SelectedItem; }
  void setSelectedItem(const host::Variant& New_SelectedItem);
  void letSelectedItem(const host::Variant& New_SelectedItem);
  // Scrolls just far enough to bring the image with that ID fully on screen.
  void EnsureVisible(const std::string& sID);

  // Input from the container: the pointer (Button 1 left, 2 right, 4 middle; Shift 1 Shift,
  // 2 Ctrl, 4 Alt; positions in client pixels), with a double click reported as press, release,
  // double click, release; and the keys, as virtual-key codes.
  void OnMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void OnMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void OnMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void OnDblClick();
  void OnKeyDown(std::int16_t KeyCode, std::int16_t Shift);
  void OnKeyUp(std::int16_t KeyCode, std::int16_t Shift);

  // Appearance. Setters clamp where there is a range, store, notify the container and bring the
  // view up to date as far as the property needs.
  std::uint32_t BackColor() const { return m_BackColor; }
  void setBackColor(std::uint32_t New_BackColor);
  emvBorderStyles BorderStyle() const;
  void setBorderStyle(std::int32_t New_BorderStyle);
  bool Enabled() const { return m_UserControl.Enabled(); }
  void setEnabled(bool New_Enabled);
  emvBorder ThumbBorderStyle() const { return static_cast<emvBorder>(m_Layout.m_ThumbBorderStyle); }
  void setThumbBorderStyle(std::int32_t New_ThumbBorderStyle);
  emvBorder LabelBorderStyle() const { return static_cast<emvBorder>(m_Layout.m_LabelBorderStyle); }
  void setLabelBorderStyle(std::int32_t New_LabelBorderStyle);
  std::int16_t ThumbSpace() const;
  void setThumbSpace(std::int32_t New_ThumbSpace);
  std::int16_t ThumbSize() const { return m_Layout.m_ThumbSize; }
  void setThumbSize(std::int32_t New_ThumbSize);
  emvQualities Quality() const { return static_cast<emvQualities>(m_Quality); }
  void setQuality(std::int32_t New_Quality);

  // Read-only views of the state, for hosts that report it and for tests.
  const view::Metrics& Metrics() const { return m_Metrics; }
  const view::VisibleRange& Range() const { return m_Range; }
  const view::Layout& Layout() const { return m_Layout; }
  const IconDocument& Document() const { return m_Document; }
  std::uint32_t GdiplusToken() const { return m_GdiplusToken; }
  std::int32_t InterpolationMode() const { return m_InterpolationMode; }

 private:
  void CalcMetrics();
  void UpdateScrollBar();
  void CalcVisibleRange();
  void DrawList();
  void OnScrollChange();
  // The put of SelectedItem for a record, or null for Nothing: what setSelectedItem does with an
  // image, and how a display index or a key selects.
  void Select(const std::shared_ptr<cImage>& image);
  // The put of any value: its record (null when it is none), whether it is Nothing, and the ID
  // it names (a record's or a row record's).
  void PutSelection(const std::shared_ptr<cImage>& image, bool nothing,
                    std::optional<std::string> value_id);
  // Selects the image at display position pos (from 0) unless a selection by index is running.
  void SelectIndex(std::int32_t pos);
  void ApplyAmbientFont();
  // The image record of a painted row: the record under the row's ID, or null.
  std::shared_ptr<cImage> ImageOf(const std::shared_ptr<cThumbnail>& row);
  template <class Raise>
  void RaiseEvent(Raise raise);

  // Host: declared first, as everything else is made with the site.
  std::shared_ptr<host::ContainerSite> m_Site;
  host::UserControl m_UserControl;
  host::VScroll m_VScroll;
  std::weak_ptr<EventSink> m_Events;
  // Life cycle.
  std::uint32_t m_GdiplusToken = 0;
  // Mouse input.
  bool m_DblClicked = false;
  // Appearance.
  std::int32_t m_InterpolationMode = 0;
  std::uint32_t m_BackColor = 0;
  std::int32_t m_BorderStyle = 0;
  bool m_Enabled = false;
  std::int32_t m_Quality = 0;
  view::Layout m_Layout;  // m_ThumbSize, m_ThumbSpace, m_ThumbBorderStyle, m_LabelBorderStyle
  // View.
  view::Metrics m_Metrics;
  view::VisibleRange m_Range;
  std::shared_ptr<cThumbnails> m_Thumbnails;
  std::shared_ptr<cThumbnail> m_HoverThumbnail;
  std::shared_ptr<cThumbnail> m_ClickThumbnail;
  // Document: m_ResourceType, m_ItemsCount, m_IDs, m_Images.
  IconDocument m_Document;
  std::string m_Filename;
  // Selection.
  std::shared_ptr<cImage> m_SelectedItem;
  bool m_SelectBusy = false;
};

}  // namespace morvane
