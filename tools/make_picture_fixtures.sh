#!/bin/sh
# Writes the JPEG fixtures of the media store's picture tests into tests/fixtures/picture/:
# small good pictures of known content, and bad files each named for its fault. Needs
# python3-pil (Debian). Deterministic: rerunning yields the same bytes.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/tests/fixtures/picture"
mkdir -p "$OUT"
/usr/bin/python3 - "$OUT" <<'EOF'
import io
import os
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit("python3-pil is missing: apt-get install python3-pil")

OUT = sys.argv[1]


def gradient(w, h):
    """Red rises to the right, green downwards, blue is constant: smooth, so JPEG keeps it."""
    img = Image.new("RGB", (w, h))
    img.putdata([(x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), 96)
                 for y in range(h) for x in range(w)])
    return img


def blocks(w, h, size):
    """Flat squares of size x size in four colours: compresses to almost nothing."""
    colours = [(200, 40, 40), (40, 200, 40), (40, 40, 200), (220, 220, 220)]
    img = Image.new("RGB", (w, h))
    img.putdata([colours[((x // size) + 2 * (y // size)) % 4] for y in range(h) for x in range(w)])
    return img


def jpeg(img, **options):
    buf = io.BytesIO()
    img.save(buf, "JPEG", **options)
    return buf.getvalue()


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def sof_offset(data):
    """Offset of the first start-of-frame marker (baseline or progressive)."""
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        i = data.find(marker)
        if i >= 0:
            return i
    raise SystemExit("no start-of-frame marker")


def with_size(data, width, height):
    i = sof_offset(data)
    b = bytearray(data)
    b[i + 5:i + 7] = height.to_bytes(2, "big")
    b[i + 7:i + 9] = width.to_bytes(2, "big")
    return bytes(b)


good = jpeg(gradient(64, 48), quality=90)
write("good_gradient_64x48.jpg", good)
write("good_gradient_37x23.jpg", jpeg(gradient(37, 23), quality=90))
write("good_progressive_64x48.jpg", jpeg(gradient(64, 48), quality=90, progressive=True))
write("good_blocks_1280x960.jpg", jpeg(blocks(1280, 960, 160), quality=50))

write("bad_grayscale_one_component.jpg", jpeg(gradient(32, 24).convert("L"), quality=90))
write("bad_cmyk_four_components.jpg", jpeg(gradient(32, 24).convert("CMYK"), quality=90))
write("bad_truncated_in_scan.jpg", good[:len(good) * 2 // 3])
write("bad_truncated_in_header.jpg", good[:sof_offset(good) + 4])
write("bad_empty.jpg", b"")
write("bad_not_a_jpeg.jpg", b"This is a text file with a picture's name.\n")
write("bad_huge_dimensions.jpg", with_size(good, 60000, 60000))
write("bad_zero_width.jpg", with_size(good, 0, 48))

# A Huffman table whose code counts promise more than 256 symbols.
dht = good.find(b"\xff\xc4")
broken = bytearray(good)
broken[dht + 5:dht + 21] = bytes([255] * 16)
write("bad_huffman_table.jpg", bytes(broken))
EOF
ls -l "$OUT"
