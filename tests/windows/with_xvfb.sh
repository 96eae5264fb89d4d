#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (1920 × 1080) and returns its exit status; the
# server ends with it. The server picks a free display number itself (-displayfd), so tests that
# start at the same moment never race for one, as `xvfb-run -a` can.
#   tests/windows/with_xvfb.sh [--monitors WxH+X+Y,WxH+X+Y…] COMMAND [ARGUMENTS…]
# --monitors makes the screen just large enough for the monitors given (the first one the
# primary) and splits it into them with RandR's monitors, which the server's Xinerama view lists
# too.
set -euo pipefail
monitors=()
if [ "${1:-}" = --monitors ]; then
  IFS=, read -r -a monitors <<<"$2"
  shift 2
fi
# -noreset: a server whose last client leaves starts afresh, and a client that connects meanwhile is
# turned away. The Linux dialog met that: its display check is a client of its own, and Qt's
# connection right after it found no server. The server also keeps its monitors that way when
# xrandr leaves.
width=1920 height=1080 geometries=()
if [ ${#monitors[@]} -gt 0 ]; then
  width=0 height=0
  for monitor in "${monitors[@]}"; do
    if ! [[ $monitor =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      echo "with_xvfb: a monitor is WxH+X+Y, not $monitor" >&2
      exit 2
    fi
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    width=$((w + x > width ? w + x : width))
    height=$((h + y > height ? h + y : height))
    # xrandr's form, with the size in millimetres that 96 pixels an inch make.
    geometries+=("$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y")
  done
fi

fifo=$(mktemp -u /tmp/tarnik-xvfb.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -noreset -nolisten tcp 3>"$fifo" \
  </dev/null >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
number=$(timeout 20 head -n1 "$fifo" || true)
if [ -z "$number" ]; then
  echo "with_xvfb: Xvfb did not start" >&2
  exit 125
fi
export DISPLAY=:$number

# The first monitor takes the place of the one RandR makes for the whole screen.
output=screen
for ((i = 0; i < ${#geometries[@]}; i++)); do
  xrandr --setmonitor "monitor$i" "${geometries[i]}" "$output" >/dev/null
  output=none
done
if [ ${#monitors[@]} -gt 0 ] && ! xrandr --listmonitors | grep -q "^Monitors: ${#monitors[@]}\$"; then
  echo "with_xvfb: the screen was not split into ${#monitors[@]} monitors:" >&2
  xrandr --listmonitors >&2
  exit 125
fi

status=0
"$@" || status=$?
exit "$status"
