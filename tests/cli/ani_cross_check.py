#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""Animated cursors read by the morvane tool and by an independent reader, gdk-pixbuf's animation
loader: for every step of each file, the same frame (by its pixels) and the same delay, and the
animation looping to its first step after its last.

Usage: ani_cross_check.py MORVANE MAKE_ANI_CROSS_FILES SCRATCH_DIR
Exits 77 (skipped) when python3-gi, gdk-pixbuf's introspection data or its ani loader is missing.
"""
import json
import os
import shutil
import subprocess
import sys

try:
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib
except (ImportError, ValueError) as error:
    print(f"SKIP: no gdk-pixbuf through python3-gi ({error})")
    sys.exit(77)
if "ani" not in [f.get_name() for f in GdkPixbuf.Pixbuf.get_formats()]:
    print("SKIP: gdk-pixbuf has no ani loader")
    sys.exit(77)

morvane, make_files, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
subprocess.run([make_files, scratch], check=True)


def rgba(pixbuf):
    """The pixels as (r, g, b, a) tuples, rows from the top; transparent ones as (0, 0, 0, 0),
    since a colour under alpha 0 is nothing either reader promises."""
    if not pixbuf.get_has_alpha():
        pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
    data, stride = pixbuf.get_pixels(), pixbuf.get_rowstride()
    pixels = []
    for y in range(pixbuf.get_height()):
        for x in range(pixbuf.get_width()):
            p = tuple(data[y * stride + 4 * x: y * stride + 4 * x + 4])
            pixels.append(p if p[3] else (0, 0, 0, 0))
    return (pixbuf.get_width(), pixbuf.get_height(), pixels)


failures = 0
checked = 0
names = sorted(n for n in os.listdir(scratch) if n.endswith(".ani"))
for name in names:
    path = os.path.join(scratch, name)
    info = json.loads(subprocess.run([morvane, "info", "--json", path], check=True,
                                     capture_output=True, text=True).stdout)
    animation = info["Animation"]
    out_dir = os.path.join(scratch, name + ".frames")
    subprocess.run([morvane, "extract", path, "-o", out_dir], check=True)
    stem = name[:-len(".ani")]
    frames = [rgba(GdkPixbuf.Pixbuf.new_from_file(
        os.path.join(out_dir, f"{stem}-{frame['IDs'][0]}.png"))) for frame in animation["Frames"]]
    steps = animation["Steps"]

    theirs = GdkPixbuf.PixbufAnimation.new_from_file(path)
    now = GLib.TimeVal()
    now.tv_sec, now.tv_usec = 1000, 0
    it = theirs.get_iter(now)
    # Twice round, to see the animation loop.
    for k in range(2 * len(steps)):
        step = steps[k % len(steps)]
        got = rgba(it.get_pixbuf())
        delay = it.get_delay_time()
        where = f"{name} step {k % len(steps) + 1} of {len(steps)}"
        if got != frames[step["Frame"]]:
            matches = [i for i, frame in enumerate(frames) if frame == got]
            print(f"FAIL {where}: gdk-pixbuf shows frame(s) {matches}, morvane frame "
                  f"{step['Frame']}")
            failures += 1
        # Both count in whole milliseconds from the file's jiffies.
        if abs(delay - step["Milliseconds"]) > 1:
            print(f"FAIL {where}: gdk-pixbuf waits {delay} ms, morvane {step['Milliseconds']} ms")
            failures += 1
        checked += 1
        micros = now.tv_sec * 1000000 + now.tv_usec + delay * 1000
        now.tv_sec, now.tv_usec = divmod(micros, 1000000)
        it.advance(now)
    print(f"{name}: {len(frames)} frames, {len(steps)} steps compared")

print(f"{checked} steps of {len(names)} files compared, {failures} failed")
sys.exit(1 if failures else 0)
