// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the display server shows: xfixes_probe NAME... sets each cursor name, as the X cursor
// library loads it from the theme of XCURSOR_THEME at XCURSOR_SIZE, on a window under the
// pointer, and prints the cursor image the server then has, through XFixes: one line a name,
// "width height xhot yhot" and each pixel as eight hexadecimal digits of premultiplied ARGB.
// Exit status 1 when the display or a cursor cannot be had.
#include <stdio.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  int event_base, error_base;
  if (display == NULL || !XFixesQueryExtension(display, &event_base, &error_base)) return 1;
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  XWarpPointer(display, None, window, 0, 0, 0, 0, 100, 100);
  for (int i = 1; i < argc; ++i) {
    const Cursor cursor = XcursorLibraryLoadCursor(display, argv[i]);
    if (cursor == None) return 1;
    XDefineCursor(display, window, cursor);
    XSync(display, False);
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == NULL) return 1;
    printf("%u %u %u %u", image->width, image->height, image->xhot, image->yhot);
    for (unsigned p = 0; p < (unsigned)image->width * image->height; ++p) {
      printf(" %08lx", image->pixels[p] & 0xFFFFFFFFul);
    }
    printf("\n");
    XFree(image);
    XFreeCursor(display, cursor);
  }
  XCloseDisplay(display);
  return 0;
}
