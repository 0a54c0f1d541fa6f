#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""The module as its installation leaves it: cmake --install of the PixbufLoader component into a
scratch DESTDIR puts the module and its link, and nothing else, into gdk-pixbuf's loader folder;
gdk-pixbuf-query-loaders takes both from there, and a PNG-compressed icon, which gdk-pixbuf's own
icon loader refuses, then reads through the installed module.

Usage: installed_loader_test.py CMAKE BUILD_DIR LOADER_DIR MAKE_FIXTURES SCRATCH
(LOADER_DIR: the loader folder the build installs into, below its prefix)"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared module's cache stays out of the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loader_setup  # noqa: E402

cmake, build_dir, loader_dir, make_fixtures, scratch = sys.argv[1:6]
MODULE, LINK = "libpixbufloader-morvane.so", "libpixbufloader-_morvane.so"

shutil.rmtree(scratch, ignore_errors=True)
destdir = os.path.join(scratch, "destdir")
subprocess.run([cmake, "--install", build_dir, "--component", "PixbufLoader"],
               env={**os.environ, "DESTDIR": destdir}, check=True, stdout=subprocess.DEVNULL)
installed = destdir + loader_dir
files = sorted(os.path.relpath(os.path.join(folder, name), destdir)
               for folder, _, names in os.walk(destdir) for name in names)
expected = sorted(os.path.relpath(os.path.join(installed, name), destdir) for name in (MODULE, LINK))
if files != expected:
    sys.exit(f"FAIL: the component installs {files}, not {expected}")
# A relative link, so that it names the module wherever the folder is unpacked.
if os.path.islink(os.path.join(installed, MODULE)) or \
        os.readlink(os.path.join(installed, LINK)) != MODULE:
    sys.exit(f"FAIL: {LINK} is not a link to {MODULE} beside it")

cache = loader_setup.prepare(os.path.join(installed, MODULE), make_fixtures,
                             os.path.join(scratch, "loading"))
with open(cache) as text:
    listed = [line.strip().strip('"') for line in text if line.strip().endswith('morvane.so"')]
module = os.path.realpath(os.path.join(installed, MODULE))
if len(listed) != 2 or any(os.path.realpath(path) != module for path in listed):
    sys.exit(f"FAIL: the cache's entries of the module, {listed}, are not the installed {module}")

try:
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
except (ImportError, ValueError) as error:
    print(f"SKIP: no gdk-pixbuf through python3-gi ({error})")
    sys.exit(77)
icon = os.path.join(scratch, "loading", "good", "all-png.ico")  # PNG images of 16, 32 and 48 px
info, width, height = GdkPixbuf.Pixbuf.get_file_info(icon)
pixbuf = GdkPixbuf.Pixbuf.new_from_file(icon)
got = (info.get_name(), width, height, pixbuf.get_width(), pixbuf.get_option("morvane-storage"))
if got != ("morvane", 48, 48, 48, "PNG"):
    sys.exit(f"FAIL: the PNG-compressed icon reads as {got}")
print("installed module: read", icon)
