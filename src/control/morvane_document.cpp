// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The document commands: loading a file through Filename, Clear and the lookups.
#include "control/morvane.h"

#include "document/functions.h"

namespace morvane {

// Loads a file into the control, empties it, and finds an image's position by its ID. A load
// begins with Clear, so a file that fails to load leaves no Filename, while a path that does not
// exist keeps its name over an empty list.
void Morvane::setFilename(const std::string& New_Filename) {
  OpenFile(New_Filename, PngFiles::Refuse);
}

void Morvane::OpenFile(const std::string& sFileName, PngFiles png_files) {
  Clear();
  m_Filename = sFileName;
  if (m_Filename.empty()) {
    m_UserControl.Refresh();
  } else if (mFunctions::FileExists(m_Filename)) {
    if (m_Document.LoadIconFile(m_Filename, PngDecoding::AtLoad, png_files)) {
      m_Document.SortIDs();
      Redraw();
    } else {
      Clear();
      m_UserControl.Refresh();
    }
  }
  m_UserControl.PropertyChanged("Filename");
}

void Morvane::Clear() {
  m_UserControl.Cls();
  m_Document.Clear();
  // Replaced rather than emptied, so a host holding the old collection keeps its rows.
  m_Thumbnails = std::make_shared<cThumbnails>(m_Site);
  m_VScroll.setVisible(false);
  m_VScroll.setValue(0);
  m_Filename.clear();
  m_SelectedItem.reset();
  m_Range.m_VisibleFirst = 0;
  m_Range.m_VisibleLast = 0;
  m_Range.m_VisibleItems = 0;
  m_Range.m_TopOffset = 0;
}

std::int32_t Morvane::GetItemIndex(const std::string& sID) const {
  const std::vector<std::string>& ids = m_Document.IDs();
  const auto count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(ItemsCount(), 0)), ids.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Positions count from 1, as letSelectedItem takes them: ids[2] gives 3.
    if (ids[i] == sID) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

}  // namespace morvane
