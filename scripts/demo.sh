#!/usr/bin/env bash
# Packs the demo's sources, starts the development game server and runs the package headless
# until its application quits.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
echo "== quill pack demo"
"$build/quill" pack "$root/demo" "$work/out"

# The demo's key prefix is the one its package's build settings give (demo/package/scenes/init.json).
echo "== quill serve --game-port 0 (a free loopback port)"
"$build/quill" serve --game-port 0 --key-seed 20261224 --key-prefix 'QuillDemo-KeyPrefix!' > "$work/serve.log" 2>&1 &
server=$!
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^quill serve: game server on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/serve.log")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { cat "$work/serve.log"; echo "the game server did not start"; exit 1; }
echo "127.0.0.1:$port" > "$work/out/package/gameserver.txt"

echo "== quill run (headless, 60 frames per second, until the application quits)"
"$build/quill" run "$work/out/package" --persistent "$work/persistent" --cache "$work/cache" \
  --data "$work/data" --frames 1800 --fps 60
cat "$work/serve.log"
echo "== the demo ran to its end"
