#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""The gdk-pixbuf loader through python3-gi's GdkPixbuf and gdk-pixbuf-thumbnailer: every sample
and fixture reads through it, with the pixels morvane extract writes of the image morvane pick
chooses, at the file's own size and at sizes asked for; cursors carry their hot spots; an animated
cursor and an animated XCursor file play their steps for their durations and loop; hostile files fed to a GdkPixbufLoader in
small pieces end with an error or a picture, never worse.

Usage: pixbuf_loader_test.py MODULE MORVANE MAKE_FIXTURES SAMPLES SCRATCH"""
import json
import os
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # the shared module's cache stays out of the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loader_setup  # noqa: E402

module, morvane, make_fixtures, samples, scratch = sys.argv[1:6]
loader_setup.prepare(module, make_fixtures, scratch)
try:
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib
except (ImportError, ValueError) as error:
    print(f"SKIP: no gdk-pixbuf through python3-gi ({error})")
    sys.exit(77)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def tool(*args):
    return subprocess.run([morvane, *args], check=True, capture_output=True, text=True).stdout


def rgba(pixbuf):
    """(width, height, pixels): rows from the top as (r, g, b, a), with the colour under alpha 0
    dropped, which no reader promises."""
    data, stride = pixbuf.get_pixels(), pixbuf.get_rowstride()
    channels = pixbuf.get_n_channels()
    pixels = []
    for y in range(pixbuf.get_height()):
        for x in range(pixbuf.get_width()):
            p = tuple(data[y * stride + channels * x: y * stride + channels * x + channels])
            p = p if channels == 4 else p + (255,)
            pixels.append(p if p[3] else (0, 0, 0, 0))
    return (pixbuf.get_width(), pixbuf.get_height(), pixels)


extracted = {}


def extracted_picture(path, image_id):
    """The picture morvane extract writes of the image, read by gdk-pixbuf's PNG loader."""
    if path not in extracted:
        out = os.path.join(scratch, "extract", os.path.basename(path))
        tool("extract", path, "-o", out)
        extracted[path] = out
    stem = os.path.splitext(os.path.basename(path))[0]
    return rgba(GdkPixbuf.Pixbuf.new_from_file(os.path.join(extracted[path], f"{stem}-{image_id}.png")))


def pick(path, size):
    return json.loads(tool("pick", path, "--size", str(size), "--json"))


files = loader_setup.good_files(samples, scratch)
ANIMATED = ("steps.ani", "watch")  # played below, not read as stills

# The module is the loader gdk-pixbuf picks for a MIME type a program names, as it is for a file's
# content (below).
for mime in ("image/vnd.microsoft.icon", "image/x-icon", "image/x-win-bitmap",
             "application/x-navi-animation", "image/x-xcursor"):
    loader = GdkPixbuf.PixbufLoader.new_with_mime_type(mime)
    check(loader.get_format().get_name() == "morvane", f"{mime}: {loader.get_format().get_name()}")
    loader.write(open(os.path.join(samples, "app.ico"), "rb").read())
    loader.close()

# Each file at its own size: the largest and deepest image, read whole and in pieces.
for path in files:
    name = os.path.basename(path)
    info, width, height = GdkPixbuf.Pixbuf.get_file_info(path)
    check(info is not None and info.get_name() == "morvane", f"{name}: read by {info and info.get_name()}")
    if name in ANIMATED:
        continue
    chosen = pick(path, 32767)
    check((width, height) == (chosen["Width"], chosen["Height"]), f"{name}: file info {width}x{height}")
    whole = GdkPixbuf.Pixbuf.new_from_file(path)
    loader = GdkPixbuf.PixbufLoader()
    data = open(path, "rb").read()
    for at in range(0, len(data), 100):
        loader.write(data[at:at + 100])
    loader.close()
    for how, pixbuf in (("whole", whole), ("in pieces", loader.get_pixbuf())):
        check(pixbuf.get_option("morvane-id") == chosen["ID"],
              f"{name} {how}: image {pixbuf.get_option('morvane-id')}, pick {chosen['ID']}")
        check(pixbuf.get_option("morvane-depth") == str(chosen["BPP"]), f"{name} {how}: depth")
        check(rgba(pixbuf) == extracted_picture(path, chosen["ID"]), f"{name} {how}: pixels")

