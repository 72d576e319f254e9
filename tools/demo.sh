#!/usr/bin/env bash
# Runs the main job in the simulator on the bundled sample device and says where the output went.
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
"$BUILD/bin/devsim" --app "$PLUGIN" --device "$ROOT/sim/device" "${PARAMS[@]}" \
  --script "$SCRIPT" --out "$OUT"
status=$?
set -e
echo
echo "demo output: $OUT"
ls "$OUT"
exit $status
