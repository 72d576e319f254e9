#!/usr/bin/env python3
"""Makes the date-index fixtures of the gallery service's listing (tests/fixtures/gallery_index/).

Each index names the item "a.jpg" as the test puts it (a copy of tests/fixtures/media/quadrants.jpg
modified at 1000000000 s) with a date far in the future, so that an index that were taken would
move "a.jpg" to the front of the list. "taken.index" is sound (the listing must use it); every
other file has one fault, named by its file name, and must be ignored. Rerunnable: the same bytes.
"""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "gallery_index")
SIZE = os.path.getsize(os.path.join(ROOT, "tests", "fixtures", "media", "quadrants.jpg"))
MODIFIED = 1000000000 * 1000000000          # nanoseconds
FUTURE = 4102444800 * 1000000000            # 2100-01-01
MASK = (1 << 64) - 1


def checksum(data):
    h = 0x9E3779B97F4A7C15 ^ len(data)
    i = 0
    while i + 8 <= len(data):
        (w,) = struct.unpack_from("<Q", data, i)
        h = ((h ^ w) * 0x100000001B3) & MASK
        h ^= h >> 29
        i += 8
    for b in data[i:]:
        h = ((h ^ b) * 0x100000001B3) & MASK
    return h ^ (h >> 32)


def entry(name, size=SIZE, modified=MODIFIED, date=FUTURE, length=None):
    raw = name.encode()
    return (struct.pack("<H", len(raw) if length is None else length) + raw +
            struct.pack("<qqqqq", size, modified, -1, 0, date))


def index(entries, count=None, magic=b"GDIX", version=1, tail=b""):
    body = magic + struct.pack("<II", version, len(entries) if count is None else count)
    body += b"".join(entries) + tail
    return body + struct.pack("<Q", checksum(body))


def main():
    os.makedirs(OUT, exist_ok=True)
    good = index([entry("a.jpg")])
    fixtures = {
        "taken.index": good,
        "empty.index": b"",
        "bad_magic.index": index([entry("a.jpg")], magic=b"GDIY"),
        "other_version.index": index([entry("a.jpg")], version=2),
        "checksum_mismatch.index": good[:-8] + bytes([good[-8] ^ 1]) + good[-7:],
        "count_too_large.index": index([entry("a.jpg")], count=0xFFFFFFFF),
        "count_beyond_entries.index": index([entry("a.jpg")], count=2),
        "name_length_past_end.index": index([entry("a.jpg", length=0xFFFF)]),
        "zero_name_length.index": index([entry("", length=0)]),
        "name_with_slash.index": index([entry("a.jpg"), entry("x/a.jpg")]),
        "name_twice.index": index([entry("a.jpg"), entry("a.jpg")]),
        "trailing_bytes.index": index([entry("a.jpg")], tail=b"\0\0\0"),
        "cut_short.index": good[:len(good) - 20],
    }
    for name, data in sorted(fixtures.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
