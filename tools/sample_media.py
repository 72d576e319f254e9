#!/usr/bin/python3
"""Draws the bundled sample device's media: photos, drawings, story-book pages and the frames
of the sample videos (which make_sample_media.sh encodes with ffmpeg).

Usage: sample_media.py DEVICE_DIR [FRAMES_DIR]

Every picture records the date it was "taken" (Exif), which gives the gallery its newest-first
order whatever the files' own times are after a checkout. Output is deterministic: each picture
is drawn from its own seeded random generator and the JPEG encoder is run with fixed settings.
"""
import datetime
import json
import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("python3-pil is missing: apt-get install python3-pil")

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

PALETTE = [
    (255, 94, 91), (255, 179, 71), (255, 231, 76), (106, 214, 120), (72, 199, 232),
    (90, 120, 255), (176, 110, 255), (255, 120, 200), (38, 70, 83), (42, 157, 143),
    (233, 196, 106), (244, 162, 97), (231, 111, 81), (120, 200, 255), (250, 250, 240),
]

# Photos: (width, height). A mix of aspect ratios and sizes, a few of 2 to 3 megapixels.
PHOTO_SIZES = [
    (640, 480), (800, 600), (480, 640), (1280, 720), (600, 600), (1024, 768),
    (2048, 1536), (320, 240), (720, 960), (1600, 900), (300, 200), (2000, 600),
    (400, 1200), (960, 720), (1920, 1080), (800, 800), (240, 320), (1200, 900),
    (640, 360), (1600, 1200), (500, 700), (1024, 576), (2000, 1500), (768, 1024),
    (880, 660), (360, 640), (1280, 960), (700, 500), (1440, 1080), (600, 900),
    (1000, 1000), (512, 384), (1366, 768), (450, 600), (800, 480), (1080, 1440),
]
PNG_PHOTOS = {5, 18}          # these two are stored as PNG
UNSHARED_SIZES = [(640, 480), (480, 640), (1024, 768), (800, 800), (1280, 720)]
ART_COUNT = 10
BOOKS = [
    ("The Red Cat", ["A little red cat wakes up.", "The cat finds a ball.",
                     "The ball rolls away!", "The cat runs and runs.", "Got it! Good night."]),
    ("Rocket Trip", ["Zoom! A rocket takes off.", "Up past the clouds.",
                     "Hello, Moon!", "Time to fly home."]),
    ("Rainy Day", ["Drip, drop, it rains.", "Puddles everywhere!", "Here comes the sun.",
                   "Look, a rainbow!"]),
]
VIDEOS = [  # (title, colour index, frames per second, seconds)
    ("Bouncing Ball", 0, 10, 2.5), ("Spinning Star", 6, 10, 2.5),
    ("Racing Car", 4, 10, 2.5), ("Happy Fish", 3, 10, 2.5),
]

BASE_DATE = datetime.datetime(2024, 1, 10, 9, 0, 0)


def font(size, bold=True):
    return ImageFont.truetype(FONT_BOLD if bold else FONT, max(8, int(size)))


def exif_for(date):
    e = Image.Exif()
    text = date.strftime("%Y:%m:%d %H:%M:%S")
    e[0x0132] = text
    e[0x8769] = {0x9003: text}
    return e.tobytes()


def save_jpeg(img, path, date, quality=82):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "JPEG", quality=quality, optimize=False, exif=exif_for(date))


def save_png(img, path, date):
    from PIL import PngImagePlugin
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # PIL writes no tIME chunk of its own; put one in after IHDR.
    import io
    import struct
    import zlib
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=False, pnginfo=PngImagePlugin.PngInfo())
    data = buf.getvalue()
    body = struct.pack(">HBBBBB", date.year, date.month, date.day, date.hour, date.minute,
                       date.second)
    chunk = struct.pack(">I", 7) + b"tIME" + body + struct.pack(">I", zlib.crc32(b"tIME" + body))
    with open(path, "wb") as f:
        f.write(data[:33] + chunk + data[33:])


