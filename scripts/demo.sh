#!/usr/bin/env bash
# Packs the demo at its first version and a content tree of its next version (demo/next over
# demo/), serves the tree with `quill serve`, and runs the package headless: it updates itself,
# restarts its resource side, shows what changed and quits.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
serve_pid=
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

echo "== quill pack demo (the package, version $(cat "$root/demo/version.txt"))"
"$build/quill" pack "$root/demo" "$work/out"

echo "== quill pack demo/next over demo (the content server's next version)"
mkdir -p "$work/next"
cp -r "$root/demo/." "$work/next/"
rm -rf "$work/next/next"
cp -r "$root/demo/next/." "$work/next/"
"$build/quill" pack "$work/next" "$work/next-out" --since "$work/out/content"

echo "== quill serve --content (the next version, on a free loopback port)"
"$build/quill" serve --content "$work/next-out/content" --port 0 > "$work/serve.log" 2>&1 &
serve_pid=$!
for _ in $(seq 1 100); do
  grep -q "quill serve: content of" "$work/serve.log" 2>/dev/null && break
  sleep 0.05
done
address=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/serve.log" | head -n 1)
[ -n "$address" ] || { cat "$work/serve.log"; echo "quill serve did not start"; exit 1; }
mkdir -p "$work/data"
echo "$address" > "$work/data/content-server.txt"

echo "== quill run (headless, 60 frames per second, until the application quits)"
"$build/quill" run "$work/out/package" --persistent "$work/persistent" --cache "$work/cache" \
  --data "$work/data" --frames 1800 --fps 60
echo "== the content server saw"
cat "$work/serve.log"
echo "== the demo ran to its end"
