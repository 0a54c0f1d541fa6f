# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The rooms of src/, from the top down. A source may include headers of its own room and of the
# rooms below it, never of one above. A folder inside a room that is listed is a room of its own.
set(MORVANE_LAYERS
  control/automation
  control
  interaction
  view
  themes
  document
  formats
  raster
  host
  platform)
