// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// dlopen_probe FILE...: loads each shared object as a program that uses plugins does, late and
// with everything resolved now; prints the loader's reason and exits 1 at the first that fails.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL) == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      return 1;
    }
  }
  return argc > 1 ? 0 : 2;
}
