#!/usr/bin/env python3
"""Writes the damaged files that show reader faults found by fuzzing and damaged media.

Each file is named for the fault it shows. Rerunning the script writes the same bytes.
Usage: tools/make_reader_fault_fixtures.py [tests/fixtures folder] (default tests/fixtures)
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_image_fixtures import pattern  # noqa: E402  (deterministic bytes)

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def files():
    f = {}
    # A PNG signature and one tIME chunk of the year 9999 (no picture, no checksum): 23 bytes.
    f["media/dated_year_9999.png"] = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 7) + b"tIME" +
                                      struct.pack(">HBBBBB", 9999, 1, 1, 0, 0, 0))

    # A run-length TGA of 1024 x 1024 32-bit pixels whose 8,192 bytes of packets are far too
    # few for them (each 5-byte run packet yields at most 128 pixels): 8,210 bytes.
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 1024, 1024, 32, 0x20)
    f["images/bad_tga_rle_packets_cannot_yield_the_pixels.tga"] = head + b"\xff" * 8192

    # A zlib UDI whose 2,100-byte stream announces 1,032 times its size (2.1 MB, more than the
    # pool) but inflates to far less: 2,136 bytes.
    n = 2100
    body = pattern(n, 21)
    stored = zlib.compress(body, 9)
    while len(stored) > 2100:
        n -= 1
        stored = zlib.compress(pattern(n, 21), 9)
    stored += b"\0" * (2100 - len(stored))   # padding after the stream's end
    unpacked = 36 + 2100 * 1032
    udi = b"UDI\0" + struct.pack("<IIIHHB3xBBBBII", 1, unpacked, 36 + len(stored), 2, 2, 1,
                                 1, 32, 0, 0, 0, 0)
    f["images/bad_udi_zlib_announces_more_than_it_yields.udi"] = udi + stored
    return f


def main():
    for name, data in sorted(files().items()):
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as fh:
            fh.write(data)
    print("wrote %d files to %s" % (len(files()), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
