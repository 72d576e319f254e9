#!/usr/bin/python3
"""Makes the gallery's title-folder resources, installed in the sample device at
sim/device/Titles/GalleryWidget/res/ (Widgets/GalleryWidget/res links there):

  UI/Page/*.xml            the page files of the thumbnail grid, the two pop-ups and the viewers
  UI/Page/AudioMap.json    sound identifier -> Ogg file per locale
  UI/UITexture/*.udi       the textures the pages and the grid use (zlib-compressed RGBA)
  UI/UITexture/*.jpg       the missing-thumbnail and missing-cover pictures
  UI/UITextureOutOfPage/progress_bar/*.udi   the video viewer's seek bar
  Sound/Ogg/ZunoOgg/*.ogg  spoken hints (espeak-ng) and interface sounds (sox), by oggenc
  Sound/GallaryApp.soundproject

Usage: gallery_resources.py RES_DIR [--budget]

Everything is drawn here (supersampled, then reduced), so rerunning yields the same files.
--budget prints what each page costs in the gallery's 2 MiB memory pool.
"""
import io
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("python3-pil is missing: apt-get install python3-pil")

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SS = 4   # supersampling factor of every drawing

# Colours of the gallery types: (top, bottom) of the title banner.
TYPE_COLOURS = {
    "photos": ((72, 149, 255), (37, 99, 235)),
    "videos": ((181, 110, 255), (124, 58, 237)),
    "art": ((255, 166, 77), (234, 108, 22)),
    "stories": ((74, 211, 120), (22, 163, 74)),
    "myphotos": ((255, 120, 190), (219, 39, 119)),
}
WHITE = (255, 255, 255, 255)
INK = (40, 44, 64, 255)

# ---- layout ------------------------------------------------------------------------------------
ICON = 68                       # the grid's icon image (platform type 4)
BADGE_NORMAL = 14               # the unmarked look: a small white bin badge
BADGE_DELETE = 18               # the marked look: a red bin badge
BADGE_NORMAL_AT = ICON - BADGE_NORMAL - 2    # offsets into the icon's bottom-right corner
BADGE_DELETE_AT = ICON - BADGE_DELETE - 1
TITLE_W, TITLE_H = 200, 30
BUTTON = 40
BAR_W, BAR_H = 120, 14
PANEL_W, PANEL_H = 150, 90
ANSWER = 40
EMPTY_W, EMPTY_H = 200, 100


# ---- drawing ------------------------------------------------------------------------------------
class Canvas:
    """An RGBA drawing at SS times the final size; coordinates are in final pixels."""

    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), background)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def s(v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rounded(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=fill,
                                 outline=outline, width=int(width * SS))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))

    def polygon(self, pts, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill)

    def line(self, pts, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS),
                    joint="curve")
        r = width * SS / 2
        for x, y in (pts[0], pts[-1]):   # round caps
            self.d.ellipse([x * SS - r, y * SS - r, x * SS + r, y * SS + r], fill=fill)

    def text(self, xy, text, size, fill, anchor="mm", shadow=None):
        f = ImageFont.truetype(FONT_BOLD, int(size * SS))
        x, y = xy[0] * SS, xy[1] * SS
        if shadow:
            self.d.text((x + SS, y + SS), text, font=f, fill=shadow, anchor=anchor)
        self.d.text((x, y), text, font=f, fill=fill, anchor=anchor)

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom, mask_radius):
        """Fills a rounded rectangle with a top-to-bottom gradient."""
        w, h = (x1 - x0) * SS, (y1 - y0) * SS
        grad = Image.new("RGBA", (1, 2))
        grad.putdata([top + (255,), bottom + (255,)])
        grad = grad.resize((w, h), Image.BILINEAR)
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=mask_radius * SS,
                                               fill=255)
        self.img.paste(grad, (x0 * SS, y0 * SS), mask)

    def paste(self, other, x, y):
        self.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))

    def result(self):
        """The picture at its final size, reduced with premultiplied alpha (no dark fringes)."""
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS).convert("RGBA")
        # Fully transparent pixels carry no colour; keep them clean.
        px = small.load()
        for y in range(self.h):
            for x in range(self.w):
                if px[x, y][3] == 0:
                    px[x, y] = (0, 0, 0, 0)
        return small


def glyph_trash(c, cx, cy, size, colour):
    """A bin: lid with handle, tapered body with three grooves."""
    s = size / 20.0
    c.rounded(cx - 8 * s, cy - 7 * s, cx + 8 * s, cy - 5 * s, 1 * s, fill=colour)
    c.rounded(cx - 3 * s, cy - 9.5 * s, cx + 3 * s, cy - 6 * s, 1 * s, fill=colour)
    c.polygon([(cx - 6.5 * s, cy - 4 * s), (cx + 6.5 * s, cy - 4 * s), (cx + 5 * s, cy + 9 * s),
               (cx - 5 * s, cy + 9 * s)], fill=colour)
    groove = (0, 0, 0, 0)
    for dx in (-2.6, 0, 2.6):
        c.line([(cx + dx * s, cy - 1.5 * s), (cx + dx * 0.85 * s, cy + 6.5 * s)], groove, 1.1 * s)


def glyph_arrow_left(c, cx, cy, size, colour):
    s = size / 20.0
    c.line([(cx + 7 * s, cy), (cx - 6 * s, cy)], colour, 3.6 * s)
    c.line([(cx - 6 * s, cy), (cx - 0.5 * s, cy - 6 * s)], colour, 3.6 * s)
    c.line([(cx - 6 * s, cy), (cx - 0.5 * s, cy + 6 * s)], colour, 3.6 * s)


def glyph_play(c, cx, cy, size, colour):
    s = size / 20.0
    c.polygon([(cx - 4.5 * s, cy - 7 * s), (cx - 4.5 * s, cy + 7 * s), (cx + 7 * s, cy)], colour)


def glyph_check(c, cx, cy, size, colour):
    s = size / 20.0
    c.line([(cx - 7 * s, cy), (cx - 2 * s, cy + 5.5 * s), (cx + 7.5 * s, cy - 6 * s)], colour,
           3.8 * s)