def gradient(size, a, b, direction):
    """A two-colour gradient: 0 vertical, 1 horizontal, 2 diagonal."""
    w, h = size
    if direction == 0:
        small = Image.new("RGB", (1, 2))
        small.putdata([a, b])
    elif direction == 1:
        small = Image.new("RGB", (2, 1))
        small.putdata([a, b])
    else:
        mid = tuple((x + y) // 2 for x, y in zip(a, b))
        small = Image.new("RGB", (2, 2))
        small.putdata([a, mid, mid, b])
    return small.resize((w, h), Image.BILINEAR)


def star_points(cx, cy, r, points=5, inner=0.45, turn=0.0):
    pts = []
    for i in range(points * 2):
        ang = turn + math.pi * i / points - math.pi / 2
        rad = r if i % 2 == 0 else r * inner
        pts.append((cx + rad * math.cos(ang), cy + rad * math.sin(ang)))
    return pts


def outlined_text(draw, xy, text, size, fill, outline, anchor="mm", stroke=None):
    f = font(size)
    draw.text(xy, text, font=f, fill=fill, anchor=anchor,
              stroke_width=stroke if stroke is not None else max(2, int(size / 14)),
              stroke_fill=outline)


def draw_photo(number, size, seed):
    rnd = random.Random(seed)
    w, h = size
    a, b = rnd.sample(PALETTE[:14], 2)
    img = gradient(size, a, b, rnd.randrange(3)).convert("RGBA")
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    m = min(w, h)
    for _ in range(rnd.randint(5, 9)):
        colour = rnd.choice(PALETTE) + (rnd.randint(140, 230),)
        cx, cy = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.06, 0.22) * m
        kind = rnd.randrange(4)
        if kind == 0:
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour)
        elif kind == 1:
            d.rounded_rectangle([cx - r, cy - r * 0.7, cx + r, cy + r * 0.7], radius=r * 0.25,
                                fill=colour)
        elif kind == 2:
            d.polygon([(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)], fill=colour)
        else:
            d.polygon(star_points(cx, cy, r, turn=rnd.uniform(0, 1)), fill=colour)
    img = Image.alpha_composite(img, layer).convert("RGB")
    d = ImageDraw.Draw(img)
    outlined_text(d, (w / 2, h / 2), str(number), m * 0.55, (255, 255, 255), (30, 30, 50))
    caption = "%d x %d" % (w, h)
    outlined_text(d, (m * 0.04, h - m * 0.04), caption, max(10, m * 0.07), (255, 255, 255),
                  (30, 30, 50), anchor="ls", stroke=max(1, int(m * 0.006)))
    return img


