#!/usr/bin/env python3
"""Draws the pictures of the help catalog and the About box.

Writes, under Orvane/res:
  icons/<n>_32.png (and 111_16.png): 16-colour palette PNGs (4 bits a pixel,
      index 0 transparent) of icons 108, 109, 110, 111, 112, 114, 115, 116;
  bitmaps/105.png: the About banner, 446 by 62 pixels, 24-bit colour.

Only the Python standard library is used (zlib and struct write the PNGs).
The pictures are committed; run this again only to change them:
  python3 tools/draw-icons.py
"""

import math
import os

from pngfile import write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Orvane", "res")

# The classic 16-colour palette with one entry (purple) given up for the
# transparent index 0.
BLACK = (0, 0, 0)
MAROON = (128, 0, 0)
GREEN = (0, 128, 0)
OLIVE = (128, 128, 0)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
SILVER = (192, 192, 192)
GREY = (128, 128, 128)
RED = (255, 0, 0)
LIME = (0, 255, 0)
YELLOW = (255, 255, 0)
BLUE = (0, 0, 255)
FUCHSIA = (255, 0, 255)
AQUA = (0, 255, 255)
WHITE = (255, 255, 255)
PALETTE = [(0, 0, 0), BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE,
           FUCHSIA, AQUA, WHITE]


class Canvas:
    """An RGBA canvas drawn at a multiple of the final size and averaged down."""

    def __init__(self, size, scale=4, background=None):
        self.size = size
        self.scale = scale
        self.n = size * scale
        self.px = [background] * (self.n * self.n)

    # Shapes take coordinates in final pixels (floats).
    def _fill(self, x0, y0, x1, y1, inside, colour):
        s = self.scale
        lo_x, hi_x = max(0, int(x0 * s)), min(self.n, int(math.ceil(x1 * s)))
        lo_y, hi_y = max(0, int(y0 * s)), min(self.n, int(math.ceil(y1 * s)))
        for j in range(lo_y, hi_y):
            y = (j + 0.5) / s
            for i in range(lo_x, hi_x):
                if inside((i + 0.5) / s, y):
                    self.px[j * self.n + i] = colour

    def rect(self, x, y, w, h, colour):
        self._fill(x, y, x + w, y + h, lambda px, py: True, colour)

    def round_rect(self, x, y, w, h, r, colour):
        def inside(px, py):
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r

        self._fill(x, y, x + w, y + h, inside, colour)

    def circle(self, cx, cy, r, colour):
        self._fill(cx - r, cy - r, cx + r, cy + r, lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            c = False
            k = len(points) - 1
            for m in range(len(points)):
                (xa, ya), (xb, yb) = points[m], points[k]
                if (ya > py) != (yb > py) and px < (xb - xa) * (py - ya) / (yb - ya) + xa:
                    c = not c
                k = m
            return c

        self._fill(min(xs), min(ys), max(xs), max(ys), inside, colour)

    def stroke(self, points, width, colour):
        """A polyline of the given width with round ends and joints."""
        r = width / 2.0

        def near(px, py):
            for (xa, ya), (xb, yb) in zip(points, points[1:]):
                dx, dy = xb - xa, yb - ya
                ll = dx * dx + dy * dy
                t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - xa) * dx + (py - ya) * dy) / ll))
                if (px - xa - t * dx) ** 2 + (py - ya - t * dy) ** 2 <= r * r:
                    return True
            return False

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self._fill(min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r, near, colour)

    def arc(self, cx, cy, rx, ry, a0, a1, width, colour, steps=24):
        pts = [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
                cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]
        self.stroke(pts, width, colour)

    def to_palette_rows(self):
        """Averages each final pixel, then maps it to the palette (index 0 when
        less than half covered)."""
        s, n, size = self.scale, self.n, self.size
        rows = []
        for y in range(size):
            idx = []
            for x in range(size):
                cov, acc = 0, [0, 0, 0]
                for j in range(y * s, y * s + s):
                    for i in range(x * s, x * s + s):
                        c = self.px[j * n + i]
                        if c is not None:
                            cov += 1
                            acc = [a + b for a, b in zip(acc, c)]
                if cov * 2 < s * s:
                    idx.append(0)
                    continue
                avg = [a / cov for a in acc]
                best = min(range(1, 16), key=lambda k: sum((a - b) ** 2 for a, b in zip(avg, PALETTE[k])))
                idx.append(best)
            row = bytes((idx[k] << 4) | idx[k + 1] for k in range(0, size, 2))
            rows.append(row)
        return rows