def glyph_cross(c, cx, cy, size, colour):
    s = size / 20.0
    c.line([(cx - 6 * s, cy - 6 * s), (cx + 6 * s, cy + 6 * s)], colour, 3.8 * s)
    c.line([(cx + 6 * s, cy - 6 * s), (cx - 6 * s, cy + 6 * s)], colour, 3.8 * s)


def glyph_camera(c, cx, cy, size, colour, hole):
    s = size / 20.0
    c.rounded(cx - 9 * s, cy - 5 * s, cx + 9 * s, cy + 7 * s, 2.5 * s, fill=colour)
    c.rounded(cx - 4 * s, cy - 8 * s, cx + 3 * s, cy - 4 * s, 1.2 * s, fill=colour)
    c.ellipse(cx - 4.5 * s, cy - 3 * s, cx + 4.5 * s, cy + 6 * s, fill=hole)
    c.ellipse(cx - 2.5 * s, cy - 1 * s, cx + 2.5 * s, cy + 4 * s, fill=colour)


def glyph_film(c, cx, cy, size, colour, hole):
    s = size / 20.0
    c.rounded(cx - 9 * s, cy - 7 * s, cx + 9 * s, cy + 7 * s, 2 * s, fill=colour)
    for i in range(4):
        x = cx - 7.5 * s + i * 4.6 * s
        c.rounded(x, cy - 6 * s, x + 2.4 * s, cy - 4 * s, 0.5 * s, fill=hole)
        c.rounded(x, cy + 4 * s, x + 2.4 * s, cy + 6 * s, 0.5 * s, fill=hole)
    c.polygon([(cx - 2.5 * s, cy - 3 * s), (cx - 2.5 * s, cy + 3 * s), (cx + 3.5 * s, cy)], hole)


def glyph_palette(c, cx, cy, size, colour, hole):
    s = size / 20.0
    c.ellipse(cx - 9 * s, cy - 7.5 * s, cx + 9 * s, cy + 7.5 * s, fill=colour)
    c.ellipse(cx + 1 * s, cy + 1.5 * s, cx + 5 * s, cy + 5.5 * s, fill=hole)
    for (dx, dy), col in zip([(-5, -2), (-1.5, -4.5), (3, -3.5), (-4.5, 2.5)],
                             [(230, 60, 60), (250, 200, 40), (60, 150, 240), (70, 190, 90)]):
        c.ellipse(cx + (dx - 1.7) * s, cy + (dy - 1.7) * s, cx + (dx + 1.7) * s,
                  cy + (dy + 1.7) * s, fill=col + (255,))


def glyph_book(c, cx, cy, size, colour, hole):
    s = size / 20.0
    c.polygon([(cx - 9 * s, cy - 6 * s), (cx - 0.6 * s, cy - 4 * s), (cx - 0.6 * s, cy + 8 * s),
               (cx - 9 * s, cy + 6 * s)], colour)
    c.polygon([(cx + 9 * s, cy - 6 * s), (cx + 0.6 * s, cy - 4 * s), (cx + 0.6 * s, cy + 8 * s),
               (cx + 9 * s, cy + 6 * s)], colour)
    for i in range(3):
        y = cy - 1.5 * s + i * 2.6 * s
        c.line([(cx - 7 * s, y - 0.6 * s), (cx - 2.5 * s, y + 0.5 * s)], hole, 0.9 * s)
        c.line([(cx + 7 * s, y - 0.6 * s), (cx + 2.5 * s, y + 0.5 * s)], hole, 0.9 * s)


GLYPHS = {"photos": glyph_camera, "myphotos": glyph_camera, "videos": glyph_film,
          "art": glyph_palette, "stories": glyph_book}


def title_banner(kind, text):
    top, bottom = TYPE_COLOURS[kind]
    c = Canvas(TITLE_W, TITLE_H)
    r = TITLE_H // 2
    c.rounded(0, 1, TITLE_W, TITLE_H, r, fill=(0, 0, 0, 90))   # shadow
    c.vertical_gradient(0, 0, TITLE_W, TITLE_H - 1, top, bottom, r)
    c.rounded(0, 0, TITLE_W, TITLE_H - 1, r, outline=WHITE, width=2)
    c.ellipse(4, 3, 4 + TITLE_H - 7, TITLE_H - 4, fill=WHITE)
    GLYPHS[kind](c, 4 + (TITLE_H - 7) / 2, (TITLE_H - 1) / 2, 17, bottom + (255,), WHITE)
    c.text((TITLE_W / 2 + 12, TITLE_H / 2), text, 17, WHITE, shadow=(0, 0, 0, 110))
    return c.result()


def round_button(top, bottom, glyph, pressed):
    c = Canvas(BUTTON, BUTTON)
    inset = 2 if pressed else 0
    if pressed:
        top = tuple(int(v * 0.78) for v in top)
        bottom = tuple(int(v * 0.78) for v in bottom)
    c.ellipse(1, 3, BUTTON - 1, BUTTON, fill=(0, 0, 0, 80))
    c.vertical_gradient(1 + inset, 1 + inset, BUTTON - 1 - inset, BUTTON - 2 - inset, top, bottom,
                        (BUTTON - 2) / 2)
    c.ellipse(1 + inset, 1 + inset, BUTTON - 1 - inset, BUTTON - 2 - inset, outline=WHITE,
              width=2.2)
    glyph(c, BUTTON / 2, BUTTON / 2 - 0.5, 21 - inset, WHITE)
    return c.result()


def answer_button(top, bottom, glyph, pressed):
    c = Canvas(ANSWER, ANSWER)
    if pressed:
        top = tuple(int(v * 0.78) for v in top)
        bottom = tuple(int(v * 0.78) for v in bottom)
    c.ellipse(1, 3, ANSWER - 1, ANSWER, fill=(0, 0, 0, 90))
    c.vertical_gradient(1, 1, ANSWER - 1, ANSWER - 2, top, bottom, (ANSWER - 2) / 2)
    c.ellipse(1, 1, ANSWER - 1, ANSWER - 2, outline=WHITE, width=2.5)
    glyph(c, ANSWER / 2, ANSWER / 2 - 0.5, 22, WHITE)
    return c.result()


