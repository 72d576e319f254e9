#!/usr/bin/python3
"""Writes the raw picture fixtures (the gallery service's thumbnail form: the magic
"RGB888\\r\\n", width and height as 32-bit little-endian numbers, then RGB888 rows) into
tests/fixtures/media/: one good file of known content and damaged files each named for its
fault. Deterministic: rerunning yields the same bytes."""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "media")
MAGIC = b"RGB888\r\n"


def header(w, h):
    return MAGIC + struct.pack("<II", w, h)


def quadrants(w=64, h=48):
    """Red top-left, green top-right, blue bottom-left, white bottom-right."""
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    rows = bytearray()
    for y in range(h):
        for x in range(w):
            rows += bytes(colours[(2 if y >= h // 2 else 0) + (1 if x >= w // 2 else 0)])
    return bytes(rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    good = header(64, 48) + quadrants()
    files = {
        "quadrants.rgb": good,
        "raw_truncated_in_header.rgb": good[:11],
        "raw_truncated_pixels.rgb": good[:-100],
        "raw_longer_than_its_header.rgb": good + b"\0" * 3,
        "raw_zero_width.rgb": header(0, 48),
        # 16384 x 16384 passes the side limit but not the pixel limit; the file is tiny.
        "raw_huge_dimensions.rgb": header(16384, 16384) + b"\0" * 48,
        # 65536 x 65536 x 3 wraps to 0 in 32 bits: the length must not be checked that way.
        "raw_size_wraps_around.rgb": header(65536, 65536),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
