// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// cThumbnail: where one painted row lies on screen, its thumbnail box and the caption box below
// it (right and bottom edges excluded). cThumbnails: the rows of the last paint, in display
// order, keyed by image ID.
#pragma once

#include <cstdint>
#include <string>

#include "morvane/host/keyed_collection.h"
#include "morvane/host/object.h"
#include "morvane/platform/export.h"

namespace morvane {

class MORVANE_EXPORT cThumbnail : public host::Object {
 public:
  const std::string& ID() const { return m_ID; }
  std::int32_t ThumbLeft() const { return m_ThumbLeft; }
  std::int32_t ThumbTop() const { return m_ThumbTop; }
  std::int32_t ThumbRight() const { return m_ThumbRight; }
  std::int32_t ThumbBottom() const { return m_ThumbBottom; }
  std::int32_t LabelTop() const { return m_LabelTop; }
  std::int32_t LabelBottom() const { return m_LabelBottom; }

  void setID(std::string New_ID) { m_ID = std::move(New_ID); }
  void setThumbLeft(std::int32_t New_ThumbLeft) { m_ThumbLeft = New_ThumbLeft; }
  void setThumbTop(std::int32_t New_ThumbTop) { m_ThumbTop = New_ThumbTop; }
  void setThumbRight(std::int32_t New_ThumbRight) { m_ThumbRight = New_ThumbRight; }
  void setThumbBottom(std::int32_t New_ThumbBottom) { m_ThumbBottom = New_ThumbBottom; }
  void setLabelTop(std::int32_t New_LabelTop) { m_LabelTop = New_LabelTop; }
  void setLabelBottom(std::int32_t New_LabelBottom) { m_LabelBottom = New_LabelBottom; }

 private:
  std::string m_ID;
  std::int32_t m_ThumbLeft = 0;
  std::int32_t m_ThumbTop = 0;
  std::int32_t m_ThumbRight = 0;
  std::int32_t m_ThumbBottom = 0;
  std::int32_t m_LabelTop = 0;
  std::int32_t m_LabelBottom = 0;
};

class MORVANE_EXPORT cThumbnails : public KeyedCollection<cThumbnail> {
 public:
  using KeyedCollection::KeyedCollection;
};

}  // namespace morvane
