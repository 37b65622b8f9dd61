#!/usr/bin/env python3
"""Draws the Orvane application icon in the hicolor sizes.

The picture is the window's own icon (Orvane/res/icons/106_32.png and
106_16.png, a pocket calculator in 16 colours): those two files are copied as
the 32x32 and 16x16 icons, and the same shapes, on the same 32-pixel grid with
slightly rounded corners, are drawn smoothly for the larger sizes and the
scalable SVG. Run from anywhere; writes next to this script. Needs only the
Python standard library.
"""
import os
import shutil
import sys

APP_ID = "io.github.orvane.Orvane"
COPIED = (16, 32)
DRAWN = (48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))
WINDOW_ICONS = os.path.join(HERE, "..", "..", "Orvane", "res", "icons")
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from pngfile import write_png  # noqa: E402

BLACK, DARKGREEN, SILVER, GREY = "#000000", "#008000", "#c0c0c0", "#808080"
RED, GREEN, WHITE, NAVY = "#ff0000", "#00ff00", "#ffffff", "#000080"


def cells(x0, y0, x1, y1, radius, colour):
    """A rectangle covering the pixels x0..x1, y0..y1 of the 32-pixel grid,
    in the 256-unit square of the drawing."""
    return (x0 * 8, y0 * 8, (x1 + 1) * 8, (y1 + 1) * 8, radius, colour)


def shapes():
    out = [
        cells(5, 1, 26, 30, 14, BLACK),  # outline
        cells(6, 2, 25, 29, 8, GREY),  # body, its shaded edge
        cells(6, 2, 24, 28, 8, SILVER),
        cells(8, 4, 23, 10, 4, BLACK),  # display frame
        cells(9, 5, 22, 9, 2, DARKGREEN),  # display
    ]
    out += [cells(x, 6, x, 8, 1, GREEN) for x in (15, 16, 18, 19, 21)]  # digits
    keys = [(8, 13), (13, 13), (18, 13), (8, 18), (13, 18), (18, 18), (8, 23), (13, 23)]
    for i, (kx, ky) in enumerate(keys):
        out.append(cells(kx, ky, kx + 3, ky + 3, 4, WHITE if i % 3 else NAVY))
    out.append(cells(18, 23, 23, 26, 4, RED))  # the equals key
    return out


SHAPES = shapes()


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
    for size in COPIED:
        path = os.path.join(HERE, f"{size}x{size}", f"{APP_ID}.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(WINDOW_ICONS, f"106_{size}.png"), path)
    for size in DRAWN:
        path = os.path.join(HERE, f"{size}x{size}", f"{APP_ID}.png")
        write_png(path, size, size, 6, 8, render(size))
    path = os.path.join(HERE, "scalable", f"{APP_ID}.svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
