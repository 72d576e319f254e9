#!/usr/bin/env bash
# Takes the screenshots of docs/devsim.md (docs/screens/*.png) in the simulator on the bundled
# sample device: the thumbnail grid, the delete and empty pop-ups, the three viewers in select
# mode and the tutorial. Rerunning yields the same pictures.
# Usage: tools/make_doc_screens.sh BUILD_DIR
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?usage: tools/make_doc_screens.sh BUILD_DIR}" && pwd)
DOCS=$ROOT/docs/screens
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$DOCS"

# shoot NAME PLUGIN DATA-OPTION DATA SCRIPT: runs devsim and keeps the shot "screen" as NAME.png.
shoot() {
  local name=$1 plugin=$2 option=$3 data=$4 script=$5
  printf '%b' "$script" > "$WORK/$name.txt"
  if [ "$option" = --params ]; then
    printf '%s\n' "$data" > "$WORK/$name.json"
    data=$WORK/$name.json
  fi
  "$BUILD/bin/devsim" --app "$BUILD/lib/lib$plugin.so" "$option" "$data" \
    --script "$WORK/$name.txt" --out "$WORK/$name" > "$WORK/$name.log" 2>&1 \
    || { cat "$WORK/$name.log"; exit 1; }
  cp "$WORK/$name/screen.png" "$DOCS/$name.png"
}

shoot grid App --params '{"gallerymode": 0, "selectmode": 1}' '@40 shot screen\n'
shoot delete-popup App --params '{"gallerymode": 0}' \
  '@30 tap 70 102\n@40 tap 292 216\n@70 shot screen\n'
shoot empty-popup App --params '{"gallerymode": 0, "folderpath": "/no/such/folder"}' '@40 shot screen\n'
shoot photo-viewer App --params '{"gallerymode": 0, "selectmode": 1}' '@30 tap 44 76\n@60 shot screen\n'
shoot story-viewer App --params '{"gallerymode": 3, "selectmode": 1}' '@30 tap 44 76\n@60 shot screen\n'
shoot video-viewer App --params '{"gallerymode": 1, "selectmode": 1}' '@30 tap 44 76\n@60 shot screen\n'
shoot tutorial MathFactsTutorial --tutorial '5 43 7 36' '@480 shot screen\n@490 key back\n'
ls "$DOCS"
