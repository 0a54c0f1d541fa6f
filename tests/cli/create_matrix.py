#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""Files made by morvane create, read back by every independent reader at hand and by morvane's
own: icons and cursors at sizes 16 to 256 and one not square, stored as PNG and as bitmaps at 32,
8, 4 and 1 bpp. Each reader must list every image, without a warning, with the pixels morvane's
reader sees (transparent pixels compare as transparent, whatever colour they carry) and, where
it reports them, the same hot spots. Animated cursors: gdk-pixbuf's animation loader and
morvane's agree on frames, delays and sequence. Round trips: extract, create --exact and extract
again give the same pixels; re-packing keeps every stored entry byte for byte.

Usage: create_matrix.py MORVANE QT_ICO_PROBE SCRATCH_DIR
Exits 77 (skipped) when a reader is missing: icoutils, ImageMagick, Pillow, gdk-pixbuf.
"""
import json
import os
import shutil
import struct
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

morvane, qt_probe, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
failures = []


def fail(where, why):
    failures.append(f"{where}: {why}")
    print(f"FAIL {where}: {why}")


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def pixels(image):
    """(width, height, pixels) with transparent pixels as (0, 0, 0, 0)."""
    image = image.convert("RGBA")
    return (image.width, image.height,
            [p if p[3] else (0, 0, 0, 0) for p in image.getdata()])


def pixbuf_pixels(pixbuf):
    if not pixbuf.get_has_alpha():
        pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
    data, stride = pixbuf.get_pixels(), pixbuf.get_rowstride()
    out = []
    for y in range(pixbuf.get_height()):
        for x in range(pixbuf.get_width()):
            p = tuple(data[y * stride + 4 * x: y * stride + 4 * x + 4])
            out.append(p if p[3] else (0, 0, 0, 0))
    return (pixbuf.get_width(), pixbuf.get_height(), out)


def ours(path):
    """The images as morvane's reader sees them, in file order: info records and pixels."""
    info = json.loads(run([morvane, "info", "--json", path], check=True).stdout)
    out_dir = path + ".ours"
    run([morvane, "extract", path, "-o", out_dir], check=True)
    stem = os.path.splitext(os.path.basename(path))[0]
    return info, [pixels(Image.open(os.path.join(out_dir, f"{stem}-{i['ID']}.png")))
                  for i in info["Images"]]


