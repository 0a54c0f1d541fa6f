// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// MORVANE_EXPORT marks what the shared library exports: the public API. Everything else is built
// with hidden visibility, so a program cannot bind to an internal, and the library's own calls
// to its internals go straight to them rather than through the procedure linkage table.
#pragma once

#define MORVANE_EXPORT [[gnu::visibility("default")]]
