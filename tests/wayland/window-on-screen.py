#!/usr/bin/env python3
"""Whether a screenshot of weston's output shows the program's window where weston says it is.

The client area that weston reports for the window must hold, in the screenshot, the window's grey
bar at its top and under it the white drawing area, as wide and as low as the client area. The white
area is found by growing it from the client area's centre, so a window drawn anywhere else, or not
drawn, or a drawing area of another colour, fails.

Usage: window-on-screen.py SCREENSHOT.png LEFT TOP RIGHT BOTTOM
  the client area in output pixels, right and bottom exclusive, as weston prints a region.
Prints one line, the drawing area it found; on failure one line on stderr and exit status 1.
Python's own library only, so that reading a PNG needs no package beyond python3.
"""

import struct
import sys
import zlib

WHITE = (255, 255, 255)
# The bar's height is the style's and the font's business; far outside this it is not the bar.
BAR_MIN, BAR_MAX = 25, 40
# A frame line or two around the drawing area is the style's business too, not a misplaced window.
SLACK = 2


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def read_png(path):
    """(width, height, rows of RGB triples) of an 8-bit RGB or RGBA PNG that is not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    pos, packed, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        fail(f"{path} has no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"{path} is a PNG of depth {depth}, colour type {colour}, interlace {interlace}: "
             "only 8-bit RGB or RGBA without interlace is read here")
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(b"".join(packed))
    if len(raw) != height * (stride + 1):
        fail(f"{path} holds {len(raw)} bytes of pixels, not the {height * (stride + 1)} of {width}x{height}")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            fail(f"{path} row {y} has filter type {kind}")
        rows.append([tuple(line[x : x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def main():
    if len(sys.argv) != 6:
        fail("usage: window-on-screen.py SCREENSHOT.png LEFT TOP RIGHT BOTTOM")
    path = sys.argv[1]
    left, top, right, bottom = (int(v) for v in sys.argv[2:])
    width, height, rows = read_png(path)
    if not (0 <= left < right <= width and 0 <= top < bottom <= height):
        fail(f"the client area {left},{top} to {right},{bottom} does not lie on the {width}x{height} screenshot")

    # The centre lies in the drawing area whatever the bar's height, as the bar is a small part.
    cx, cy = (left + right) // 2, (top + bottom) // 2
    if rows[cy][cx] != WHITE:
        fail(f"the pixel at {cx},{cy}, the centre of the window's client area, is {hex_colour(rows[cy][cx])}, "
             "not the white of the drawing area")

    # Grown within the client area only, so that white next to the window cannot widen it.
    seen = {(cx, cy)}
    todo = [(cx, cy)]
    x1, y1, x2, y2 = cx, cy, cx, cy
    while todo:
        x, y = todo.pop()
        x1, y1, x2, y2 = min(x1, x), min(y1, y), max(x2, x), max(y2, y)
        for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if n not in seen and left <= n[0] < right and top <= n[1] < bottom and rows[n[1]][n[0]] == WHITE:
                seen.add(n)
                todo.append(n)
    found = f"white from {x1},{y1} to {x2 + 1},{y2 + 1}"
    if x1 - left > SLACK or right - 1 - x2 > SLACK or bottom - 1 - y2 > SLACK:
        fail(f"the drawing area is {found}, not as wide and as low as the client area {left},{top} to {right},{bottom}")
    bar = y1 - top
    if not BAR_MIN <= bar <= BAR_MAX:
        fail(f"the drawing area is {found}, {bar} px under the client area's top at {top}, "
             f"not under a bar of {BAR_MIN} to {BAR_MAX} px")

    counts = {}
    for row in rows[top:y1]:
        for rgb in row[left:right]:
            counts[rgb] = counts.get(rgb, 0) + 1
    most = max(counts, key=counts.get)
    if not (most[0] == most[1] == most[2] and 0 < most[0] < 255):
        fail(f"the bar over the drawing area is mostly {hex_colour(most)}, not grey")
    print(f"the drawing area is {found}, under a {hex_colour(most)} bar of {bar} px")


if __name__ == "__main__":
    main()
