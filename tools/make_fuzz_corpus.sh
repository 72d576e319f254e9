#!/usr/bin/env bash
# Seeds the fuzz targets' corpora (tests/fuzz/corpus/<target>/seed_*) from the test fixtures
# and a few hand-made inputs. Rerunnable: the same files come out. Inputs the fuzzers add and
# reproducers of faults (named for the fault) live beside the seeds and are kept.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
FIX=$ROOT/tests/fixtures
OUT=$ROOT/tests/fuzz/corpus

seed() {   # seed TARGET NAME < bytes
  mkdir -p "$OUT/$1"
  cat > "$OUT/$1/seed_$2"
}
# prefix TARGET NAME PREFIX-HEX FILE: the file's bytes after the given prefix bytes.
prefix() {
  mkdir -p "$OUT/$1"
  { printf "$3"; cat "$4"; } > "$OUT/$1/seed_$2"
}

for f in "$FIX"/images/*.bmp; do seed bmp "$(basename "$f")" < "$f"; done
for f in "$FIX"/images/*.tga; do seed tga "$(basename "$f")" < "$f"; done
for f in "$FIX"/images/*.udi; do seed udi "$(basename "$f")" < "$f"; done

# dds: format, width, height, then the blocks.
printf '\x03\x05\x03' > /tmp/dds.$$; head -c 16 /dev/zero | tr '\0' '\x55' >> /tmp/dds.$$
seed dds dxt1_5x3 < /tmp/dds.$$
printf '\x06\x04\x04' > /tmp/dds.$$; printf '\xff\x00\x49\x92\x24\x49\x92\x24\x1f\x00\xe0\x07\x55\x55\x55\x55' >> /tmp/dds.$$
seed dds dxt5_4x4 < /tmp/dds.$$
printf '\x00\x02\x02\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c' > /tmp/dds.$$
seed dds rgb_2x2 < /tmp/dds.$$
rm -f /tmp/dds.$$

# tiled: kind (0x80 tiled | 0 TGA, 1 UDI, 2 BMP), tile count, header length, header, tile.
np2t_2x2='\x54\x32\x50\x4e\x04\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
prefix tiled tga_tiles "\x80\x02\x30\x00$np2t_2x2" "$FIX/images/good_tga_32bit_bottom_first.tga"
prefix tiled udi_tiles "\x81\x02\x30\x00$np2t_2x2" "$FIX/images/good_udi_stored_r8g8b8a8.udi"
prefix tiled udi_palette "\x01\x00\x00\x00" "$FIX/images/good_udi_palette16_r4g4b4a4.udi"
prefix tiled udi_565 "\x01\x00\x00\x00" "$FIX/images/good_udi_zlib_r5g6b5.udi"
prefix tiled bmp_single "\x02\x00\x00\x00" "$FIX/images/good_24bit_3x2_padded.bmp"

# json: parameter objects as titles pass them, and the launch counter.
printf '{"gallerymode": 0, "folderpath": "/x/Data/Test/", "error": ""}' | seed json params
printf '{"numLaunches": 3}\n' | seed json counter
printf '{"a": [1, 2.5, -3e2, true, null, "t\\u00e9\\n"], "b": {"c": {}}}' | seed json nested

# Pages that stop the program by design (key-frame counts of 0, a control too large for the
# pool) go to tests/fuzz/expected/, which the replay runs expecting the stop.
for f in "$FIX"/ui/pages/*.xml "$FIX"/ui/bad/*.xml; do
  case "$(basename "$f")" in
    missing_keyframenum.xml|negative_keyframenum.xml|zero_keyframenum.xml|oversized_image.xml)
      mkdir -p "$ROOT/tests/fuzz/expected/page_xml"
      cp "$f" "$ROOT/tests/fuzz/expected/page_xml/seed_$(basename "$f")" ;;
    *) seed page_xml "$(basename "$f")" < "$f" ;;
  esac
done

printf '<SoundProject><Group Volume="100"><C Name="beep" Volume="80"><N Name="Wave" FileName="beep.wav"/></C><C Name="mix"><N Name="Random" Children="1;2;" Weights="1;3;"/><N Name="Wave" FileName="beep.wav"/><N Name="Loop" LoopCount="2"/></C></Group></SoundProject>' | seed sound_project cues

# and the sound fixtures' projects (a node of an unknown kind and a "Children" value over 48
# characters are expected stops).
for f in "$FIX"/sound/title/res/Sound/*.soundproject; do
  case "$(basename "$f")" in
    unknown_node_kind.soundproject|long_children.soundproject)
      mkdir -p "$ROOT/tests/fuzz/expected/sound_project"
      cp "$f" "$ROOT/tests/fuzz/expected/sound_project/seed_$(basename "$f")" ;;
    *) seed sound_project "$(basename "$f")" < "$f" ;;
  esac
done

printf '# taps and keys\n@1 tap 10 20\n@3 key confirm\n@5 down 1 2\n@6 move 3 4\n@7 up 3 4\n@9 shot first\n@12 orientation 1\n@20 quit\n' | seed devsim_script script
printf '3 7 5 12 {"level": 2}' | seed devsim_script tutorial_record
find "$ROOT/tests/scenarios" -name "*.txt" | sort | head -12 | while read -r f; do seed devsim_script "$(basename "$f")" < "$f"; done

# image service: 0 = .jpg name, 1 = .png name.
for f in "$FIX"/media/*.jpg "$FIX"/picture/good_*.jpg; do
  case "$(basename "$f")" in gradient_1600x1200.jpg|good_blocks_1280x960.jpg|huge_dimensions.jpg) continue;; esac
  prefix image_service "$(basename "$f")" '\x00' "$f"
done
for f in "$FIX"/media/*.png; do prefix image_service "$(basename "$f")" '\x01' "$f"; done

# gallery folder: 0 photo, 1 drawing (.png), 2 video.
prefix gallery_folder truncated_jpg '\x00' "$FIX/media/truncated.jpg"
prefix gallery_folder quadrants_png '\x01' "$FIX/media/quadrants.png"
prefix gallery_folder clip_avi '\x02' "$FIX/media/clip_red_then_blue.avi"
prefix gallery_folder not_a_video '\x02' "$FIX/media/not_a_video.avi"
# and pictures that record their dates (Exif DateTimeOriginal or DateTime, a PNG tIME chunk).
for f in dated_2023.jpg dated_original_2021.jpg; do prefix gallery_folder "${f%.jpg}_jpg" '\x00' "$FIX/media/$f"; done
for f in dated_2022.png dated_year_9999.png; do prefix gallery_folder "${f%.png}_png" '\x01' "$FIX/media/$f"; done
# avi: the video fixtures (small ones whole).
for f in "$FIX"/video/*.avi "$FIX"/media/clip_red_then_blue.avi; do [ "$(basename "$f")" = colours_pcm.avi ] && continue; seed avi "$(basename "$f")" < "$f"; done

# config_file: 0 = ".par", 1 = XML. The corrupt ".par" fixtures, the test game's camera
# configuration and a ".par" holding one property of every type in a nested node.
for f in "$FIX"/config/*.par; do prefix config_file "$(basename "$f")" '\x00' "$f"; done
prefix config_file CamCfg.xml '\x01' "$ROOT/sim/device/Titles/TestGame/res/CamCfg.xml"
python3 - <<'PY' | seed config_file every_type.par
import struct, sys
i32 = lambda v: struct.pack("<i", v)
f64 = lambda *v: b"".join(struct.pack("<d", x) for x in v)
counts = {11: 2, 12: 3, 13: 4, 14: 4, 15: 9, 16: 16}
props = b""
for code in range(1, 17):
    name = b"p%d" % code
    props += i32(len(name)) + name + i32(code) + f64(*[code + 0.5] * counts.get(code, 1))
props += i32(1) + b"s" + i32(17) + i32(5) + b"hello"
node = lambda name, children, n: i32(len(name)) + name + i32(children) + i32(n)
sys.stdout.buffer.write(b"\x00" + node(b"Top", 1, 0) + node(b"Inner", 0, 17) + props + i32(0))
PY

# waf_archive: the corrupt archive fixtures and a good archive of a small XML entry and an
# entry of two chunks.
for f in "$FIX"/waf/*.waf; do seed waf_archive "$(basename "$f")" < "$f"; done
python3 - <<'PY' | seed waf_archive two_entries.waf
import struct, sys, zlib
i32 = lambda v: struct.pack("<i", v)
def chain(data):
    out = b""
    for at in range(0, len(data), 65536):
        packed = zlib.compress(data[at:at + 65536], 9)
        out += i32(len(packed)) + packed
    return out + i32(0)
entries = [(b"page.xml", b"<Root a=\"1\">\r\n  <Item>text</Item>\r</Root>\n"),
           (b"big.bin", (b"0123456789abcdef" * 4200)[:65536 + 300])]
base = 12 + sum(12 + len(n) for n, _ in entries)
table = chains = b""
for name, data in entries:
    table += i32(len(name)) + name + i32(len(data)) + i32(base + len(chains))
    chains += chain(data)
sys.stdout.buffer.write(b"waf\x00" + i32(0x00010000) + i32(len(entries)) + table + chains)
PY

# avi_frame: the media store's video fixtures.
for f in "$FIX"/mediastore/avi_*.avi; do seed avi_frame "$(basename "$f")" < "$f"; done

# store_index: low nibble the type (0 photo, 2 video, 5 unshared photo), high nibble the file
# (0 binary index, 1 XML index, 2 journal); the media store's index and journal fixtures.
for f in "$FIX"/mediastore/index_*.bin "$FIX"/mediastore/journal_*.bin; do
  case "$(basename "$f")" in
    index_unshared_*) p='\x05' ;;
    index_*) p='\x00' ;;
    journal_old_store_video_3.bin) p='\x22' ;;
    *) p='\x20' ;;
  esac
  prefix store_index "$(basename "$f")" "$p" "$f"
done
printf '\x12<WidgetVideo Version="9213426"><VideoItem ResID="2" Type="2" ViewMode="1" Length="3.5"/><VideoItem ResID="2" Type="2"/><VideoItem ResID="4" Type="1"/></WidgetVideo>' | seed store_index video_index.xml
printf '\x15<WidgetUnSharePhoto Version="9213426"><UnSharePhotoItem ResID="1" Type="5" ImgWidth="64" ImgHeight="48" Name="a.jpg"/></WidgetUnSharePhoto>' | seed store_index unshared_index.xml

# content_pack: 0 the pack data file, 1 brushes, 2 missions, 3 stories ("MicroModsConfig.xml").
for f in "$FIX"/mediastore/packs_*.dat; do prefix content_pack "$(basename "$f")" '\x00' "$f"; done
printf '\x01<MicroMods><BrushNumber>4</BrushNumber><StampNumber>2</StampNumber><FrameNumber>9</FrameNumber></MicroMods>' | seed content_pack brushes.xml
printf '\x02<MissionList><M><MissionName>One</MissionName><ElementNumber>3</ElementNumber></M><M><MissionName>Two</MissionName></M></MissionList>' | seed content_pack missions.xml
printf '\x03<StoryList><S><StoryName>Tale</StoryName><PageNumber>12</PageNumber></S></StoryList>' | seed content_pack stories.xml

# texture_package: the package fixtures.
for f in "$FIX"/gl/package_*.pkg; do seed texture_package "$(basename "$f")" < "$f"; done
# and a package of three pictures (directory size, count, entries, data area).
python3 - "$FIX/images/good_udi_zlib_r5g6b5.udi" "$FIX/images/good_tga_32bit_bottom_first.tga" \
  "$FIX/images/good_24bit_3x2_padded.bmp" <<'PY' | seed texture_package pictures.pkg
import struct, sys
u32 = lambda v: struct.pack("<I", v)
names = [b"res/UI/UITexture/a.udi", b"res/UI/UITexture/b.tga", b"res/UI/UITexture/c.bmp"]
blobs = [open(p, "rb").read() for p in sys.argv[1:]]
body, data = b"", b""
for name, blob in zip(names, blobs):
    body += u32(len(name)) + name + u32(len(data)) + u32(len(blob))
    data += blob
sys.stdout.buffer.write(u32(8 + len(body)) + u32(len(names)) + body + data)
PY

# and a package of every good picture of the readers, so that each upload (plain, raw and
# paletted UDI) is built from an entry.
python3 - "$FIX"/images/good_* <<'PY' | seed texture_package every_good_picture.pkg
import os, struct, sys
u32 = lambda v: struct.pack("<I", v)
body, data = b"", b""
for path in sys.argv[1:]:
    name = b"res/UI/UITexture/" + os.path.basename(path).encode()
    blob = open(path, "rb").read()
    body += u32(len(name)) + name + u32(len(data)) + u32(len(blob))
    data += blob
sys.stdout.buffer.write(u32(8 + len(body)) + u32(len(sys.argv) - 1) + body + data)
PY

# sprite_anim: the animation-file fixtures.
for f in "$FIX"/gl/sprite_*.anim; do seed sprite_anim "$(basename "$f")" < "$f"; done

# sprite_tal: the sprite-file fixtures.
for f in "$FIX"/gl/sprite_*.tal; do seed sprite_tal "$(basename "$f")" < "$f"; done

# font_bin: the glyph-file fixtures.
for f in "$FIX"/gl/font_*.bin; do seed font_bin "$(basename "$f")" < "$f"; done

# gallery_cache: the date-index fixtures as they are (0) and without their checksum, which the
# target puts right (1); the raw-picture fixtures as a photo's cached thumbnail (2).
for f in "$FIX"/gallery_index/*.index; do
  n=$(basename "$f" .index)
  prefix gallery_cache "index_$n" '\x00' "$f"
  size=$(stat -c %s "$f")
  if [ "$size" -gt 8 ]; then
    { printf '\x01'; head -c $((size - 8)) "$f"; } | seed gallery_cache "index_body_$n"
  fi
done
for f in "$FIX"/media/*.rgb; do prefix gallery_cache "thumb_$(basename "$f" .rgb)" '\x02' "$f"; done

# gallery: PARAMETERS ==== [HISTORY ====] SCRIPT, the scripts those of the gallery's and the
# viewers' scenarios.
SCN=$ROOT/tests/scenarios/gallery
gallery() {   # gallery NAME PARAMS HISTORY|- SCRIPT-FILE|../viewers/SCRIPT-FILE|SCRIPT-TEXT
  { printf '%s\n====\n' "$2"
    [ "$3" = - ] || printf '%s\n====\n' "$3"
    if [ -f "$SCN/$4" ]; then cat "$SCN/$4"; else printf '%b' "$4"; fi
  } | seed gallery "$1"
}
history=$(python3 - <<'PY'
print('<?xml version="1.0" encoding="utf-8" standalone="yes" ?>')
print('<HistoryList>')
for i in range(64):
    print('    <HistoryItem%d>\n        <IsFirstTime>%d</IsFirstTime>\n    </HistoryItem%d>' % (i, i % 2, i))
print('</HistoryList>')
PY
)
gallery photos_delete '{"gallerymode": 0, "selectmode": 1}' - delete.txt
gallery photos_pick '{"gallerymode": 0, "selectmode": 1, "firstentry": false}' "$history" viewer.txt
gallery photos_browse '{"gallerymode": 0, "selectmode": 0}' - browse.txt
gallery photos_drag '{"gallerymode": 0}' '<HistoryList><a><IsFirstTime>0</IsFirstTime></a><b><IsFirstTime></IsFirstTime></b></HistoryList>' page_drag.txt
gallery photos_keys '{"GalleryMode": 0, "folderpathlist": ["Data/Shared/Photos/", "Data/Shared/Art/"]}' - page_keys.txt
gallery photos_help '{"gallerymode": 0}' '<HistoryList><HistoryItem0><IsFirstTime>x' help.txt
gallery photos_suspend '{"gallerymode": 0, "selectmode": 1}' - suspend.txt
gallery videos_viewer '{"gallerymode": 1, "selectmode": 1}' - 'fps 30\n@15 tap 44 76\n@60 key confirm\n@90 key back\n@100 key back\n'
gallery art_unmark '{"gallerymode": 2}' - unmark.txt
gallery stories_open '{"gallerymode": 3, "selectmode": 1}' "$history" viewer.txt
gallery unshared_empty '{"gallerymode": 4}' - empty_back.txt
gallery folder_missing '{"gallerymode": 5, "folderpath": "Data/Shared/Nothing/"}' - back.txt
gallery not_an_object '[1, 2, {"gallerymode": 1}]' - back.txt
gallery no_record 'not json' - back.txt
gallery photo_viewer_browse '{"gallerymode": 0, "selectmode": 0}' - ../viewers/photo_browse.txt
gallery photo_viewer_delete '{"gallerymode": 0}' - ../viewers/photo_delete.txt
gallery photo_viewer_rotate '{"gallerymode": 0, "selectmode": 1}' - ../viewers/photo_rotate.txt
gallery video_viewer_play '{"gallerymode": 1, "selectmode": 0}' - ../viewers/video_play.txt
gallery video_viewer_seek '{"gallerymode": 1}' - ../viewers/video_seek.txt
gallery video_viewer_delete '{"gallerymode": 1}' - ../viewers/video_delete.txt
gallery story_viewer_browse '{"gallerymode": 3, "selectmode": 0}' - ../viewers/story_browse.txt
gallery story_viewer_delete '{"gallerymode": 3}' - ../viewers/story_delete.txt

# tutorial: RECORD ==== SCRIPT ("TYPE OP1 OP2 RESULT [PARAMS]" as devsim's --tutorial takes it);
# a lesson of each type at 10 frames a second (40 s of it), with replay, quit and keys.
tutorial() {   # tutorial NAME RECORD SCRIPT
  printf '%s\n====\n%b' "$2" "$3" | seed tutorial "$1"
}
tutorial add_1_1 '0 3 4 7' 'fps 10\n@50 tap 250 206\n@80 key help\n'
tutorial sub_1_2 '1 9 4 5' 'fps 10\n@300 key back\n'
tutorial sub_regroup_10_10 '1 10 10 0' 'fps 10\n@120 suspend\n@140 resume\n'
tutorial add_2_1 '2 34 25 59' 'fps 20\n@100 tap 285 206\n'
tutorial add_regroup_2_2 '3 47 8 55' 'fps 10\n@30 press confirm\n@60 release confirm\n'
tutorial sub_2_3 '4 0 0 0 type=MF.2.3&operand1=47&operand2=15&result=32' 'fps 10\n@200 tap 250 206\n@201 tap 250 206\n'
tutorial sub_regroup_2_4 '5 52 7 45' 'fps 5\n@100 orientation 1\n'
tutorial mult_3_1 '0 0 0 0 tutorialId=MF.3.1&operand1=4&operand2=6&result=24' 'fps 10\n'
tutorial mult_3_2 '7 12 12 144' 'fps 4\n@390 key back\n'
tutorial div_4_1 '8 20 4 5' 'fps 10\n@50 power down\n@60 power up\n'
tutorial div_4_2 '9 144 12 12' 'fps 4\n'
tutorial bad_operands '9 7 2 3' 'fps 10\n'
tutorial bad_id '0 0 0 0 type=MF.5.1&operand1=2' ''
tutorial missing_id '0 0 0 0 operand1=2&operand2=3' ''
tutorial bad_type '12 1 1 2' ''
tutorial not_a_record 'MF.2.3 47 15' 'fps 10\n'
tutorial no_record '' '@10 key back\n'
tutorial div_4_1_by_one '8 6 1 6' 'fps 10\n'
tutorial div_4_2_by_one '9 12 1 12' 'fps 10\n'
tutorial mult_3_2_by_one '7 9 1 9' 'fps 10\n'
tutorial mult_3_1_by_one '6 1 5 5' 'fps 10\n'
# Reproducers of faults the plug-in targets found (named for the fault, without "seed_").
repro() {   # repro TARGET NAME < bytes
  mkdir -p "$OUT/$1"
  cat > "$OUT/$1/$2"
}
printf '6 -2147483648 3 0\n====\nfps 10\n' | repro tutorial regress_count_on_rows_of_int_min_groups
# A history file of 50,000 nested tags: the XML parser recursed through it until the stack ran out.
python3 -c 'import sys; sys.stdout.write("{\"gallerymode\": 0}\n====\n<HistoryList>" + "<a>" * 50000 + "\n====\n@10 key back\n")' |
  repro gallery regress_history_nested_past_the_stack

echo "corpora in $OUT: $(ls "$OUT" | wc -l) targets, $(find "$OUT" -type f | wc -l) files"
