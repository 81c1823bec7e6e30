#!/usr/bin/env python3
"""Writes the small animated GIF fixtures of the picture item tests (Qt can
read GIF but not write it):

    python3 tools/make_test_gifs.py

tests/fixtures/content/anim3.gif            8 x 8, three frames (red, green,
                                            blue), delays 100, 200, 300 ms,
                                            looping for ever
tests/fixtures/content/anim3_truncated.gif  the same cut inside frame 2
tests/fixtures/content/anim_zero_delay.gif  two frames with delay 0

The pixel data is LZW coded with a clear code every two pixels, so every
code stays 3 bits wide: valid for any decoder, and tiny at this size.
Output is deterministic.
"""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "content")
SIZE = 8
PALETTE = [(255, 0, 0), (0, 170, 0), (0, 0, 255), (255, 255, 255)]


def lzw(pixels):
    clear, eoi = 4, 5
    codes = []
    for i, p in enumerate(pixels):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(eoi)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([2])  # minimum code size
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def gif(frames):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF1, 0, 0)  # global table of 4
    for rgb in PALETTE:
        data += bytes(rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for colour, delay_cs in frames:
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += lzw([colour] * (SIZE * SIZE))
    data += b"\x3B"
    return bytes(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    anim = gif([(0, 10), (1, 20), (2, 30)])
    with open(os.path.join(OUT, "anim3.gif"), "wb") as f:
        f.write(anim)
    # Cut in the middle of the last frame's pixel data.
    with open(os.path.join(OUT, "anim3_truncated.gif"), "wb") as f:
        f.write(anim[:len(anim) - 20])
    with open(os.path.join(OUT, "anim_zero_delay.gif"), "wb") as f:
        f.write(gif([(0, 0), (2, 0)]))


if __name__ == "__main__":
    main()
