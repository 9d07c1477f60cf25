#!/usr/bin/env python3
"""Draws the sketchbook covers (assets/covers/sS_bB.png, the picture each sketchbook names as
its "sprite") from the game itself: one level of the sketchbook, entered headless and pictured
before the first line, cropped to the square under the HUD and framed like a page pasted into
the book. The level is the sketchbook's last one unless COVER_LEVEL names another.

Build the game first, then: python3 tools/content/make_covers.py build/release/app/larkmoor
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ASSETS = os.path.join(ROOT, "assets")

# (season, sketchbook) -> level index whose picture makes the cover.
COVER_LEVEL = {(0, 0): 0, (1, 0): 0}

SIZE = 240          # the cover's side in pixels
BORDER = 8          # paper margin round the picture
INK = (0x33, 0x33, 0x3d)
PAPER = (0xfb, 0xf6, 0xea)


def read_png(path):
    data = open(path, "rb").read()
    i, idat = 8, b""
    while i < len(data):
        n, = struct.unpack(">I", data[i:i + 4])
        kind, chunk = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    bpp = {6: 4, 2: 3}[colour]
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, o = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[o], bytearray(raw[o + 1:o + 1 + stride])
        o += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def cover(shot):
    """The square of the level under the HUD, halved, on a paper margin with an inked edge."""
    top, side = 170, 480
    inner = SIZE - 2 * BORDER
    scale = side / inner
    out = [[PAPER] * SIZE for _ in range(SIZE)]
    for y in range(inner):
        for x in range(inner):
            sx, sy = int(x * scale), top + int(y * scale)
            # Average a 2x2 patch so thin outlines survive the shrink.
            px = [shot[sy + dy][sx + dx] for dy in (0, 1) for dx in (0, 1)]
            out[BORDER + y][BORDER + x] = tuple(sum(p[k] for p in px) // 4 for k in range(3))
    for i in range(SIZE):
        for t in range(2):
            out[t][i] = out[SIZE - 1 - t][i] = out[i][t] = out[i][SIZE - 1 - t] = INK
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_covers.py PATH_TO_LARKMOOR")
    game = sys.argv[1]
    content = json.load(open(os.path.join(ASSETS, "content/content.json")))
    os.makedirs(os.path.join(ASSETS, "covers"), exist_ok=True)
    for s, season_file in enumerate(content["seasons"]):
        season = json.load(open(os.path.join(ASSETS, season_file)))
        for b, book_file in enumerate(season["sketchbooks"]):
            book = json.load(open(os.path.join(ASSETS, book_file)))
            level = COVER_LEVEL.get((s, b), len(book["levels"]) - 1)
            with tempfile.TemporaryDirectory() as tmp:
                shot = os.path.join(tmp, "shot.png")
                subprocess.run([game, "--headless", "--quiet", "--level", "%d:%d:%d" % (s, b, level),
                                "--frames", "150", "--size", "480x800", "--language", "English",
                                "--data-dir", os.path.join(tmp, "data"), "--screenshot", shot], check=True)
                target = os.path.join(ASSETS, book["sprite"])
                write_png(target, cover(read_png(shot)))
            print("%s  from level %d:%d:%d" % (book["sprite"], s, b, level))


if __name__ == "__main__":
    main()
