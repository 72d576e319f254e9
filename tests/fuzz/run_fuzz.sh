#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer
# and coverage) and runs each for SECONDS (default 60), at most FUZZ_JOBS (default 3) at a
# time; FUZZ_WORKERS (default 1) processes fuzz each target side by side, their executions
# adding up. Prints one table: executions, line coverage of the reader's own lines (llvm-cov,
# over the corpus the run ends with; it is kept between runs: the functions sources.txt names
# for the target, or its whole files), findings and expected stops.
# Findings are copied to build-fuzz/fuzz-run/findings/<target>/; commit each, named for its
# fault, into
# tests/fuzz/corpus/<target>/ once mended, so the ordinary build replays it.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SECONDS_EACH=${1:-60}
shift || true
FUZZ_JOBS=${FUZZ_JOBS:-3}
FUZZ_WORKERS=${FUZZ_WORKERS:-1}
JOBS=${JOBS:-4}
BUILD=$ROOT/build-fuzz
RUN=$BUILD/fuzz-run
FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fprofile-instr-generate -fcoverage-mapping"
# Pixel loops without libFuzzer's tracing (tests/fuzz/coverage_ignore.txt says which and why).
FLAGS="$FLAGS -fsanitize-coverage-ignorelist=$ROOT/tests/fuzz/coverage_ignore.txt"
LINK="-fsanitize=address,undefined -fprofile-instr-generate"
# The drawing targets run on Mesa's OpenGL, whose own allocations live as long as the process.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan-mesa.supp"

mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DFUZZ=ON -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LINK" -DCMAKE_SHARED_LINKER_FLAGS="$LINK" \
  > "$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log"; exit 1; }
