#!/usr/bin/env bash
# Runs one math-facts lesson end to end in the simulator: MF_2_4, 43 - 7 (taking away with the
# split of a ten), on the bundled sample device (devsim works on a scratch copy of it), then
# quits it with the back key. Writes the screenshots, final.png, audio.wav, audio.log,
# sequencer.log, activity.log and run.json into out/tutorial-demo/.
# Usage: tools/tutorial_demo.sh BUILD_DIR
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: tools/tutorial_demo.sh BUILD_DIR}
BUILD=$(cd "$BUILD" && pwd)
OUT=$ROOT/out/tutorial-demo
DEVSIM=$BUILD/bin/devsim
PLUGIN=$BUILD/lib/libMathFactsTutorial.so
for f in "$DEVSIM" "$PLUGIN"; do
  [ -e "$f" ] || { echo "missing $f (build first)"; exit 1; }
done

rm -rf "$OUT"
mkdir -p "$OUT"
cat > "$OUT/script.txt" <<'SCRIPT'
# MF_2_4, 43 - 7: the blocks, the equation, seven blocks taken away, "=" and "?".
@30 shot 01-start
@200 shot 02-blocks-of-43
@480 shot 03-take-away-seven
@700 shot 04-first-blocks-gone
@850 shot 05-ten-split
@1150 shot 06-all-seven-gone
@1420 shot 07-answer
@1440 key back
SCRIPT

set +e
"$DEVSIM" --app "$PLUGIN" --tutorial "5 43 7 36" --script "$OUT/script.txt" --frames 1700 \
  --out "$OUT"
status=$?
set -e
echo
echo "tutorial demo output: $OUT"
ls "$OUT"
exit $status
