#!/usr/bin/env python3
"""Draws the calculator window's icons as 16-colour palette PNG files.

Run once by hand when a picture changes; the PNG files are the resources.
    IDI_MAIN   (106): a pocket calculator, 32x32 and 16x16
    IDI_SWITCH (113): two arrows forming a loop, 16x16
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
from pngfile import pack_nibbles, write_png  # noqa: E402

# The classic 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT = 13  # magenta stands for "no pixel"
BLACK, DARKGREEN, SILVER, GREY, RED, GREEN, BLUE, WHITE, NAVY = 0, 2, 7, 8, 9, 10, 12, 15, 4


def save(name, pixels):
    rows = [pack_nibbles(row) for row in pixels]
    trns = [255 if i != TRANSPARENT else 0 for i in range(16)]
    write_png(os.path.join(HERE, name), len(pixels[0]), len(pixels), 3, 4, rows, PALETTE, trns)


def canvas(size):
    return [[TRANSPARENT] * size for _ in range(size)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def calculator(size):
    img = canvas(size)
    s = size / 32.0

    def r(x0, y0, x1, y1, c):
        rect(img, int(x0 * s), int(y0 * s), max(int(x0 * s), int(x1 * s + 0.5) - 1 if s < 1 else int(x1 * s)),
             max(int(y0 * s), int(y1 * s + 0.5) - 1 if s < 1 else int(y1 * s)), c)

    r(5, 1, 26, 30, BLACK)          # outline
    r(6, 2, 25, 29, GREY)           # body
    r(6, 2, 24, 28, SILVER)
    r(8, 4, 23, 10, BLACK)          # display frame
    r(9, 5, 22, 9, DARKGREEN)       # display
    if size >= 32:
        for x in (15, 16, 18, 19, 21):
            rect(img, x, 6, x, 8, GREEN)   # digits on the display
    keys = [(8, 13), (13, 13), (18, 13), (8, 18), (13, 18), (18, 18), (8, 23), (13, 23)]
    for i, (kx, ky) in enumerate(keys):
        r(kx, ky, kx + 3, ky + 3, WHITE if i % 3 else NAVY)
    r(18, 23, 23, 26, RED)          # the equals key
    return img


def loop_arrows():
    img = canvas(16)
    cx, cy, radius = 7.5, 7.5, 5.2
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - cx, y - cy)
            if abs(d - radius) <= 0.9:
                angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
                # two arcs with a gap at the upper right and lower left
                if 20 < angle < 160:
                    img[y][x] = BLUE
                elif 200 < angle < 340:
                    img[y][x] = BLUE
    # arrow heads: one at each arc's end, pointing along the loop
    for (x, y) in [(1, 9), (2, 9), (3, 9), (4, 9), (2, 10), (3, 10), (2, 11)]:
        img[y - 1][x] = BLUE
    for (x, y) in [(11, 6), (12, 6), (13, 6), (14, 6), (12, 5), (13, 5), (13, 4)]:
        img[y][x] = BLUE
    return img


if __name__ == "__main__":
    save("106_32.png", calculator(32))
    save("106_16.png", calculator(16))
    save("113_16.png", loop_arrows())