def memory_track(focus):
    c = Canvas(BAR_W, BAR_H)
    r = BAR_H / 2
    c.rounded(0, 0, BAR_W, BAR_H, r, fill=(226, 232, 240, 255))
    c.rounded(0, 0, BAR_W, BAR_H, r, outline=(255, 214, 10, 255) if focus else (90, 100, 120, 255),
              width=2 if focus else 1.3)
    return c.result()


def memory_fill():
    c = Canvas(BAR_W, BAR_H)
    w, h = (BAR_W - 4) * SS, (BAR_H - 4) * SS
    grad = Image.new("RGBA", (3, 1))
    grad.putdata([(80, 200, 90, 255), (250, 210, 40, 255), (240, 90, 60, 255)])
    grad = grad.resize((w, h), Image.BILINEAR)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=(BAR_H - 4) / 2 * SS,
                                           fill=255)
    c.img.paste(grad, (2 * SS, 2 * SS), mask)
    return c.result()


def badge(size, fill, ring, glyph_colour):
    c = Canvas(size, size)
    c.ellipse(0, 0, size, size, fill=ring)
    c.ellipse(1.3, 1.3, size - 1.3, size - 1.3, fill=fill)
    glyph_trash(c, size / 2, size / 2 + 0.3, size * 0.62, glyph_colour)
    return c.result()


def delete_panel():
    c = Canvas(PANEL_W, PANEL_H)
    c.rounded(2, 4, PANEL_W, PANEL_H, 16, fill=(0, 0, 0, 100))
    c.rounded(0, 0, PANEL_W - 2, PANEL_H - 3, 16, fill=(255, 255, 255, 255))
    c.rounded(0, 0, PANEL_W - 2, PANEL_H - 3, 16, outline=(255, 140, 66, 255), width=3)
    c.ellipse(12, 8, 48, 44, fill=(255, 236, 214, 255))
    glyph_trash(c, 30, 26, 26, (234, 88, 12, 255))
    c.text((96, 26), "Delete?", 20, INK)
    return c.result()


def empty_picture(kind, line1, line2):
    top, bottom = TYPE_COLOURS[kind]
    c = Canvas(EMPTY_W, EMPTY_H)
    c.rounded(2, 4, EMPTY_W, EMPTY_H, 20, fill=(0, 0, 0, 120))
    c.rounded(0, 0, EMPTY_W - 2, EMPTY_H - 3, 20, fill=(255, 255, 255, 255))
    c.rounded(0, 0, EMPTY_W - 2, EMPTY_H - 3, 20, outline=bottom + (255,), width=4)
    c.ellipse(12, 18, 72, 78, fill=top + (255,))
    GLYPHS[kind](c, 42, 48, 38, WHITE, top + (255,))
    size = 17
    while size > 10 and ImageFont.truetype(FONT_BOLD, size).getlength(line1) > 112:
        size -= 1
    c.text((136, 36), line1, size, bottom + (255,))
    c.text((136, 62), line2, 17, INK)
    return c.result()


def missing_icon():
    c = Canvas(ICON, ICON, (0, 0, 0, 255))
    c.rounded(2, 2, ICON - 2, ICON - 2, 10, fill=(120, 128, 142, 255))
    c.rounded(2, 2, ICON - 2, ICON - 2, 10, outline=(220, 225, 232, 255), width=2)
    c.text((ICON / 2, ICON / 2 + 1), "?", 40, WHITE)
    return c.result().convert("RGB")


def missing_cover():
    # A full screen, like the previews and covers it stands in for.
    w, h, k = 320, 240, 2
    c = Canvas(w, h, (34, 40, 56, 255))
    c.rounded(30 * k, 20 * k, 130 * k, 92 * k, 8 * k, fill=(70, 80, 100, 255))
    c.polygon([(40 * k, 84 * k), (66 * k, 52 * k), (84 * k, 72 * k), (98 * k, 60 * k), (120 * k, 84 * k)],
              (130, 140, 160, 255))
    c.ellipse(102 * k, 30 * k, 116 * k, 44 * k, fill=(250, 210, 80, 255))
    c.line([(60 * k, 18 * k), (76 * k, 50 * k), (66 * k, 62 * k), (82 * k, 96 * k)], (34, 40, 56, 255),
           3 * k)   # the crack
    c.text((w / 2, 108 * k), "?", 14 * k, (200, 205, 215, 255))
    return c.result().convert("RGB")