if [ $# -gt 0 ]; then TARGETS=("$@"); else mapfile -t TARGETS < "$BUILD/fuzz-targets.txt"; fi
cmake --build "$BUILD" -j "$JOBS" --target $(printf 'fuzz_%s ' "${TARGETS[@]}") > "$BUILD.build.log" 2>&1 \
  || { tail -50 "$BUILD.build.log"; exit 1; }

# stop_texts TARGET: the expected stops' texts of the target, one a line.
stop_texts() { awk -F'\t' -v t="$1" '$1 == t { print $2 }' "$ROOT/tests/fuzz/expected_stops.txt"; }

# The targets' scratch files go to memory where there is a tmpfs: rewriting a file on ext4
# waits for its data to reach the disk.
SCRATCH_BASE=$BUILD/fuzz-scratch
[ -d /dev/shm ] && [ -w /dev/shm ] && SCRATCH_BASE=/dev/shm/fuzz-scratch-$$

# fuzz_worker TARGET N: one process fuzzing the target's corpus for the run's time, restarted
# after a stop; its executions go to execs-N, its output to fuzz-N.log.
fuzz_worker() {
  local t=$1 w=$2 dir=$RUN/$1 committed=$ROOT/tests/fuzz/corpus/$1
  local dict=()
  [ -f "$ROOT/tests/fuzz/dict/$t.dict" ] && dict=(-dict="$ROOT/tests/fuzz/dict/$t.dict")
  local start=$SECONDS runs=0 left execs=0 n
  : > "$dir/fuzz-$w.log"
  while left=$((SECONDS_EACH - (SECONDS - start))); [ "$left" -gt 0 ] && [ "$runs" -lt 200 ]; do
    runs=$((runs + 1))
    (cd "$dir" && TMPDIR="$dir/scratch" LLVM_PROFILE_FILE="$dir/profiles/fuzz-%p.profraw" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$BUILD/bin/fuzz_$t" "${dict[@]}" -max_total_time="$left" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$committed" \
        > "$dir/run-$w.log" 2>&1) || true
    n=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$dir/run-$w.log" | grep -oE '[0-9]+$' || true)
    [ -n "$n" ] || n=$(grep -oE '^#[0-9]+' "$dir/run-$w.log" | tail -1 | tr -d '#' || true)
    execs=$((execs + ${n:-0}))
    cat "$dir/run-$w.log" >> "$dir/fuzz-$w.log"
    rm -f "$dir/run-$w.log" "$dir"/profiles/fuzz-*.profraw
  done
  echo "$execs" > "$dir/execs-$w"
}

fuzz_one() {
  local t=$1 dir=$RUN/$1
  # The corpus a run grows is kept for the next run (a campaign resumes); stops are per run.
  rm -rf "$dir/artifacts" "$dir/profiles" "$dir/scratch"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/profiles" "$SCRATCH_BASE/$t"
  ln -s "$SCRATCH_BASE/$t" "$dir/scratch"
  local committed=$ROOT/tests/fuzz/corpus/$t
  # A target's dictionary (tests/fuzz/dict/<target>.dict: the names its reader knows).
  local dict=()
  [ -f "$ROOT/tests/fuzz/dict/$t.dict" ] && dict=(-dict="$ROOT/tests/fuzz/dict/$t.dict")
  # Targets with expected stops fuzz in fork mode: a child process fuzzes, and after a stop
  # (its input left in artifacts/) the next child goes on with the corpus so far. The others
  # fuzz in FUZZ_WORKERS long-lived processes on the one corpus (each takes in what the others
  # add; faster than fork mode's short-lived children), each restarted after a stop.
  local execs=0
  if [ -n "$(stop_texts "$t")" ]; then
    (cd "$dir" && TMPDIR="$dir/scratch" LLVM_PROFILE_FILE="$dir/profiles/fuzz-%p.profraw" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$BUILD/bin/fuzz_$t" "${dict[@]}" -fork="$FUZZ_WORKERS" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$committed" > "$dir/fuzz.log" 2>&1) || true
    execs=$(grep -oE '^#[0-9]+' "$dir/fuzz.log" | tail -1 | tr -d '#' || true)
    execs=${execs:-0}
  else
    : > "$dir/fuzz.log"
    local w
    for w in $(seq 1 "$FUZZ_WORKERS"); do fuzz_worker "$t" "$w" & done
    wait
    for w in $(seq 1 "$FUZZ_WORKERS"); do
      execs=$((execs + $(cat "$dir/execs-$w")))
      cat "$dir/fuzz-$w.log" >> "$dir/fuzz.log"
      rm -f "$dir/execs-$w" "$dir/fuzz-$w.log"
    done
  fi

  # Coverage: the corpus the run ends with, replayed once in one process.
  rm -f "$dir"/profiles/*.profraw
  (cd "$dir" && TMPDIR="$dir/scratch" LLVM_PROFILE_FILE="$dir/profiles/replay.profraw" \
    ASAN_OPTIONS=detect_leaks=0 "$BUILD/bin/fuzz_$t" -runs=0 "$dir/corpus" "$committed" \
    > "$dir/replay.log" 2>&1) || true
  local cover="-"
  if ls "$dir"/profiles/*.profraw > /dev/null 2>&1; then
    llvm-profdata merge -o "$dir/merged.profdata" "$dir"/profiles/*.profraw 2> /dev/null || true
    local files functions others
    files=$(awk -F'\t' -v t="$t" '$1 == t { print $2 }' "$ROOT/tests/fuzz/sources.txt")
    functions=$(awk -F'\t' -v t="$t" '$1 == t { print $2 }' "$ROOT/tests/fuzz/reader_functions.txt")
    others=$(awk -F'\t' -v t="$t" '$1 == t { print $3 }' "$ROOT/tests/fuzz/reader_functions.txt")
    local objects=("$BUILD/bin/fuzz_$t")
    for so in "$BUILD"/lib/*.so; do objects+=(-object "$so"); done
    # Per function (names demangled); a row's last 9 fields are regions, lines and branches
    # (count, missed, cover). The reader's figure is over the functions whose "File.cpp:name"
    # its pattern in reader_functions.txt matches and its second pattern does not (a missing
    # pattern matches everything, a missing second one nothing);
    # functions.txt lists each function's missed and total lines.
    (cd "$ROOT" && llvm-cov report "${objects[@]}" -instr-profile="$dir/merged.profdata" \
      -show-functions -Xdemangler=c++filt $(for f in $files; do echo "$ROOT/$f"; done) 2> /dev/null) \
      | awk -v re="$functions" -v ex="$others" -v out="$dir/functions.txt" '
          /^File / { file = substr($2, 2, length($2) - 3); next }
          /^Name / || /^---/ || /^TOTAL/ || NF < 10 { next }
          {
            name = $1; for (i = 2; i <= NF - 9; ++i) name = name " " $i
            base = file; sub(/.*\//, "", base)
            mine = (re == "" || (base ":" name) ~ re) && (ex == "" || (base ":" name) !~ ex)
            printf "%s\t%s\t%s\t%s\t%s\n", mine ? "reader" : "other", $(NF-4), $(NF-5), name, file > out
            if (mine) { lines += $(NF-5); missed += $(NF-4) }
          }
          END { if (lines > 0) printf "%.2f%%\n", 100 * (lines - missed) / lines }' > "$dir/cover.txt" || true
    cover=$(cat "$dir/cover.txt" 2> /dev/null)
    cover=${cover:-"-"}
  fi

  # Each stop is replayed on its own and told apart: an expected stop or a finding.
  local findings=0 expected=0 listed=""
  mkdir -p "$RUN/findings/$t"
  for a in "$dir"/artifacts/*; do
    [ -f "$a" ] || continue
    local out
    out=$(cd "$dir" && TMPDIR="$dir/scratch" ASAN_OPTIONS=detect_leaks=1 timeout 60 "$BUILD/bin/fuzz_$t" "$a" 2>&1 || true)
    local why=""
    while IFS= read -r text; do
      [ -n "$text" ] && [[ "$out" == *"$text"* ]] && { why=$text; break; }
    done < <(stop_texts "$t")
    if [ -n "$why" ]; then
      expected=$((expected + 1))
      listed="$listed${listed:+; }$why"
    elif [[ "$out" == *"ERROR: "* || "$out" == *"runtime error"* || "$out" == *"deadly signal"* || "$out" == *"Assertion"* || "$out" == *"out of pool memory"* || "$out" == *"ALARM"* || "$out" == *"out-of-memory"* ]]; then
      findings=$((findings + 1))
      cp "$a" "$RUN/findings/$t/"
      echo "$out" > "$RUN/findings/$t/$(basename "$a").log"
    fi
  done
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$t" "$execs" "$cover" "$findings" "$expected" \
    "$(echo "$listed" | tr ';' '\n' | sed 's/^ //' | sort -u | paste -sd ';' -)" > "$dir/result.tsv"
}

rm -rf "$RUN/findings"
running=0
for t in "${TARGETS[@]}"; do
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$FUZZ_JOBS" ]; then wait -n || true; running=$((running - 1)); fi
done
wait
rm -rf "$SCRATCH_BASE"

printf '\n%-16s %14s %10s %9s %9s  %s\n' target executions "line cov" findings "exp.stops" "expected stops seen"
total=0
for t in "${TARGETS[@]}"; do
  IFS=$'\t' read -r name execs cover findings expected listed < "$RUN/$t/result.tsv"
  printf '%-16s %14s %10s %9s %9s  %s\n' "$name" "$execs" "$cover" "$findings" "$expected" "$listed"
  total=$((total + findings))
done
echo "(${SECONDS_EACH} s a target; logs, corpora and stops in $RUN; findings in $RUN/findings)"
[ "$total" -eq 0 ]
