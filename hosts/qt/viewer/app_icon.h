// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The viewer's own icon, drawn here: a tile of a few large pixels, as an icon looks close up,
// with a pointer over it. The window uses it, and the build writes it into the icon theme
// folders at the theme's sizes.
#pragma once

#include <QIcon>
#include <QImage>

namespace morvane::viewer {

// The sizes the icon theme gets, in pixels a side.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon drawn at side x side pixels, with transparency around the tile.
QImage DrawAppIcon(int side);

// The icon at every theme size.
QIcon AppIcon();

}  // namespace morvane::viewer
