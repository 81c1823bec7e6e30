#!/usr/bin/env python3
"""Draws the calligraphy brush tip: a 22 x 16 dark, partly transparent,
grainy tip lying along the diagonal from the top-left to the bottom-right
corner. Writes an RGBA PNG (default core/resources/ink_black.png).

Deterministic: the grain comes from a fixed linear congruential sequence, so
running it again gives the same bytes."""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 22, 16
INK = (18, 16, 20)


def grain():
    state = 20240917
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield 0.72 + 0.28 * (state / 0x7FFFFFFF)


def tip_pixels():
    noise = grain()
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            u = (x + 0.5) / WIDTH
            v = (y + 0.5) / HEIGHT
            # Across and along the diagonal, in units of the picture.
            across = (u - v) / math.sqrt(2)
            along = (u + v) / 2 - 0.5
            # An ellipse along the diagonal, fuller toward the heel.
            r = (across / 0.24) ** 2 + (along / 0.62) ** 2
            body = max(0.0, 1.0 - r)
            heel = 0.75 + 0.25 * (0.5 - along)
            alpha = min(1.0, body ** 0.6 * heel * next(noise) * 1.15)
            row += bytes((*INK, int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "core/resources/ink_black.png"
    with open(out, "wb") as f:
        f.write(png(tip_pixels()))


if __name__ == "__main__":
    main()
