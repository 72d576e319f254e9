#!/usr/bin/env bash
# Runs the gallery in the simulator on the bundled sample device (devsim works on a scratch
# copy of it, so every run starts from the same device) and says where the output went.
# Usage: tools/demo.sh BUILD_DIR
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=$ROOT/out/demo
rm -rf "$OUT"
mkdir -p "$OUT"
if [ -f "$BUILD/lib/libApp.so" ]; then
  PLUGIN=$BUILD/lib/libApp.so
  SCRIPT=$ROOT/tests/scenarios/demo/gallery.txt
  PARAMS=(--params "$ROOT/tests/scenarios/demo/gallery.json")
else
  PLUGIN=$BUILD/lib/libTestGame.so
  SCRIPT=$ROOT/tests/scenarios/demo/testgame.txt
  PARAMS=()
fi
set +e
"$BUILD/bin/devsim" --app "$PLUGIN" "${PARAMS[@]}" --script "$SCRIPT" --out "$OUT"
status=$?
set -e
echo
echo "demo output: $OUT"
ls "$OUT"
exit $status
