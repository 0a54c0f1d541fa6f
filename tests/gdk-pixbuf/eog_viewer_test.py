#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""The desktop's image viewer (eog) on a display of its own (Xvfb) opens an icon of PNG data and a
cursor through the gdk-pixbuf loader: a screenshot of each, kept as SCRATCH/<file>.png, shows the
file's one colour over at least the image's area.

Usage: eog_viewer_test.py MODULE MORVANE MAKE_FIXTURES SAMPLES SCRATCH (77, skipped, without eog,
Xvfb or ImageMagick's import)"""
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the shared module's cache stays out of the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loader_setup  # noqa: E402

module, morvane, make_fixtures, samples, scratch = sys.argv[1:6]
for program in ("eog", "Xvfb", "import", "dbus-run-session"):
    if shutil.which(program) is None:
        print(f"SKIP: no {program}")
        sys.exit(77)
loader_setup.prepare(module, make_fixtures, scratch)
from PIL import Image  # noqa: E402

COLOUR = (201, 30, 180)
display = f":{100 + os.getpid() % 800}"
server = subprocess.Popen(["Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                          stderr=subprocess.DEVNULL)
failures = []
try:
    env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", GSETTINGS_BACKEND="memory",
               XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_CACHE_HOME=os.path.join(scratch, "cache"))
    for name, side in (("solid-png.ico", 160), ("solid.cur", 64)):
        viewer = subprocess.Popen(["dbus-run-session", "--", "eog", "--new-instance",
                                   os.path.join(scratch, "shown", name)], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shot = os.path.join(scratch, name + ".png")
        found = 0
        # The viewer draws within a few seconds; a screenshot each half second until it has.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and found < side * side:
            time.sleep(0.5)
            subprocess.run(["import", "-display", display, "-window", "root", shot], env=env,
                           stderr=subprocess.DEVNULL)
            if os.path.exists(shot):
                found = sum(1 for p in Image.open(shot).convert("RGB").getdata() if p == COLOUR)
        viewer.terminate()
        viewer.wait()
        print(f"{name}: {found} pixels of its colour on screen, {shot}")
        if found < side * side:
            failures.append(name)
            print(f"FAIL {name}: {found} pixels of its colour, expected {side * side}")
finally:
    server.terminate()
    server.wait()
sys.exit(1 if failures else 0)