def save_icon(number, canvas):
    path = os.path.join(ROOT, "icons", "%d_%d.png" % (number, canvas.size))
    write_png(path, canvas.size, canvas.size, 3, 4, canvas.to_palette_rows(), PALETTE, [0])


# Icons ------------------------------------------------------------------

def draw_book(c, k):
    """Icon 111: a closed book with a question mark on its cover. k scales
    the 32-pixel drawing."""
    c.polygon([(6 * k, 4 * k), (26 * k, 4 * k), (26 * k, 26 * k), (6 * k, 26 * k)], NAVY)
    c.rect(8 * k, 4 * k, 18 * k, 20 * k, BLUE)
    c.rect(7 * k, 26 * k, 19 * k, 3 * k, WHITE)  # the pages
    c.rect(6 * k, 28.5 * k, 20 * k, 1.5 * k, NAVY)
    c.rect(6 * k, 4 * k, 2 * k, 26 * k, NAVY)  # the spine
    c.arc(17 * k, 11 * k, 4 * k, 3.6 * k, 190, 400, 2.6 * k, YELLOW)
    c.stroke([(19.8 * k, 13.6 * k), (17 * k, 16 * k), (17 * k, 18 * k)], 2.6 * k, YELLOW)
    c.circle(17 * k, 21.5 * k, 1.6 * k, YELLOW)


def icon_help_catalog():
    for size in (32, 16):
        c = Canvas(size, 8 if size == 16 else 4)
        draw_book(c, size / 32.0)
        save_icon(111, c)


def icon_error_codes():
    """Icon 109: an exclamation mark on a warning triangle."""
    c = Canvas(32)
    c.polygon([(16, 1.5), (31, 29.5), (1, 29.5)], BLACK)
    c.polygon([(16, 4.5), (28.3, 28), (3.7, 28)], YELLOW)
    c.stroke([(16, 11), (16, 20)], 3.4, BLACK)
    c.circle(16, 24.3, 1.9, BLACK)
    save_icon(109, c)


def icon_functions():
    """Icon 110: the letters fx."""
    c = Canvas(32)
    c.round_rect(1, 1, 30, 30, 4, GREY)
    c.round_rect(2, 2, 28, 28, 3.5, WHITE)
    # f: a stem hooked at the top, with a crossbar
    c.arc(13.5, 9, 3.5, 3.5, 180, 330, 2.6, NAVY)
    c.stroke([(10, 9), (9.5, 22), (7.5, 25)], 2.6, NAVY)
    c.stroke([(6.5, 13.5), (14, 13.5)], 2.2, NAVY)
    # x
    c.stroke([(15.5, 14), (25, 25)], 2.6, RED)
    c.stroke([(25, 14), (15.5, 25)], 2.6, RED)
    save_icon(110, c)


def icon_operators():
    """Icon 112: two plus signs."""
    c = Canvas(32)
    c.rect(3, 8, 16, 5, MAROON)
    c.rect(8.5, 2.5, 5, 16, MAROON)
    c.rect(4, 9, 14, 3, RED)
    c.rect(9.5, 3.5, 3, 14, RED)
    c.rect(15, 21, 14, 5, NAVY)
    c.rect(19.5, 16.5, 5, 14, NAVY)
    c.rect(16, 22, 12, 3, BLUE)
    c.rect(20.5, 17.5, 3, 12, BLUE)
    save_icon(112, c)


def icon_calculator():
    """Icon 116: a pocket calculator."""
    c = Canvas(32)
    c.round_rect(6, 1, 20, 30, 2.5, BLACK)
    c.round_rect(7, 2, 18, 28, 2, GREY)
    c.rect(9, 4, 14, 6, OLIVE)
    c.rect(10, 5, 12, 4, LIME)
    for row in range(4):
        for col in range(3):
            colour = RED if (row, col) == (3, 2) else SILVER
            c.rect(9 + col * 5, 12.5 + row * 4.3, 4, 3.3, colour)
    save_icon(116, c)


