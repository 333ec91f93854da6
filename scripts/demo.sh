#!/usr/bin/env bash
# Packs the demo at its first version and a content tree of its next version (demo/next over
# demo/), serves the tree with `quill serve --content`, starts the development game server with
# `quill serve --game-port` and the speech and file service with `quill serve --speech-port`,
# and runs the package (in a window where there is a display, else headless) with a simulated
# microphone: it updates itself, restarts its resource side, shows what changed, talks to the game
# server, plays its music and a click, records, uploads, fetches back, plays and reads a voice
# message, and quits (headless) or waits for the window to close.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# The first line of a server's log that matches `pattern`, waited for at most five seconds.
await_line() {
  local log=$1 pattern=$2 line=""
  for _ in $(seq 1 100); do
    line=$(grep -o "$pattern" "$log" 2>/dev/null | head -n 1 || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  [ -n "$line" ] || { cat "$log"; echo "a server did not start" >&2; exit 1; }
  echo "$line"
}

echo "== quill pack demo (the package, version $(cat "$root/demo/version.txt"))"
"$build/quill" pack "$root/demo" "$work/out"

echo "== quill pack demo/next over demo (the content server's next version)"
mkdir -p "$work/next"
cp -r "$root/demo/." "$work/next/"
rm -rf "$work/next/next"
cp -r "$root/demo/next/." "$work/next/"
"$build/quill" pack "$work/next" "$work/next-out" --since "$work/out/content"

echo "== quill serve --content (the next version, on a free loopback port)"
"$build/quill" serve --content "$work/next-out/content" --port 0 > "$work/content.log" 2>&1 &
servers+=($!)
mkdir -p "$work/data"
await_line "$work/content.log" 'http://127.0.0.1:[0-9]*' > "$work/data/content-server.txt"

# The demo's key prefix is the one its package's build settings give (demo/package/scenes/init.json).
echo "== quill serve --game-port 0 (a free loopback port)"
"$build/quill" serve --game-port 0 --key-seed 20261224 --key-prefix 'QuillDemo-KeyPrefix!' > "$work/game.log" 2>&1 &
servers+=($!)
await_line "$work/game.log" '127\.0\.0\.1:[0-9]*$' > "$work/out/package/gameserver.txt"

echo "== quill serve --speech-port 0 (the speech and file service, on a free loopback port)"
mkdir -p "$work/files"
"$build/quill" serve --speech-port 0 --files "$work/files" > "$work/speech.log" 2>&1 &
servers+=($!)
await_line "$work/speech.log" 'http://127.0.0.1:[0-9]*' > "$work/out/package/speechserver.txt"

echo "== quill run (in a window where there is a display, else headless; 60 frames per second; its sound recorded)"
"$build/quill" run "$work/out/package" --persistent "$work/persistent" --cache "$work/cache" \
  --data "$work/data" --frames 1800 --fps 60 --watchdog 5 --record-audio "$build/demo-audio.wav" \
  --mic tone
echo "== what the demo sounded ($build/demo-audio.wav), loudest sample per tenth of a second"
python3 - "$build/demo-audio.wav" <<'PY'
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    rate, frames = w.getframerate(), w.readframes(w.getnframes())
samples = array.array('h', frames)
step = rate // 10 * 2
peaks = [max(abs(s) for s in samples[at:at + step]) / 32768 for at in range(0, len(samples), step)]
first = next((i for i, p in enumerate(peaks) if p > 0), len(peaks))
print(f"{len(samples) / 2 / rate:.1f} s recorded, silent for the first {first / 10:.1f} s (the splash and the update)")
for i, peak in enumerate(peaks[first:], first):
    print(f"{i / 10:5.1f} s  {peak:5.2f}  {'#' * round(peak * 50)}")
PY
echo "== the content server saw"
cat "$work/content.log"
echo "== the game server saw"
cat "$work/game.log"
echo "== the speech and file service saw"
cat "$work/speech.log"
echo "== the demo ran to its end"
