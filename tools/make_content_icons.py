#!/usr/bin/env python3
"""Draws the pictures of the content items and instruments as PNG files and
lists them in core/resources/content.qrc:

    python3 tools/make_content_icons.py

Text tool buttons, media play icon and audio frames, video controller
icons, instrument handles and the mask's edge buttons. The sizes that code
relies on are fixed here: the mask buttons are exactly 24 x 24, the seven
audio frames share one size, the play icon is 64 x 64.

The two pictures a host application supplies (the tool quit icon and the
application icon) are drawn into tests/fixtures/host/ for tests only; they
never go into core's resource tree.

Shapes and the renderer come from make_icons.py; output is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icons as mi  # noqa: E402
from make_icons import disc, frame, polygon, rect, ring, segment  # noqa: E402

ROOT = mi.ROOT
CORE_OUT = os.path.join(ROOT, "core", "resources")
HOST_OUT = os.path.join(ROOT, "tests", "fixtures", "host")

DARK = (45, 45, 55, 255)
BLUE = (38, 92, 180, 255)
LIGHT = (235, 240, 248, 255)
WHITE = (255, 255, 255, 255)
RED = (205, 45, 45, 255)
GREEN = (40, 150, 70, 255)
GOLD = (214, 160, 40, 255)
GREY = (150, 150, 160, 255)
SHADOW = (0, 0, 0, 70)


def tile(size):
    """Rounded light square behind the text tool's glyphs."""
    return [(rect(1, 1, size - 1, size - 1, 4), LIGHT),
            (frame(1, 1, size - 1, size - 1, 1, 4), GREY)]


def letter_b():
    layers = tile(32)
    w = 3.6
    layers += [(segment(10, 7, 10, 25, w), DARK),
               (segment(10, 7, 17, 7, w), DARK), (segment(10, 16, 18, 16, w), DARK),
               (segment(10, 25, 18, 25, w), DARK),
               (ring(17, 11.5, 4.5, w, -90, 90), DARK), (ring(18, 20.5, 4.5, w, -90, 90), DARK)]
    return 32, 32, layers


def letter_i():
    layers = tile(32)
    layers += [(segment(18, 7, 14, 25, 2.2), DARK),
               (segment(14, 7, 22, 7, 2.0), DARK), (segment(10, 25, 18, 25, 2.0), DARK)]
    return 32, 32, layers


def letter_u():
    layers = tile(32)
    layers += [(segment(10, 6, 10, 17, 2.2), DARK), (segment(22, 6, 22, 17, 2.2), DARK),
               (ring(16, 17, 6, 2.2, 180, 360), DARK), (segment(8, 27, 24, 27, 2.0), BLUE)]
    return 32, 32, layers


def colour_icon():
    layers = tile(32)
    layers += [(polygon([(16, 5), (24, 20), (8, 20)]), DARK),
               (polygon([(16, 10), (20.5, 18), (11.5, 18)]), LIGHT),
               (rect(5, 23, 27, 28), RED)]
    return 32, 32, layers


def pinyin_icon():
    layers = tile(32)
    # A small "a" with a tone mark over it.
    layers += [(ring(14, 19, 5, 2.2), DARK), (segment(19, 14, 19, 25, 2.2), DARK),
               (segment(10, 9, 19, 7, 2.0), BLUE)]
    return 32, 32, layers


def track_play():
    layers = tile(32)
    layers += [(polygon([(11, 8), (24, 16), (11, 24)]), GREEN)]
    return 32, 32, layers


def track_stop():
    layers = tile(32)
    layers += [(rect(10, 10, 22, 22, 1.5), RED)]
    return 32, 32, layers


def keyboard_icon():
    layers = tile(32)
    layers += [(rect(4, 9, 28, 24, 2), DARK)]
    for row, y in enumerate((12, 16)):
        for i in range(5):
            x = 6.5 + i * 4.2 + row * 1.2
            layers.append((rect(x, y, x + 2.6, y + 2.4, 0.4), WHITE))
    layers.append((rect(9, 20, 23, 22, 0.4), WHITE))
    return 32, 32, layers


