#!/usr/bin/env python3
"""Writes the pictures of the UI toolkit's test title (tests/fixtures/ui/title/res/UI/...).

Every picture is a small 32-bit TGA (top row first) drawn here from simple shapes; the banner
is a tiled picture (NP2T header and two tiles). Rerunning the script writes the same bytes.
Usage: tools/make_ui_fixtures.py [title folder] (default tests/fixtures/ui/title)
"""
import os
import struct
import sys

TITLE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "ui", "title")
TEXTURES = os.path.join(TITLE, "res", "UI", "UITexture")
OUT_OF_PAGE = os.path.join(TITLE, "res", "UI", "UITextureOutOfPage", "progress_bar")


def tga(path, width, height, pixel):
    """A 32-bit uncompressed TGA; pixel(x, y) gives (r, g, b, a)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    head = bytes([0, 0, 2]) + bytes(9) + struct.pack("<HHBB", width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes([b, g, r, a])
    with open(path, "wb") as f:
        f.write(head + bytes(body))


def button(fill, edge, width=48, height=32):
    """A rounded button: transparent corners, a 2-pixel edge and a diagonal stripe."""
    def pixel(x, y):
        corner = (x < 2 or x >= width - 2) and (y < 2 or y >= height - 2)
        if corner:
            return (0, 0, 0, 0)
        if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return edge + (255,)
        if (x + y) % 12 < 2:
            return tuple(min(255, c + 40) for c in fill) + (255,)
        return fill + (255,)
    return pixel


def main():
    tga(os.path.join(TEXTURES, "bg.tga"), 32, 24,
        lambda x, y: (x * 8, y * 10, 96, 255))
    tga(os.path.join(TEXTURES, "title.tga"), 64, 16,
        lambda x, y: (30, 30, 30, 255) if x in (0, 63) or y in (0, 15) or (x // 8) % 2 == 0
        else (240, 200, 40, 255))
    tga(os.path.join(TEXTURES, "btn_normal.tga"), 48, 32, button((120, 120, 120), (20, 20, 20)))
    tga(os.path.join(TEXTURES, "btn_pressed.tga"), 48, 32, button((30, 140, 40), (10, 60, 10)))
    tga(os.path.join(TEXTURES, "btn_focus.tga"), 48, 32, button((90, 150, 230), (250, 250, 250)))
    tga(os.path.join(TEXTURES, "btn_disable.tga"), 48, 32, button((70, 60, 60), (120, 40, 40)))
    # A half-transparent glass panel over the background.
    tga(os.path.join(TEXTURES, "panel.tga"), 8, 8, lambda x, y: (255, 255, 255, 96))
    # A vertical meter, red at the bottom to yellow at the top.
    tga(os.path.join(TEXTURES, "meter.tga"), 12, 48,
        lambda x, y: (230, 230 - y * 4, 20, 255) if 0 < x < 11 else (0, 0, 0, 255))

    # A tiled picture: 48 x 20 from a 32 x 20 tile and a 16 x 20 tile beside it.
    banner = os.path.join(TEXTURES, "NP2T_banner")
    os.makedirs(banner, exist_ok=True)
    header = struct.pack("<IIII", 0x4E503254, 48, 20, 2)
    header += struct.pack("<iiii", 0, 0, 0, 0) + struct.pack("<iiii", 32, 0, 0, 0)
    with open(os.path.join(banner, "banner.np2t"), "wb") as f:
        f.write(header)
    tga(os.path.join(banner, "banner_Tile00.tga"), 32, 20,
        lambda x, y: (200, 40, 200, 255) if (x // 4 + y // 4) % 2 else (120, 20, 120, 255))
    tga(os.path.join(banner, "banner_Tile01.tga"), 16, 20,
        lambda x, y: (40, 200, 200, 255) if y % 4 < 2 else (20, 100, 100, 255))

    # The seek bar of the ratio-bar demo: a 200 x 8 green bar and a 12 x 12 knob.
    tga(os.path.join(OUT_OF_PAGE, "bar_full.tga"), 200, 8,
        lambda x, y: (20, 100 + x // 2, 40, 255))
    tga(os.path.join(OUT_OF_PAGE, "bar_knob.tga"), 12, 12,
        lambda x, y: (255, 255, 255, 255) if (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 30
        else (0, 0, 0, 0))


if __name__ == "__main__":
    main()
