#!/usr/bin/python3
"""Generates the math-facts tutorial's shared resources: the narration and effect clips
(Audio/) and the pictures (Art/) under the device's shared tutorial folder.

Every clip comes from the one table CLIPS below (name -> what is said or which effect), so the
lessons' clip names are listed in one place. Speech is espeak-ng in a child-friendly voice,
encoded mono Ogg Vorbis at a low bitrate with a fixed stream serial, so that reruns give the same
bytes. Effects are sox tones. Pictures are drawn with Pillow (python3-pil).

Usage: tutorial_resources.py TUTORIAL_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageDraw

VOICE = ["-v", "en-us+f4", "-p", "72", "-s", "150", "-a", "160"]

NUMBER_WORDS = ["One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
                "Eleven", "Twelve"]


def plural(n):
    word = NUMBER_WORDS[n - 1]
    return word + ("es" if n == 6 else "s")


def clip_table():
    """Name (without .ogg) -> ("say", text) or ("fx", effect name)."""
    clips = {}

    def say(name, text):
        clips[name] = ("say", text)

    # Number clips, 0 to 144 (the largest operand and product any lesson names).
    for n in range(0, 145):
        say("L_NA_%d_3" % n, str(n))

    # Equation words.
    say("L_NA_Plus_2", "plus")
    say("L_NA_Minus_2", "minus")
    say("L_NA_TakeAway_2", "take away")
    say("L_NA_Times_2", "times")
    say("L_NA_DividedBy_2", "divided by")
    say("L_NA_Equals_2", "equals")
    say("L_NA_Equals_3", "equals")
    say("L_NA_EqualsWhat_4", "equals what?")
    say("L_NA_EqualsHowManyGroups_4", "equals how many groups?")
    say("L_NA_Means_2", "means")
    say("L_NA_GroupOf_2", "group of")
    say("L_NA_GroupsOf_2", "groups of")
    say("L_NA_Tens_3", "tens")
    say("L_NA_From_1", "From")
    say("L_NA_Divide_1", "Divide")
    say("L_NA_IntoGroupsOf_2", "into groups of")

    # Addition.
    say("L_NA_AddTheTwoNumbers_3", "Add the two numbers.")
    say("L_NA_CountAllOfBlcksTFndAnswr_3", "Count all of the blocks to find the answer.")
    say("L_NA_ToFindTheAnswer_1", "To find the answer,")
    say("L_NA_AddThNmbrsInThOnsPlc_3", "add the numbers in the ones place.")
    say("L_NA_PutThatNumberHere_3", "Put that number here.")
    say("L_NA_NowAddThNmbrsInThTnsPlc_3", "Now add the numbers in the tens place.")
    say("L_NA_PutThtNmbrHrTGtThAnswr_3", "Put that number here to get the answer.")
    say("L_NA_ThisIsYourAnswer_3", "This is your answer.")
    for n in range(1, 10):
        say("L_NA_Count%sMore_3" % NUMBER_WORDS[n - 1], "count %s more." % NUMBER_WORDS[n - 1].lower())

    # Subtraction.
    say("L_NA_StartWithTheNumber_1", "Start with the number")
    say("L_NA_CountRmnngBlcksTFndAnswr_3", "Count the remaining blocks to find the answer.")
    say("L_NA_SubtractNmbrsOnsPlc_3", "subtract the numbers in the ones place.")
    say("L_NA_CountRmnngBlcksOnsPlc_3", "Count the remaining blocks in the ones place.")
    say("L_NA_NowSbtrctNmbrsTnsPlc_3", "Now subtract the numbers in the tens place.")
    say("L_NA_CountRmnngBlcksTnsPlc_3", "Count the remaining blocks in the tens place.")
    say("L_NA_ThatNmbrGsHrTCmpltAnswr_3", "That number goes here to complete the answer.")
    say("L_NA_HowManyBlocksAreLeft_4", "How many blocks are left?")
    say("L_NA_CountThemToFindTheAnswer_3", "Count them to find the answer.")

    # Multiplication.
    say("L_NA_LetsStartHere_3", "Let's start here.")
    say("L_NA_ContinuePttrnTFndAnswr_3", "Continue the pattern to find the answer.")
    say("L_NA_WhenYMltplyAnyNmbrByOnYr_3",
        "When you multiply any number by one, your answer is that same number.")
    say("L_NA_AnyNmbrMltpldByZrIsZr_3", "Any number multiplied by zero is zero.")
    # Counting on by the group size: North American "count by", elsewhere "count in".
    for n in range(2, 10):
        say("L_NA_CountBy%s_3" % plural(n), "Count by %s." % plural(n).lower())
        say("L_NA_CountIn%s_3" % plural(n), "Count in %s." % plural(n).lower())

    # Division.
    for n in range(2, 6):
        say("L_NA_CountBy%s_1" % plural(n), "Count by %s" % plural(n).lower())
        say("L_NA_CountIn%s_1" % plural(n), "Count in %s" % plural(n).lower())
    say("L_NA_ToFndHwMnyGrpsThrAr_3", "to find how many groups there are.")
    say("L_NA_WhenYDvdAnyNmbrByOnYrAns_3",
        "When you divide any number by one, your answer is that same number.")
    for n in range(2, 13):
        say("L_NA_HowMany%sAreIn_1" % plural(n), "How many %s are in" % plural(n).lower())
    say("L_NA_HowManysAreIn_1", "How many groups are in")

    # Effects.
    for name in EFFECTS:
        clips[name] = ("fx", name)
    return clips


# sox synthesis arguments of each effect (mono, 16000 Hz).
EFFECTS = {
    "L_ZEPT_TutStart_6": [["synth", "0.14", "sine", "660"], ["synth", "0.22", "sine", "990"]],
    "L_ZEPT_TutInterrupt_6": [["synth", "0.14", "sine", "784"], ["synth", "0.22", "sine", "523"]],
    "L_ZEPT_TutEnd_6": [["synth", "0.12", "sine", "523"], ["synth", "0.12", "sine", "659"],
                        ["synth", "0.12", "sine", "784"], ["synth", "0.3", "sine", "1047"]],
    "L_ZEPT_DeleteSfx_6": [["synth", "0.18", "sine", "900-300"]],
    "L_ZEPT_AlertSfx_6": [["synth", "0.1", "square", "880"], ["synth", "0.06", "sine", "1"],
                          ["synth", "0.1", "square", "880"]],
    "L_ZEPT_TutEmphasis_6": [["synth", "0.3", "sine", "1200-2400"]],
}


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def encode(wav, out, name):
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    run(["oggenc", "-Q", "-q", "-1", "--resample", "16000", "--serial", str(serial),
         "-o", out, wav])


def make_clip(name, kind, what, audio_dir, tmp):
    out = os.path.join(audio_dir, name + ".ogg")
    raw = os.path.join(tmp, name + ".raw.wav")
    wav = os.path.join(tmp, name + ".wav")
    if kind == "say":
        run(["espeak-ng"] + VOICE + ["-w", raw, what])
        # Trim the silence espeak leaves at both ends, keep 40 ms of air, make it mono 16 kHz.
        run(["sox", "-R", raw, "-r", "16000", "-c", "1", wav,
             "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse",
             "pad", "0.02", "0.02"])
    else:
        parts = []
        for i, args in enumerate(EFFECTS[what]):
            part = os.path.join(tmp, "%s.%d.wav" % (name, i))
            run(["sox", "-R", "-n", "-r", "16000", "-c", "1", "-b", "16", part] + args +
                ["fade", "0.01", "-0", "0.03", "gain", "-6"])
            parts.append(part)
        run(["sox", "-R"] + parts + [wav])
    encode(wav, out, name)


# ---- pictures --------------------------------------------------------------------------------

def background(path):
    img = Image.new("RGBA", (320, 240))
    d = ImageDraw.Draw(img)
    # A chalkboard: dark green fading a little towards the bottom, a wooden frame.
    for y in range(240):
        t = y / 239.0
        d.line([(0, y), (319, y)], fill=(int(24 + 10 * t), int(70 - 14 * t), int(52 - 6 * t), 255))
    d.rectangle([0, 0, 319, 239], outline=(120, 78, 40, 255), width=6)
    d.rectangle([6, 6, 313, 233], outline=(70, 44, 22, 255), width=1)
    # A chalk tray along the bottom edge.
    d.rectangle([6, 222, 313, 233], fill=(140, 92, 50, 255))
    d.line([(6, 222), (313, 222)], fill=(170, 120, 72, 255))
    # Faint chalk smudges, placed by a fixed pattern.
    for i in range(14):
        x = 20 + (i * 53) % 270
        y = 12 + (i * 37) % 200
        d.ellipse([x, y, x + 18, y + 6], fill=(36, 80, 60, 255))
    img.save(path, optimize=True)


def button(path, kind, pressed):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    face = (214, 64, 52, 255) if kind == "quit" else (52, 140, 214, 255)
    if pressed:
        face = tuple(int(c * 0.7) for c in face[:3]) + (255,)
    shade = tuple(int(c * 0.55) for c in face[:3]) + (255,)
    off = 1 if pressed else 0
    d.ellipse([1, 2, 30, 31], fill=shade)
    d.ellipse([1, 0 + off, 30, 29 + off], fill=face, outline=(255, 255, 255, 255), width=2)
    cx, cy = 15.5, 14.5 + off
    white = (255, 255, 255, 255)
    if kind == "quit":
        d.line([(cx - 6, cy - 6), (cx + 6, cy + 6)], fill=white, width=3)
        d.line([(cx - 6, cy + 6), (cx + 6, cy - 6)], fill=white, width=3)
    else:
        d.arc([cx - 7, cy - 7, cx + 7, cy + 7], start=40, end=320, fill=white, width=3)
        d.polygon([(cx + 3, cy - 10), (cx + 9, cy - 4), (cx + 1, cy - 3)], fill=white)
    img.save(path, optimize=True)


def cube(d, x, y, face, removed):
    # One unit cube, 10 x 13, in the top left of its 11 x 16 picture. The lessons stack blocks
    # 13 pixels apart and restore only 13 rows (and, for a split ten, from one pixel to the
    # left) when a block is taken away, so the last column and the last 3 rows stay clear.
    light = tuple(min(255, int(c * 1.3)) for c in face[:3]) + (255,)
    dark = tuple(int(c * 0.6) for c in face[:3]) + (255,)
    if removed:
        d.rectangle([x, y, x + 9, y + 12], outline=(230, 230, 230, 200), fill=(255, 255, 255, 40))
        d.line([(x + 1, y + 1), (x + 8, y + 11)], fill=(255, 110, 90, 230), width=2)
        d.line([(x + 1, y + 11), (x + 8, y + 1)], fill=(255, 110, 90, 230), width=2)
        return
    d.rectangle([x, y, x + 9, y + 12], fill=face)
    d.line([(x, y), (x + 9, y)], fill=light)
    d.line([(x, y), (x, y + 12)], fill=light)
    d.line([(x + 9, y + 1), (x + 9, y + 12)], fill=dark)
    d.line([(x + 1, y + 12), (x + 9, y + 12)], fill=dark)


ONE_FACE = (250, 180, 40, 255)
TEN_FACE = (80, 170, 240, 255)


def one_block(path, removed):
    img = Image.new("RGBA", (11, 16), (0, 0, 0, 0))
    cube(ImageDraw.Draw(img), 0, 0, ONE_FACE, removed)
    img.save(path, optimize=True)


def ten_rod(path, removed):
    img = Image.new("RGBA", (11, 130), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(10):
        cube(d, 0, i * 13, TEN_FACE, removed)
    img.save(path, optimize=True)


def group_box(path, n):
    # A rounded box around n small dots: one group of n, drawn beside the example rows.
    w, h = 12 * n + 6, 20
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=5, fill=(255, 255, 255, 50),
                        outline=(255, 255, 255, 230), width=2)
    for i in range(n):
        x = 4 + 12 * i
        d.ellipse([x + 1, 5, x + 9, 13], fill=ONE_FACE)
    img.save(path, optimize=True)


def make_art(art_dir):
    background(os.path.join(art_dir, "tutorials_bg.png"))
    for kind in ("quit", "replay"):
        button(os.path.join(art_dir, "tutorials_btn_%s_up.png" % kind), kind, False)
        button(os.path.join(art_dir, "tutorials_btn_%s_down.png" % kind), kind, True)
    one_block(os.path.join(art_dir, "TUT_MathFacts_Assets_ArtOne0001.png"), False)
    one_block(os.path.join(art_dir, "TUT_MathFacts_Assets_ArtOne0002.png"), True)
    ten_rod(os.path.join(art_dir, "TUT_MathFacts_Assets_ArtTen0001.png"), False)
    ten_rod(os.path.join(art_dir, "TUT_MathFacts_Assets_ArtTen0002.png"), True)
    for n in range(2, 6):
        group_box(os.path.join(art_dir, "TUT_MathFacts_Assets_GroupBox%d.png" % n), n)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    root = sys.argv[1]
    audio_dir = os.path.join(root, "Audio")
    art_dir = os.path.join(root, "Art")
    os.makedirs(audio_dir, exist_ok=True)
    os.makedirs(art_dir, exist_ok=True)
    clips = clip_table()
    # Drop clips that are no longer in the table, so the folder is exactly the table.
    for f in os.listdir(audio_dir):
        if f.endswith(".ogg") and f[:-4] not in clips:
            os.remove(os.path.join(audio_dir, f))
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(clips):
            kind, what = clips[name]
            make_clip(name, kind, what, audio_dir, tmp)
    make_art(art_dir)
    print("%d clips in %s, pictures in %s" % (len(clips), audio_dir, art_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
