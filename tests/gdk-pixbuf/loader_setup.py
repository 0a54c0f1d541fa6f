# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""What the gdk-pixbuf tests share: their fixtures, and a loader cache of their own, made as
Debian's trigger makes the system's: gdk-pixbuf-query-loaders over a loader folder's files in
sorted order, here gdk-pixbuf's own loaders and the module under its two names."""
import glob
import os
import shutil
import subprocess
import sys

QUERY_LOADERS = "/usr/lib/x86_64-linux-gnu/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders"
STOCK_LOADERS = "/usr/lib/x86_64-linux-gnu/gdk-pixbuf-2.0/2.10.0/loaders"


def prepare(module, make_fixtures, scratch):
    """Makes scratch afresh with the fixtures (good/, hostile/) and loaders.cache; sets
    GDK_PIXBUF_MODULE_FILE to it for this process and the programs it runs."""
    if not os.access(QUERY_LOADERS, os.X_OK):
        print("SKIP: no gdk-pixbuf-query-loaders")
        sys.exit(77)
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    subprocess.run([make_fixtures, scratch], check=True)
    folder = os.path.join(scratch, "loaders")
    os.makedirs(folder)
    for loader in glob.glob(os.path.join(STOCK_LOADERS, "*.so")):
        os.symlink(loader, os.path.join(folder, os.path.basename(loader)))
    # The module and the name beside it that sorts first (see hosts/gdk-pixbuf/CMakeLists.txt).
    module_folder = os.path.dirname(module)
    for name in os.listdir(module_folder):
        os.symlink(os.path.join(module_folder, name), os.path.join(folder, name))
    cache = os.path.join(scratch, "loaders.cache")
    with open(cache, "w") as out:
        subprocess.run([QUERY_LOADERS, *sorted(glob.glob(os.path.join(folder, "*.so")))],
                       stdout=out, check=True)
    with open(cache) as text:
        if text.read().count('"morvane"') != 2:
            sys.exit("FAIL: gdk-pixbuf-query-loaders did not take the module under both names")
    os.environ["GDK_PIXBUF_MODULE_FILE"] = cache
    return cache


def good_files(samples, scratch):
    return sorted(glob.glob(os.path.join(samples, "*.ico")) +
                  glob.glob(os.path.join(samples, "*.cur")) +
                  glob.glob(os.path.join(scratch, "good", "*")))
