#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
"""Times Pillow's BICUBIC resize of a 256 x 256 RGBA image with varied alpha to 58 x 58 and to
48 x 48, the peers of draw_bench's Draw/high_quality_bicubic and DrawIcon/high_quality_bicubic.
Prints microseconds a resize (the median of several runs) in the form of a Google Benchmark
line, so the figures can be read side by side."""
import random
import statistics
import timeit

from PIL import Image

SOURCE = 256

rng = random.Random(1)
pixels = bytearray()
for y in range(SOURCE):
    for x in range(SOURCE):
        alpha = 0 if x < 32 else 255 if x > 224 else (x * 3 + y * 5) & 255
        pixels += bytes((rng.randrange(256), rng.randrange(256), rng.randrange(256), alpha))
image = Image.frombytes("RGBA", (SOURCE, SOURCE), bytes(pixels))

number = 200
for name, box in (("Pillow", 58), ("PillowIcon", 48)):
    runs = [t / number * 1e6 for t in timeit.repeat(
        lambda: image.resize((box, box), Image.BICUBIC), number=number, repeat=9)]
    print(f"{name}/bicubic_median {statistics.median(runs):12.1f} us")