def handwriting_icon():
    layers = tile(32)
    layers += [(segment(7, 22, 11, 14, 1.8), DARK), (segment(11, 14, 14, 22, 1.8), DARK),
               (segment(14, 22, 18, 14, 1.8), DARK), (segment(18, 14, 21, 22, 1.8), DARK),
               (segment(22, 25, 27, 7, 2.6), GOLD), (polygon([(21, 28), (21.5, 24), (24, 25)]), DARK)]
    return 32, 32, layers


def formula_icon():
    layers = tile(32)
    # A square-root sign over a bar.
    layers += [(segment(5, 18, 8, 17, 1.8), DARK), (segment(8, 17, 11, 26, 1.8), DARK),
               (segment(11, 26, 15, 7, 1.8), DARK), (segment(15, 7, 27, 7, 1.8), DARK),
               (segment(18, 16, 25, 16, 1.6), BLUE), (segment(18, 21, 25, 21, 1.6), BLUE)]
    return 32, 32, layers


def script_icon(up):
    layers = tile(32)
    layers += [(segment(6, 10, 16, 25, 2.2), DARK), (segment(16, 10, 6, 25, 2.2), DARK)]
    y = 6 if up else 20
    layers += [(ring(23, y + 3, 3, 1.8, 0, 200), BLUE), (segment(20, y + 9, 26, y + 9, 1.8), BLUE),
               (segment(20, y + 9, 25.5, y + 4, 1.8), BLUE)]
    return 32, 32, layers


def media_play():
    layers = [(disc(32.8, 33.2, 29), SHADOW), (disc(32, 32, 29), WHITE),
              (disc(32, 32, 26.5), BLUE), (polygon([(25, 18), (47, 32), (25, 46)]), WHITE)]
    return 64, 64, layers


def audio_frame(step):
    """A loudspeaker with step + 1 of seven sound waves lit."""
    layers = [(rect(2, 2, 94, 94, 10), LIGHT), (frame(2, 2, 94, 94, 1.5, 10), GREY),
              (rect(16, 38, 30, 58, 2), DARK), (polygon([(30, 38), (48, 22), (48, 74), (30, 58)]), DARK)]
    for i in range(7):
        colour = BLUE if i <= step else (200, 205, 215, 255)
        layers.append((ring(44, 48, 12 + i * 5.5, 2.4, -45, 45), colour))
    return 96, 96, layers


def small(size, shapes):
    layers = [(disc(size / 2 + 0.5, size / 2 + 0.7, size / 2 - 1.2), SHADOW),
              (disc(size / 2, size / 2, size / 2 - 1), WHITE),
              (disc(size / 2, size / 2, size / 2 - 2.2), DARK)]
    return size, size, layers + shapes


def close_icon():
    return small(28, [(segment(9.5, 9.5, 18.5, 18.5, 2.4), WHITE), (segment(18.5, 9.5, 9.5, 18.5, 2.4), WHITE)])


def tool_stop():
    return small(28, [(rect(9.5, 9.5, 18.5, 18.5, 1), WHITE)])


def tool_play():
    return small(28, [(polygon([(11, 8.5), (20, 14), (11, 19.5)]), WHITE)])


def tool_pause():
    return small(28, [(rect(9.5, 9, 12.5, 19), WHITE), (rect(15.5, 9, 18.5, 19), WHITE)])


def tool_camera():
    return small(28, [(rect(7, 10, 21, 19.5, 1.5), WHITE), (rect(10.5, 8, 15, 10.5), WHITE),
                      (disc(14, 14.8, 3.2), DARK), (disc(14, 14.8, 1.8), WHITE)])


def slider_handle():
    return 23, 23, [(disc(12, 12.5, 10), SHADOW), (disc(11.5, 11.5, 10.5), WHITE),
                    (disc(11.5, 11.5, 8.5), BLUE), (disc(11.5, 11.5, 3), WHITE)]


def rotate_ruler():
    return 20, 20, [(disc(10.5, 10.8, 9), SHADOW), (disc(10, 10, 9.2), WHITE),
                    (disc(10, 10, 8), GOLD), (ring(10, 10, 4.5, 1.8, 120, 60), WHITE),
                    (polygon([(12.8, 3.4), (16.4, 6.6), (11.6, 8.0)]), WHITE)]