def crayon_line(d, rnd, points, colour, width):
    """A wobbly thick stroke through the points, like a child's crayon."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(2, int(math.hypot(x1 - x0, y1 - y0) / 6))
        prev = (x0, y0)
        for s in range(1, steps + 1):
            t = s / steps
            p = (x0 + (x1 - x0) * t + rnd.uniform(-1.5, 1.5),
                 y0 + (y1 - y0) * t + rnd.uniform(-1.5, 1.5))
            d.line([prev, p], fill=colour, width=width)
            prev = p


def circle_points(cx, cy, r, n=24):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
            for i in range(n + 1)]


def draw_art(number, seed):
    rnd = random.Random(seed)
    w, h = 640, 480
    img = Image.new("RGB", (w, h), (252, 250, 244))
    d = ImageDraw.Draw(img)
    # Grass and sky strokes.
    for y in range(h - 60, h, 9):
        crayon_line(d, rnd, [(0, y), (w, y + rnd.uniform(-4, 4))], (80, 180, 70), 7)
    for y in range(10, 90, 12):
        crayon_line(d, rnd, [(0, y), (w, y + rnd.uniform(-4, 4))], (150, 205, 250), 6)
    # The sun in a corner.
    sx, sy = rnd.choice([(90, 90), (w - 90, 90)])
    crayon_line(d, rnd, circle_points(sx, sy, 45), (250, 200, 30), 8)
    for i in range(10):
        ang = 2 * math.pi * i / 10
        crayon_line(d, rnd, [(sx + 55 * math.cos(ang), sy + 55 * math.sin(ang)),
                             (sx + 80 * math.cos(ang), sy + 80 * math.sin(ang))],
                    (250, 170, 30), 6)
    subject = number % 4
    colour = PALETTE[(number * 3) % 9]
    if subject == 0:   # a house
        crayon_line(d, rnd, [(220, 400), (220, 260), (420, 260), (420, 400), (220, 400)], colour, 8)
        crayon_line(d, rnd, [(200, 265), (320, 170), (440, 265)], (200, 60, 60), 8)
        crayon_line(d, rnd, [(300, 400), (300, 320), (340, 320), (340, 400)], (120, 80, 40), 6)
    elif subject == 1:   # a flower
        crayon_line(d, rnd, [(320, 420), (322, 260)], (60, 150, 60), 8)
        for i in range(6):
            ang = 2 * math.pi * i / 6
            crayon_line(d, rnd, circle_points(320 + 40 * math.cos(ang), 220 + 40 * math.sin(ang),
                                              28, 14), colour, 7)
        crayon_line(d, rnd, circle_points(320, 220, 20, 14), (250, 200, 30), 8)
    elif subject == 2:   # a person
        crayon_line(d, rnd, circle_points(320, 200, 40), colour, 8)
        crayon_line(d, rnd, [(320, 240), (320, 340)], colour, 8)
        crayon_line(d, rnd, [(260, 280), (380, 280)], colour, 8)
        crayon_line(d, rnd, [(320, 340), (280, 410)], colour, 8)
        crayon_line(d, rnd, [(320, 340), (360, 410)], colour, 8)
        crayon_line(d, rnd, [(305, 190), (306, 192)], (40, 40, 40), 8)
        crayon_line(d, rnd, [(335, 190), (336, 192)], (40, 40, 40), 8)
    else:   # a rainbow
        for i, c in enumerate([(230, 60, 60), (250, 160, 40), (250, 220, 40), (70, 180, 80),
                               (70, 130, 230), (150, 90, 210)]):
            r = 220 - i * 18
            pts = [(320 + r * math.cos(math.pi + math.pi * k / 30),
                    380 + r * math.sin(math.pi + math.pi * k / 30)) for k in range(31)]
            crayon_line(d, rnd, pts, c, 12)
    d.text((w - 30, h - 25), str(number), font=font(40), fill=(60, 60, 200), anchor="rs")
    return img


def draw_story_page(book, title, page, text, pages, seed):
    rnd = random.Random(seed)
    w, h = 320, 240
    sky = [(135, 206, 250), (25, 25, 80), (120, 130, 150)][book % 3]
    if book == 2 and page >= 3:
        sky = (150, 210, 255)
    img = gradient((w, h), sky, (255, 255, 255), 0)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 170, w, h], fill=(110, 190, 90) if book != 1 else (70, 70, 90))
    x = 40 + (page - 1) * (240 / max(1, pages - 1))
    if book == 0:   # the cat
        d.ellipse([x - 22, 120, x + 22, 164], fill=(220, 60, 50))
        d.polygon([(x - 20, 128), (x - 14, 104), (x - 4, 124)], fill=(220, 60, 50))
        d.polygon([(x + 20, 128), (x + 14, 104), (x + 4, 124)], fill=(220, 60, 50))
        d.ellipse([x - 10, 134, x - 4, 140], fill=(20, 20, 20))
        d.ellipse([x + 4, 134, x + 10, 140], fill=(20, 20, 20))
        if page >= 2:
            bx = min(300, x + 50 + page * 6)
            d.ellipse([bx - 12, 150, bx + 12, 174], fill=(60, 120, 230))
    elif book == 1:   # the rocket
        y = 150 - page * 25
        for _ in range(30):
            sx, sy = rnd.uniform(0, w), rnd.uniform(0, 160)
            d.point((sx, sy), fill=(255, 255, 255))
        if page == 3:
            d.ellipse([230, 20, 300, 90], fill=(240, 240, 210))
        d.polygon([(x, y - 40), (x + 16, y), (x - 16, y)], fill=(230, 230, 240))
        d.rectangle([x - 16, y, x + 16, y + 40], fill=(230, 230, 240))
        d.polygon([(x - 10, y + 40), (x, y + 62), (x + 10, y + 40)], fill=(255, 150, 40))
    else:   # rain, sun, rainbow
        if page <= 2:
            for _ in range(40):
                rx, ry = rnd.uniform(0, w), rnd.uniform(0, 170)
                d.line([(rx, ry), (rx - 3, ry + 10)], fill=(60, 90, 200), width=2)
        if page >= 2:
            for i in range(4):
                d.ellipse([40 + i * 70, 185, 90 + i * 70, 200], fill=(90, 140, 230))
        if page >= 3:
            d.ellipse([240, 20, 300, 80], fill=(255, 220, 40))
        if page == 4:
            for i, c in enumerate([(230, 60, 60), (250, 160, 40), (250, 220, 40),
                                   (70, 180, 80), (70, 130, 230)]):
                r = 110 - i * 10
                d.arc([160 - r, 170 - r, 160 + r, 170 + r], 180, 360, fill=c, width=10)
    d.rounded_rectangle([8, 196, w - 8, h - 8], radius=8, fill=(255, 255, 255))
    d.text((w / 2, 216), text, font=font(15), fill=(40, 40, 60), anchor="mm")
    d.text((w - 10, 8), "%s  %d/%d" % (title, page, pages), font=font(11, False),
           fill=(255, 255, 255), anchor="ra")
    return img


def draw_video_frame(index, colour, title, frame, frames):
    w, h = 320, 240
    c = PALETTE[colour]
    img = gradient((w, h), c, (255, 255, 255), 2)
    d = ImageDraw.Draw(img)
    t = frame / max(1, frames - 1)
    if index == 0:   # a bouncing ball
        x = 40 + 240 * t
        y = 60 + 110 * abs(math.sin(t * math.pi * 3))
        d.ellipse([x - 24, y - 24, x + 24, y + 24], fill=(255, 80, 60), outline=(120, 20, 20),
                  width=3)
    elif index == 1:   # a spinning star
        d.polygon(star_points(160, 120, 80, turn=t * math.pi * 2), fill=(255, 220, 40),
                  outline=(180, 120, 0))
    elif index == 2:   # a racing car
        x = 50 + 220 * t
        d.rectangle([x - 40, 140, x + 40, 170], fill=(230, 40, 40))
        d.rectangle([x - 20, 120, x + 20, 142], fill=(230, 40, 40))
        d.ellipse([x - 34, 160, x - 14, 180], fill=(30, 30, 30))
        d.ellipse([x + 14, 160, x + 34, 180], fill=(30, 30, 30))
        d.line([(0, 182), (w, 182)], fill=(80, 80, 80), width=4)
    else:   # a fish swimming in waves
        x = 40 + 240 * t
        y = 120 + 30 * math.sin(t * math.pi * 4)
        d.ellipse([x - 34, y - 18, x + 24, y + 18], fill=(255, 150, 40))
        d.polygon([(x - 30, y), (x - 56, y - 20), (x - 56, y + 20)], fill=(255, 150, 40))
        d.ellipse([x + 8, y - 8, x + 14, y - 2], fill=(20, 20, 20))
    outlined_text(d, (160, 24), title, 20, (255, 255, 255), (40, 40, 60))
    return img


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    device = sys.argv[1]
    frames_dir = sys.argv[2] if len(sys.argv) > 2 else None
    shared = os.path.join(device, "Data", "Shared")
    unshared = os.path.join(device, "Data", "Unshared")

    for n, size in enumerate(PHOTO_SIZES, start=1):
        date = BASE_DATE + datetime.timedelta(days=n, minutes=37 * n)
        img = draw_photo(n, size, 1000 + n)
        if n in PNG_PHOTOS:
            save_png(img, os.path.join(shared, "Photos", "qzwgphoto_%d.png" % n), date)
        else:
            save_jpeg(img, os.path.join(shared, "Photos", "qzwgphoto_%d.jpg" % n), date)
    for n, size in enumerate(UNSHARED_SIZES, start=1):
        date = BASE_DATE + datetime.timedelta(days=3 * n, hours=2)
        save_jpeg(draw_photo(100 + n, size, 2000 + n),
                  os.path.join(unshared, "Photos", "qzwgunsharephoto_%d.jpg" % n), date)
    for n in range(1, ART_COUNT + 1):
        date = BASE_DATE + datetime.timedelta(days=2 * n, hours=5)
        save_jpeg(draw_art(n, 3000 + n), os.path.join(shared, "Art", "qzwgart_%d.jpg" % n), date)
    for b, (title, texts) in enumerate(BOOKS):
        folder = os.path.join(shared, "StoryBooks", "SD-0-%d" % (b + 1))
        date = BASE_DATE + datetime.timedelta(days=10 * (b + 1))
        for p, text in enumerate(texts, start=1):
            page = draw_story_page(b, title, p, text, len(texts), 4000 + 10 * b + p)
            save_jpeg(page, os.path.join(folder, "Page%d.jpg" % p),
                      date + datetime.timedelta(minutes=p))
            if p == 1:   # the media store's book thumbnail: a third of the page
                save_jpeg(page.resize((106, 80), Image.LANCZOS),
                          os.path.join(folder, "Page1_thumb.jpg"), date)
        with open(os.path.join(folder, "dataFile.json"), "w") as f:
            json.dump({"title": title, "pages": len(texts)}, f, indent=2)
            f.write("\n")
    for v, (title, colour, fps, seconds) in enumerate(VIDEOS):
        frames = int(fps * seconds)
        date = BASE_DATE + datetime.timedelta(days=5 * (v + 1), hours=3)
        first = draw_video_frame(v, colour, title, 0, frames)
        save_jpeg(first, os.path.join(shared, "Videos", "Cover", "qzwgvideo_cover_%d.jpg" % (v + 1)),
                  date)
        if frames_dir:
            out = os.path.join(frames_dir, "video%d" % (v + 1))
            os.makedirs(out, exist_ok=True)
            for f in range(frames):
                draw_video_frame(v, colour, title, f, frames).save(
                    os.path.join(out, "frame%03d.png" % f))


if __name__ == "__main__":
    main()
