#!/usr/bin/env python3
"""Draws the Quellor logo, 200 by 40 pixels, into quellor_logo.tga.

A rounded dark badge with a "skip forward" mark (two arrowheads and a bar)
and the word QUELLOR in a small block font. Uncompressed 32-bit TGA, so that
any reader can take it. Run it from anywhere; it writes next to itself.
"""
import os
import struct

WIDTH, HEIGHT = 200, 40
BADGE = (24, 32, 48, 255)
EDGE = (64, 160, 255, 255)
MARK = (255, 196, 40, 255)
TEXT = (235, 240, 250, 255)
CLEAR = (0, 0, 0, 0)

# 5x7 glyphs, one string per row, '#' is ink.
GLYPHS = {
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
}


def inside_rounded_rect(x, y, x0, y0, x1, y1, radius):
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def draw():
    pixels = [[CLEAR] * WIDTH for _ in range(HEIGHT)]

    for y in range(HEIGHT):
        for x in range(WIDTH):
            if inside_rounded_rect(x + 0.5, y + 0.5, 0, 0, WIDTH, HEIGHT, 10):
                inner = inside_rounded_rect(x + 0.5, y + 0.5, 2, 2, WIDTH - 2, HEIGHT - 2, 8)
                pixels[y][x] = BADGE if inner else EDGE

    # Skip-forward mark: two arrowheads pointing right, then a bar.
    top, bottom = 8, 32
    mid = (top + bottom) / 2
    for start in (12, 26):
        for y in range(top, bottom):
            reach = 14 * (1 - abs(y + 0.5 - mid) / ((bottom - top) / 2))
            for x in range(start, start + int(reach)):
                pixels[y][x] = MARK
    for y in range(top, bottom):
        for x in range(41, 45):
            pixels[y][x] = MARK

    # QUELLOR at three pixels per font pixel.
    scale, x, y0 = 3, 56, 10
    for letter in "QUELLOR":
        for row, line in enumerate(GLYPHS[letter]):
            for col, ink in enumerate(line):
                if ink == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[y0 + row * scale + dy][x + col * scale + dx] = TEXT
        x += 6 * scale
    return pixels


def write_tga(path, pixels):
    # Header: no id, no colour map, type 2 (true colour), 32 bits, origin top-left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    body = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    with open(path, "wb") as out:
        out.write(header + bytes(body))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_tga(os.path.join(here, "quellor_logo.tga"), draw())