# At a size asked for: the image pick chooses, at its own pixels when it has that size.
for path in files:
    name = os.path.basename(path)
    if name in ANIMATED:
        continue
    for size in (16, 20, 32, 48, 64, 256):
        chosen = pick(path, size)
        pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(path, size, size)
        where = f"{name} at {size}"
        check(pixbuf.get_option("morvane-id") == chosen["ID"],
              f"{where}: image {pixbuf.get_option('morvane-id')}, pick {chosen['ID']}")
        if (chosen["Width"], chosen["Height"]) == (size, size):
            check(rgba(pixbuf) == extracted_picture(path, chosen["ID"]), f"{where}: pixels")
        else:
            check((pixbuf.get_width(), pixbuf.get_height()) == (size, size), f"{where}: scaled size")

# Options: hot spots as gdk-pixbuf's own cursor loader names them (moved with a scaled picture)
# and the storage of the image shown.
good = os.path.join(scratch, "good")
for name, size, expected in (
        ("mono.cur", None, {"x_hot": "7", "y_hot": "9", "morvane-storage": "bitmap"}),
        ("two.cur", None, {"x_hot": "6", "y_hot": "9", "morvane-id": "04804832"}),
        ("two.cur", 16, {"x_hot": "2", "y_hot": "3", "morvane-id": "01601632"}),
        ("two.cur", 24, {"x_hot": "3", "y_hot": "4", "morvane-id": "04804832"}),
        ("mixed.ico", None, {"morvane-storage": "PNG", "morvane-id": "06406432", "x_hot": None}),
        ("mixed.ico", 32, {"morvane-storage": "bitmap", "morvane-id": "03203232"}),
        ("all-png.ico", 16, {"morvane-storage": "PNG", "morvane-depth": "32"}),
        ("arrow", None, {"x_hot": "5", "y_hot": "6", "morvane-id": "03203232"}),
        ("arrow", 24, {"x_hot": "4", "y_hot": "4", "morvane-id": "02402432"})):
    path = os.path.join(good, name)
    pixbuf = (GdkPixbuf.Pixbuf.new_from_file(path) if size is None
              else GdkPixbuf.Pixbuf.new_from_file_at_size(path, size, size))
    for key, value in expected.items():
        check(pixbuf.get_option(key) == value,
              f"{name} at {size}: {key} {pixbuf.get_option(key)}, expected {value}")

