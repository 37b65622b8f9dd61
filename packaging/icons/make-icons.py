#!/usr/bin/env python3
"""Draws the Orvane application icon: a calculator with a display and a keypad.

The same shapes go into the scalable SVG and, rasterized with supersampling,
into the PNG files of every hicolor size. Run from anywhere; writes next to
this script. Needs only the Python standard library.
"""
import os
import struct
import zlib

APP_ID = "io.github.orvane.Orvane"
SIZES = (16, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))

# Shapes in a 256-unit square, painted in order: (x0, y0, x1, y1, radius, colour).
BODY = (28, 10, 228, 246, 28, "#37474f")
BODY_EDGE = (36, 18, 220, 238, 22, "#455a64")
DISPLAY = (52, 38, 204, 98, 10, "#c5e1a5")
DIGITS = (124, 58, 186, 78, 4, "#33691e")
KEY_LIGHT = "#eceff1"
KEY_OPERATOR = "#ff8f00"


def keys():
    cols = [52, 92, 132, 172]  # 32 wide, 8 apart
    rows = [114, 146, 178, 210]  # 24 high, 8 apart
    out = []
    for r, y in enumerate(rows):
        for c, x in enumerate(cols):
            colour = KEY_OPERATOR if c == 3 else KEY_LIGHT
            out.append((x, y, x + 32, y + 24, 5, colour))
    return out


SHAPES = [BODY, BODY_EDGE, DISPLAY, DIGITS] + keys()


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def inside(shape, x, y):
    x0, y0, x1, y1, r, _ = shape
    if x < x0 or x >= x1 or y < y0 or y >= y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(size):
    ss = 8 if size <= 64 else 4
    scale = 256.0 / size
    shapes = [(s, rgb(s[5])) for s in SHAPES]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            # Only shapes touching this pixel need sampling.
            x_lo, x_hi = px * scale, (px + 1) * scale
            y_lo, y_hi = py * scale, (py + 1) * scale
            near = [(s, c) for s, c in shapes
                    if s[0] < x_hi and s[2] > x_lo and s[1] < y_hi and s[3] > y_lo]
            for sy in range(ss):
                y = y_lo + (sy + 0.5) * scale / ss
                for sx in range(ss):
                    x = x_lo + (sx + 0.5) * scale / ss
                    hit = None
                    for s, c in near:
                        if inside(s, x, y):
                            hit = c
                    if hit:
                        acc[0] += hit[0]
                        acc[1] += hit[1]
                        acc[2] += hit[2]
                        acc[3] += 1
            n = ss * ss
            if acc[3]:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                              round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 256 256">',
             '  <title>Orvane</title>']
    for x0, y0, x1, y1, r, colour in SHAPES:
        parts.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                     f'rx="{r}" fill="{colour}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    for size in SIZES:
        path = os.path.join(HERE, f"{size}x{size}", f"{APP_ID}.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(size, render(size)))
    path = os.path.join(HERE, "scalable", f"{APP_ID}.svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
