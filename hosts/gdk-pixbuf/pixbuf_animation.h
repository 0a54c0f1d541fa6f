// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// An animated cursor as a GdkPixbufAnimation: its frames' pixbufs, made at load, and its steps,
// played in order and then from the first again, for ever. Nothing changes after it is made, so
// iterators on any thread may share it.
#pragma once

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <vector>

#include "gdk-pixbuf/icon_pictures.h"

namespace morvane::pixbuf {

// Takes a reference of each of frames (all of one size); steps index them and are not empty.
GdkPixbufAnimation* NewAnimation(const std::vector<GdkPixbuf*>& frames,
                                 const std::vector<AnimationStep>& steps);

}  // namespace morvane::pixbuf
