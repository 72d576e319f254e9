#!/usr/bin/env bash
# Instructions per frame, counted by callgrind, for the frames that matter on the device's
# budget: a steady grid frame, a page drag, the photo viewer, a playing video and a tutorial
# frame. Each case runs the simulator twice on a scratch copy of the sample device (its
# thumbnails made by a first run outside the count), the same script stopped after N1 and
# after N2 frames; the difference over N2 - N1 frames is the cost of one frame in that window
# (callgrind counts repeat exactly). The plug-in's frame is its Update call, inclusive (the host
# services it calls synchronously, such as decoding a sound it starts, count in it); the whole
# thread (the simulator's own work and the sound mix at the end added) and the host's other
# threads are printed beside it. The instructions are scaled to the device's 500 MHz against the budget of
# a 60 Hz frame (16.7 ms). The steady grid frame is also set against its floor: the layer's
# clear and the copy to the plane that every frame does (their inclusive count in the window).
# Usage: bench/callgrind.sh BUILD_DIR
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?usage: bench/callgrind.sh BUILD_DIR}" && pwd)
DEVSIM=$BUILD/bin/devsim
APP=$BUILD/lib/libApp.so
TUTORIAL=$BUILD/lib/libMathFactsTutorial.so
command -v valgrind >/dev/null || { echo "callgrind: valgrind is not installed"; exit 1; }
command -v callgrind_annotate >/dev/null || { echo "callgrind: callgrind_annotate missing"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The device's titles are found relative to it (../../Widgets/...), as in the tree.
mkdir -p "$WORK/sim"
DEVICE=$WORK/sim/device
cp -r "$ROOT/sim/device" "$DEVICE"
ln -s "$ROOT/Widgets" "$WORK/Widgets"

echo '{"gallerymode": 0, "selectmode": 1}' > "$WORK/photos.json"
echo '{"gallerymode": 1, "selectmode": 1}' > "$WORK/videos.json"
cat > "$WORK/grid.txt" <<'EOF'
# nothing: the grid after its entry animation
EOF
{
  echo "@150 down 250 114"
  # Back and forth by 4 pixels a frame in the gap between the icon rows (no page turn).
  x=250; dx=-4
  for f in $(seq 151 212); do
    x=$((x + dx)); [ $x -le 200 ] && dx=4; [ $x -ge 250 ] && dx=-4
    echo "@$f move $x 114"
  done
} > "$WORK/drag.txt"
printf '@30 tap 44 76\n' > "$WORK/photo.txt"
printf '@30 tap 44 76\n@55 key confirm\n' > "$WORK/video.txt"
: > "$WORK/tutorial.txt"

# run NAME FRAMES UPDATE ARGS...: the counts of the plug-in's thread, of the other threads, of
# the floor's functions and of the plug-in's Update (UPDATE: its function name), inclusive.
run() {
  local name=$1 frames=$2 update=$3; shift 3
  local out=$WORK/$name-$frames
  mkdir -p "$out"
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/cg.%p" \
    "$DEVSIM" --device "$DEVICE" --frames "$frames" --timeout 1200 --out "$out/sim" "$@" \
    > "$out/log" 2>&1 || { echo "callgrind: $name ($frames frames) failed, see below"; tail -20 "$out/log"; exit 1; }
  # The plug-in runs in the simulator's child process: the process whose first thread counted
  # the most.
  local best="" bestIr=0
  for f in "$out"/cg.*-01; do
    local ir
    ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$f")
    if [ "${ir:-0}" -gt "$bestIr" ]; then bestIr=$ir; best=${f%-01}; fi
  done
  local others=0
  for f in "$best"-*; do
    [ "$f" = "$best-01" ] && continue
    local ir
    ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$f")
    others=$((others + ${ir:-0}))
  done
  # The floor's functions and the plug-in's Update, inclusive, in the plug-in's thread.
  callgrind_annotate --inclusive=yes --threshold=100 "$best-01" > "$out/inclusive" 2>/dev/null
  local floor updateIr
  floor=$(awk '/CanvasLayer::Clear\(\)|VuCanvasRender::DrawLayer\(/ {gsub(",", "", $1); s += $1} END {print s + 0}' "$out/inclusive")
  updateIr=0
  [ -n "$update" ] &&
    updateIr=$(awk -v fn="$update" 'index($0, ":" fn " ") {gsub(",", "", $1); print $1; exit}' "$out/inclusive")
  echo "$bestIr $others $floor ${updateIr:-0}"
}

# measure LABEL N1 N2 UPDATE ARGS...
measure() {
  local label=$1 n1=$2 n2=$3 update=$4; shift 4
  local a b
  a=($(run "$label" "$n1" "$update" "$@"))
  b=($(run "$label" "$n2" "$update" "$@"))
  local frames=$((n2 - n1))
  local thread=$(((b[0] - a[0]) / frames)) services=$(((b[1] - a[1]) / frames))
  local floor=$(((b[2] - a[2]) / frames)) plugin=$(((b[3] - a[3]) / frames)) what="Update"
  # Without an Update function to follow (the lesson draws from the clock's hooks and the
  # sequencer's markers, not from Update), the frame is the whole thread's.
  if [ -z "$update" ]; then plugin=$thread; what="thread"; fi
  awk -v l="$label" -v w="$what" -v p="$plugin" -v t="$thread" -v s="$services" -v f="$floor" -v n1="$n1" -v n2="$n2" 'BEGIN {
    ms = p / 500000.0
    printf "  %-20s frames %3d-%-3d  %-6s %8d = %5.2f ms at 500 MHz = %4.2fx of 16.7 ms   (whole thread %8d, other threads %7d)\n",
      l, n1 + 1, n2, w, p, ms, ms / 16.7, t, s
    if (l == "steady grid frame" && f > 0)
      printf "  %-20s floor (clear + copy to the plane) %d: frame / floor %.2f (goal <= 1.30)\n", "", f, p / f
  }'
}