def scale_horizon():
    return 20, 20, [(disc(10.5, 10.8, 9), SHADOW), (disc(10, 10, 9.2), WHITE),
                    (disc(10, 10, 8), GOLD), (segment(5, 10, 15, 10, 1.6), WHITE),
                    (polygon([(3.5, 10), (7, 6.8), (7, 13.2)]), WHITE),
                    (polygon([(16.5, 10), (13, 6.8), (13, 13.2)]), WHITE)]


def edge_button(direction):
    """The mask's edge buttons: an arrow pointing out of the edge. The item
    numbers its buttons left, top, right, bottom."""
    layers = [(disc(12, 12, 11.5), WHITE), (disc(12, 12, 10.2), DARK)]
    arrows = {
        1: [(5, 12), (13, 18), (13, 6)],    # left edge: left
        2: [(12, 5), (18, 13), (6, 13)],    # top edge: up
        3: [(19, 12), (11, 18), (11, 6)],   # right edge: right
        4: [(12, 19), (18, 11), (6, 11)],   # bottom edge: down
    }
    stems = {1: (12, 12, 18, 12), 2: (12, 12, 12, 18), 3: (6, 12, 12, 12), 4: (12, 6, 12, 12)}
    layers.append((polygon(arrows[direction]), WHITE))
    layers.append((segment(*stems[direction], 2.6), WHITE))
    return 24, 24, layers


def tool_quit():
    return 20, 20, [(disc(10, 10, 9.5), WHITE), (disc(10, 10, 8.3), RED),
                    (segment(6.5, 6.5, 13.5, 13.5, 2), WHITE), (segment(13.5, 6.5, 6.5, 13.5, 2), WHITE)]


def app_icon():
    return 32, 32, [(rect(2, 4, 30, 24, 2), DARK), (rect(4, 6, 28, 22, 1), WHITE),
                    (segment(7, 18, 12, 11, 1.6), BLUE), (segment(12, 11, 16, 16, 1.6), BLUE),
                    (segment(16, 16, 24, 9, 1.6), BLUE), (rect(14, 24, 18, 28), DARK),
                    (rect(9, 27, 23, 29, 1), DARK)]


CORE = {
    "text_bold.png": letter_b,
    "text_italic.png": letter_i,
    "text_underline.png": letter_u,
    "color.png": colour_icon,
    "change2pinyin.png": pinyin_icon,
    "trackplay.png": track_play,
    "trackstop.png": track_stop,
    "keyboard.png": keyboard_icon,
    "handwriting.png": handwriting_icon,
    "formula.png": formula_icon,
    "superscript.png": lambda: script_icon(True),
    "subscript.png": lambda: script_icon(False),
    "mediaplay.png": media_play,
    "close.png": close_icon,
    "mediatool_stop.png": tool_stop,
    "mediatool_play.png": tool_play,
    "mediatool_pause.png": tool_pause,
    "mediatool_camera.png": tool_camera,
    "mediatool_bar1.png": slider_handle,
    "rotate_ruler.png": rotate_ruler,
    "scale_horizon.png": scale_horizon,
}
for n in range(1, 8):
    CORE["audio%d.png" % n] = (lambda step: lambda: audio_frame(step))(n - 1)
for n in range(1, 5):
    CORE["button%d.png" % n] = (lambda d: lambda: edge_button(d))(n)

HOST = {"TOOL_QUIT.png": tool_quit, "quorin.png": app_icon}


def draw(folder, pictures):
    os.makedirs(folder, exist_ok=True)
    mi.OUT = folder
    for name, make in sorted(pictures.items()):
        width, height, layers = make()
        mi.write_png(name, width, height, mi.render(width, height, layers))


def main():
    draw(CORE_OUT, CORE)
    draw(HOST_OUT, HOST)
    with open(os.path.join(CORE_OUT, "content.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for name in sorted(CORE):
            f.write("    <file>%s</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