# ---- files --------------------------------------------------------------------------------------
def udi_bytes(img):
    """A UDI picture: pixel format 1 (R, G, B, A bytes), 32 bits, no palette, zlib payload."""
    w, h = img.size
    payload = img.convert("RGBA").tobytes()
    packed = zlib.compress(payload, 9)
    header = b"UDI\0" + struct.pack("<III", 0, 36 + len(payload), 36 + len(packed))
    header += struct.pack("<HHB3xBBBBII", w, h, 1, 1, 32, 0, 0, 0, 0)
    assert len(header) == 36
    return header + packed


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def write_textures(res):
    tex = {}
    titles = {"photos": "Photos", "videos": "Videos", "art": "Drawings", "stories": "Story Books",
              "myphotos": "My Photos"}
    for kind, text in titles.items():
        tex["Zuno_gallery_title_" + kind] = title_banner(kind, text)
    blue = ((80, 170, 255), (30, 110, 230))
    red = ((255, 120, 90), (220, 50, 40))
    tex["Zuno_gallery_btn_back"] = round_button(*blue, glyph_arrow_left, False)
    tex["Zuno_gallery_btn_back_pressed"] = round_button(*blue, glyph_arrow_left, True)
    tex["Zuno_gallery_btn_trash"] = round_button(*red, glyph_trash, False)
    tex["Zuno_gallery_btn_trash_pressed"] = round_button(*red, glyph_trash, True)
    violet = ((170, 120, 255), (110, 60, 220))
    tex["Zuno_gallery_btn_play"] = round_button(*violet, glyph_play, False)
    tex["Zuno_gallery_btn_play_pressed"] = round_button(*violet, glyph_play, True)
    tex["Zuno_gallery_membar"] = memory_track(False)
    tex["Zuno_gallery_membar_focus"] = memory_track(True)
    tex["Zuno_gallery_membar_fill"] = memory_fill()
    tex["Zuno_gallery_mark_normal"] = badge(BADGE_NORMAL, (255, 255, 255, 215), (0, 0, 0, 70),
                                            (110, 118, 132, 255))
    tex["Zuno_gallery_mark_delete"] = badge(BADGE_DELETE, (235, 45, 45, 255), WHITE, WHITE)
    tex["Zuno_gallery_popup_delete"] = delete_panel()
    green = ((90, 215, 110), (30, 160, 60))
    tex["Zuno_gallery_btn_yes"] = answer_button(*green, glyph_check, False)
    tex["Zuno_gallery_btn_yes_pressed"] = answer_button(*green, glyph_check, True)
    tex["Zuno_gallery_btn_no"] = answer_button(*red, glyph_cross, False)
    tex["Zuno_gallery_btn_no_pressed"] = answer_button(*red, glyph_cross, True)
    tex["Zuno_gallery_empty_photos"] = empty_picture("photos", "No photos", "yet!")
    tex["Zuno_gallery_empty_videos"] = empty_picture("videos", "No videos", "yet!")
    tex["Zuno_gallery_empty_art"] = empty_picture("art", "No drawings", "yet!")
    tex["Zuno_gallery_empty_stories"] = empty_picture("stories", "No stories", "yet!")
    folder = os.path.join(res, "UI", "UITexture")
    for name, img in tex.items():
        write(os.path.join(folder, name + ".udi"), udi_bytes(img))
    for name, img in (("Zuno_gallery_icon_missing.jpg", missing_icon()),
                      ("coverMissing.jpg", missing_cover())):
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=88)
        write(os.path.join(folder, name), buf.getvalue())
    return {name: img.size for name, img in tex.items()}


# ---- pages --------------------------------------------------------------------------------------
def num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def key(time, x=0, y=0, scale=1.0, opacity=1.0):
    """A key frame; attributes at their defaults (0 offsets, scale and opacity 1) are left out."""
    frame = {"Time": time}
    if x:
        frame["x"] = x
    if y:
        frame["y"] = y
    if scale != 1.0:
        frame["ScaleX"] = frame["ScaleY"] = scale
    if opacity != 1.0:
        frame["Opacity"] = opacity
    return frame


def anim_xml(sets, indent):
    out = []
    for name, frames in sets:
        out.append('%s<AnimationSet Name="%s" KeyFrameNum="%d">' % (indent, name, len(frames)))
        for f in frames:
            attrs = " ".join('%s="%s"' % (k, num(v)) for k, v in f.items())
            out.append("%s  <KeyFrame %s/>" % (indent, attrs))
        out.append("%s</AnimationSet>" % indent)
    return out


class Page:
    def __init__(self, width, height, sets=()):
        self.width, self.height, self.sets = width, height, list(sets)
        self.controls = []
        self.next_id = 1

    def add(self, kind, name, x, y, w, h, sets=(), **attrs):
        self.controls.append((kind, self.next_id, name, x, y, w, h, list(sets), attrs))
        self.next_id += 1

    def xml(self):
        root = 'x="0" y="0" Width="%d" Height="%d"' % (self.width, self.height)
        if self.sets:
            root += ' AnimSetNum="%d"' % len(self.sets)
        out = ["<Page %s>" % root] + anim_xml(self.sets, "  ")
        for kind, cid, name, x, y, w, h, sets, attrs in self.controls:
            a = 'Id="%d" x="%d" y="%d" Width="%d" Height="%d" Name="%s"' % (cid, x, y, w, h, name)
            for k, v in attrs.items():
                a += ' %s="%s"' % (k, v)
            if sets:
                a += ' AnimSetNum="%d"' % len(sets)
                out.append("  <%s %s>" % (kind, a))
                out += anim_xml(sets, "    ")
                out.append("  </%s>" % kind)
            else:
                out.append("  <%s %s/>" % (kind, a))
        out.append("</Page>")
        return "\n".join(out) + "\n"


IN_TIME, OUT_TIME = 0.2, 0.15


def slide(dy):
    """A control slides in from dy pixels away and fades in; out reverses it."""
    return [("in", [key(0.0, y=dy, opacity=0.0), key(IN_TIME)]),
            ("out", [key(0.0), key(OUT_TIME, y=dy, opacity=0.0)])]


def fixed_offset(dx, dy):
    """Keeps a control drawn dx, dy from its place: the grid moves the icon's frames to the
    icon's own position, the offset puts the badge into the icon's bottom-right corner."""
    return [("in", [key(0.0, dx, dy)]),
            ("out", [key(0.0, dx, dy), key(OUT_TIME, dx, dy, opacity=0.0)])]


