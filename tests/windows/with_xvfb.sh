#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (1920 × 1080) and returns its exit status; the
# server ends with it. The server picks a free display number itself (-displayfd), so tests that
# start at the same moment never race for one, as `xvfb-run -a` can.
#   tests/windows/with_xvfb.sh COMMAND [ARGUMENTS…]
set -euo pipefail
fifo=$(mktemp -u /tmp/tarnik-xvfb.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
number=$(timeout 20 head -n1 "$fifo" || true)
if [ -z "$number" ]; then
  echo "with_xvfb: Xvfb did not start" >&2
  exit 125
fi
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
