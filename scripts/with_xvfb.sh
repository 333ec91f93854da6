#!/usr/bin/env bash
# Runs a command on an X display of its own: Xvfb picks a free display number itself
# (-displayfd), so runs started at the same time never share or steal one. -noreset: the server
# would otherwise reset when a test closes its last window, refusing the next test's connection.
set -euo pipefail
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
# Bounded: a server that does not start within 20 seconds fails the run.
if ! read -r -t 20 number <"$dir/display"; then
  echo "with_xvfb: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