# The thumbnails are made once, outside the counts.
"$DEVSIM" --app "$APP" --device "$DEVICE" --params "$WORK/photos.json" --script "$WORK/grid.txt" \
  --frames 60 --out "$WORK/warm-photos" > /dev/null 2>&1 || true
"$DEVSIM" --app "$APP" --device "$DEVICE" --params "$WORK/videos.json" --script "$WORK/grid.txt" \
  --frames 60 --out "$WORK/warm-videos" > /dev/null 2>&1 || true

echo "Instructions per frame (callgrind), scaled to 500 MHz:"
G='VuGalleryApptInstance::Update()'
measure "steady grid frame" 150 210 "$G" --app "$APP" --params "$WORK/photos.json" --script "$WORK/grid.txt"
measure "drag frame" 170 210 "$G" --app "$APP" --params "$WORK/photos.json" --script "$WORK/drag.txt"
measure "photo viewer frame" 120 180 "$G" --app "$APP" --params "$WORK/photos.json" --script "$WORK/photo.txt"
measure "playing video frame" 100 160 "$G" --app "$APP" --params "$WORK/videos.json" --script "$WORK/video.txt"
measure "tutorial frame" 480 540 "" --app "$TUTORIAL" --tutorial "5 43 7 36" --script "$WORK/tutorial.txt"

# Starting a sound: the audio service's StartAudio, inclusive, per call, over the gallery's
# spoken hints (every start of the run, the first of each clip included).
rm -rf "$DEVICE" && cp -r "$ROOT/sim/device" "$DEVICE"
mkdir -p "$WORK/hints"
valgrind --tool=callgrind --callgrind-out-file="$WORK/hints/cg.%p" "$DEVSIM" --app "$APP" \
  --device "$DEVICE" --params "$WORK/photos.json" --script "$ROOT/tests/scenarios/gallery/hints.txt" \
  --timeout 1200 --out "$WORK/hints/sim" > "$WORK/hints/log" 2>&1 || true
HINTS=$(ls -S "$WORK"/hints/cg.* | sed -n 1p)
STARTS=$(grep -c -E '^[0-9]+ (start|refuse) ' "$WORK/hints/sim/audio.log" || true)
callgrind_annotate --inclusive=yes --threshold=100 "$HINTS" 2>/dev/null |
  awk -v n="${STARTS:-0}" 'index($0, ":Tovrel::Ondra::CAudioMPI::StartAudio(") && n > 0 {
    gsub(",", "", $1)
    printf "  %-20s StartAudio %d instr a call (%d calls) = %.2f ms at 500 MHz (goal < 1 M)\n",
      "starting a sound", $1 / n, n, $1 / n / 500000.0
    n = 0 }'

# Listing 5000 photos: the gallery service's GetAll inclusive in the plug-in's thread during the
# Enter, cold (the first run: every photo opened for its date, the folder's date index written)
# and warm (a second run on the same device: the dates from the index); beside it the memory
# bar's GetSpaceConsumed of the first page load. The photos (small: only their number counts)
# are written at bench time by bench_gallery into the scratch device.
rm -rf "$DEVICE" && cp -r "$ROOT/sim/device" "$DEVICE"
MANY=$DEVICE/Data/Test/Many
mkdir -p "$MANY" && "$BUILD/bin/bench_gallery" --make-photos "$MANY" 5000 0.003 0.003
echo "{\"gallerymode\": 0, \"selectmode\": 1, \"folderpath\": \"$MANY/\"}" > "$WORK/many.json"
listing() {
  local name=$1 out=$WORK/listing-$1
  mkdir -p "$out"
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/cg.%p" "$DEVSIM" \
    --app "$APP" --device "$DEVICE" --in-place --params "$WORK/many.json" --script "$WORK/grid.txt" \
    --frames 5 --no-idle-work --timeout 1200 --out "$out/sim" > "$out/log" 2>&1 ||
    { echo "callgrind: listing ($name) failed, see below"; tail -20 "$out/log"; exit 1; }
  local f
  f=$(ls -S "$out"/cg.*-01 | sed -n 1p)
  callgrind_annotate --inclusive=yes --threshold=100 "$f" 2>/dev/null |
    awk -v l="$name" '
      index($0, ":CGalleryIO::GetAll(") && !a { gsub(",", "", $1); a = $1 }
      index($0, ":CGalleryIO::GetSpaceConsumed(") && !s { gsub(",", "", $1); s = $1 }
      END { printf "  %-20s GetAll %9d instr (%.0f a photo)%s   GetSpaceConsumed %8d\n",
              "listing 5000 " l, a, a / 5000, l == "warm" ? sprintf(" = %.2fx of the goal 10 M", a / 1e7) : "", s }'
}
listing cold
listing warm

