#!/usr/bin/env bash
# Makes the bundled sample device's media in sim/device: shared photos, drawings, story books
# and videos (Data/Shared), unshared photos (Data/Unshared) and the platform's shared limit
# sound (Sounds/h_SX_LimitSfx_6.wav). Pictures are drawn by tools/sample_media.py (python3-pil),
# videos are its frames encoded as Motion JPEG AVI with a tone by ffmpeg, sounds come from sox.
# Rerunning yields the same files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEVICE=${1:-$ROOT/sim/device}
PY=/usr/bin/python3
for tool in ffmpeg sox; do
  command -v $tool >/dev/null || { echo "$tool is missing: apt-get install $tool" >&2; exit 1; }
done
$PY -c "import PIL" 2>/dev/null || { echo "python3-pil is missing: apt-get install python3-pil" >&2; exit 1; }

SHARED=$DEVICE/Data/Shared
UNSHARED=$DEVICE/Data/Unshared
# Start from nothing so that no stale item (or cached thumbnail) survives.
rm -rf "$SHARED"/{Photos,Art,Videos,StoryBooks} "$UNSHARED"/Photos
mkdir -p "$SHARED" "$UNSHARED" "$DEVICE/Sounds"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$PY" "$ROOT/tools/sample_media.py" "$DEVICE" "$WORK"

SOX=(sox -R -D)
NOTES=(440 523.25 659.25 392)
for v in 1 2 3 4; do
  note=${NOTES[$((v - 1))]}
  "${SOX[@]}" -n -r 22050 -b 16 -c 1 "$WORK/tone$v.wav" synth 2.5 sine "$note" \
    tremolo 5 30 fade 0.05 2.5 0.4 gain -10
  ffmpeg -loglevel error -y -framerate 10 -i "$WORK/video$v/frame%03d.png" -i "$WORK/tone$v.wav" \
    -c:v mjpeg -q:v 6 -pix_fmt yuvj420p -c:a pcm_s16le -ar 22050 -ac 1 -shortest \
    -threads 1 -fflags +bitexact -flags +bitexact -map_metadata -1 \
    "$SHARED/Videos/qzwgvideo_$v.avi"
done

# The shared "limit reached" sound: a short falling boing.
"${SOX[@]}" -n -r 22050 -b 16 -c 1 "$DEVICE/Sounds/h_SX_LimitSfx_6.wav" \
  synth 0.28 sine 620-180 fade 0 0.28 0.12 gain -6

du -sh "$SHARED"/{Photos,Art,Videos,StoryBooks} "$UNSHARED/Photos" "$DEVICE/Sounds"
