#!/usr/bin/python3
"""Writes the OpenGL test game's title resources into tests/glgame/title/res/: the four bitmap
fonts (".bin" glyph tables with TGA atlases, glyphs rendered from DejaVu fonts and cut to
fully opaque or fully clear pixels), the animated sprite "hero" (".anim", ".tal" and its page),
the sprite name list and a texture package. Needs python3-pil and fonts-dejavu-core.
Rerunnable; the output is the same every time."""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "tests", "glgame", "title", "res")
DEJAVU = "/usr/share/fonts/truetype/dejavu/"

FONTS = [  # file stem, TrueType file, pixel size, spacing, line height
    ("QZCurry_18", "DejaVuSans-Bold.ttf", 14, 1, 18),
    ("NeeNoo_18", "DejaVuSerif.ttf", 14, 1, 18),
    ("QZCurry_20", "DejaVuSans-Bold.ttf", 16, 1, 20),
    ("QZAndaleSans_19", "DejaVuSansMono.ttf", 14, 0, 19),
]
ATLAS_W, ATLAS_H = 256, 128


def tga(path, image):
    """A 32-bit uncompressed TGA, top row first (B, G, R, A)."""
    w, h = image.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    body = bytearray()
    for r, g, b, a in image.getdata():
        body += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def font(stem, ttf, size, spacing, line):
    face = ImageFont.truetype(DEJAVU + ttf, size)
    atlas = Image.new("RGBA", (ATLAS_W, ATLAS_H), (0, 0, 0, 0))
    records = {}
    x = y = 0
    row_h = 0
    for c in range(33, 127):
        ch = chr(c)
        left, top, right, bottom = face.getbbox(ch)
        w, h = max(1, right - left), max(1, bottom - top)
        if x + w + 1 > ATLAS_W:
            x, y, row_h = 0, y + row_h + 1, 0
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).text((-left, -top), ch, font=face, fill=255)
        glyph = mask.point(lambda v: 255 if v >= 128 else 0)
        white = Image.new("RGBA", (w, h), (255, 255, 255, 255))
        atlas.paste(white, (x, y), glyph)
        advance = int(round(face.getlength(ch)))
        # Offsets from the pen and the line top (the font's ascender line).
        records[c] = (x, y, w, h, left & 0xFF, top & 0xFF, advance)
        x += w + 1
        row_h = max(row_h, h)
    space = int(round(face.getlength(" ")))
    records[32] = (0, 0, 0, 0, 0, 0, space)
    out = bytes([size, spacing, line]) + struct.pack("<HH", ATLAS_W, ATLAS_H)
    for c in range(256):
        gx, gy, w, h, ox, oy, adv = records.get(c, (0, 0, 0, 0, 0, 0, 0))
        out += struct.pack("<HHBBBBB", gx, gy, w, h, ox, oy, adv)
    folder = os.path.join(RES, "Font")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, stem + ".bin"), "wb") as f:
        f.write(out)
    tga(os.path.join(folder, stem + ".tga"), atlas)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def sprite():
    """"hero": a 64 x 32 page of eight 16 x 16 cells and three sprites of 2 x 2 cells; the
    animation "walk" (loop, 0.8 s) shows them in turn, "glow" (once) holds the first."""
    colours = [(230, 60, 40), (250, 200, 40), (60, 180, 80), (50, 110, 230),
               (240, 240, 240), (150, 60, 200), (20, 20, 20), (250, 130, 170)]
    page = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    for i, c in enumerate(colours):
        cx, cy = (i % 4) * 16, (i // 4) * 16
        d.rectangle([cx, cy, cx + 15, cy + 15], fill=c + (255,))
        d.rectangle([cx + 4, cy + 4, cx + 11, cy + 11], fill=(255 - c[0], 255 - c[1], 255 - c[2], 255))
    sprites = [[0, 1, 4, 5], [1, 2, 5, 6], [2, 3, 6, 7]]
    tal = u32(0x5354414C) + u32(len(sprites)) + u32(1) + u32(0)
    for cells in sprites:
        tal += struct.pack("<HHH", 32, 32, 4)
        for i, cell in enumerate(cells):
            tal += bytes([0, cell % 4, cell // 4, i % 2, i // 2])

    def key(sprite_index, t, oy, event):
        return u32(sprite_index) + u32(0) + u32(oy) + struct.pack("<f", t) + \
            struct.pack("<HHHH", 0, 0, 0, 0) + u32(event) + u32(0)
    walk = [key(0, 0.0, 0, 1), key(1, 0.2, -2, 2), key(2, 0.4, 0, 3), key(0, 0.6, 2, 4)]
    anim = u32(0x414E494D) + b"\0" + u32(2) + b"hero".ljust(32, b"\0")
    anim += u32(len(walk)) + u32(1) + struct.pack("<ff", 0.8, 1.0) + b"walk".ljust(16, b"\0")
    anim += b"".join(walk)
    anim += u32(1) + u32(0) + struct.pack("<ff", 5.0, 1.0) + b"glow".ljust(16, b"\0") + key(0, 0, 0, 0)
    anim += b"main".ljust(16, b"\0") + b"\0" * 16 * 9
    anim += u32(1) + u32((-16) & 0xFFFFFFFF) + u32((-16) & 0xFFFFFFFF) + u32(16) + u32(16)
    folder = os.path.join(RES, "AnimatedSprites", "hero")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "hero.anim"), "wb") as f:
        f.write(anim)
    with open(os.path.join(folder, "hero_main.tal"), "wb") as f:
        f.write(tal)
    tga(os.path.join(folder, "hero_main_page0.tga"), page)
    with open(os.path.join(RES, "AnimatedSprites", "AnimatedSpritesList.txt"), "w") as f:
        f.write("hero\n")


def package():
    entries = [(b"res/UI/UITexture/panel.udi", 0, 8), (b"res/UI/UITexture/button.udi", 8, 8)]
    body = b"".join(u32(len(n)) + n + u32(o) + u32(s) for n, o, s in entries)
    folder = os.path.join(RES, "UI")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "UITexture.pkg"), "wb") as f:
        f.write(u32(8 + len(body)) + u32(len(entries)) + body + bytes(range(16)))


def main():
    for args in FONTS:
        font(*args)
    sprite()
    package()
    return 0


if __name__ == "__main__":
    sys.exit(main())