def entries(path):
    """The data of each directory entry, as stored."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    out = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        out.append(data[offset:offset + size])
    return out


def premultiplied(picture):
    """The picture with its colours premultiplied by alpha and rounded, for a reader that keeps
    them so (Qt's, for bitmaps of 32 bpp)."""
    return picture[:2] + ([tuple((c * p[3] + 127) // 255 for c in p[:3]) + (p[3],) for p in picture[2]],)


def by_size(pictures):
    return sorted(pictures, key=lambda p: (p[0], p[1]))


def compare(where, reader, theirs, mine):
    if len(theirs) != len(mine):
        fail(where, f"{reader} sees {len(theirs)} images, morvane {len(mine)}")
        return
    for n, (t, m) in enumerate(zip(theirs, mine)):
        if t[:2] != m[:2]:
            fail(where, f"{reader} image {n + 1} is {t[0]}x{t[1]}, morvane's {m[0]}x{m[1]}")
        elif t[2] != m[2]:
            wrong = sum(a != b for a, b in zip(t[2], m[2]))
            fail(where, f"{reader} image {n + 1} ({m[0]}x{m[1]}): {wrong} pixels differ")


# The input: colours everywhere, a transparent corner, a band of partial alpha.
source = Image.new("RGBA", (300, 300))
source.putdata([(x * 255 // 299, y * 255 // 299, (x * y) % 256,
                 0 if x < 60 and y < 60 else (x % 255) + 1 if 140 <= y < 150 else 255)
                for y in range(300) for x in range(300)])
source_path = os.path.join(scratch, "source.png")
source.save(source_path)

SIZES = "16,24,32,48,64,128,256,40x24"
HOT = (100, 37)  # in the source's pixels
STORAGES = [("auto", 32), ("png", 32), ("bitmap", 32), ("bitmap", 8), ("bitmap", 4), ("bitmap", 1)]
for kind in ("ico", "cur"):
    for store, depth in STORAGES:
        name = f"{kind}-{store}{depth}"
        path = os.path.join(scratch, f"{name}.{kind}")
        args = [morvane, "create", "-o", path, "--sizes", SIZES, "--store", store]
        args += ["--depth", str(depth)] if store == "bitmap" else []
        args += ["--hotspot", f"{HOT[0]},{HOT[1]}"] if kind == "cur" else []
        made = run(args + [source_path])
        if made.returncode != 0:
            fail(name, f"create failed: {made.stderr.strip()}")
            continue
        info, mine = ours(path)
        records = info["Images"]
        # PNG entries come first, then the bitmaps, each in the order asked for.
        asked = [(int(s.split("x")[0]), int(s.split("x")[-1]), depth) for s in SIZES.split(",")]
        png_first = sorted(asked, key=lambda a: store == "bitmap" or (store == "auto" and max(a[:2]) < 256))
        if [(r["Width"], r["Height"], r["BPP"]) for r in records] != png_first:
            fail(name, f"morvane reads {[(r['Width'], r['Height'], r['BPP']) for r in records]}")
        if kind == "cur":
            for r in records:
                want = (round(HOT[0] * r["Width"] / 300), round(HOT[1] * r["Height"] / 300))
                if (r["HotSpotX"], r["HotSpotY"]) != want:
                    fail(name, f"morvane reads hot spot {r['HotSpotX']},{r['HotSpotY']} for {want}")

        # icoutils: the listing, with sizes, depths and hot spots, then every image.
        listing = run(["/usr/bin/icotool", "-l", path])
        if listing.stderr or listing.returncode != 0:
            fail(name, f"icotool -l warns: {listing.stderr.strip()}")
        fields = [dict(f.lstrip("-").split("=") for f in line.split()[1:] if "=" in f)
                  for line in listing.stdout.splitlines()]
        for f, r in zip(fields, records):
            if (int(f["width"]), int(f["height"]), int(f["bit-depth"])) != (r["Width"], r["Height"], r["BPP"]):
                fail(name, f"icotool lists {f}, morvane {r['Width']}x{r['Height']}x{r['BPP']}")
            if kind == "cur" and (int(f["hotspot-x"]), int(f["hotspot-y"])) != (r["HotSpotX"], r["HotSpotY"]):
                fail(name, f"icotool's hot spot {f['hotspot-x']},{f['hotspot-y']}")
        if len(fields) != len(records):
            fail(name, f"icotool lists {len(fields)} images")
        ico_dir = path + ".icotool"
        os.makedirs(ico_dir)
        extracted = run(["/usr/bin/icotool", "-x", "-o", ico_dir, path])
        if extracted.stderr or extracted.returncode != 0:
            fail(name, f"icotool -x warns: {extracted.stderr.strip()}")
        found = sorted(os.listdir(ico_dir), key=lambda n: int(n.split("_")[-2]))
        compare(name, "icotool", [pixels(Image.open(os.path.join(ico_dir, n))) for n in found], mine)

        # ImageMagick: every image, in file order.
        im_dir = path + ".magick"
        os.makedirs(im_dir)
        magick = run([MAGICK, f"{'ico' if kind == 'ico' else 'cur'}:{path}", os.path.join(im_dir, "%d.png")])
        if magick.returncode != 0:
            fail(name, f"ImageMagick fails: {magick.stderr.strip()}")
        else:
            found = sorted(os.listdir(im_dir), key=lambda n: int(n.split(".")[0]))
            compare(name, "ImageMagick", [pixels(Image.open(os.path.join(im_dir, n))) for n in found], mine)

        # Pillow: every entry of an icon, largest first; of a cursor, the one bitmap it reads.
        if kind == "ico":
            with Image.open(path) as image:
                theirs = [pixels(image.ico.frame(i)) for i in range(len(image.ico.entry))]
            compare(name, "Pillow", by_size(theirs), by_size(mine))
        elif store != "png":
            # Pillow reads a cursor's colours without its transparency: the opaque pixels.
            with Image.open(path) as image:
                image.load()
                theirs = pixels(image)
            same = [m for m in mine if m[:2] == theirs[:2]][:1]
            for m in same:
                opaque = [p[3] == 255 for p in m[2]]
                compare(name, "Pillow", [theirs[:2] + ([p[:3] for p, o in zip(theirs[2], opaque) if o],)],
                        [m[:2] + ([p[:3] for p, o in zip(m[2], opaque) if o],)])

        # Qt's own ico plugin.
        qt_dir = path + ".qt"
        os.makedirs(qt_dir)
        qt = run([qt_probe, path, qt_dir])
        if qt.returncode == 77:
            print(f"SKIP {name}: no Qt ico plugin")
        elif qt.returncode != 0:
            fail(name, f"Qt's ico plugin fails: {qt.stderr.strip()}")
        else:
            found = sorted(os.listdir(qt_dir), key=lambda n: int(n.split(".")[0]))
            compare(name, "Qt", [premultiplied(pixels(Image.open(os.path.join(qt_dir, n)))) for n in found],
                    [premultiplied(m) for m in mine])

        # gdk-pixbuf: the one image it chooses, of the bitmaps (it reads no PNG entries).
        try:
            theirs = pixbuf_pixels(GdkPixbuf.Pixbuf.new_from_file(path))
        except GLib.Error as error:
            if store != "png":
                fail(name, f"gdk-pixbuf fails: {error.message}")
        else:
            same = [m for m in mine if m[:2] == theirs[:2]]
            compare(name, "gdk-pixbuf", [theirs], same[:1])

        # Round trip: the extracted pictures made into a file again, as they are.
        stem = os.path.splitext(os.path.basename(path))[0]
        pngs = [os.path.join(path + ".ours", f"{stem}-{r['ID']}.png") for r in records]
        again = os.path.join(scratch, f"{name}-again.{kind}")
        made = run([morvane, "create", "-o", again, "--exact", "--store", "png"] + pngs)
        if made.returncode != 0:
            fail(name, f"create --exact fails: {made.stderr.strip()}")
        else:
            compare(name, "extract, create --exact, extract", ours(again)[1], mine)
        # Re-packing keeps every stored entry.
        repacked = os.path.join(scratch, f"{name}-repacked.{kind}")
        made = run([morvane, "create", "-o", repacked, path])
        if made.returncode != 0 or entries(repacked) != entries(path):
            fail(name, f"re-packing changes the entries {made.stderr.strip()}")
        print(f"{name}: {len(records)} images read by every reader")

# Animated cursors: two frames at two sizes, a sequence and rates.
frames = []
for n, colour in enumerate([(250, 20, 20, 255), (20, 20, 250, 200)]):
    frame = source.copy()
    frame.paste(Image.new("RGBA", (100, 100), colour), (150, 150))
    frames.append(os.path.join(scratch, f"frame{n}.png"))
    frame.save(frames[-1])
animated = os.path.join(scratch, "busy.ani")
made = run([morvane, "create", "-o", animated, "--frames", "--sizes", "32,48", "--hotspot", "150,150",
            "--sequence", "1,2,1,2,2", "--rates", "3,7,12,1,30", "--title", "Busy", "--artist", "M"] + frames)
if made.returncode != 0:
    fail("busy.ani", f"create failed: {made.stderr.strip()}")
else:
    info, mine = ours(animated)
    steps = info["Animation"]["Steps"]
    if [(s["Frame"], s["Jiffies"]) for s in steps] != [(0, 3), (1, 7), (0, 12), (1, 1), (1, 30)]:
        fail("busy.ani", f"morvane reads the steps {steps}")
    if (info["Animation"]["Title"], info["Animation"]["Artist"]) != ("Busy", "M"):
        fail("busy.ani", "morvane reads other texts")
    ids = [i["ID"] for i in info["Images"]]
    by_frame = [mine[ids.index(f["IDs"][-1])] for f in info["Animation"]["Frames"]]
    theirs = GdkPixbuf.PixbufAnimation.new_from_file(animated)
    now = GLib.TimeVal()
    now.tv_sec, now.tv_usec = 1000, 0
    it = theirs.get_iter(now)
    for k in range(2 * len(steps)):
        step = steps[k % len(steps)]
        got = pixbuf_pixels(it.get_pixbuf())
        if got != by_frame[step["Frame"]]:
            fail("busy.ani", f"gdk-pixbuf step {k + 1} shows another frame")
        if abs(it.get_delay_time() - step["Milliseconds"]) > 1:
            fail("busy.ani", f"gdk-pixbuf waits {it.get_delay_time()} ms at step {k + 1}")
        micros = now.tv_sec * 1000000 + now.tv_usec + it.get_delay_time() * 1000
        now.tv_sec, now.tv_usec = divmod(micros, 1000000)
        it.advance(now)
    repacked = os.path.join(scratch, "busy-repacked.ani")
    made = run([morvane, "create", "-o", repacked, animated])
    if made.returncode != 0:
        fail("busy.ani", f"re-packing fails: {made.stderr.strip()}")
    else:
        again, again_pixels = ours(repacked)
        if again["Animation"] != info["Animation"] or again_pixels != mine:
            fail("busy.ani", "re-packing changes the animation")
        if open(repacked, "rb").read() != open(animated, "rb").read():
            fail("busy.ani", "re-packing changes the file")
    print(f"busy.ani: {len(steps)} steps read alike by gdk-pixbuf and morvane")

print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
