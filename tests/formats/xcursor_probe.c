// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the X cursor library reads, for the tests to compare with their own expectations:
//   xcursor_probe file PATH             every image of one file
//   xcursor_probe theme THEME NAME SIZE the images the library finds for a cursor name of a theme
//                                       at a size, through XCURSOR_PATH
// One line an image, "nominal width height xhot yhot delay" and then each pixel as eight
// hexadecimal digits of premultiplied ARGB. Exit status 1 when the library reads nothing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xcursor/Xcursor.h>

static void Print(const XcursorImages* images) {
  for (int i = 0; i < images->nimage; ++i) {
    const XcursorImage* image = images->images[i];
    printf("%u %u %u %u %u %u", image->size, image->width, image->height, image->xhot, image->yhot,
           image->delay);
    for (unsigned p = 0; p < image->width * image->height; ++p) {
      printf(" %08x", (unsigned)image->pixels[p]);
    }
    printf("\n");
  }
}

int main(int argc, char** argv) {
  XcursorImages* images = NULL;
  if (argc == 3 && strcmp(argv[1], "file") == 0) {
    images = XcursorFilenameLoadAllImages(argv[2]);
  } else if (argc == 5 && strcmp(argv[1], "theme") == 0) {
    images = XcursorLibraryLoadImages(argv[3], argv[2], atoi(argv[4]));
  } else {
    fprintf(stderr, "usage: xcursor_probe file PATH | theme THEME NAME SIZE\n");
    return 2;
  }
  if (images == NULL) return 1;
  Print(images);
  XcursorImagesDestroy(images);
  return 0;
}
