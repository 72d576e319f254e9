#!/usr/bin/env python3
"""Writes the small BMP, TGA and UDI pictures the image-reader tests load.

Good files are named good_*; each bad file is named for the fault it shows and must load as a
failure. Rerunning the script writes the same bytes.
Usage: tools/make_image_fixtures.py [output folder] (default tests/fixtures/images)
"""
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "images")


def pattern(n, seed):
    """n deterministic bytes."""
    out = bytearray()
    x = seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


# ---- BMP ----------------------------------------------------------------------------------
def bmp(width, height, bits, pixel_rows, offset=None, palette=b"", info_size=40,
        file_size=None, clr_used=0, pad=True):
    """A BMP file; pixel_rows are the stored rows (padding is added here unless pad is off)."""
    stride = (bits * abs(width) + 31) // 32 * 4
    data = b"".join(r + b"\0" * (stride - len(r)) if pad else r for r in pixel_rows)
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, 0, len(data),
                       2835, 2835, clr_used, 0)
    if info_size > 40:
        info += b"\0" * (info_size - 40)
    head_len = 14 + len(info) + len(palette)
    if offset is None:
        offset = head_len
    gap = b"\0" * max(0, offset - head_len)
    body = info + palette + gap + data
    size = 14 + len(body) if file_size is None else file_size
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + body


def rows_of(width, height, bpp, seed):
    raw = pattern(width * height * bpp, seed)
    return [raw[r * width * bpp:(r + 1) * width * bpp] for r in range(height)]


# ---- TGA ----------------------------------------------------------------------------------
def tga(width, height, bits, payload, image_type=2, descriptor=0x20, colormap_type=0):
    head = struct.pack("<BBBHHBHHHHBB", 0, colormap_type, image_type, 0, 0, 0, 0, 0,
                       width, height, bits, descriptor)
    return head + payload


# ---- UDI ----------------------------------------------------------------------------------
def udi(width, height, fmt, bpp, palette_kind, payload, compression=0, unpacked=None,
        file_size=None, magic=b"UDI\0"):
    stored = zlib.compress(payload, 9) if compression == 1 else payload
    if unpacked is None:
        unpacked = 36 + len(payload)
    if file_size is None:
        file_size = 36 + len(stored)
    head = magic + struct.pack("<IIIHHB3xBBBBII", 1, unpacked, file_size, width, height,
                               compression, fmt, bpp, 0, palette_kind, 0, 0)
    return head + stored


