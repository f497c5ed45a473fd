#!/usr/bin/env python3
"""Makes the desktop icons of Pellandor Shapes: packaging/icons/<size>.png.

The 32-pixel icon is the program's own window icon (src/ThePellandor.xpm), converted as it is, so that
the desktop and the window show the same picture. The other sizes are drawn afresh from the same
design rather than scaled from it, since scaled pixel art turns blurred or blocky. The design is
described in the XPM's own 32-pixel grid; before anything is written, the drawing at 32 pixels is
compared with the XPM, pixel by pixel, so that a change to either cannot leave the sizes disagreeing.

Usage: packaging/icons/draw.py        (python3 and ImageMagick's convert; no other packages)
"""

import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", "..", "src", "ThePellandor.xpm"))
SIZES = (16, 32, 48, 64, 128)

CLEAR = (0, 0, 0, 0)
BLACK = (0x00, 0x00, 0x00, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF, 0xFF)
BLUE = (0x00, 0x00, 0xFF, 0xFF)
DARK_GREY = (0x80, 0x80, 0x80, 0xFF)
LIGHT_GREY = (0xC0, 0xC0, 0xC0, 0xFF)
RED = (0xFF, 0x00, 0x00, 0xFF)

# Boxes as (left, top, right, bottom) pixel edges in the XPM's grid, right and bottom exclusive.
PAGE = (1, 1, 31, 31)
BAR = (2, 2, 30, 9)  # its last row is the dark line under it
LISTS = ((4, 4, 13, 7), (16, 4, 26, 7))
RECTANGLE = (12, 13, 28, 26)  # its left side lies under the ellipse
ELLIPSE = (4, 11, 21, 26)

# Below this size the outlines are one pixel wide, as in the XPM, and smoothing them would only blur.
SMOOTH_FROM = 48
SUBSAMPLES = 8


def round_half_up(value):
    return int(math.floor(value + 0.5))


class Layout:
    """Carries the design from the 32-pixel grid to a size.

    The outline keeps a whole number of pixels and the page keeps a margin proportional to the size;
    what lies inside the page is spread over what the outline leaves, so that nothing touches the
    outline at small sizes that does not touch it at 32.
    """

    def __init__(self, size):
        self.size = size
        self.margin = size // 32
        self.line = max(1, round_half_up(size / 32))
        self.low = self.margin + self.line
        self.high = size - self.margin - self.line

    def coordinate(self, value):
        inner_low, inner_high = PAGE[0] + 1, PAGE[2] - 1
        return round_half_up(self.low + (value - inner_low) * (self.high - self.low) / (inner_high - inner_low))

    def box(self, box):
        if box == PAGE:
            return (self.margin, self.margin, self.size - self.margin, self.size - self.margin)
        return tuple(self.coordinate(v) for v in box)


class Picture:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def fill(self, box, colour):
        left, top, right, bottom = box
        for y in range(max(0, top), min(self.size, bottom)):
            row = self.pixels[y]
            for x in range(max(0, left), min(self.size, right)):
                row[x] = colour

    def framed(self, box, line, colour, frame=BLACK):
        left, top, right, bottom = box
        self.fill(box, frame)
        self.fill((left + line, top + line, right - line, bottom - line), colour)

    def arrow(self, list_box, line):
        """The drop-down mark: a dot at 32 pixels, a small downward triangle when there is room."""
        left, top, right, bottom = list_box
        width = 2 * line - 1
        rows = line
        arrow_right = right - line
        arrow_left = arrow_right - width
        arrow_top = top + (bottom - top - rows) // 2
        for row in range(rows):
            self.fill((arrow_left + row, arrow_top + row, arrow_right - row, arrow_top + row + 1), BLACK)

    def ellipse(self, box, line, colour, smooth):
        left, top, right, bottom = box
        cx, cy = (left + right) / 2, (top + bottom) / 2
        a, b = (right - left) / 2, (bottom - top) / 2

        def inside(px, py, ra, rb):
            return ((px - cx) / ra) ** 2 + ((py - cy) / rb) ** 2 <= 1.0

        if not smooth:
            # The XPM's own rule: a pixel is outline when its centre is in the ellipse and one of its four
            # neighbours' centres is not.
            def covered(x, y):
                return inside(x + 0.5, y + 0.5, a, b)

            for y in range(top, bottom):
                for x in range(left, right):
                    if not covered(x, y):
                        continue
                    edge = not all(covered(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                    self.pixels[y][x] = BLACK if edge else colour
            return

        step = 1.0 / SUBSAMPLES
        for y in range(top, bottom):
            for x in range(left, right):
                filled = outlined = 0
                for sy in range(SUBSAMPLES):
                    for sx in range(SUBSAMPLES):
                        px, py = x + (sx + 0.5) * step, y + (sy + 0.5) * step
                        if inside(px, py, a - line, b - line):
                            filled += 1
                        elif inside(px, py, a, b):
                            outlined += 1
                if filled == 0 and outlined == 0:
                    continue
                under = self.pixels[y][x]
                total = SUBSAMPLES * SUBSAMPLES
                rest = total - filled - outlined
                self.pixels[y][x] = tuple(
                    round_half_up((filled * colour[i] + outlined * BLACK[i] + rest * under[i]) / total)
                    for i in range(4))

    def png(self):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in self.pixels)
        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def draw(size):
    layout = Layout(size)
    line = layout.line
    picture = Picture(size)
    picture.framed(layout.box(PAGE), line, WHITE)
    bar = layout.box(BAR)
    picture.fill(bar, LIGHT_GREY)
    picture.fill((bar[0], bar[3] - line, bar[2], bar[3]), DARK_GREY)
    for list_box in LISTS:
        scaled = layout.box(list_box)
        # Rounding can stretch a list onto the dark line; a grey row between them keeps it reading as a list.
        scaled = scaled[:3] + (min(scaled[3], bar[3] - 2 * line),)
        picture.fill(scaled, WHITE)
        picture.arrow(scaled, line)
    picture.framed(layout.box(RECTANGLE), line, BLUE)
    picture.ellipse(layout.box(ELLIPSE), line, RED, smooth=size >= SMOOTH_FROM)
    return picture


def read_xpm(path):
    with open(path, encoding="ascii") as source:
        rows = [part.split('"')[1] for part in source.read().split("\n") if part.count('"') >= 2]
    width, height, count, per_pixel = (int(v) for v in rows[0].split())
    palette = {}
    for entry in rows[1:1 + count]:
        key, value = entry[:per_pixel], entry[per_pixel:].split()[-1]
        palette[key] = CLEAR if value.lower() == "none" else tuple(bytes.fromhex(value[1:])) + (0xFF,)
    pixels = [[palette[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)]
              for row in rows[1 + count:1 + count + height]]
    return width, pixels


def main():
    width, original = read_xpm(SOURCE)
    drawn = draw(width).pixels
    differences = [(x, y) for y in range(width) for x in range(width) if drawn[y][x] != original[y][x]]
    if width != 32 or differences:
        sys.exit(f"draw.py: the design no longer matches {SOURCE} at {width} pixels; differing pixels "
                 f"(x, y): {differences[:20]}")

    for size in SIZES:
        target = os.path.join(HERE, f"{size}.png")
        if size == width:
            # -strip leaves the pixels alone and drops the dates, so an unchanged icon makes an unchanged file.
            subprocess.run(["convert", SOURCE, "-strip", target], check=True)
        else:
            with open(target, "wb") as out:
                out.write(draw(size).png())
        print(target)


if __name__ == "__main__":
    main()
