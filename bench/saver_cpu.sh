#!/usr/bin/env bash
# CPU time of a running saver: the real executable on its own Xvfb at 1920x1080, measured from
# /proc/<pid>/stat over a stretch of its run (10 s unless given), as a share of one core. Measured
# twice on the same screen and settings, in turns: full screen (/s, a window of its own) and hosted
# (--root, drawn into the root window as a host's window is), with their ratio.
#
#   bench/saver_cpu.sh path/to/tarnik-saver [seconds] [rounds] [background]
#
# background: "picture" (the default: a picture with ripples), "colour" (a plain colour, the
# text block scrolling) or "still" (a plain colour with scrolling off, so that only the clock of
# the calendar line wakes the saver).
#
# The full-screen saver is single-instance per user: run this where no other saver of yours runs
# (for example under `unshare -n`).
set -euo pipefail

usage="usage: saver_cpu.sh path/to/tarnik-saver [seconds] [rounds] [picture|colour|still]"
saver=${1:?$usage}
seconds=${2:-10}
rounds=${3:-2}
background=${4:-picture}
case $background in
picture | colour | still) ;;
*) echo "$usage" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'kill "${saver_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cp "$saver" "$work/tarnik-saver"
if [ "$background" = picture ]; then
    mkdir "$work/pic"
    # A full-screen picture with detail everywhere: the saver's own rendering of a colour
    # background.
    QT_QPA_PLATFORM=offscreen "$work/tarnik-saver" --snapshot "$work/pic/background.png" \
        --size 1920x1080 --now 2024-01-11T09:30:00 2>/dev/null
fi
# Without a picture folder the saver shows its colour.
if [ "$background" = still ]; then
    printf '[Scroll]\r\nScroll=0\r\n' >"$work/ScreenSaver.ini"
fi

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

hz=$(getconf CLK_TCK)
# Prints "cpu_seconds wall_seconds" of one run of the saver with the given arguments.
measure() {
    DISPLAY=$display "$work/tarnik-saver" "$@" 2>/dev/null &
    saver_pid=$!
    sleep 3  # start-up and the first frames are not what is measured
    if ! kill -0 "$saver_pid" 2>/dev/null; then
        echo "the saver ($*) ended at once: is another one of yours running?" >&2
        exit 1
    fi
    local before after start end
    before=$(awk '{print $14 + $15}' "/proc/$saver_pid/stat")
    start=$(date +%s.%N)
    sleep "$seconds"
    after=$(awk '{print $14 + $15}' "/proc/$saver_pid/stat")
    end=$(date +%s.%N)
    kill "$saver_pid"
    wait "$saver_pid" 2>/dev/null || true
    saver_pid=
    awk -v used="$((after - before))" -v hz="$hz" -v start="$start" -v end="$end" \
        'BEGIN { printf "%f %f\n", used / hz, end - start }'
}

full_cpu=0 full_wall=0 hosted_cpu=0 hosted_wall=0
for ((round = 0; round < rounds; ++round)); do
    read -r cpu wall < <(measure /s)
    full_cpu=$(awk -v a="$full_cpu" -v b="$cpu" 'BEGIN { print a + b }')
    full_wall=$(awk -v a="$full_wall" -v b="$wall" 'BEGIN { print a + b }')
    read -r cpu wall < <(measure --root)
    hosted_cpu=$(awk -v a="$hosted_cpu" -v b="$cpu" 'BEGIN { print a + b }')
    hosted_wall=$(awk -v a="$hosted_wall" -v b="$wall" 'BEGIN { print a + b }')
done

awk -v bg="$background" -v fc="$full_cpu" -v fw="$full_wall" -v hc="$hosted_cpu" -v hw="$hosted_wall" 'BEGIN {
    full = 100 * fc / fw; hosted = 100 * hc / hw
    printf "saver CPU, %s background at 1920x1080, full screen (/s): %.2f s over %.2f s = %.2f%% of one core\n", bg, fc, fw, full
    printf "saver CPU, %s background at 1920x1080, hosted (--root):  %.2f s over %.2f s = %.2f%% of one core\n", bg, hc, hw, hosted
    printf "hosted / full screen: %.2f\n", hosted / full
}'
