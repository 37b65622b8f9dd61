#!/usr/bin/env python3
"""Draws the calculator window's icons as 16-colour palette PNG files.

Run once by hand when a picture changes; the PNG files are the resources.
    IDI_MAIN   (106): a pocket calculator, 32x32 and 16x16
    IDI_SWITCH (113): two arrows forming a loop, 16x16
"""
import math
import struct
import zlib

# The classic 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT = 13  # magenta stands for "no pixel"
BLACK, DARKGREEN, SILVER, GREY, RED, GREEN, BLUE, WHITE, NAVY = 0, 2, 7, 8, 9, 10, 12, 15, 4


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b""
    for row in pixels:
        raw += b"\x00"
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            raw += bytes([(hi << 4) | lo])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    trns = bytes(255 if i != TRANSPARENT else 0 for i in range(16))
    png += chunk(b"tRNS", trns)
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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
    write_png("106_32.png", calculator(32))
    write_png("106_16.png", calculator(16))
    write_png("113_16.png", loop_arrows())
