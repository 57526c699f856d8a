#!/usr/bin/env python3
"""Draws the program's icons as small PNG files (no dependencies beyond the standard library).

vexmora-32.png, vexmora-16.png: the application icon, 16 colours. A chip with pins on both
sides carrying two opposed arrows: bytes to listing and back.
event-16.png: the event-log row icon, 24-bit colour with one transparent key colour.
Run it from this folder to redraw them.
"""
import struct
import zlib

TRANSPARENT = None

# The application icon's palette (index 0 is transparent).
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (24, 44, 58),     # 1 chip outline
    (38, 84, 104),    # 2 chip body
    (52, 112, 136),   # 3 chip highlight
    (190, 198, 204),  # 4 pin
    (120, 130, 138),  # 5 pin shadow
    (250, 176, 40),   # 6 arrow to the right
    (186, 116, 12),   # 7 its edge
    (120, 214, 240),  # 8 arrow to the left
    (40, 140, 180),   # 9 its edge
]


def png(width, height, rows, color_type, palette=None, trns=None):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def app_icon(n):
    """The chip at size n (16 or 32) as rows of palette indices."""
    s = n / 32.0
    grid = [[0] * n for _ in range(n)]

    def fill(x0, y0, x1, y1, c):
        for y in range(max(0, round(y0 * s)), min(n, round(y1 * s))):
            for x in range(max(0, round(x0 * s)), min(n, round(x1 * s))):
                grid[y][x] = c

    # Pins, four on each side (two at 16 pixels).
    pins = [8, 13, 18, 23] if n == 32 else [9, 19]
    for py in pins:
        fill(2, py, 7, py + 3, 4)
        fill(25, py, 30, py + 3, 4)
        fill(2, py + 2, 7, py + 3, 5)
        fill(25, py + 2, 30, py + 3, 5)
    # Body with a rounded outline.
    fill(6, 4, 26, 28, 1)
    fill(7, 5, 25, 27, 2)
    fill(7, 5, 25, 7, 3)
    for x, y in [(6, 4), (25, 4), (6, 27), (25, 27)]:
        fill(x, y, x + 1, y + 1, 0)
    # Arrow to the right in the upper half, arrow to the left in the lower half.
    def arrow(y_mid, right, c, edge):
        shaft_y0, shaft_y1 = y_mid - 1, y_mid + 1
        if right:
            fill(9, shaft_y0, 18, shaft_y1, c)
            for i in range(5):
                fill(18 + i, y_mid - 4 + i, 19 + i, y_mid + 4 - i, c)
            fill(9, shaft_y1, 18, shaft_y1 + 1, edge)
        else:
            fill(14, shaft_y0, 23, shaft_y1, c)
            for i in range(5):
                fill(13 - i, y_mid - 4 + i, 14 - i, y_mid + 4 - i, c)
            fill(14, shaft_y1, 23, shaft_y1 + 1, edge)

    arrow(11, True, 6, 7)
    arrow(21, False, 8, 9)
    return grid


def event_icon():
    """A blue disk with a white pointer, as rows of RGB triples."""
    key = (255, 0, 255)
    n = 16
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            dx, dy = x - 7.5, y - 7.5
            d2 = dx * dx + dy * dy
            if d2 > 7.6 * 7.6:
                c = key
            elif d2 > 6.4 * 6.4:
                c = (28, 78, 140)
            else:
                c = (60, 130, 210) if y >= 6 else (96, 160, 230)
                # A triangle pointing right.
                if 5 <= x <= 11 and abs(y - 7.5) <= (11.5 - x) * 0.62:
                    c = (255, 255, 255)
            row.extend(c)
        rows.append(row)
    return rows, struct.pack(">HHH", *key)


def main():
    for n in (16, 32):
        grid = app_icon(n)
        with open(f"vexmora-{n}.png", "wb") as f:
            f.write(png(n, n, grid, 3, PALETTE + [(0, 0, 0)] * (16 - len(PALETTE)),
                        bytes([0] + [255] * 15)))
    rows, key = event_icon()
    with open("event-16.png", "wb") as f:
        f.write(png(16, 16, rows, 2, trns=key))


if __name__ == "__main__":
    main()