def grid_page(portrait):
    w, h = (240, 320) if portrait else (320, 240)
    cols, rows = (3, 3) if portrait else (4, 2)
    page = Page(w, h, [("in", [key(0.0, scale=0.94), key(IN_TIME)]),
                       ("out", [key(0.0), key(OUT_TIME, scale=0.9)])])
    page.add("Image", "title", (w - TITLE_W) // 2, 4, TITLE_W, TITLE_H, slide(-40),
             NormalBackground="Zuno_gallery_title_myphotos")
    gap = (w - cols * ICON) // (cols + 1)
    left = (w - cols * ICON - (cols - 1) * gap) // 2
    for set_name, shift in (("cur", 0), ("prev", -w), ("next", w)):
        for n in range(cols * rows):
            x = left + (n % cols) * (ICON + gap) + shift
            y = 42 + (n // cols) * (ICON + 8)
            base = "icon_%s_%d" % (set_name, n + 1)
            page.add("Image", base, x, y, ICON, ICON)
            page.add("Image", base + "_frame_normal", x, y, BADGE_NORMAL, BADGE_NORMAL,
                     fixed_offset(BADGE_NORMAL_AT, BADGE_NORMAL_AT),
                     NormalBackground="Zuno_gallery_mark_normal")
            page.add("Image", base + "_frame_delete", x, y, BADGE_DELETE, BADGE_DELETE,
                     fixed_offset(BADGE_DELETE_AT, BADGE_DELETE_AT),
                     NormalBackground="Zuno_gallery_mark_delete")
    bottom = h - BUTTON - 4
    page.add("ImageButton", "back", 8, bottom, BUTTON, BUTTON, slide(40),
             NormalBackground="Zuno_gallery_btn_back",
             PressedBackground="Zuno_gallery_btn_back_pressed")
    bar_x, bar_y = (w - BAR_W) // 2, bottom + (BUTTON - BAR_H) // 2
    page.add("ImageButton", "space", bar_x, bar_y, BAR_W, BAR_H, slide(40),
             NormalBackground="Zuno_gallery_membar",
             PressedBackground="Zuno_gallery_membar_focus")
    page.add("Image", "space_color", bar_x, bar_y, BAR_W, BAR_H, slide(40),
             NormalBackground="Zuno_gallery_membar_fill")
    page.add("ImageButton", "delete", w - 8 - BUTTON, bottom, BUTTON, BUTTON, slide(40),
             NormalBackground="Zuno_gallery_btn_trash",
             PressedBackground="Zuno_gallery_btn_trash_pressed")
    return page


def delete_page(portrait):
    w, h = (240, 320) if portrait else (320, 240)
    page = Page(w, h, [("in", [key(0.0, scale=0.8), key(0.15)])])
    px, py = (w - PANEL_W) // 2, (h - PANEL_H) // 2 - 10
    fade = [("in", [key(0.0, opacity=0.0), key(0.15)])]
    page.add("Image", "panel", px, py, PANEL_W, PANEL_H, fade,
             NormalBackground="Zuno_gallery_popup_delete")
    by = py + PANEL_H - ANSWER - 8
    page.add("ImageButton", "yes", w // 2 - 8 - ANSWER, by, ANSWER, ANSWER, fade,
             NormalBackground="Zuno_gallery_btn_yes",
             PressedBackground="Zuno_gallery_btn_yes_pressed")
    page.add("ImageButton", "no", w // 2 + 8, by, ANSWER, ANSWER, fade,
             NormalBackground="Zuno_gallery_btn_no",
             PressedBackground="Zuno_gallery_btn_no_pressed")
    return page


EMPTY_KINDS = ["photos", "videos", "art", "stories"]


def empty_page(portrait):
    """One picture per gallery kind; every picture has the entry and exit animations of every
    kind, so that playing one kind's animation shows that kind's picture and keeps the others
    transparent."""
    w, h = (240, 320) if portrait else (320, 240)
    page = Page(w, h)
    for kind in EMPTY_KINDS:
        sets = []
        for other in EMPTY_KINDS:
            if other == kind:
                sets.append(("no_%s_in" % other, [key(0.0, scale=0.6, opacity=0.0),
                                                 key(0.25, scale=1.0)]))
                sets.append(("no_%s_out" % other, [key(0.0), key(0.3, scale=0.7, opacity=0.0)]))
            else:
                sets.append(("no_%s_in" % other, [key(0.0, opacity=0.0), key(0.25, opacity=0.0)]))
                sets.append(("no_%s_out" % other, [key(0.0, opacity=0.0),
                                                  key(0.3, opacity=0.0)]))
        page.add("Image", "no_" + kind, (w - EMPTY_W) // 2, (h - EMPTY_H) // 2, EMPTY_W, EMPTY_H,
                 sets, NormalBackground="Zuno_gallery_empty_" + kind)
    return page


# ---- viewers ------------------------------------------------------------------------------------
# The photo, story and video viewers. The photo and story slots are whole pages side by side, so
# that a move of one page width (340 for stories: the slots stand 20 pixels apart) brings the
# neighbour exactly where the current picture was. The video viewer shows covers (CGalleryIO's
# covers fit the screen, 320 x 240) on an opaque background that hides the video plane while no
# video plays; its cover slots are whole screens side by side too, with the play button, the
# seek bar and the buttons over the current cover.
CGALLERY_PREVIEW = (320, 240)   # CGalleryIO's preview and cover boxes
CGALLERY_COVER = (320, 240)
PLAY = 64                       # the video viewer's play / pause button
SEEK_X, SEEK_Y, SEEK_W, SEEK_H = 8, 174, 256, 12
MARKER_W, MARKER_H = 16, 22
PLATE_X, PLATE_Y, PLATE_W, PLATE_H = SEEK_X + SEEK_W + 6, SEEK_Y - 4, 44, 20   # under the label
COVER_X, COVER_Y = 0, 0
PROGRESS_DIR = ("UI", "UITextureOutOfPage", "progress_bar")


def glyph_pause(c, cx, cy, size, colour):
    s = size / 20.0
    c.rounded(cx - 6 * s, cy - 7 * s, cx - 1.8 * s, cy + 7 * s, 1.2 * s, fill=colour)
    c.rounded(cx + 1.8 * s, cy - 7 * s, cx + 6 * s, cy + 7 * s, 1.2 * s, fill=colour)


def media_button(top, bottom, glyph, pressed):
    """The big round play or pause button of the video viewer."""
    c = Canvas(PLAY, PLAY)
    inset = 3 if pressed else 0
    if pressed:
        top = tuple(int(v * 0.78) for v in top)
        bottom = tuple(int(v * 0.78) for v in bottom)
    c.ellipse(2, 5, PLAY - 2, PLAY, fill=(0, 0, 0, 90))
    c.vertical_gradient(2 + inset, 2 + inset, PLAY - 2 - inset, PLAY - 3 - inset, top, bottom,
                        (PLAY - 4) / 2)
    c.ellipse(2 + inset, 2 + inset, PLAY - 2 - inset, PLAY - 3 - inset, outline=WHITE, width=3)
    glyph(c, PLAY / 2 + (1.5 if glyph is glyph_play else 0), PLAY / 2 - 0.5, 34 - inset, WHITE)
    return c.result()


def video_background():
    """A narrow vertical gradient: the page stretches it over the whole screen."""
    img = Image.new("RGBA", (1, 2))
    img.putdata([(44, 30, 78, 255), (14, 12, 28, 255)])
    return img.resize((4, 240), Image.BILINEAR)


def seek_track():
    c = Canvas(SEEK_W, SEEK_H)
    c.rounded(0, 0, SEEK_W, SEEK_H, SEEK_H / 2, fill=(255, 255, 255, 70))
    c.rounded(0, 0, SEEK_W, SEEK_H, SEEK_H / 2, outline=(255, 255, 255, 160), width=1.2)
    return c.result()


def seek_full():
    c = Canvas(SEEK_W, SEEK_H)
    w, h = (SEEK_W - 2) * SS, (SEEK_H - 2) * SS
    grad = Image.new("RGBA", (2, 1))
    grad.putdata([(120, 200, 255, 255), (181, 110, 255, 255)])
    grad = grad.resize((w, h), Image.BILINEAR)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=(SEEK_H - 2) / 2 * SS,
                                           fill=255)
    c.img.paste(grad, (1 * SS, 1 * SS), mask)
    return c.result()


