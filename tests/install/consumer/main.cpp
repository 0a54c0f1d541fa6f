// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <iostream>

#include <morvane/document/icon_document.h>

// Prints the image count of the icon file named by the first argument, or -1 if none loads.
int main(int argc, char** argv) {
  morvane::IconDocument document({});
  const bool loaded = argc > 1 && document.LoadIconFile(argv[1]);
  std::cout << (loaded ? document.ItemsCount() : -1) << '\n';
  return 0;
}
