#!/usr/bin/env bash
# The saver on its own Xvfb at 1920x1080, watched through the X Damage extension (frame_watch),
# with a folder of two 24-megapixel JPEGs (write_bench_photo):
#
#  1. the longest gap between two frames with picture replacement off, then on (a new picture at
#     every 2-second tick), in the same run;
#  2. processor time per displayed frame of the saver against xscreensaver's "ripples" hack
#     (--water, on the same screen and the same pictures), and the X server's time per frame
#     for each.
#
#   bench/saver_frames.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR is a configured build with tarnik-saver, frame_watch and write_bench_photo built.
# The hack comes from Debian's xscreensaver-data-extra, which scripts/bootstrap.sh installs.
set -euo pipefail

build=${1:?usage: saver_frames.sh BUILD_DIR [SECONDS]}
seconds=${2:-12}
build=$(cd "$build" && pwd)
# Before the network goes away below: the bootstrap may have to fetch the hack.
"$(dirname "$0")/../scripts/bootstrap.sh"

# The saver lets one copy run per user; another developer's saver must not end this one. A
# network namespace of its own gives the script its own abstract socket names.
if [ "$(id -u)" -eq 0 ] && [ -z "${SAVER_FRAMES_UNSHARED:-}" ] && command -v unshare >/dev/null; then
    SAVER_FRAMES_UNSHARED=1 exec unshare -n "$0" "$@"
fi

ripples=/usr/libexec/xscreensaver/ripples

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$build/host/tarnik-saver" "$work/tarnik-saver"
mkdir "$work/pic"
"$build/bench/write_bench_photo" "$work/pic/photo-a.jpg" 0 2>/dev/null
"$build/bench/write_bench_photo" "$work/pic/photo-b.jpg" 1 2>/dev/null

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
pids+=("$xvfb")
sleep 1
export DISPLAY=$display

# Runs a program for a settling moment, then watches the screen; prints frame_watch's lines.
watch_program() {
    "$@" &
    local pid=$!
    sleep 4
    "$build/bench/frame_watch" "$seconds" "$pid" "$xvfb" | sed "s/_$pid=/=/; s/_$xvfb=/_xserver=/"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 1
}

# The saver in picture mode with the given [Water] lines.
watch_saver() {
    printf '[System]\r\nMode=0\r\n[Water]\r\n%s\r\n' "$1" >"$work/ScreenSaver.ini"
    watch_program "$work/tarnik-saver" /s 2>/dev/null
}

value() { sed -n "s/^$2=//p" <<<"$1"; }

off=$(watch_saver 'Random_pic=0')
on=$(watch_saver $'Random_pic=1\r\nRandom_Inteval=1')

# The hack takes its picture from the folder in its settings file through xscreensaver's image
# loader, which it finds beside itself as it does under the xscreensaver daemon.
printf 'grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: %s/pic\n' "$work" \
    >"$work/.xscreensaver"
hack=$(HOME=$work PATH=$(dirname "$ripples"):$PATH watch_program "$ripples" --root --water 2>/dev/null)

report() {
    printf '%-38s fps %5s  gap max %5s ms  p99 %5s  changed %5s of the screen  cpu/frame %5s ms  X server/frame %5s ms\n' \
        "$1" "$(value "$2" fps)" "$(value "$2" gap_max_ms)" "$(value "$2" gap_p99_ms)" \
        "$(value "$2" changed_share)" "$(value "$2" cpu_ms_per_frame)" \
        "$(value "$2" cpu_ms_per_frame_xserver)"
}
echo "1920x1080 Xvfb, two 6000x4000 JPEGs, ${seconds} s each:"
report "saver, replacement off" "$off"
report "saver, replacement every 2 s" "$on"
report "xscreensaver ripples --water" "$hack"
awk -v on="$(value "$on" gap_max_ms)" -v off="$(value "$off" gap_max_ms)" \
    -v ours="$(value "$off" cpu_ms_per_frame)" -v theirs="$(value "$hack" cpu_ms_per_frame)" 'BEGIN {
    printf "longest frame gap, replacement on / off: %.2f\n", on / off
    printf "processor time per displayed frame, saver / ripples: %.2f\n", ours / theirs
}'
