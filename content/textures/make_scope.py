#!/usr/bin/env python3
"""Writes scope_reticle.png: what the sniper rifle's scope shows over the world while scoped, a square
picture drawn in the middle of the screen (black bars fill the sides). Outside the lens it is black;
the lens's rim darkens softly inward; inside it is clear but for a thin black crosshair whose arms
thicken into posts near the rim, with range dots on the arms, and a red centre dot.

Pure Python (zlib), so that it runs wherever the other generators do: python3 make_scope.py
"""
import math
import os
import struct
import zlib

SIZE = 512
LENS = 0.47       # lens radius, in parts of the picture's side
RIM = 0.035       # width of the darkening inside the lens's edge
LINE = 1.2 / SIZE  # half-width of the fine crosshair
POST = 5.0 / SIZE  # half-width of the thick posts
POST_FROM = 0.27   # where the posts start, from the centre
DOTS = (0.06, 0.12, 0.18)
DOT = 3.2 / SIZE
CENTRE = 3.0 / SIZE
SAMPLES = 3        # per axis, for smooth edges


def coverage(x, y):
    """(darkness 0..1, redness 0..1) at a point of the picture; the centre is (0, 0), the side is 1."""
    r = math.hypot(x, y)
    if r > LENS:
        return 1.0, 0.0
    if r < CENTRE:
        return 0.0, 1.0
    ax, ay = abs(x), abs(y)
    along = max(ax, ay)
    across = min(ax, ay)
    width = POST if along > POST_FROM else LINE
    if across < width:
        return 1.0, 0.0
    for d in DOTS:
        if math.hypot(along - d, across) < DOT:
            return 1.0, 0.0
    edge = max(0.0, (r - (LENS - RIM)) / RIM)
    return 0.85 * edge * edge, 0.0


def pixel(px, py):
    dark = red = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / SIZE - 0.5
            y = (py + (sy + 0.5) / SAMPLES) / SIZE - 0.5
            d, r = coverage(x, y)
            dark += d
            red += r
    n = SAMPLES * SAMPLES
    dark, red = dark / n, red / n
    # Black where dark, red where the centre dot is, clear elsewhere.
    alpha = max(dark, red)
    return bytes((round(220 * red / alpha) if alpha else 0, 0, 0, round(255 * alpha)))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scope_reticle.png")
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
