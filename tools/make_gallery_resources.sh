#!/usr/bin/env bash
# Makes the gallery's title-folder resources, installed in the sample device at
# sim/device/Titles/GalleryWidget/res/ (Widgets/GalleryWidget/res links there): page files, textures,
# the missing-picture pictures, the audio map with its spoken hints (espeak-ng) and interface
# sounds (sox), encoded by oggenc, and the sound project. Drawing and page layout are in
# tools/gallery_resources.py (python3-pil). Rerunning yields the same files.
# Usage: tools/make_gallery_resources.sh [--budget]   (--budget prints the pages' pool use)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RES=$ROOT/sim/device/Titles/GalleryWidget/res
PY=/usr/bin/python3
for tool in espeak-ng sox oggenc; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian packages espeak-ng, sox, vorbis-tools)" >&2; exit 1; }
done
$PY -c "import PIL" 2>/dev/null || { echo "python3-pil is missing: apt-get install python3-pil" >&2; exit 1; }

# The generator overwrites the files it makes and leaves every other file of res/ alone.
"$PY" "$ROOT/tools/gallery_resources.py" "$RES" "$@"
du -sh "$RES/UI/Page" "$RES/UI/UITexture" "$RES/Sound"