def seek_marker():
    c = Canvas(MARKER_W, MARKER_H)
    c.ellipse(1, 4, MARKER_W - 1, MARKER_H - 2 + 2, fill=(0, 0, 0, 80))
    c.ellipse(1, 3, MARKER_W - 1, MARKER_H - 3, fill=WHITE)
    c.ellipse(4, 6, MARKER_W - 4, MARKER_H - 6, fill=(124, 58, 237, 255))
    return c.result()


def time_plate():
    c = Canvas(PLATE_W, PLATE_H)
    c.rounded(0, 0, PLATE_W, PLATE_H, 6, fill=(0, 0, 0, 150))
    return c.result()


def viewer_textures():
    """Pictures of the viewer pages (res/UI/UITexture) and of the seek bar (progress_bar)."""
    violet = ((170, 120, 255), (110, 60, 220))
    tex = {}
    # Platform type 4 names, and the names of platform types 3 and 5.
    for play, pause, pressed in (("Zuno_button_play_norm", "Zuno_button_pause_norm", False),
                                 ("Zuno_button_play_press", "Zuno_button_pause_press", True),
                                 ("button_play_normal", "button_pause_normal", False),
                                 ("button_play_selected", "button_pause_pressed", True)):
        tex[play] = media_button(*violet, glyph_play, pressed)
        tex[pause] = media_button(*violet, glyph_pause, pressed)
    tex["Zuno_video_viewer_bg"] = video_background()
    tex["Zuno_video_viewer_track"] = seek_track()
    tex["Zuno_video_viewer_time_plate"] = time_plate()
    bar = {"Zuno_video_viewer_seek_bar_full": seek_full(),
           "Zuno_video_viewer_seek_bar_marker": seek_marker()}
    return tex, bar


def write_viewer_textures(res):
    tex, bar = viewer_textures()
    for name, img in tex.items():
        write(os.path.join(res, "UI", "UITexture", name + ".udi"), udi_bytes(img))
    for name, img in bar.items():
        write(os.path.join(res, *PROGRESS_DIR, name + ".udi"), udi_bytes(img))
    return {name: img.size for name, img in tex.items()}


def viewer_buttons(page, w, h, select, spread):
    """back at the left, delete at the right, the select answers between them."""
    bottom = h - BUTTON - 4
    page.add("ImageButton", "back", 8, bottom, BUTTON, BUTTON, slide(40),
             NormalBackground="Zuno_gallery_btn_back",
             PressedBackground="Zuno_gallery_btn_back_pressed")
    if select:
        mid = w // 2
        page.add("ImageButton", "select_ok", mid - spread - ANSWER, bottom, ANSWER, ANSWER,
                 slide(40), NormalBackground="Zuno_gallery_btn_yes",
                 PressedBackground="Zuno_gallery_btn_yes_pressed")
        page.add("ImageButton", "select_no", mid + spread, bottom, ANSWER, ANSWER, slide(40),
                 NormalBackground="Zuno_gallery_btn_no",
                 PressedBackground="Zuno_gallery_btn_no_pressed")
    page.add("ImageButton", "delete", w - 8 - BUTTON, bottom, BUTTON, BUTTON, slide(40),
             NormalBackground="Zuno_gallery_btn_trash",
             PressedBackground="Zuno_gallery_btn_trash_pressed")


def photo_page(select, portrait):
    w, h = (240, 320) if portrait else (320, 240)
    page = Page(w, h)
    for name, x in (("photo_prev", -w), ("photo_cur", 0), ("photo_next", w)):
        page.add("Image", name, x, 0, w, h)
    viewer_buttons(page, w, h, select, 4)
    return page


def story_page(select):
    page = Page(320, 240)
    for name, x in (("story_prev", -340), ("story_cur", 0), ("story_next", 340)):
        page.add("Image", name, x, 0, 320, 240)
    viewer_buttons(page, 320, 240, select, 4)
    return page


def video_page(select):
    w, h = 320, 240
    page = Page(w, h)
    page.add("Image", "background", 0, 0, w, h, NormalBackground="Zuno_video_viewer_bg")
    page.add("Image", "mask", 0, 0, w, h)   # the frame of platform types 3 and 5: none here
    cw, ch = CGALLERY_COVER
    for name, x in (("photo_prev", COVER_X - w), ("photo_cur", COVER_X), ("photo_next", COVER_X + w)):
        page.add("Image", name, x, COVER_Y, cw, ch)
    page.add("Image", "time_blue", SEEK_X, SEEK_Y, SEEK_W, SEEK_H,
             NormalBackground="Zuno_video_viewer_track")
    # The time label is white text drawn over the playing video: a dark plate keeps it legible.
    page.add("Image", "time_plate", PLATE_X, PLATE_Y, PLATE_W, PLATE_H,
             NormalBackground="Zuno_video_viewer_time_plate")
    page.add("Label", "text_time", PLATE_X - 6, PLATE_Y - 13, PLATE_W, PLATE_H, Content="00:00")
    # The play button stands in the middle of the cover, above the seek bar; while a video
    # plays it is dimmed over it.
    px = (w - PLAY) // 2
    py = (SEEK_Y - PLAY) // 2
    dim = [("in", [key(0.0, opacity=0.0), key(IN_TIME)]),
           ("out", [key(0.0), key(OUT_TIME, opacity=0.0)]),
           ("playStart", [key(0.0), key(0.25, opacity=0.6)]),
           ("playStop", [key(0.0, opacity=0.6), key(0.25)])]
    page.add("ImageButton", "video_control", px, py, PLAY, PLAY, dim,
             NormalBackground="Zuno_button_play_norm",
             PressedBackground="Zuno_button_play_press")
    viewer_buttons(page, w, h, select, 16)
    return page


