#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""MorvaneWidget as a screen reader sees it: over the desktop accessibility bus (AT-SPI), in a
real X server. Run inside dbus-run-session, as: screen_reader_test.py PROGRAM ICON_FILE.

Starts Xvfb on a free display and PROGRAM (accessible_list) on the file, finds the program's
list on the bus, checks its items against the captions the program printed, then has the program
move the selection and waits for the bus to report the newly selected item. Exits 77 (a skip)
when Xvfb or pyatspi is missing."""
import os
import shutil
import subprocess
import sys
import time


def skip(why):
    print("SKIP: " + why)
    sys.exit(77)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    skip("python3-pyatspi is not installed")
if shutil.which("Xvfb") is None:
    skip("Xvfb is not installed")

program, icon = sys.argv[1], sys.argv[2]
read_fd, write_fd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x480x24",
                         "-nolisten", "tcp"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
os.close(write_fd)
with os.fdopen(read_fd) as displays:
    display = displays.readline().strip()
if not display:
    fail("Xvfb did not start")

env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
app = subprocess.Popen([program, icon], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                       text=True)
try:
    captions = []
    for line in app.stdout:
        line = line.rstrip("\n")
        if line == "ready":
            break
        captions.append(line)
    if not captions:
        fail("the program showed no images")

    def find_list():
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.name != os.path.basename(program):
                continue
            found = pyatspi.findDescendant(application,
                                           lambda node: node.getRole() == pyatspi.ROLE_LIST)
            if found is not None:
                return found
        return None

    deadline = time.monotonic() + 20
    image_list = find_list()
    while image_list is None and time.monotonic() < deadline:
        time.sleep(0.2)
        image_list = find_list()
    if image_list is None:
        fail("no list of the program on the accessibility bus")

    if image_list.name != "Images":
        fail("the list is named %r" % image_list.name)
    if image_list.childCount != len(captions):
        fail("the list has %d items, the file %d images" % (image_list.childCount, len(captions)))
    for index, caption in enumerate(captions):
        item = image_list.getChildAtIndex(index)
        if item.getRole() != pyatspi.ROLE_LIST_ITEM or item.name != caption:
            fail("item %d is a %s named %r, not the list item %r"
                 % (index, item.getRoleName(), item.name, caption))
    if not image_list.getChildAtIndex(0).getState().contains(pyatspi.STATE_SELECTED):
        fail("the selected first image is not selected on the bus")

    # A screen reader hears of the new selection.
    target = min(3, len(captions))
    heard = []
    loop = GLib.MainLoop()

    def on_event(event):
        source = event.source
        if (source is not None and source.getRole() == pyatspi.ROLE_LIST_ITEM and
                source.name == captions[target - 1] and event.detail1 == 1):
            heard.append(event.type)
            loop.quit()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:selected",
                                           "object:state-changed:focused")
    app.stdin.write("select %d\n" % target)
    app.stdin.flush()
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    if not heard:
        fail("no event told of the selection of item %d" % target)
    if not image_list.getChildAtIndex(target - 1).getState().contains(pyatspi.STATE_SELECTED):
        fail("item %d is not selected on the bus" % target)
    print("PASS: %d items, the selection of item %d heard as %s"
          % (len(captions), target, ", ".join(sorted(set(heard)))))
finally:
    app.kill()
    app.wait()
    xvfb.terminate()
    xvfb.wait()
