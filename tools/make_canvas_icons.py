#!/usr/bin/env python3
"""Draws the pictures of the page's shared menus and floating tools (menu
and toolbar icons, the recycle bin, the slide knob) as PNG files into
core/resources/, with canvas.qrc listing them. Uses the shapes and the PNG
writer of make_icons.py:

    python3 tools/make_canvas_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import (OUT, BLUE, DARK, WHITE, RED, GOLD, SHADOW,  # noqa: E402
                        disc, rect, frame, segment, polygon, render, write_png)

GREY = (150, 150, 150, 255)
LIGHT = (235, 238, 245, 255)


def page(x0, y0, x1, y1):
    return [(rect(x0 + 0.6, y0 + 0.8, x1 + 0.6, y1 + 0.8, 1), SHADOW),
            (rect(x0, y0, x1, y1, 1), WHITE), (frame(x0, y0, x1, y1, 1.2, 1), DARK)]


def clone_icon():
    return 24, 24, page(3, 3, 14, 16) + page(9, 8, 20, 21) + [(segment(12, 14.5, 17, 14.5, 1.4), BLUE),
                                                             (segment(14.5, 12, 14.5, 17, 1.4), BLUE)]


def cut_icon():
    return 24, 24, [(segment(7, 3, 15.5, 15, 1.6), DARK), (segment(17, 3, 8.5, 15, 1.6), DARK),
                    (disc(7, 18, 3.4), RED), (disc(7, 18, 1.8), WHITE),
                    (disc(17, 18, 3.4), RED), (disc(17, 18, 1.8), WHITE)]


def copy_icon():
    return 24, 24, page(3, 2, 14, 15) + page(9, 8, 20, 21)


def paste_icon():
    return 24, 24, [(rect(4, 4, 18, 21, 1.5), GOLD), (frame(4, 4, 18, 21, 1.2, 1.5), DARK),
                    (rect(8, 2, 14, 6, 1), DARK)] + page(10, 9, 21, 22)


def delete_icon():
    return 24, 24, [(rect(6, 7, 18, 21, 1.5), GREY), (frame(6, 7, 18, 21, 1.2, 1.5), DARK),
                    (rect(4, 4, 20, 6.5, 1), DARK), (rect(10, 2, 14, 4.5, 0.8), DARK),
                    (segment(10, 10, 10, 18, 1.2), WHITE), (segment(14, 10, 14, 18, 1.2), WHITE)]


def mirror_lr_icon():
    return 24, 24, [(segment(12, 2, 12, 22, 1.0), GREY),
                    (polygon([(10, 5), (10, 19), (2, 19)]), BLUE),
                    (polygon([(14, 5), (14, 19), (22, 19)]), (BLUE[0], BLUE[1], BLUE[2], 110))]


def mirror_ud_icon():
    return 24, 24, [(segment(2, 12, 22, 12, 1.0), GREY),
                    (polygon([(5, 10), (19, 10), (19, 2)]), BLUE),
                    (polygon([(5, 14), (19, 14), (19, 22)]), (BLUE[0], BLUE[1], BLUE[2], 110))]


def arrow(up, bar):
    if up:
        layers = [(polygon([(12, 4), (19, 12), (5, 12)]), BLUE), (rect(9.5, 12, 14.5, 20, 0.5), BLUE)]
        if bar:
            layers.append((rect(4, 1.5, 20, 3.5, 0.5), DARK))
    else:
        layers = [(polygon([(12, 20), (19, 12), (5, 12)]), BLUE), (rect(9.5, 4, 14.5, 12, 0.5), BLUE)]
        if bar:
            layers.append((rect(4, 20.5, 20, 22.5, 0.5), DARK))
    return 24, 24, layers


def transparency_icon():
    layers = []
    for i in range(4):
        for j in range(4):
            if (i + j) % 2 == 0:
                layers.append((rect(3 + 4.5 * i, 3 + 4.5 * j, 7.5 + 4.5 * i, 7.5 + 4.5 * j), GREY))
    layers += [(disc(13, 13, 7.5), (BLUE[0], BLUE[1], BLUE[2], 150)), (frame(3, 3, 21, 21, 1.0), DARK)]
    return 24, 24, layers


def recycle_icon():
    layers = [(rect(6, 14, 54, 78, 6), (90, 110, 130, 255)),
              (frame(6, 14, 54, 78, 2, 6), DARK),
              (rect(2, 6, 58, 14, 3), DARK), (rect(22, 1, 38, 7, 2), DARK)]
    for x in (18, 30, 42):
        layers.append((segment(x, 22, x, 70, 3), LIGHT))
    return 60, 80, layers


def slider_icon():
    layers = []
    for x in (20, 30, 40):
        layers.append((polygon([(x - 4, 11), (x + 4, 19.5), (x - 4, 28)]), (70, 70, 70, 255)))
    return 60, 39, layers


ICONS = {
    "clone.png": clone_icon,
    "cut.png": cut_icon,
    "copy.png": copy_icon,
    "paste.png": paste_icon,
    "delete.png": delete_icon,
    "mirror_lr.png": mirror_lr_icon,
    "mirror_ud.png": mirror_ud_icon,
    "top.png": lambda: arrow(True, True),
    "up.png": lambda: arrow(True, False),
    "down.png": lambda: arrow(False, False),
    "bottom.png": lambda: arrow(False, True),
    "transparency.png": transparency_icon,
    "recycle.png": recycle_icon,
    "slider.png": slider_icon,
}


def main():
    for name, make in ICONS.items():
        width, height, layers = make()
        write_png(name, width, height, render(width, height, layers))
    with open(os.path.join(OUT, "canvas.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for name in sorted(ICONS):
            f.write("    <file>%s</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