def files():
    f = {}
    # BMP: rows whose byte count is not a multiple of 4 (padding), a gap before the pixels, a
    # larger information header, 32-bit.
    f["good_24bit_3x2_padded.bmp"] = bmp(3, 2, 24, rows_of(3, 2, 3, 1))
    f["good_24bit_5x3_padded.bmp"] = bmp(5, 3, 24, rows_of(5, 3, 3, 2))
    f["good_24bit_4x2_offset_gap.bmp"] = bmp(4, 2, 24, rows_of(4, 2, 3, 3), offset=70)
    f["good_24bit_2x2_v5_header.bmp"] = bmp(2, 2, 24, rows_of(2, 2, 3, 4), info_size=124)
    f["good_32bit_3x2.bmp"] = bmp(3, 2, 32, rows_of(3, 2, 4, 5))

    good = bmp(4, 2, 24, rows_of(4, 2, 3, 7))
    f["bad_bmp_signature.bmp"] = b"BN" + good[2:]
    f["bad_bmp_empty.bmp"] = b""
    f["bad_bmp_header_truncated.bmp"] = good[:30]
    f["bad_bmp_pixels_truncated.bmp"] = good[:len(good) - 5]
    f["bad_bmp_offset_past_end.bmp"] = bmp(4, 2, 24, rows_of(4, 2, 3, 7), offset=4000)[:78]
    f["bad_bmp_offset_inside_header.bmp"] = bmp(4, 2, 24, rows_of(4, 2, 3, 7), offset=20)
    f["bad_bmp_info_header_too_small.bmp"] = good[:14] + struct.pack("<I", 12) + good[18:]
    f["bad_bmp_info_header_past_end.bmp"] = good[:14] + struct.pack("<I", 5000) + good[18:]
    f["bad_bmp_size_overflow.bmp"] = bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, [b"\1\2\3\4"] * 2, pad=False)
    f["bad_bmp_negative_width.bmp"] = bmp(-4, 2, 24, rows_of(4, 2, 3, 7))
    f["bad_bmp_zero_height.bmp"] = bmp(4, 0, 24, [])
    f["bad_bmp_top_down.bmp"] = bmp(4, -2, 24, rows_of(4, 2, 3, 7))

    # TGA: uncompressed top-first and bottom-first, run-length coded.
    f["good_tga_24bit_top_first.tga"] = tga(3, 2, 24, pattern(18, 8), descriptor=0x20)
    f["good_tga_32bit_bottom_first.tga"] = tga(2, 3, 32, pattern(24, 9), descriptor=0x08)
    rle = bytes([0x82]) + b"\x10\x20\x30\x40" + bytes([0x02]) + pattern(12, 10)
    f["good_tga_rle_32bit.tga"] = tga(3, 2, 32, rle, image_type=10)

    f["bad_tga_empty.tga"] = b""
    f["bad_tga_header_truncated.tga"] = tga(3, 2, 24, b"")[:10]
    f["bad_tga_pixels_truncated.tga"] = tga(3, 2, 24, pattern(17, 8))
    f["bad_tga_rle_overflow.tga"] = tga(3, 2, 32, bytes([0x84]) + b"\1\2\3\4" + bytes([0x81])
                                        + b"\1\2\3\4", image_type=10)
    f["bad_tga_rle_input_ends.tga"] = tga(3, 2, 32, bytes([0x82]) + b"\1\2\3\4" + bytes([0x02])
                                          + b"\1\2\3\4\5\6", image_type=10)
    f["bad_tga_rle_no_packets.tga"] = tga(3, 2, 32, b"", image_type=10)
    f["bad_tga_rle_huge_dimensions.tga"] = tga(0xFFFF, 0xFFFF, 32, bytes([0xFF]) + b"\1\2\3\4",
                                               image_type=10)
    f["bad_tga_huge_dimensions.tga"] = tga(0xFFFF, 0xFFFF, 32, pattern(64, 11))
    f["bad_tga_color_mapped.tga"] = tga(3, 2, 8, pattern(6, 12), image_type=1, colormap_type=1)
    f["bad_tga_zero_width.tga"] = tga(0, 2, 24, b"")
    f["bad_tga_zero_depth.tga"] = tga(3, 2, 0, pattern(6, 12))

    # UDI: stored and compressed true colour, a 16-entry palette.
    f["good_udi_stored_r8g8b8a8.udi"] = udi(2, 2, 1, 32, 0, pattern(16, 13))
    f["good_udi_zlib_r5g6b5.udi"] = udi(4, 2, 3, 16, 0, pattern(16, 14), compression=1)
    pal = pattern(32, 15) + bytes([0x1F, 0x23])
    f["good_udi_palette16_r4g4b4a4.udi"] = udi(2, 2, 4, 16, 1, pal)

    payload = pattern(16, 16)
    f["bad_udi_empty.udi"] = b""
    f["bad_udi_magic_only.udi"] = b"UDI\0"
    f["bad_udi_header_truncated.udi"] = udi(2, 2, 1, 32, 0, payload)[:20]
    f["bad_udi_magic.udi"] = udi(2, 2, 1, 32, 0, payload, magic=b"UDI\x01")
    f["bad_udi_file_size_field.udi"] = udi(2, 2, 1, 32, 0, payload, file_size=36 + 16 - 1)
    f["bad_udi_unpacked_below_header.udi"] = udi(2, 2, 1, 32, 0, payload, unpacked=20)
    f["bad_udi_stored_payload_too_long.udi"] = udi(2, 2, 1, 32, 0, payload + b"\0\0\0\0",
                                                   unpacked=36 + 16)
    f["bad_udi_stored_payload_too_short.udi"] = udi(2, 2, 1, 32, 0, payload[:12],
                                                    unpacked=36 + 16)
    f["bad_udi_compression_kind.udi"] = udi(2, 2, 1, 32, 0, payload)[:20] + b"\x02" + \
        udi(2, 2, 1, 32, 0, payload)[21:]
    f["bad_udi_zlib_short.udi"] = udi(2, 2, 1, 32, 0, payload, compression=1, unpacked=36 + 17)
    good_z = udi(2, 2, 1, 32, 0, payload, compression=1)
    f["bad_udi_zlib_corrupt.udi"] = good_z[:40] + bytes(b ^ 0x5A for b in good_z[40:])
    f["bad_udi_zlib_huge_unpacked.udi"] = udi(2, 2, 1, 32, 0, payload, compression=1,
                                              unpacked=0xFFFFFFF0)
    f["bad_udi_pixels_exceed_payload.udi"] = udi(8, 8, 1, 32, 0, payload)
    f["bad_udi_palette_exceeds_payload.udi"] = udi(2, 2, 1, 32, 2, payload)
    return f


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(files().items()):
        with open(os.path.join(OUT, name), "wb") as fh:
            fh.write(data)
    print("wrote %d files to %s" % (len(files()), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
