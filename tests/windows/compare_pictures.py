#!/usr/bin/python3
"""Compares two PNG pictures of one editor: the same size, and at most a given share of pixels that differ.

Usage: compare_pictures.py A.png B.png MAX_SHARE. Prints the count and the bounding box of the differing pixels and
exits non-zero when the sizes differ or the share is exceeded. Standard library only (8-bit RGB or RGBA, not
interlaced, as the project's host writes them)."""

import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path} is not a PNG file")
    position, compressed, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack_from(">I4s", data, position)
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA pictures without interlacing are read here")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(compressed)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row) if step == 3 else bytes(row[x] for x in range(stride) if x % 4 != 3))
        previous = row
    return width, height, rows


def main():
    first, second, share = sys.argv[1], sys.argv[2], float(sys.argv[3])
    wa, ha, a = read_png(first)
    wb, hb, b = read_png(second)
    if (wa, ha) != (wb, hb):
        print(f"the pictures differ in size: {wa} x {ha} against {wb} x {hb}")
        sys.exit(1)
    differing = [(x, y) for y in range(ha) if a[y] != b[y] for x in range(wa)
                 if a[y][3 * x:3 * x + 3] != b[y][3 * x:3 * x + 3]]
    box = ""
    if differing:
        xs, ys = [p[0] for p in differing], [p[1] for p in differing]
        box = f", within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}"
    print(f"{wa} x {ha} pixels, {len(differing)} differ ({100 * len(differing) / (wa * ha):.3f} %{box})")
    sys.exit(0 if len(differing) <= share * wa * ha else 1)


if __name__ == "__main__":
    main()
