// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// cImage: one image of the loaded file, with its ID, size, depth, hot spot, caption, selection
// flag and its two surfaces. cImages: the records of a file, in file order, keyed by ID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "morvane/formats/image_storage.h"
#include "morvane/host/keyed_collection.h"
#include "morvane/host/object.h"
#include "morvane/platform/export.h"
#include "morvane/raster/dib.h"

namespace morvane {

class IconLoad;
struct DeferredPng;

// One surface of a record, made empty on first use, so that a record read for its facts alone
// costs no surface. Copies share it: a copy of one not yet made makes it first.
class SharedSurface {
 public:
  SharedSurface() = default;
  SharedSurface(const SharedSurface& other) : dib_(other.Get()) {}
  SharedSurface(SharedSurface&&) noexcept = default;
  SharedSurface& operator=(const SharedSurface& other) {
    dib_ = other.Get();
    return *this;
  }
  SharedSurface& operator=(SharedSurface&&) noexcept = default;

  const std::shared_ptr<cDIB>& Get() const {
    if (dib_ == nullptr) dib_ = std::make_shared<cDIB>();
    return dib_;
  }
  void Set(std::shared_ptr<cDIB> dib) { dib_ = std::move(dib); }

 private:
  mutable std::shared_ptr<cDIB> dib_;
};

class MORVANE_EXPORT cImage : public host::Object {
 public:
  // A new record holds empty values and two empty surfaces.
  cImage() = default;
  // A copy shares the surfaces and copies everything else.
  cImage(const cImage&) = default;
  cImage& operator=(const cImage&) = default;

  const std::string& ID() const { return m_ID; }
  std::int32_t Width() const { return m_Width; }
  std::int32_t Height() const { return m_Height; }
  std::int32_t Size() const { return m_Size; }
  std::int32_t BPP() const { return m_BPP; }
  std::int32_t HotSpotX() const { return m_HotSpotX; }
  std::int32_t HotSpotY() const { return m_HotSpotY; }
  bool Selected() const { return m_Selected; }
  const std::string& Text() const { return m_Text; }
  // How the file stores the image, as the reader found it; empty facts for a record not read
  // from a file.
  const ImageStorage& Storage() const { return m_Storage; }

  // Setters store what they are given and do nothing else: a new ID does not re-key the record,
  // a new size or depth does not touch the surfaces.
  void setID(std::string New_ID) { m_ID = std::move(New_ID); }
  void setWidth(std::int32_t New_Width) { m_Width = New_Width; }
  void setHeight(std::int32_t New_Height) { m_Height = New_Height; }
  void setSize(std::int32_t New_Size) { m_Size = New_Size; }
  void setBPP(std::int32_t New_BPP) { m_BPP = New_BPP; }
  void setHotSpotX(std::int32_t New_HotSpotX) { m_HotSpotX = New_HotSpotX; }
  void setHotSpotY(std::int32_t New_HotSpotY) { m_HotSpotY = New_HotSpotY; }
  void setSelected(bool New_Selected) { m_Selected = New_Selected; }
  void setText(std::string New_Text) { m_Text = std::move(New_Text); }

  // Draws the image into the rectangle of hDC, scaled: through its alpha channel with
  // interpolation mode iQuality at 32 bpp, through its mask below (iQuality then does nothing).
  // The source rectangle counts from the image's top-left pixel; a width or height of 0 means
  // the whole image's. False when nothing could be drawn, as for PNG data that does not decode.
  bool Render(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY, std::int32_t iDstWidth,
              std::int32_t iDstHeight, std::int32_t iSrcX = 0, std::int32_t iSrcY = 0,
              std::int32_t iSrcWidth = 0, std::int32_t iSrcHeight = 0,
              std::int32_t iQuality = 0) const;

  // Whether the colour surface holds the image's pixels. An image whose PNG data the load left
  // to decode on first use decodes it now, once, whichever thread asks first; when it does not
  // decode, the surface stays transparent black and this is False. True for every other image.
  [[nodiscard]] bool DecodePixels() const;

  // The colour (XOR) surface at the image's depth, and the 1-bpp transparency (AND) mask. The
  // colour surface holds the image's pixels once DecodePixels has said True; before that, PNG
  // data left to decode on first use shows as transparent black. Render decodes for itself.
  // Never null: an image without one (a record read for its facts, say) makes it empty now.
  const std::shared_ptr<cDIB>& ColorDIB() const { return m_ColorDIB.Get(); }
  const std::shared_ptr<cDIB>& MaskDIB() const { return m_MaskDIB.Get(); }
  // A surface given replaces the image's pixels, decoded or not; null leaves the image none
  // until its next use.
  void setColorDIB(std::shared_ptr<cDIB> New_ColorDIB) {
    m_ColorDIB.Set(std::move(New_ColorDIB));
    m_DeferredPng.reset();
  }
  void setMaskDIB(std::shared_ptr<cDIB> New_MaskDIB) { m_MaskDIB.Set(std::move(New_MaskDIB)); }

 private:
  std::string m_ID;
  std::int32_t m_Width = 0;
  std::int32_t m_Height = 0;
  std::int32_t m_Size = 0;
  std::int32_t m_BPP = 0;
  std::int32_t m_HotSpotX = 0;
  std::int32_t m_HotSpotY = 0;
  bool m_Selected = false;
  std::string m_Text;
  ImageStorage m_Storage;
  // Declared mask first, so that a record lets go of its colour surface first.
  SharedSurface m_MaskDIB;
  SharedSurface m_ColorDIB;
  // The PNG data still to decode into m_ColorDIB; shared by copies, as the surface is.
  std::shared_ptr<DeferredPng> m_DeferredPng;

  friend class IconLoad;  // which records the storage and leaves PNG data to decode on first use
};

class MORVANE_EXPORT cImages : public KeyedCollection<cImage> {
 public:
  using KeyedCollection::KeyedCollection;
};

}  // namespace morvane