def icon_pi():
    """Icon 114: the letter pi on a tile."""
    c = Canvas(32)
    c.round_rect(1, 1, 30, 30, 5, TEAL)
    c.round_rect(2.5, 2.5, 27, 27, 4, AQUA)
    c.stroke([(7, 10), (25, 9)], 3, NAVY)
    c.stroke([(12.5, 10), (11.5, 22), (9, 25)], 3, NAVY)
    c.stroke([(20, 10), (20, 22), (23, 24.5)], 3, NAVY)
    save_icon(114, c)


def icon_curve():
    """Icon 108: a sine curve over its axes."""
    c = Canvas(32)
    c.rect(1, 1, 30, 30, WHITE)
    c.rect(1, 15.5, 30, 1, GREY)
    c.rect(4.5, 1, 1, 30, GREY)
    pts = [(2 + k * 0.5, 16 - 10 * math.sin((k * 0.5) / 28.0 * 2 * math.pi)) for k in range(57)]
    c.stroke(pts, 2.2, GREEN)
    c.rect(0, 0, 32, 1, BLACK)
    c.rect(0, 31, 32, 1, BLACK)
    c.rect(0, 0, 1, 32, BLACK)
    c.rect(31, 0, 1, 32, BLACK)
    save_icon(108, c)


def icon_sigma():
    """Icon 115: a summation sign."""
    c = Canvas(32)
    c.circle(16, 16, 15, MAROON)
    c.circle(16, 16, 13.5, YELLOW)
    c.stroke([(22.5, 9), (22, 7.5), (9.5, 7.5), (17, 16), (9.5, 24.5), (22, 24.5), (22.5, 23)], 2.8, MAROON)
    save_icon(115, c)


# Banner -----------------------------------------------------------------

def banner():
    """Bitmap 105: white to grey from left to right, with a red and a blue
    spiral stroke near the right end."""
    width, height, s = 446, 62, 3
    # Coverage of each stroke at s times the size, stamped with discs along
    # the path; averaged down to anti-alias the strokes on the gradient.
    cover = {RED: bytearray(width * s * height * s), BLUE: bytearray(width * s * height * s)}

    def stamp(grid, x, y, r):
        sx, sy, sr = x * s, y * s, r * s
        for j in range(max(0, int(sy - sr)), min(height * s, int(sy + sr) + 1)):
            for i in range(max(0, int(sx - sr)), min(width * s, int(sx + sr) + 1)):
                if (i + 0.5 - sx) ** 2 + (j + 0.5 - sy) ** 2 <= sr * sr:
                    grid[j * width * s + i] = 1

    cx, cy = 410.0, 31.0
    for colour, phase, k in ((RED, 0.0, 1.0), (BLUE, math.pi, 0.86)):
        t = 0.0
        while t < 3.2 * math.pi:
            r = 2.5 + 2.6 * t * k
            stamp(cover[colour], cx + r * math.cos(t + phase), cy + r * math.sin(t + phase) * 0.92,
                  0.9 + 0.12 * t)
            t += 0.5 / max(r, 1.0)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            g = 255 - 127 * x / (width - 1)  # white (255) to grey (128)
            rgb = [g, g, g]
            for colour in (BLUE, RED):
                n = sum(cover[colour][j * width * s + i] for j in range(y * s, y * s + s)
                        for i in range(x * s, x * s + s))
                a = n / (s * s)
                rgb = [v * (1 - a) + cc * a for v, cc in zip(rgb, colour)]
            row += bytes(int(round(v)) for v in rgb)
        rows.append(bytes(row))
    write_png(os.path.join(ROOT, "bitmaps", "105.png"), width, height, 2, 8, rows)


if __name__ == "__main__":
    icon_help_catalog()
    icon_error_codes()
    icon_functions()
    icon_operators()
    icon_calculator()
    icon_pi()
    icon_curve()
    icon_sigma()
    banner()
