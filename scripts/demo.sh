#!/usr/bin/env bash
# Runs the demo package headless and prints what it did.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== quill run demo/package (400 frames at 60 fps)"
"$build/quill" run "$root/demo/package" --persistent "$work/persistent" --cache "$work/cache" \
  --frames 400 --fps 60 --unthrottled
