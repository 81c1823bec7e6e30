#!/usr/bin/env python3
"""Draws core's handle icons as PNG files (the calligraphy tip comes from
make_ink_tip.py).

Pure Python (zlib only): each picture is a list of shapes rendered with 4x4
supersampling. Run from anywhere; writes into core/resources/ next to this
script's repository root:

    python3 tools/make_icons.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "core", "resources")
SS = 4  # samples per axis


# --- shapes: each is (coverage(x, y) -> bool, colour (r, g, b, a)) ---------

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w, start=0.0, end=360.0):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        return start <= a <= end if start <= end else (a >= start or a <= end)
    return inside


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def frame(x0, y0, x1, y1, w, radius=0.0):
    outer = rect(x0, y0, x1, y1, radius)
    inner = rect(x0 + w, y0 + w, x1 - w, y1 - w, max(0.0, radius - w))
    return lambda x, y: outer(x, y) and not inner(x, y)


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
        t = min(1.0, max(0.0, t))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


# --- rendering ---------------------------------------------------------------

def render(width, height, layers):
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    r = g = b = a = 0.0
                    for inside, (cr, cg, cb, ca) in layers:
                        if inside(x, y):
                            fa = ca / 255.0
                            r = cr * fa + r * (1 - fa)
                            g = cg * fa + g * (1 - fa)
                            b = cb * fa + b * (1 - fa)
                            a = fa + a * (1 - fa)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                pixel = [acc[i] / n / alpha for i in range(3)]
            else:
                pixel = [0, 0, 0]
            row += bytes([int(round(min(255, c))) for c in pixel] + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def write_png(name, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


# --- the pictures ------------------------------------------------------------

BLUE = (38, 92, 180, 255)
DARK = (40, 40, 60, 255)
WHITE = (255, 255, 255, 255)
RED = (205, 45, 45, 255)
GOLD = (214, 160, 40, 255)
SHADOW = (0, 0, 0, 70)


def knob(size):
    """Round knob with a white rim: the background of most handles."""
    c = size / 2
    return [(disc(c + 0.6, c + 0.8, c - 1.2), SHADOW),
            (disc(c, c, c - 1.0), WHITE),
            (disc(c, c, c - 2.2), BLUE)]


def rotate_icon():
    # Circular arrow on top, a stem down to the bottom centre, where the
    # handle touches the item's top edge.
    layers = [(segment(10, 17, 10, 29.5, 1.6), DARK)]
    layers += [(disc(10.6, 9.8, 8.6), SHADOW), (disc(10, 9, 8.8), WHITE), (disc(10, 9, 7.6), BLUE)]
    layers += [(ring(10, 9, 4.4, 1.8, 120, 60), WHITE),
               (polygon([(12.5, 2.6), (16.2, 5.6), (11.6, 7.4)]), WHITE)]
    return 20, 30, layers


def scale_icon():
    layers = knob(20)
    layers += [(segment(6.5, 6.5, 13.5, 13.5, 1.6), WHITE),
               (polygon([(5.2, 5.2), (10, 6.2), (6.2, 10)]), WHITE),
               (polygon([(14.8, 14.8), (10, 13.8), (13.8, 10)]), WHITE)]
    return 20, 20, layers


def tool_icon():
    layers = knob(20)
    for y in (6.5, 10, 13.5):
        layers.append((segment(6, y, 14, y, 1.6), WHITE))
    return 20, 20, layers


def padlock(size, open_shackle):
    s = size / 24.0
    body = rect(5 * s, 11 * s, 19 * s, 21 * s, 2 * s)
    if open_shackle:
        shackle = [(ring(16 * s, 8 * s, 4 * s, 2.2 * s, 0, 180), DARK),
                   (segment(20 * s, 8 * s, 20 * s, 10 * s, 2.2 * s), DARK)]
    else:
        shackle = [(ring(12 * s, 9 * s, 4.5 * s, 2.4 * s, 0, 180), DARK),
                   (segment(7.5 * s, 9 * s, 7.5 * s, 12 * s, 2.4 * s), DARK),
                   (segment(16.5 * s, 9 * s, 16.5 * s, 12 * s, 2.4 * s), DARK)]
    return shackle + [(rect(5.6 * s, 11.8 * s, 19.6 * s, 21.8 * s, 2 * s), SHADOW),
                      (body, GOLD),
                      (disc(12 * s, 15 * s, 1.6 * s), DARK),
                      (segment(12 * s, 15 * s, 12 * s, 18.5 * s, 1.2 * s), DARK)]


def lock_icon():
    return 24, 24, [(disc(12, 12, 11.5), (255, 255, 255, 200))] + padlock(24, False)


def lock_hd_icon():
    # The large padlock a locked page shows in its middle.
    return 128, 128, [(disc(64, 64, 62), (255, 255, 255, 170))] + padlock(128, False)


def unlock_icon():
    return 20, 20, padlock(20, True)


def group_icon():
    layers = [(rect(2, 2, 30, 30, 4), (255, 255, 255, 210)),
              (frame(2, 2, 30, 30, 1.2, 4), DARK)]
    layers += [(rect(7, 7, 19, 19, 1.5), BLUE), (frame(7, 7, 19, 19, 1, 1.5), DARK),
               (rect(13, 13, 25, 25, 1.5), GOLD), (frame(13, 13, 25, 25, 1, 1.5), DARK)]
    return 32, 32, layers


def ungroup_icon():
    layers = [(rect(3, 3, 15, 15, 1.5), BLUE), (frame(3, 3, 15, 15, 1, 1.5), DARK),
              (rect(17, 17, 29, 29, 1.5), GOLD), (frame(17, 17, 29, 29, 1, 1.5), DARK),
              (segment(18, 6, 26, 14, 1.6), DARK),
              (polygon([(27.5, 15.5), (22.5, 15), (27, 10.5)]), DARK)]
    return 32, 32, layers


def delete_icon():
    layers = [(disc(12.6, 12.8, 10.6), SHADOW), (disc(12, 12, 11), WHITE), (disc(12, 12, 9.6), RED),
              (segment(8, 8, 16, 16, 2.2), WHITE), (segment(16, 8, 8, 16, 2.2), WHITE)]
    return 24, 24, layers


def clone_icon():
    layers = [(disc(12.6, 12.8, 10.6), SHADOW), (disc(12, 12, 11), WHITE), (disc(12, 12, 9.6), BLUE),
              (rect(6.5, 6.5, 14, 15, 1), WHITE), (rect(8, 8, 12.5, 13.5, 0.5), BLUE),
              (rect(10, 9.5, 17.5, 18, 1), WHITE)]
    return 24, 24, layers


def link_icon():
    layers = [(disc(12.6, 12.8, 10.6), SHADOW), (disc(12, 12, 11), WHITE), (disc(12, 12, 9.6), BLUE)]
    # Two chain links turned onto the diagonal.
    for cx, cy in ((9.4, 14.6), (14.6, 9.4)):
        layers.append((rotated(frame(-4.4, -2.5, 4.4, 2.5, 1.5, 2.5), cx, cy, 45), WHITE))
    return 24, 24, layers


def rotated(inside, cx, cy, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return lambda x, y: inside((x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca)


ICONS = {
    "rotate.png": rotate_icon,
    "scale.png": scale_icon,
    "tool.png": tool_icon,
    "lock.png": lock_icon,
    "lock_hd.png": lock_hd_icon,
    "unlock.png": unlock_icon,
    "group.png": group_icon,
    "ungroup.png": ungroup_icon,
    "delete1.png": delete_icon,
    "clone1.png": clone_icon,
    "link.png": link_icon,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in ICONS.items():
        width, height, layers = make()
        write_png(name, width, height, render(width, height, layers))
    names = sorted(ICONS)
    with open(os.path.join(OUT, "core.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for name in names:
            f.write("    <file>%s</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
