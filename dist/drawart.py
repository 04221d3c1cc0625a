#!/usr/bin/env python3
"""Draws Quillory Suite's artwork: the application icon in four sizes (PNG), the hand pointer
shown over the push buttons (HAND-M.CUR) and the pointer shown while a list entry is dragged
(drag.ico). Standard library only, so that the build needs nothing beyond Python 3.

    drawart.py icons OUTDIR        -> OUTDIR/quillory-{32,48,128,256}.png
    drawart.py pointers OUTDIR     -> OUTDIR/HAND-M.CUR, OUTDIR/drag.ico
"""
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# Writers


def write_png(path, size, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_ico(path, size, pixels, hotspot=None):
    """One 32-bit image in an ICO file, or a CUR file when a hotspot (x, y) is given."""
    xor = bytearray()
    for row in reversed(pixels):  # device-independent bitmaps run bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)  # 1 = screen shows through
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    kind = 1 if hotspot is None else 2
    field1, field2 = (1, 32) if hotspot is None else hotspot
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, field1, field2, len(image),
                        6 + 16)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, kind, 1) + entry + image)


# ---------------------------------------------------------------------------------------------
# The application icon: two pieces of a page, cut apart along a dashed line.


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(3))


def in_round_rect(x, y, x0, y0, x1, y1, radius):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def page_colour(x, y, left, top, right, bottom):
    """A page with a folded corner and lines of text; None outside it."""
    fold = 0.09
    if not (left <= x <= right and top <= y <= bottom):
        return None
    if x - (right - fold) > y - top:  # cut-off corner
        return None
    if x > right - fold and y < top + fold:  # the folded-over flap
        return (200, 214, 236)
    line_left, line_right = left + 0.06, right - 0.06
    line = (y - top - 0.1) / 0.06
    if line_left <= x <= line_right and line >= 0 and line % 1 < 0.45 and y < bottom - 0.05:
        if int(line) % 3 != 2 or x < line_left + (line_right - line_left) * 0.6:
            return (150, 170, 200)
    return (255, 255, 255)


def icon_colour(x, y):
    """Colour (r, g, b, a) of the icon at (x, y) in unit coordinates, y downwards."""
    if not in_round_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
        return (0, 0, 0, 0)
    # The dashed cut line runs across the whole tile.
    if abs(y - 0.5) < 0.022 and 0.1 < x < 0.9 and (x - 0.1) % 0.1 < 0.06:
        return (255, 176, 32, 255)
    for box in ((0.24, 0.13, 0.72, 0.46), (0.30, 0.54, 0.78, 0.87)):
        colour = page_colour(x, y, *box)
        if colour is not None:
            return colour + (255,)
    return mix((58, 124, 224), (24, 70, 150), y) + (255,)


def render_icon(size):
    samples = 4 if size <= 128 else 3
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = icon_colour((px + (sx + 0.5) / samples) / size,
                                             (py + (sy + 0.5) / samples) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(alpha),))
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------------
# Pointers, drawn as pixel art: "X" is the black outline, "o" white; every cell that cannot be
# reached from the border without crossing the outline is filled white, the rest is transparent.

HAND = [
    ".....XX..........",
    "....X..X.........",
    "....X..X.........",
    "....X..X.........",
    "....X..X.........",
    "....X..XXX.......",
    "....X..X..XXX....",
    "....X..X..X..XX..",
    ".XX.X..X..X..X.X.",
    "X..XX........X..X",
    "X...X...........X",
    ".X..............X",
    "..X.............X",
    "..X............X.",
    "...X...........X.",
    "...X..........X..",
    "....X.........X..",
    "....X........X...",
    ".....X.......X...",
    ".....XXXXXXXXX...",
]
HAND_HOTSPOT = (5, 0)  # the tip of the pointing finger

DRAG = [
    "X...............",
    "XX..............",
    "X.X.............",
    "X..X............",
    "X...X...........",
    "X....X..........",
    "X.....X.........",
    "X......X........",
    "X.......X.......",
    "X........X......",
    "X.....XXXXX.....",
    "X..X..X.........",
    "X.X.X..X........",
    "XX..X..X........",
    "X....X..X.......",
    ".....X..X.......",
    "......XX..XXXXXXXXXXXXXX",
    "..........X............X",
    "..........X.XXXXXXXXX..X",
    "..........X............X",
    "..........X.XXXXXXX....X",
    "..........X............X",
    "..........XXXXXXXXXXXXXX",
]


def render_pixel_art(art, size=32):
    grid = [list(line.ljust(size, ".")) for line in art]
    grid += [["."] * size for _ in range(size - len(grid))]
    outside = [[False] * size for _ in range(size)]
    stack = [(x, y) for x in range(size) for y in (0, size - 1)]
    stack += [(x, y) for y in range(size) for x in (0, size - 1)]
    while stack:
        x, y = stack.pop()
        if 0 <= x < size and 0 <= y < size and not outside[y][x] and grid[y][x] == ".":
            outside[y][x] = True
            stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if grid[y][x] == "X":
                row.append((0, 0, 0, 255))
            elif outside[y][x]:
                row.append((0, 0, 0, 0))
            else:
                row.append((255, 255, 255, 255))
        rows.append(row)
    return rows


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("icons", "pointers"):
        sys.exit(__doc__)
    outdir = sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    if sys.argv[1] == "icons":
        for size in (32, 48, 128, 256):
            write_png(os.path.join(outdir, "quillory-%d.png" % size), size, render_icon(size))
    else:
        write_ico(os.path.join(outdir, "HAND-M.CUR"), 32, render_pixel_art(HAND), HAND_HOTSPOT)
        write_ico(os.path.join(outdir, "drag.ico"), 32, render_pixel_art(DRAG))


if __name__ == "__main__":
    main()
