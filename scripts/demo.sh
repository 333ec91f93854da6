#!/usr/bin/env bash
# Packs the demo's sources and runs the package headless until its application quits.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== quill pack demo"
"$build/quill" pack "$root/demo" "$work/out"
echo "== quill run (headless, 60 frames per second, until the application quits)"
"$build/quill" run "$work/out/package" --persistent "$work/persistent" --cache "$work/cache" \
  --data "$work/data" --frames 1800 --fps 60
echo "== the demo ran to its end"
