#!/usr/bin/env python3
"""Makes the Windows program's icon and bitmap from the drawn PNG images.

  resources/art/windows_images.py resources/images

quillmar.ico holds the four sizes of quillmar-*.png as PNG entries (as
Windows Vista and later read them); banner.bmp is banner.png as a 24-bit
bottom-up bitmap, the form a BITMAP resource takes. Needs nothing beyond
Python's standard library; run it again whenever the PNGs are redrawn.
"""
import struct
import sys
import zlib
from pathlib import Path


def png_chunks(data):
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def png_size(data):
    return struct.unpack(">II", data[16:24])


def decode_rgb(data):
    """Rows of (r, g, b) bytes of an 8-bit RGB or RGBA PNG without interlace."""
    header = next(body for kind, body in png_chunks(data) if kind == b"IHDR")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("banner: only 8-bit RGB or RGBA PNGs without interlace are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in png_chunks(data) if kind == b"IDAT"))
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[j:j + 3]) for j in range(0, stride, channels)])
        previous = line
    return width, height, rows


def write_ico(pngs, target):
    entries, images = b"", b""
    offset = 6 + 16 * len(pngs)
    for png in pngs:
        width, height = png_size(png)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png),
                               offset + len(images))
        images += png
    target.write_bytes(struct.pack("<HHH", 0, 1, len(pngs)) + entries + images)


def write_bmp(width, height, rows, target):
    padding = (4 - (width * 3) % 4) % 4
    pixels = b"".join(b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0" * padding
                      for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    target.write_bytes(header + info + pixels)


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/images")
    write_ico([(folder / f"quillmar-{size}.png").read_bytes() for size in (16, 32, 48, 256)],
              folder / "quillmar.ico")
    write_bmp(*decode_rgb((folder / "banner.png").read_bytes()), folder / "banner.bmp")


if __name__ == "__main__":
    main()
