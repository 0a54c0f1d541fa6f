#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""morvane-thumbnailer through the desktop's thumbnail service: tumblerd on the session bus this
runs on (dbus-run-session), finding the thumbnailer in the build's share/ and with its own pixbuf
plugin switched off as a user would, is sent icon and cursor files over D-Bus; the thumbnails it
stores must have the size, alpha and pixels of the image the thumbnailer picks.

Usage: tumbler_test.py SHARE MORVANE MAKE_FIXTURES SAMPLES SCRATCH (exits 77, skipped, without
tumblerd)"""
import hashlib
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

from gi.repository import Gio, GLib
from PIL import Image

SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
PATH = "/org/freedesktop/thumbnails/Thumbnailer1"
TUMBLERD = "/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd"
ICON, CURSOR, ANIMATED = "image/vnd.microsoft.icon", "image/x-win-bitmap", "application/x-navi-animation"
FLAVORS = {"normal": 128, "large": 256}

share, morvane, make_fixtures, samples, scratch = sys.argv[1:6]
fixtures = os.path.join(scratch, "fixtures")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def start_tumblerd():
    env = dict(os.environ)
    for name in ("config", "cache", "data"):
        os.makedirs(os.path.join(scratch, name), exist_ok=True)
    # gdk-pixbuf in tumblerd knows a PNG by the MIME database: the system's, alone in a folder,
    # so that no other thumbnailer entry is found.
    system = os.path.join(scratch, "system")
    os.makedirs(system, exist_ok=True)
    os.symlink("/usr/share/mime", os.path.join(system, "mime"))
    env.update(XDG_DATA_DIRS=share + ":" + system, XDG_DATA_HOME=os.path.join(scratch, "data"),
               XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_CACHE_HOME=os.path.join(scratch, "cache"))
    os.makedirs(os.path.join(scratch, "config", "tumbler"), exist_ok=True)
    with open(os.path.join(scratch, "config", "tumbler", "tumbler.rc"), "w") as rc:
        rc.write("[PixbufThumbnailer]\nDisabled=true\n\n[DesktopThumbnailer]\nDisabled=false\n")
    daemon = subprocess.Popen([TUMBLERD], env=env)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (SERVICE,)),
                              None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        if owned:
            return daemon, bus
        time.sleep(0.05)
    daemon.kill()
    sys.exit("tumblerd did not take its name on the bus")


def queue(bus, files, flavor):
    """Queues the files, runs until the request is finished; the URIs made and the failed."""
    ready, failed = set(), set()
    loop = GLib.MainLoop()
    handle = None

    def on_signal(_connection, _sender, _path, _interface, signal, parameters):
        values = parameters.unpack()
        if values[0] != handle:
            return
        if signal == "Ready":
            ready.update(values[1])
        elif signal == "Error":
            failed.update(values[1])
        elif signal == "Finished":
            loop.quit()

    subscription = bus.signal_subscribe(SERVICE, SERVICE, None, PATH, None,
                                        Gio.DBusSignalFlags.NONE, on_signal)
    uris = [uri for uri, _mime in files]
    handle = bus.call_sync(SERVICE, PATH, SERVICE, "Queue",
                           GLib.Variant("(asasssu)", (uris, [m for _u, m in files], flavor,
                                                      "default", 0)),
                           None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    bus.signal_unsubscribe(subscription)
    return ready, failed


def morvane_out(*args):
    return subprocess.run([morvane, *args], check=True, capture_output=True, text=True).stdout


def reference(path, size, picked=None):
    """The picture the thumbnail must hold and whether it must be exact: the picked image (by
    `morvane pick` unless given), extracted and enlarged by a whole factor, or drawn smaller with
    the high-quality filter."""
    picked = picked or morvane_out("pick", "--size", str(size), path).strip()
    out = os.path.join(scratch, "reference")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    morvane_out("extract", "--id", picked, "-o", out, path)
    own = Image.open(os.path.join(out, os.listdir(out)[0])).convert("RGBA")
    longer = max(own.size)
    if longer <= size:
        factor = size // longer
        return own.resize((own.width * factor, own.height * factor), Image.NEAREST), True
    extent = [max(1, round(side * size / longer)) for side in own.size]
    drawn = os.path.join(out, "drawn.png")
    morvane_out("draw", path, "--id", picked, "--size", "%dx%d" % tuple(extent), "--quality",
                "hq-bicubic", "--background", "none", "-o", drawn)
    return Image.open(drawn).convert("RGBA"), False


def compare(name, thumbnail, wanted, exact):
    check(thumbnail.mode == "RGBA", "%s: mode %s, not RGBA" % (name, thumbnail.mode))
    check(thumbnail.size == wanted.size,
          "%s: %s, wanted %s" % (name, thumbnail.size, wanted.size))
    if thumbnail.mode != "RGBA" or thumbnail.size != wanted.size:
        return
    got, want = thumbnail.tobytes(), wanted.tobytes()
    if exact:
        check(got == want, "%s: pixels differ from the extracted image" % name)
        return
    # `draw --background none` finds alpha and colour from drawings onto black and onto white,
    # the thumbnail from one drawing on nothing: both from the same premultiplied colour, each
    # rounded on its own, so a colour may differ by a step of the premultiplied value, 255 / alpha.
    worst_alpha, worst_colour = 0, 0
    for i in range(0, len(got), 4):
        alpha = want[i + 3]
        worst_alpha = max(worst_alpha, abs(got[i + 3] - alpha))
        if alpha > 0:
            excess = max(abs(got[i + c] - want[i + c]) for c in range(3)) - 255 / alpha
            worst_colour = max(worst_colour, excess)
    check(worst_alpha <= 1, "%s: alpha differs from the drawing by %d" % (name, worst_alpha))
    check(worst_colour <= 1, "%s: a colour differs from the drawing by %.1f more than a step"
          % (name, worst_colour))


def main():
    if not os.access(TUMBLERD, os.X_OK):
        print("SKIP: no %s (Debian package tumbler)" % TUMBLERD)
        sys.exit(77)
    files_dir = os.path.join(scratch, "files")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(files_dir)
    os.makedirs(fixtures)
    subprocess.run([make_fixtures, fixtures], check=True)
    # Names with a space and a percent sign, as URIs escape them.
    good = {"app icon 100%.ico": (os.path.join(samples, "app.ico"), ICON),
            "pointer.cur": (os.path.join(samples, "pointer.cur"), CURSOR),
            "masked.cur": (os.path.join(fixtures, "masked.cur"), CURSOR),
            "wide.ico": (os.path.join(fixtures, "wide.ico"), ICON),
            "steps.ani": (os.path.join(fixtures, "steps.ani"), ANIMATED)}
    # The first step's frame holds 16 x 16 and 24 x 24; pick, choosing among all the images,
    # would take the other frame's 48 x 48.
    first_step_pick = {"steps.ani": "02402432"}
    bad = {"truncated.ico": (os.path.join(fixtures, "truncated.ico"), ICON),
           "huge.ico": (os.path.join(fixtures, "huge.ico"), ICON)}
    uris = {}
    for name, (source, _mime) in {**good, **bad}.items():
        shutil.copy(source, os.path.join(files_dir, name))
        uris[name] = "file://" + urllib.parse.quote(os.path.join(files_dir, name))

    daemon, bus = start_tumblerd()
    try:
        for flavor, size in FLAVORS.items():
            files = [(uris[n], mime) for n, (_s, mime) in {**good, **bad}.items()]
            ready, failed = queue(bus, files, flavor)
            for name in good:
                uri = uris[name]
                check(uri in ready, "%s %s: not ready" % (flavor, name))
                stored = os.path.join(scratch, "cache", "thumbnails", flavor,
                                      hashlib.md5(uri.encode()).hexdigest() + ".png")
                if not os.path.exists(stored):
                    check(False, "%s %s: no thumbnail stored" % (flavor, name))
                    continue
                wanted, exact = reference(os.path.join(files_dir, name), size,
                                          first_step_pick.get(name))
                compare("%s %s" % (flavor, name), Image.open(stored), wanted, exact)
            for name in bad:
                check(uris[name] in failed, "%s %s: no error reported" % (flavor, name))
                stored = os.path.join(scratch, "cache", "thumbnails", flavor,
                                      hashlib.md5(uris[name].encode()).hexdigest() + ".png")
                check(not os.path.exists(stored), "%s %s: a thumbnail stored" % (flavor, name))
    finally:
        daemon.terminate()
        daemon.wait()
    if failures:
        sys.exit("%d failures" % len(failures))
    print("tumbler stored every thumbnail as the thumbnailer made it")


main()
