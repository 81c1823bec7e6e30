#!/usr/bin/env bash
# Runs a program under a private virtual X server of 1920 x 1080 at the
# given dots per inch, as a desktop set to that scale would present it.
# Usage: withxvfb.sh <dpi> <program> [arguments...]
# The server picks a free display itself (-displayfd), so parallel runs
# never collide.
set -euo pipefail
dpi=$1
shift
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is missing: run scripts/install-deps" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi "$dpi" -nolisten tcp 3> "$work/display" 2> "$work/server.log" &
server=$!
cleanup() {
  kill "$server" 2> /dev/null || true
  wait "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$server" 2> /dev/null; then
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/server.log" >&2; exit 1; }
display=:$(head -n 1 "$work/display")
# The desktop's font setting (what Xft.dpi carries on a real desktop).
status=0
DISPLAY=$display QT_QPA_PLATFORM=xcb QT_FONT_DPI=$dpi "$@" || status=$?
exit $status
