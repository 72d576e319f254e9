#!/usr/bin/env python3
"""Writes the OpenGL path's file fixtures into tests/fixtures/gl/: texture packages, bitmap
fonts and animated-sprite files, good ones and ones that each show one fault (named for it).
Rerunnable; the output is the same every time."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "gl")


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def package(entries, data, dir_size=None, count=None):
    """A texture package: directory size, entry count, entries (name, offset, size), data."""
    body = b""
    for name, offset, size in entries:
        body += u32(len(name)) + name + u32(offset) + u32(size)
    d = 8 + len(body) if dir_size is None else dir_size
    n = len(entries) if count is None else count
    return u32(d) + u32(n) + body + data


def font(size=18, spacing=1, line=20, glyphs=None, truncate=None):
    """A bitmap font: header and 256 glyph records (x, y, w, h, ox, oy, advance)."""
    glyphs = glyphs or {}
    out = bytes([size, spacing, line]) + struct.pack("<HH", 0, 0)
    for c in range(256):
        x, y, w, h, ox, oy, adv = glyphs.get(c, (0, 0, 0, 0, 0, 0, 0))
        out += struct.pack("<HHBBBBB", x, y, w, h, ox & 0xFF, oy & 0xFF, adv)
    return out if truncate is None else out[:truncate]


def anim(animations, boxes, layer="main", count=None, magic=0x414E494D):
    """An animation set: animations are (mode, duration, name, keyframes); a key frame is
    (sprite, ox, oy, time, boxes4, event id, event value)."""
    out = u32(magic) + b"\0" + u32(len(animations) if count is None else count)
    out += b"set".ljust(32, b"\0")
    for mode, duration, name, keys in animations:
        out += u32(len(keys)) + u32(mode) + struct.pack("<ff", duration, 1.0)
        out += name.encode().ljust(16, b"\0")
        for sprite, ox, oy, t, bx, eid, ev in keys:
            out += u32(sprite) + u32(ox) + u32(oy) + struct.pack("<f", t)
            out += struct.pack("<HHHH", *bx) + u32(eid) + u32(ev)
    out += layer.encode().ljust(16, b"\0") + b"\0" * 16 * 9
    out += u32(len(boxes))
    for box in boxes:
        out += b"".join(u32(v) for v in box)
    return out


def tal(sprites, form=1, count=None, magic=0x5354414C):
    """A sprite file; sprites are (width, height, cells); form 0 cells (page, u, v), other
    forms (page, u, v, column, row)."""
    out = u32(magic) + u32(len(sprites) if count is None else count) + u32(form) + u32(0)
    for w, h, cells in sprites:
        if form == 0:
            out += u32(w) + u32(h) + u32(0) + u32(len(cells))
            for page, u, v in cells:
                out += u32(page) + u32(u) + u32(v)
        else:
            out += struct.pack("<HHH", w, h, len(cells))
            for cell in cells:
                out += bytes(cell)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    data = b"ABCDEFGHIJ"
    good = package([(b"res/UI/UITexture/a.udi", 0, 4), (b"res/UI/UITexture/b.udi", 4, 6)], data)
    files["package_good.pkg"] = good
    files["package_truncated_directory.pkg"] = good[:30]
    files["package_directory_beyond_end.pkg"] = package([(b"a", 0, 1)], b"", dir_size=4096)
    files["package_oversized_count.pkg"] = package([(b"a", 0, 1)], b"x", count=0x40000000)
    files["package_name_over_155_bytes.pkg"] = package([(b"n" * 156, 0, 1)], b"x")
    files["package_entry_outside_data.pkg"] = package([(b"a", 8, 4)], b"xyz")

    glyphs = {ord("A"): (0, 0, 8, 10, 0, 2, 9), ord(" "): (0, 0, 0, 0, 0, 0, 0)}
    files["font_good.bin"] = font(glyphs=glyphs)
    files["font_truncated.bin"] = font(glyphs=glyphs, truncate=7 + 9 * 100 + 4)
    files["font_header_only.bin"] = font(truncate=5)

    key = (0, 0, 0, 0.0, (0, 0, 0, 0), 0, 0)
    one = [(1, 1.0, "idle", [key])]
    files["sprite_good.anim"] = anim(one, [(0, 0, 16, 16)])
    files["sprite_truncated.anim"] = anim(one, [(0, 0, 16, 16)])[:70]
    files["sprite_oversized_animation_count.anim"] = anim(one, [], count=101)
    files["sprite_oversized_keyframe_count.anim"] = (
        anim([(1, 1.0, "idle", [key])], [])[:41] + u32(256) + anim(one, [])[45:])
    files["sprite_oversized_box_count.anim"] = anim(one, [])[:-4] + u32(0x10000000)
    files["sprite_bad_magic.anim"] = anim(one, [], magic=0x12345678)
    cell = (0, 0, 0, 0, 0)
    files["sprite_good.tal"] = tal([(16, 16, [cell])])
    files["sprite_truncated.tal"] = tal([(16, 16, [cell, cell])])[:-3]
    files["sprite_oversized_sprite_count.tal"] = tal([(16, 16, [cell])], count=0x20000000)
    files["sprite_oversized_cell_count.tal"] = tal([(16, 16, [cell])])[:16] + struct.pack(
        "<HHH", 16, 16, 0xFFFF) + bytes(cell)
    files["sprite_width_below_16.tal"] = tal([(8, 16, [(0, 0, 0)])], form=0)
    files["sprite_bad_magic.tal"] = tal([(16, 16, [cell])], magic=0x11111111)

    for name, content in sorted(files.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