# The animations: their steps' frames for their durations, twice round; whole and in pieces. The
# animated cursor's are jiffies, rounded; the XCursor file's are milliseconds; each shows the
# frame's largest image.
for name, frames, steps in (
        ("steps.ani", {0: ("03203232", "PNG"), 1: ("03203208", "bitmap")},  # image ID, storage
         [(0, 167), (1, 83), (0, 333)]),  # frame and milliseconds of 10, 5 and 20 jiffies
        ("watch", {0: ("03203232", "bitmap"), 1: ("03203232-2", "bitmap")}, [(0, 40), (1, 70)])):
    ani = os.path.join(good, name)
    loader = GdkPixbuf.PixbufLoader()
    data = open(ani, "rb").read()
    for at in range(0, len(data), 37):
        loader.write(data[at:at + 37])
    loader.close()
    for how, animation in (("whole", GdkPixbuf.PixbufAnimation.new_from_file(ani)),
                           ("in pieces", loader.get_animation())):
        check(not animation.is_static_image(), f"{name} {how}: still")
        now = GLib.TimeVal()
        now.tv_sec, now.tv_usec = 1000, 0
        it = animation.get_iter(now)
        for k in range(2 * len(steps)):
            frame, milliseconds = steps[k % len(steps)]
            shown = it.get_pixbuf()
            where = f"{name} {how} step {k}"
            image_id, storage = frames[frame]
            check(shown.get_option("morvane-id") == image_id, f"{where}: {shown.get_option('morvane-id')}")
            check(shown.get_option("morvane-storage") == storage, f"{where}: stored as {storage}")
            check(rgba(shown) == extracted_picture(ani, image_id), f"{where}: pixels")
            check(it.get_delay_time() == milliseconds, f"{where}: {it.get_delay_time()} ms")
            # Halfway through the step the same frame, with half the time left.
            half = GLib.TimeVal()
            half.tv_sec, half.tv_usec = divmod(now.tv_sec * 1000000 + now.tv_usec + milliseconds * 500, 1000000)
            it.advance(half)
            check(it.get_delay_time() == milliseconds - milliseconds // 2, f"{where}: halfway")
            now.tv_sec, now.tv_usec = divmod(now.tv_sec * 1000000 + now.tv_usec + milliseconds * 1000, 1000000)
            it.advance(now)

# A step of 0 jiffies shows for one, so that a player does not spin.
zero = GdkPixbuf.PixbufAnimation.new_from_file(os.path.join(scratch, "hostile", "ani-zero-rates.ani"))
check(zero.get_iter(None).get_delay_time() == 17, "a step of 0 jiffies: not 17 ms")

# On eight threads at once, as gdk-pixbuf runs a loader that says it is thread-safe: every load
# gives what one load on its own gives.
stills = [path for path in files if not path.endswith(".ani")]


def pixels(path):
    return bytes(GdkPixbuf.Pixbuf.new_from_file_at_size(path, 32, 32).read_pixel_bytes().get_data())


alone = {path: pixels(path) for path in stills}
together = []


def load_all():
    for _ in range(20):
        together.extend((path, pixels(path)) for path in stills)


workers = [threading.Thread(target=load_all) for _ in range(8)]
for worker in workers:
    worker.start()
for worker in workers:
    worker.join()
check(len(together) == 8 * 20 * len(stills) and all(alone[path] == got for path, got in together),
      "loads on eight threads differ from a load on its own")

# Hostile files, a few bytes at a time: an error of gdk-pixbuf's domain with a reason, or a
# picture; never a crash, and soon.
for name in sorted(os.listdir(os.path.join(scratch, "hostile"))):
    data = open(os.path.join(scratch, "hostile", name), "rb").read()
    started = time.monotonic()
    loader = GdkPixbuf.PixbufLoader.new_with_type("morvane")
    piece = 7 if len(data) < 10000 else 4093
    try:
        for at in range(0, len(data), piece):
            loader.write(data[at:at + piece])
        loader.close()
        pixbuf = loader.get_pixbuf()
        check(pixbuf is not None and pixbuf.get_width() > 0, f"{name}: neither error nor picture")
        outcome = f"{pixbuf.get_width()}x{pixbuf.get_height()}"
    except GLib.Error as error:
        check(error.domain == "gdk-pixbuf-error-quark" and error.message, f"{name}: {error}")
        outcome = error.message
    seconds = time.monotonic() - started
    check(seconds < 20, f"{name}: {seconds:.1f} s")
    print(f"{name}: {outcome} ({seconds:.2f} s)")
for name in ("empty.ico", "truncated.ico", "huge.ico", "budget.ico", "undecodable.ico"):
    try:
        GdkPixbuf.Pixbuf.new_from_file(os.path.join(scratch, "hostile", name))
        check(False, f"{name}: read")
    except GLib.Error:
        pass

# gdk-pixbuf's thumbnailer through the module: icons of PNG data, and of bitmaps and PNG data.
for name in ("all-png.ico", "mixed.ico"):
    for size in (16, 32):
        out = os.path.join(scratch, f"{name}-{size}.png")
        subprocess.run(["gdk-pixbuf-thumbnailer", "-s", str(size), os.path.join(good, name), out],
                       check=True)
        thumbnail = rgba(GdkPixbuf.Pixbuf.new_from_file(out))
        chosen = pick(os.path.join(good, name), size)
        check(thumbnail == extracted_picture(os.path.join(good, name), chosen["ID"]),
              f"thumbnail of {name} at {size}")

print(f"{len(files)} files, {len(failures)} failures")
sys.exit(1 if failures else 0)