PAGES = {
    "GalleryMain.xml": lambda: grid_page(False),
    "GalleryMainVert.xml": lambda: grid_page(True),
    "DeletePopUp.xml": lambda: delete_page(False),
    "DeletePopUpVert.xml": lambda: delete_page(True),
    "EmptyPopUp.xml": lambda: empty_page(False),
    "EmptyPopUpVert.xml": lambda: empty_page(True),
    "PhotoViewer.xml": lambda: photo_page(False, False),
    "PhotoViewerVert.xml": lambda: photo_page(False, True),
    "PhotoViewerSelect.xml": lambda: photo_page(True, False),
    "PhotoViewerSelectVert.xml": lambda: photo_page(True, True),
    "StoryViewer.xml": lambda: story_page(False),
    "StoryViewerSelect.xml": lambda: story_page(True),
    "VideoViewer.xml": lambda: video_page(False),
    "VideoViewerSelect.xml": lambda: video_page(True),
}


def budget(pages, sizes):
    """Bytes of the memory pool a loaded page holds: every picture twice (its pixels and its
    render buffer, 4 bytes a pixel each, the buffer at least the control's size), two looks
    per button; thumbnails (3 + 4 bytes a pixel) in every icon."""
    print("pool use of the pages (KiB; the menu layer adds 600):")
    for name, page in pages.items():
        total = thumbs = 0
        for kind, _, cname, x, y, w, h, sets, attrs in page.controls:
            looks = [attrs[k] for k in ("NormalBackground", "PressedBackground") if k in attrs]
            for t in looks:
                tw, th = sizes[t]
                total += tw * th * 4 + max(tw * th, w * h) * 4
            if kind == "Image" and not looks and cname.startswith("icon_"):
                thumbs += ICON * ICON * 7
        print("  %-26s textures %5.0f  thumbnails %5.0f  together %5.0f" %
              (name, total / 1024, thumbs / 1024, (total + thumbs) / 1024))


# ---- sounds -------------------------------------------------------------------------------------
# Spoken hints: (North American wording, British and Australian wording or None when the same).
HINTS = {
    "NA_DELETE_PROMPT": ("Do you want to throw these away? Tap the green check for yes, or the "
                         "red cross for no.",
                         "Do you want to put these in the bin? Tap the green tick for yes, or "
                         "the red cross for no."),
    "NA_EMPTY_PROMPT_ART": ("There are no drawings here yet. Make a picture in the art studio!",
                            None),
    "NA_EMPTY_PROMPT_PHOTOS": ("There are no photos here yet. Take some pictures with the "
                               "camera!", None),
    "NA_EMPTY_PROMPT_STORIES": ("There are no story books here yet. Make your own story!", None),
    "NA_EMPTY_PROMPT_VIDEOS": ("There are no videos here yet. Make a movie with the camera!",
                               None),
    "NA_HINT_GALLERY_BACK": ("Tap the arrow to go back.", None),
    "NA_HINT_GALLERY_DRAWING_DELETE": ("To throw a drawing away, tap the corner of the picture.",
                                       "To put a drawing in the bin, tap the corner of the "
                                       "picture."),
    "NA_HINT_GALLERY_DRAWING_SWIPE": ("Slide your finger across the screen to see more drawings.",
                                      None),
    "NA_HINT_GALLERY_DRAWING_TAP": ("Tap a drawing to see it big.", None),
    "NA_HINT_GALLERY_MEMBAR": ("This bar shows how much room is left for your pictures.", None),
    "NA_HINT_GALLERY_PHOTO_DELETE": ("To throw a photo away, tap the corner of the picture.",
                                     "To put a photo in the bin, tap the corner of the picture."),
    "NA_HINT_GALLERY_PHOTO_SWIPE": ("Slide your finger across the screen to see more photos.",
                                    None),
    "NA_HINT_GALLERY_PHOTO_TAP": ("Tap a photo to see it big.", None),
    "NA_HINT_GALLERY_STORY_DELETE": ("To throw a story page away, tap the corner of the page.",
                                     "To put a story page in the bin, tap the corner of the "
                                     "page."),
    "NA_HINT_GALLERY_STORY_SWIPE": ("Slide your finger across the screen to see more stories.",
                                    None),
    "NA_HINT_GALLERY_STORY_TAP": ("Tap a story page to read it.", None),
    "NA_HINT_GALLERY_TRASH": ("Tap the trash can to throw away the pictures you marked.",
                              "Tap the bin to throw away the pictures you marked."),
    "NA_HINT_GALLERY_VIDEO_DELETE": ("To throw a video away, tap the corner of the picture.",
                                     "To put a video in the bin, tap the corner of the picture."),
    "NA_HINT_GALLERY_VIDEO_SWIPE": ("Slide your finger across the screen to see more videos.",
                                    None),
    "NA_HINT_GALLERY_VIDEO_TAP": ("Tap a video to watch it.", None),
    "NA_HINT_SELECT_NO_PHOTO": ("Tap the cross to choose a different photo.", None),
    "NA_HINT_SELECT_NO_STORY": ("Tap the cross to choose a different story.", None),
    "NA_HINT_SELECT_NO_VIDEO": ("Tap the cross to choose a different video.", None),
    "NA_HINT_SELECT_OK_PHOTO": ("Tap the check mark to use this photo.",
                                "Tap the tick to use this photo."),
    "NA_HINT_SELECT_OK_STORY": ("Tap the check mark to use this story.",
                                "Tap the tick to use this story."),
    "NA_HINT_SELECT_OK_VIDEO": ("Tap the check mark to use this video.",
                                "Tap the tick to use this video."),
}

