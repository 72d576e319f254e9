#!/usr/bin/python3
"""Writes the picture and video fixtures of the image and gallery service tests into
tests/fixtures/media/: small good files of known content, and bad files each named for its
fault. Deterministic: rerunning yields the same bytes."""
import io
import os
import struct
import subprocess
import sys
import zlib

try:
    from PIL import Image
except ImportError:
    sys.exit("python3-pil is missing: apt-get install python3-pil")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "media")

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


def quadrants(w=64, h=48, mode="RGB"):
    """Red top-left, green top-right, blue bottom-left, white bottom-right."""
    img = Image.new(mode, (w, h))
    colours = [RED, GREEN, BLUE, WHITE]
    for y in range(h):
        for x in range(w):
            c = colours[(2 if y >= h // 2 else 0) + (1 if x >= w // 2 else 0)]
            img.putpixel((x, y), c + ((255,) if mode == "RGBA" else ()))
    return img


def bands(w, h):
    """Three horizontal bands: red, green, blue (top to bottom)."""
    img = Image.new("RGB", (w, h))
    for y in range(h):
        c = RED if y < h // 3 else GREEN if y < 2 * h // 3 else BLUE
        for x in range(w):
            img.putpixel((x, y), c)
    return img


def gradient(w, h):
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = (x * 255 // (w - 1), y * 255 // (h - 1), 128)
    return img


def exif(tag_values):
    e = Image.Exif()
    for tag, value in tag_values.items():
        e[tag] = value
    return e.tobytes()


def save_jpeg(img, name, **kw):
    kw.setdefault("quality", 95)
    kw.setdefault("subsampling", 0)
    buf = io.BytesIO()
    img.save(buf, "JPEG", **kw)
    write(name, buf.getvalue())
    return buf.getvalue()


def save_png(img, name, pnginfo=None):
    buf = io.BytesIO()
    img.save(buf, "PNG", pnginfo=pnginfo)
    write(name, buf.getvalue())
    return buf.getvalue()


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    os.makedirs(OUT, exist_ok=True)
    # Good pictures of known content.
    jpeg = save_jpeg(quadrants(), "quadrants.jpg")
    save_jpeg(quadrants(), "quadrants_progressive.jpg", progressive=True)
    save_jpeg(Image.new("L", (32, 32), 128), "gray.jpg")
    png = save_png(quadrants(), "quadrants.png")
    rgba = quadrants(mode="RGBA")
    for y in range(24):
        for x in range(32):
            rgba.putpixel((x, y), (255, 0, 0, 0))   # top-left fully transparent
    save_png(rgba, "quadrants_transparent.png")
    save_png(quadrants().convert("P", palette=Image.ADAPTIVE, colors=4), "quadrants_palette.png")
    save_png(Image.new("I;16", (16, 16), 0x8080), "gray16.png")
    save_jpeg(gradient(1600, 1200), "gradient_1600x1200.jpg", quality=85, subsampling=2)
    save_jpeg(bands(90, 300), "bands_portrait_90x300.jpg")
    save_jpeg(bands(30, 20), "bands_small_30x20.jpg")

    # Pictures that record when they were taken (the gallery lists newest first).
    save_jpeg(quadrants(), "dated_original_2021.jpg",
              exif=exif({0x0132: "2019:01:01 00:00:00", 0x8769: {0x9003: "2021:05:01 10:00:00"}}))
    save_jpeg(quadrants(), "dated_2023.jpg", exif=exif({0x0132: "2023:02:03 04:05:06"}))
    time_chunk = struct.pack(">HBBBBB", 2022, 7, 8, 9, 10, 11)
    body = png[8:]
    # tIME goes right after IHDR (8 + 25 bytes).
    write("dated_2022.png", png[:8] + body[:25] + png_chunk(b"tIME", time_chunk) + body[25:])

    # Bad files, each named for its fault.
    sos = jpeg.index(b"\xff\xda")
    scan_start = sos + 2 + struct.unpack(">H", jpeg[sos + 2:sos + 4])[0]
    write("truncated.jpg", jpeg[: scan_start + (len(jpeg) - scan_start) // 2])
    write("truncated_in_header.jpg", jpeg[: sos // 2])
    write("not_a_picture.jpg", b"This is a text file, not a picture.\n")
    write("empty.jpg", b"")
    sof = jpeg.index(b"\xff\xc0")
    zero = bytearray(jpeg)
    zero[sof + 5:sof + 9] = struct.pack(">HH", 0, 0)
    write("zero_size.jpg", bytes(zero))
    huge = bytearray(jpeg)
    huge[sof + 5:sof + 9] = struct.pack(">HH", 60000, 60000)
    write("huge_dimensions.jpg", bytes(huge))
    garbage = bytes((i * 73 + 41) % 251 for i in range(len(jpeg) - scan_start - 2))
    garbage = garbage.replace(b"\xff", b"\xfe")
    write("corrupt_scan.jpg", jpeg[:scan_start] + garbage + b"\xff\xd9")
    write("truncated.png", png[: len(png) // 2])
    crc = bytearray(png)
    idat = png.index(b"IDAT")
    crc[idat + 6] ^= 0x55
    write("bad_crc.png", bytes(crc))
    ihdr = struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)
    write("huge_dimensions.png", png[:8] + png_chunk(b"IHDR", ihdr) + png[33:])
    write("not_a_video.avi", b"RIFF\x10\x00\x00\x00AVI nothing here")
    # 51 damaged bytes that libavformat takes for Motion JPEG: the progressive frame header
    # announces 64256 x 2574 pictures, which a decoder without a size bound allocates (2 GB).
    write("huge_mjpeg_header.avi", bytes.fromhex(
        "1b1b1b1b5249ff00ffd8f20a0a0a0a0affc200110a0a0efb00"
        "03011100021101031101aa3ffaffda0c03110311003fa00fffd9"))

    # A short Motion JPEG clip whose first picture is red and the rest blue.
    clip = os.path.join(OUT, "clip_red_then_blue.avi")
    subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x48:r=4:d=0.25",
         "-f", "lavfi", "-i", "color=c=blue:s=64x48:r=4:d=0.75",
         "-filter_complex", "[0][1]concat=n=2:v=1[v]", "-map", "[v]", "-c:v", "mjpeg", "-q:v", "3",
         "-threads", "1", "-fflags", "+bitexact", "-flags", "+bitexact", clip], check=True)
    save_jpeg(Image.new("RGB", (80, 60), GREEN), "cover_green_80x60.jpg")
    print("fixtures written to", OUT)


if __name__ == "__main__":
    main()
