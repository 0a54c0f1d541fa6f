#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""Each lint rule's fixture, and the file morvane fix makes of it, read by the independent readers
at hand (icoutils, ImageMagick, Pillow, Qt's own ico plugin, gdk-pixbuf) and by morvane's own.
What a reader does with a fixture, against what it does with a plain file of the same kind,
is the effect of the rule on it: it refuses the file, drops an image, or shows one wrong. Those
effects are exactly what `morvane lint --readers` claims for the rule, no more and no less.
After fix, lint finds nothing above a note, every reader sees what morvane sees, and morvane
sees the pixels it saw in the original (but for alpha that fix takes from the mask).

The project's samples too: after fix, nothing above a note and the same pixels.

Usage: lint_cross_readers.py MORVANE MAKE_LINT_FIXTURES QT_ICO_PROBE SAMPLES_DIR SCRATCH_DIR
Prints the table of effects. Exits 77 (skipped) when a reader is missing.
"""
import json
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib
except (ImportError, ValueError) as error:
    print(f"SKIP: a reader is missing ({error})")
    sys.exit(77)
MAGICK = "/usr/bin/convert-im6.q16" if os.path.exists("/usr/bin/convert-im6.q16") else "/usr/bin/convert"
for tool in ("/usr/bin/icotool", MAGICK):
    if not os.path.exists(tool):
        print(f"SKIP: {tool} is missing")
        sys.exit(77)

morvane, make_fixtures, qt_probe, samples, scratch = sys.argv[1:6]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
READERS = ["icoutils", "ImageMagick", "Pillow", "Qt", "gdk-pixbuf"]
failures = []


def fail(why):
    failures.append(why)
    print(f"FAIL {why}")


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=60)


def picture(image):
    """(width, height, pixels): premultiplied, so that readers that keep alpha so compare
    alike, and transparent pixels alike whatever colour they carry."""
    image = image.convert("RGBA")
    return (image.width, image.height,
            tuple(tuple((c * p[3] + 127) // 255 for c in p[:3]) + (p[3],) for p in image.getdata()))


def pixbuf_picture(pixbuf):
    if not pixbuf.get_has_alpha():
        pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
    width, height, stride = pixbuf.get_width(), pixbuf.get_height(), pixbuf.get_rowstride()
    data = pixbuf.get_pixels()
    rows = b"".join(data[y * stride:y * stride + 4 * width] for y in range(height))
    return picture(Image.frombytes("RGBA", (width, height), rows))


def pictures_in(folder, key):
    return [picture(Image.open(os.path.join(folder, n))) for n in sorted(os.listdir(folder), key=key)]


def kind(path):
    """The plain file a reader's reading of path is held against: of its extension, and for an
    icon whose images are all PNG, one of PNG entries (gdk-pixbuf reads none)."""
    extension = os.path.splitext(path)[1]
    info = run([morvane, "info", "--json", path])
    if extension == ".ico" and info.returncode == 0 and all(
            i["Storage"] == "png" for i in json.loads(info.stdout)["Images"]):
        return ".ico png"
    return extension


def ours(path):
    """The images morvane reads, in file order; None when the file does not load."""
    info = run([morvane, "info", "--json", path])
    if info.returncode != 0:
        return None
    out = path + ".ours"
    if run([morvane, "extract", path, "-o", out]).returncode != 0:
        return None
    stem = os.path.splitext(os.path.basename(path))[0]
    return [picture(Image.open(os.path.join(out, f"{stem}-{i['ID']}.png")))
            for i in json.loads(info.stdout)["Images"]]


def icoutils(path):
    out = path + ".icotool"
    os.makedirs(out)
    run(["/usr/bin/icotool", "-x", "-o", out, path])
    return pictures_in(out, lambda n: int(n.split("_")[-2]))


def magick(path):
    out = path + ".magick"
    os.makedirs(out)
    run([MAGICK, path, os.path.join(out, "%d.png")])
    return pictures_in(out, lambda n: int(n.split(".")[0]))


def pillow(path):
    try:
        with Image.open(path) as image:
            if hasattr(image, "ico"):
                found = []
                for i in range(len(image.ico.entry)):
                    try:
                        found.append(picture(image.ico.frame(i)))
                    except Exception:
                        pass
                return found
            image.load()
            return [picture(image)]
    except Exception:
        return []


def qt(path):
    out = path + ".qt"
    os.makedirs(out)
    if run([qt_probe, path, out]).returncode == 77:
        print("SKIP: no Qt ico plugin")
        sys.exit(77)
    return pictures_in(out, lambda n: int(n.split(".")[0]))


def gdk_pixbuf(path):
    try:
        return [pixbuf_picture(GdkPixbuf.Pixbuf.new_from_file(path))]
    except GLib.Error:
        return []


ASK = [icoutils, magick, pillow, qt, gdk_pixbuf]
# Findings no rewriting can take away: an image over 256 pixels a side stays so.
UNFIXABLE = {"ICO010"}
# Readers that show one image of a file (Pillow of a cursor, gdk-pixbuf of any): that they show
# no other is no drop.
ONE_IMAGE = {("Pillow", ".cur"), ("gdk-pixbuf", ".ico"), ("gdk-pixbuf", ".cur"), ("gdk-pixbuf", ".ani")}


def effect(reader, extension, theirs, mine):
    """What the reader does against morvane's reading: refuses, shows wrong, drops, or None."""
    if not theirs:
        return "refuses the file"
    if any(t not in mine for t in theirs):
        return "shows it wrong"
    if len(set(theirs)) < len(set(mine)) and (reader, extension) not in ONE_IMAGE:
        return "drops the image"
    return None


def effects(path, mine):
    extension = os.path.splitext(path)[1]
    return {r: effect(r, extension, ask(path), mine) for r, ask in zip(READERS, ASK)}


fixtures_dir = os.path.join(scratch, "fixtures")
os.makedirs(fixtures_dir)
if run([make_fixtures, fixtures_dir]).returncode != 0:
    fail("make_lint_fixtures fails")
    sys.exit(1)

# What each reader does with a plain file of each kind: a rule affects only a reader that reads
# that kind at all.
plain = {}
for plain_kind, args in ((".ico", ["--store", "bitmap"]), (".ico png", ["--store", "png"]),
                         (".cur", ["--store", "bitmap", "--hotspot", "3,4"]),
                         (".ani", ["--store", "bitmap", "--frames", "--hotspot", "3,4"])):
    extension = plain_kind.split()[0]
    source = os.path.join(scratch, f"plain-{len(plain)}.png")
    image = Image.new("RGBA", (32, 32))
    image.putdata([(x * 8, y * 8, 128, 255 if (x + y) % 5 else 0) for y in range(32) for x in range(32)])
    image.save(source)
    path = os.path.join(scratch, f"plain-{len(plain)}{extension}")
    inputs = [source, source] if extension == ".ani" else [source]
    made = run([morvane, "create", "-o", path, "--sizes", "32"] + args + inputs)
    if made.returncode != 0:
        fail(f"create of a plain {plain_kind}: {made.stderr.strip()}")
        sys.exit(1)
    plain[plain_kind] = effects(path, ours(path))

table = {}
for name in sorted(os.listdir(fixtures_dir)):
    path = os.path.join(fixtures_dir, name)
    rule, extension = os.path.splitext(name)
    # An XCursor file (no extension) is read by none of the readers: lint claims none for it.
    mine = ours(path) if extension else None
    if mine is None:
        table[rule] = {r: None for r in READERS}
    else:
        seen = effects(path, mine)
        table[rule] = {r: seen[r] if plain[kind(path)][r] is None else None for r in READERS}

    # What lint claims for the fixture's own finding.
    linted = run([morvane, "lint", "--json", "--readers", path])
    findings = json.loads(linted.stdout)["Findings"] if linted.stdout else []
    claimed = [f["Readers"] for f in findings if f["ID"] == rule]
    if len(claimed) != 1:
        fail(f"{name}: lint finds {[f['ID'] for f in findings]}")
        continue
    shown = {r: e for r, e in table[rule].items() if e}
    if claimed[0] != shown:
        fail(f"{name}: lint claims {claimed[0]}, the readers show {shown}")

    # After fix: nothing above a note, every reader agrees, the same pixels.
    if mine is None:
        continue
    fixed = os.path.join(scratch, "fixed", name)
    os.makedirs(os.path.dirname(fixed), exist_ok=True)
    made = run([morvane, "fix", path, "-o", fixed])
    if made.returncode != (1 if rule in UNFIXABLE else 0):
        fail(f"{name}: fix exits {made.returncode}: {made.stdout.strip()} {made.stderr.strip()}")
        continue
    again = ours(fixed)
    if rule != "BMP007" and sorted(again) != sorted(mine):
        fail(f"{name}: the fixed file shows other pixels")
    for reader, seen in effects(fixed, again).items():
        if seen and plain[kind(fixed)][reader] is None and rule not in UNFIXABLE:
            fail(f"{name}: after fix, {reader} {seen}")

for name in sorted(os.listdir(samples)):
    if os.path.splitext(name)[1] not in (".ico", ".cur", ".ani"):
        continue
    fixed = os.path.join(scratch, "fixed-samples", name)
    os.makedirs(os.path.dirname(fixed), exist_ok=True)
    made = run([morvane, "fix", os.path.join(samples, name), "-o", fixed])
    linted = run([morvane, "lint", fixed])
    if made.returncode != 0 or linted.returncode != 0:
        fail(f"sample {name}: after fix, lint finds {linted.stdout.strip()}")
    elif sorted(ours(fixed)) != sorted(ours(os.path.join(samples, name))):
        fail(f"sample {name}: the fixed file shows other pixels")

width = max(len(r) for r in table)
print(" " * width + "  " + "  ".join(f"{r:16}" for r in READERS))
for rule, row in sorted(table.items()):
    print(f"{rule:{width}}  " + "  ".join(f"{row[r] or '-':16}" for r in READERS))
print("plain files a reader does not read alike: " +
      (", ".join(f"{r} ({k}: {v})" for k, row in plain.items() for r, v in row.items() if v) or "none"))
sys.exit(1 if failures else 0)
