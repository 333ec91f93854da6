#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz/, built by clang in their own folder (the main build
# uses gcc), with AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh build                   configure and build every target in build-fuzz/
#   scripts/fuzz.sh smoke [SECONDS]         each target over its seeds for a few seconds
#   scripts/fuzz.sh run NAME SECONDS        one long run; what it finds is kept in
#                                           build-fuzz/corpus/NAME, its log in build-fuzz/NAME.log
#   scripts/fuzz.sh merge NAME              the seeds of NAME plus what runs found, the fewest
#                                           that keep their coverage, into tests/fuzz/corpus/NAME
#
# A finding (crash, leak, undefined behaviour, time-out) stops the run with a non-zero status
# and leaves the input as build-fuzz/crash-*, leak-*, timeout-* or oom-*.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-6}
SEEDS=tests/fuzz/corpus
TARGETS=$(sed -n 's/^quill_fuzz_target(\([a-z_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

build() {
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON >/dev/null
  cmake --build "$BUILD" -j "$JOBS" --target fuzz_all
}

# run NAME SECONDS OUTDIR: new inputs go to OUTDIR, the seeds are only read.
run() {
  local name=$1 seconds=$2 out=$3
  mkdir -p "$out" "$SEEDS/$name"
  out=$(realpath "$out")
  local seeds
  seeds=$(realpath "$SEEDS/$name")
  # Findings are written into the build folder.
  (cd "$BUILD" && "./tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$out" "$seeds")
}

case "${1:-}" in
  build) build ;;
  smoke)
    seconds=${2:-3}
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for name in $TARGETS; do
      echo "fuzz: $name for ${seconds}s"
      run "$name" "$seconds" "$scratch/$name" >"$scratch/$name.log" 2>&1 || {
        tail -n 40 "$scratch/$name.log"
        echo "fuzz: $name failed"
        exit 1
      }
    done
    echo "fuzz: every target ran clean"
    ;;
  run) run "$2" "$3" "$BUILD/corpus/$2" 2>&1 | tee "$BUILD/$2.log" ;;
  merge)
    name=$2
    merged=$(mktemp -d)
    seeds=$(realpath "$SEEDS/$name")
    (cd "$BUILD" && "./tests/fuzz/fuzz_$name" -set_cover_merge=1 "$merged" "$seeds" "corpus/$name") >/dev/null 2>&1
    rm -rf "${SEEDS:?}/$name"
    mv "$merged" "$SEEDS/$name"
    chmod 755 "$SEEDS/$name"
    ls "$SEEDS/$name" | wc -l
    ;;
  *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