# The cold first page (16 thumbnails made from photos without a cache, the widget's start
# included) against libjpeg's DCT-scaled decode of the same photos, each counted alone.
mkdir -p "$WORK/cold"
# cold_count FUNCTION: the instructions inside the function in one run of the pair.
cold_count() {
  (cd "$WORK/cold" && valgrind --tool=callgrind --collect-atstart=no --toggle-collect="*$1*" \
    --callgrind-out-file="$WORK/cold/cg.$1" "$BUILD/bin/bench_gallery" --cold-page-once \
    > "$WORK/cold/log" 2>&1) || { echo "callgrind: cold page failed, see below" >&2; tail -20 "$WORK/cold/log" >&2; exit 1; }
  awk '/^(summary|totals):/ {print $2; exit}' "$WORK/cold/cg.$1"
}
COLD=$(cold_count ColdFirstPageOnce)
FLOOR=$(cold_count ScaledDecodeOfShownPhotosOnce)
awk -v c="$COLD" -v f="$FLOOR" 'BEGIN {
  printf "  %-20s %10d instr against libjpeg scaled decode %d: %.3fx (goal <= 1.10)\n", "cold first page", c, f, c / f }'

# The largest frame of the plug-in's thread with 40 photos of 2 to 5 megapixels that have no
# cache at the start, the page turned once a second (four turns to the last page): the
# plug-in's Update of every frame counted alone (collected only inside it, dumped after it),
# with the host's idle work making pictures ahead between the frames. The first page's
# thumbnails are made when the grid first asks for them, inside its frame; the page turns after
# it are what the idle work serves.
rm -rf "$DEVICE" && cp -r "$ROOT/sim/device" "$DEVICE"
BIG=$DEVICE/Data/Test/Big
mkdir -p "$BIG" && "$BUILD/bin/bench_gallery" --make-photos "$BIG" 40 2 5
echo "{\"gallerymode\": 0, \"selectmode\": 1, \"folderpath\": \"$BIG/\"}" > "$WORK/big.json"
printf '@60 key right\n@120 key right\n@180 key right\n@240 key right\n' > "$WORK/turns.txt"
mkdir -p "$WORK/turns"
valgrind --tool=callgrind --separate-threads=yes --collect-atstart=no \
  --toggle-collect="$G" --dump-after="$G" --callgrind-out-file="$WORK/turns/cg.%p" "$DEVSIM" \
  --app "$APP" --device "$DEVICE" --in-place --params "$WORK/big.json" --script "$WORK/turns.txt" \
  --frames 300 --timeout 3000 --out "$WORK/turns/sim" > "$WORK/turns/log" 2>&1 ||
  { echo "callgrind: page turns failed, see below"; tail -20 "$WORK/turns/log"; exit 1; }
# The dumps of the plug-in's process: cg.PID.N-01 for the N-th Update.
TURNS=$(ls "$WORK"/turns/cg.*.*-01 | sed -n 1p | sed 's/\.[0-9]*-01$//')
for f in "$TURNS".*-01; do
  n=${f##*.}; n=${n%-01}
  echo "$n $(awk '/^(summary|totals):/ {print $2; exit}' "$f")"
done | awk '
  # Frames 1-60: the entry, with the first page; 61 on: the four page turns.
  { if ($1 <= 60) { if ($2 > entry) { entry = $2; ef = $1 } } else if ($2 > turns) { turns = $2; tf = $1 } }
  END {
    printf "  %-20s entry, largest frame %d: %10d instr = %6.2f ms at 500 MHz (the first page, made when asked)\n",
      "2-5 MP, no cache", ef, entry, entry / 500000.0
    printf "  %-20s turns, largest frame %d: %10d instr = %6.2f ms at 500 MHz = %.2fx of the goal 8.35 M\n",
      "", tf, turns, turns / 500000.0, turns / 8.35e6
  }'
