# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""What the gdk-pixbuf tests share: their fixtures, and a loader cache of their own that lists
gdk-pixbuf's loaders and then the module, as Debian's sorted cache does (the loader listed last
that takes a file's MIME type is the one gdk-pixbuf uses)."""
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
    stock = sorted(glob.glob(os.path.join(STOCK_LOADERS, "*.so")))
    cache = os.path.join(scratch, "loaders.cache")
    with open(cache, "w") as out:
        subprocess.run([QUERY_LOADERS, *stock, module], stdout=out, check=True)
    with open(cache) as text:
        if module not in text.read():
            sys.exit(f"FAIL: gdk-pixbuf-query-loaders did not take {module}")
    os.environ["GDK_PIXBUF_MODULE_FILE"] = cache
    return cache


def good_files(samples, scratch):
    return sorted(glob.glob(os.path.join(samples, "*.ico")) +
                  glob.glob(os.path.join(samples, "*.cur")) +
                  glob.glob(os.path.join(scratch, "good", "*")))
