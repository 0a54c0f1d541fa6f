# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The rooms of src/, from the top down. A source may include headers of its own room and of the
# rooms below it, never of one above. A folder inside a room that is listed is a room of its own.
# A header named *_p.h is its room's own: no other room includes it.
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

# The rooms of hosts/, from the top down, by the same rule; rooms joined by "|" rank alike and
# include none of each other. A room listed apart includes no other room and none includes it.
# Each includes the library only through its public headers.
set(MORVANE_HOST_LAYERS
  cli
  "headless|qt"
  core)
set(MORVANE_HOSTS_APART thumbnailer)
