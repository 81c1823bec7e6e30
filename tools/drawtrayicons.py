#!/usr/bin/env python3
"""Draws the driver's tray pictures and writes them as PNG files.

connect.png (220 x 220) is an orange round badge with a white touch mark;
disconnect.png (223 x 222) is the same badge in light blue. Only the Python
standard library is used, so the pictures can be redrawn anywhere:

    tools/drawtrayicons.py [output folder]    (default: driver/resources)
"""

import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4  # samples per pixel along each axis

ORANGE = {
    "light": (255, 176, 72),
    "dark": (232, 118, 14),
    "rim": (190, 88, 8),
}
LIGHT_BLUE = {
    "light": (176, 224, 250),
    "dark": (104, 184, 232),
    "rim": (66, 142, 200),
}
WHITE = (255, 255, 255)


def badge_sample(x, y, cx, cy, radius, palette):
    """Colour at one sample point, or None outside the badge."""
    dx = x - cx
    dy = y - cy
    d = math.hypot(dx, dy)
    if d > radius:
        return None
    r = d / radius
    if r > 0.92:
        return palette["rim"]
    if 0.78 <= r <= 0.84:
        return WHITE
    # The touch mark: a fingertip below the centre with two waves above it.
    fx, fy = 0.0, 0.18 * radius
    if math.hypot(dx - fx, dy - fy) <= 0.15 * radius:
        return WHITE
    wave = math.hypot(dx - fx, dy - fy) / radius
    angle = math.degrees(math.atan2(dy - fy, dx - fx))
    if -145.0 <= angle <= -35.0 and (0.28 <= wave <= 0.36 or 0.46 <= wave <= 0.54):
        return WHITE
    # Body: light at the top left, darker towards the bottom right.
    t = max(0.0, min(1.0, 0.5 + (dx + dy) / (2.4 * radius)))
    light, dark = palette["light"], palette["dark"]
    return tuple(light[i] + (dark[i] - light[i]) * t for i in range(3))


def draw_badge(width, height, palette):
    """RGBA rows of a round badge centred in a width x height picture."""
    cx = width / 2.0
    cy = height / 2.0
    radius = min(width, height) / 2.0 - 2.0
    n = SUPERSAMPLE
    weight = 1.0 / (n * n)
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0]
            alpha = 0.0
            for sy in range(n):
                y = py + (sy + 0.5) / n
                for sx in range(n):
                    c = badge_sample(px + (sx + 0.5) / n, y, cx, cy, radius, palette)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        alpha += 1.0
            if alpha == 0.0:
                row += b"\x00\x00\x00\x00"
            else:
                # Un-premultiply: edge pixels keep the colour, lose opacity.
                row += bytes(int(round(a / alpha)) for a in acc)
                row.append(int(round(alpha * weight * 255)))
        rows.append(bytes(row))
    return rows


def png_chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += png_chunk(b"IDAT", zlib.compress(raw, 9))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "driver", "resources")
    os.makedirs(out, exist_ok=True)
    for name, (w, h), palette in (
        ("connect.png", (220, 220), ORANGE),
        ("disconnect.png", (223, 222), LIGHT_BLUE),
    ):
        write_png(os.path.join(out, name), w, h, draw_badge(w, h, palette))
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