# Interface sounds: sox synthesis effects (after "sox -n -r 22050 -b 16 -c 1 FILE").
EFFECTS = {
    "SFX_BACK": "synth 0.09 sine 660 : synth 0.11 sine 440 fade 0 0.11 0.06 gain -8",
    "SFX_CONFIRM": "synth 0.09 sine 523.25 : synth 0.09 sine 659.25 : synth 0.16 sine 783.99 "
                   "fade 0 0.16 0.1 gain -8",
    "SFX_DELETE": "synth 0.35 brownnoise gain -6 lowpass 1800 fade 0.01 0.35 0.25 gain 2",
    "SFX_GALLERY_SELECT": "synth 0.12 sine 700-1100 fade 0 0.12 0.06 gain -7",
    "SFX_GALLERY_SWIPE": "synth 0.25 pinknoise sinc 600-3500 fade 0.05 0.25 0.15 gain -6",
    "SFX_LIMIT": "synth 0.2 sine 220-150 fade 0 0.2 0.1 gain -5",
    "SFX_PAUSE": "synth 0.08 sine 600 : synth 0.1 sine 450 fade 0 0.1 0.05 gain -9",
    "SFX_PLAY": "synth 0.08 sine 450 : synth 0.1 sine 600 fade 0 0.1 0.05 gain -9",
    "SFX_REJECT": "synth 0.25 square 180 gain -8 lowpass 1200 fade 0 0.25 0.12 gain -6",
    "SFX_SELECT": "synth 0.05 sine 1200 fade 0 0.05 0.03 gain -8",
    "SFX_STOP": "synth 0.18 sine 330 fade 0 0.18 0.1 gain -8",
    "SFX_TRASH": "synth 0.3 brownnoise gain -6 lowpass 900 synth 0.3 sine mix 120-70 "
                 "fade 0.005 0.3 0.2 gain -3",
}

LOCALES_NA = ("en-us", "en-ca")
LOCALES_UK = ("en-gb", "en-au")
OGG_DIR = ("Sound", "Ogg", "ZunoOgg")


def run(cmd):
    subprocess.run(cmd, check=True)


def encode_ogg(wav, ogg, serial):
    run(["oggenc", "-Q", "-q", "1", "--serial", str(serial), "-o", ogg, wav])


def write_sounds(res, work):
    folder = os.path.join(res, *OGG_DIR)
    os.makedirs(folder, exist_ok=True)
    audio = {}
    serial = 7000
    for ident in sorted(HINTS):
        na, uk = HINTS[ident]
        files = {}
        for suffix, voice, text in (("us", "en-us+f3", na), ("gb", "en-gb+f3", uk or na)):
            name = "%s_%s.ogg" % (ident.lower(), suffix)
            raw = os.path.join(work, name + ".raw.wav")
            wav = os.path.join(work, name + ".wav")
            run(["espeak-ng", "-v", voice, "-s", "145", "-p", "58", "-w", raw, text])
            run(["sox", "-R", "-D", raw, "-r", "22050", "-c", "1", wav, "norm", "-2", "pad",
                 "0.05", "0.15"])
            serial += 1
            encode_ogg(wav, os.path.join(folder, name), serial)
            files[suffix] = name
        entry = {}
        for loc in LOCALES_NA:
            entry[loc] = files["us"]
        for loc in LOCALES_UK:
            entry[loc] = files["gb"]
        audio[ident] = entry
    for ident in sorted(EFFECTS):
        name = ident.lower() + ".ogg"
        wav = os.path.join(work, name + ".wav")
        run(["sox", "-R", "-D", "-n", "-r", "22050", "-b", "16", "-c", "1", wav] +
            EFFECTS[ident].split())
        serial += 1
        encode_ogg(wav, os.path.join(folder, name), serial)
        audio[ident] = {loc: name for loc in LOCALES_NA + LOCALES_UK}
    ordered = {loc_key: audio[loc_key] for loc_key in sorted(audio)}
    write(os.path.join(res, "UI", "Page", "AudioMap.json"),
          json.dumps({"AUDIO": ordered}, indent=2) + "\n")


SOUND_PROJECT = """<SoundProject>
  <Group Name="Gallery" Volume="100">
    <Cue Name="SFX_GALLERY_SELECT" Volume="100" Pan="0" IsMusic="0" IsVexSpeaking="0" FirstNode="0">
      <Node Name="Ogg" FileName="Ogg/ZunoOgg/sfx_gallery_select.ogg"/>
    </Cue>
    <Cue Name="SFX_GALLERY_SWIPE" Volume="80" Pan="0" IsMusic="0" IsVexSpeaking="0" FirstNode="0">
      <Node Name="Ogg" FileName="Ogg/ZunoOgg/sfx_gallery_swipe.ogg"/>
    </Cue>
    <Cue Name="SFX_GALLERY_FEEDBACK" Volume="100" Pan="0" IsMusic="0" IsVexSpeaking="0" FirstNode="0">
      <Node Name="Random" Children="1;2;"/>
      <Node Name="Ogg" FileName="Ogg/ZunoOgg/sfx_confirm.ogg"/>
      <Node Name="Ogg" FileName="Ogg/ZunoOgg/sfx_select.ogg"/>
    </Cue>
  </Group>
</SoundProject>
"""


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        sys.exit(__doc__)
    res = args[0]
    sizes = write_textures(res)
    sizes.update(write_viewer_textures(res))
    pages = {name: make() for name, make in PAGES.items()}
    for name, page in pages.items():
        write(os.path.join(res, "UI", "Page", name), page.xml())
    if "--budget" in sys.argv:
        budget(pages, sizes)
    if "--no-sound" not in sys.argv:
        with tempfile.TemporaryDirectory() as work:
            write_sounds(res, work)
    write(os.path.join(res, "Sound", "GallaryApp.soundproject"), SOUND_PROJECT)


if __name__ == "__main__":
    main()
